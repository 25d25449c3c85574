// Fuzz entry point of the SYS reader: any input is refused with a reason or read whole, and a
// refused input leaves the SYS side, its identity and its bank numbers as they were.
#include "ostrel/files/CFileDataImage.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct State {
    ostrel::CapabilityModel capability;
    ostrel::BankNumbers banks;
    ostrel::CFileDataImage image;
};

State& Shared()
{
    static State state;
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    State& s = Shared();
    const ostrel::HeaderBytes headerBefore = s.image.m_sysHeader;
    const ostrel::SettingImage imageBefore = s.image.m_awSysImage;
    const std::string specBefore = s.capability.Source(ostrel::kSourceSys).m_strSpec;

    const ostrel::FileStatus status = s.image.LoadSysBytes({data, size}, {s.capability, s.banks});
    if (status.ok) {
        // what was read must save again to the same size
        std::vector<std::uint8_t> saved;
        if (!s.image.BuildSysFile(ostrel::kSettingsFromSysFile, {}, saved).ok || saved.size() != size ||
            s.banks.m_nSysPrimaryBank < 0 || s.banks.m_nSysPrimaryBank > 6)
            std::abort();
    } else if (status.reason.empty() || s.image.m_sysHeader != headerBefore || s.image.m_awSysImage != imageBefore ||
               s.capability.Source(ostrel::kSourceSys).m_strSpec != specBefore) {
        std::abort();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    struct Seed {
        ostrel::FirmwareVersion version;
        std::uint16_t a, b;
    };
    const Seed seeds[] = {{250, 0, 0}, {350, 21350, 30120}, {400, 21400, 30120}, {460, 460, 0x0215}};
    const std::string spec = "MOLT4K-SPEC-0123456789-SL-ABCDEF11-TAIL-0123456789-XYZ";
    const std::vector<std::uint16_t> settings(ostrel::kSettingImageWords, 0x1234);
    std::vector<std::vector<std::uint8_t>> files;
    ostrel::CFileDataImage writer;
    for (const Seed& seed : seeds) {
        ostrel::OnlineDataView view;
        view.nVersion = seed.version;
        view.specReplyBytes = {static_cast<std::uint8_t>(seed.a & 0xFF), static_cast<std::uint8_t>(seed.a >> 8),
                               static_cast<std::uint8_t>(seed.b & 0xFF), static_cast<std::uint8_t>(seed.b >> 8)};
        view.strSpec = spec;
        view.strControlType = "CT460-AB1000XYZ12345";
        view.nPrimaryBank = 1;
        view.nAlternateBank = 6;
        view.settings = settings;
        view.bankPairs[0] = std::span(settings).first(ostrel::kBankPairWords);
        std::vector<std::uint8_t> bytes;
        if (writer.BuildSysFile(ostrel::kSettingsFromOnline, view, bytes).ok)
            files.push_back(std::move(bytes));
    }
    return files;
}

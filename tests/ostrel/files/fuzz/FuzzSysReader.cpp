// Fuzz entry point of the SYS reader: any input is refused with a reason or read whole, and a
// refused input leaves the SYS side, its identity and its bank numbers as they were.
#include "ostrel/files/CFileDataImage.h"
#include "tests/ostrel/files/FileTestSupport.h"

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

// SYS files of every layout as Ostrel saves a control's settings, made by its own writer: the
// replay program's mutations start from them, and libFuzzer's corpus is them.
std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    struct Seed {
        ostrel::FirmwareVersion version;
        std::uint16_t a, b;
        std::string spec;
    };
    const std::string oldSpec = "OLD CONTROL SPEC 3.50 - LINE L AT 24";
    const Seed seeds[] = {{250, 0, 0, oldSpec},
                          {350, 21350, 30120, oldSpec},
                          {400, 21400, 30120, oldSpec},
                          {460, 460, 0x0215, ostrel::test::SpecText('S', 'L', '1', '0')}};
    std::vector<std::vector<std::uint8_t>> files;
    ostrel::CFileDataImage writer;
    int n = 0;
    for (const Seed& seed : seeds) {
        ostrel::test::OnlineBuffers buffers(++n);
        buffers.spec = seed.spec;
        buffers.controlType = "CT460-AB1000XYZ12345";
        const ostrel::OnlineDataView view =
            buffers.View(seed.version, ostrel::test::SpecReplyBytes(seed.a, seed.b), 1, 6);
        std::vector<std::uint8_t> bytes;
        if (writer.BuildSysFile(ostrel::kSettingsFromOnline, view, bytes).ok)
            files.push_back(std::move(bytes));
    }
    return files;
}

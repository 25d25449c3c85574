// Fuzz entry point of the RDB reader: any input is refused with a reason or read whole, and a
// refused input leaves the image, the identity and the bank numbers as they were.
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/files/RdbFile.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct State {
    ostrel::CapabilityModel capability;
    ostrel::BankNumbers banks;
    ostrel::SettingDescriptorTables descriptors{capability};
    std::unique_ptr<ostrel::CFileDataImage> image = std::make_unique<ostrel::CFileDataImage>();
    unsigned long inputs = 0;
    State() { descriptors.BuildSettingDescriptors(); }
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
    const std::string path = "FUZZ" + std::to_string(++s.inputs) + ".RDB";
    const std::string pathBefore = s.image->m_strPath;
    const ostrel::HeaderBytes headerBefore = s.image->m_rdbHeader;
    const std::string specBefore = s.capability.Source(ostrel::kSourceRdb).m_strSpec;
    const int primaryBefore = s.banks.m_nRdbPrimaryBank;

    const ostrel::RdbReadResult result =
        s.image->LoadRdbBytes({data, size}, path, {s.capability, s.banks, &s.descriptors});
    if (result.status.ok) {
        if (s.image->m_strPath != path || s.banks.m_nRdbPrimaryBank < 0 || s.banks.m_nRdbPrimaryBank > 6 ||
            s.banks.m_nRdbAlternateBank < 0 || s.banks.m_nRdbAlternateBank > 6)
            std::abort();
    } else if (result.status.reason.empty() || s.image->m_strPath != pathBefore ||
               s.image->m_rdbHeader != headerBefore ||
               s.capability.Source(ostrel::kSourceRdb).m_strSpec != specBefore ||
               s.banks.m_nRdbPrimaryBank != primaryBefore) {
        std::abort();
    }
    return 0;
}

// Files of every layout, for the replay program's mutations.
std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    struct Seed {
        ostrel::FirmwareVersion version;
        std::uint16_t a, b;
        const char* controlType;
    };
    const Seed seeds[] = {{250, 0, 0, ""},
                          {350, 21350, 30120, ""},
                          {400, 21400, 30120, ""},
                          {441, 441, 0x0312, "CT441-AB1000XYZ12345"},
                          {460, 460, 0x0215, "CT460-AB3000XYZ12345"},
                          {460, 460, 0x0215, "CT460-AB1000XYZ12345"}};
    const std::string spec = "MOLT4K-SPEC-0123456789-SL-ABCDEF11-TAIL-0123456789-XYZ";
    std::vector<std::vector<std::uint8_t>> files;
    for (const Seed& seed : seeds) {
        ostrel::OnlineDataView view;
        view.nVersion = seed.version;
        view.specReplyBytes = {static_cast<std::uint8_t>(seed.a & 0xFF), static_cast<std::uint8_t>(seed.a >> 8),
                               static_cast<std::uint8_t>(seed.b & 0xFF), static_cast<std::uint8_t>(seed.b >> 8)};
        view.strSpec = spec;
        view.strControlType = seed.controlType;
        view.nPrimaryBank = 2;
        view.nAlternateBank = 4;
        view.strArea = "FUZZ AREA";
        std::vector<std::uint8_t> bytes;
        if (ostrel::BuildRdbFile(view, ostrel::SaveTime{1, 2, 3, 4, 5, 2006}, bytes).ok)
            files.push_back(std::move(bytes));
    }
    return files;
}

// Fuzz entry point of the RDB reader: any input is refused with a reason or read whole, and a
// refused input leaves the image, the identity and the bank numbers as they were.
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/files/RdbFile.h"
#include "tests/ostrel/files/FileTestSupport.h"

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

// Files of every layout as Ostrel saves them after a Download All, every block received, made by
// its own writer: the replay program's mutations start from them, and libFuzzer's corpus is them.
std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    struct Seed {
        ostrel::FirmwareVersion version;
        std::uint16_t a, b;
        std::string spec;
        const char* controlType;
    };
    const std::string oldSpec = "OLD CONTROL SPEC 3.50 - LINE L AT 24";
    const Seed seeds[] = {{250, 0, 0, oldSpec, ""},
                          {350, 21350, 30120, oldSpec, ""},
                          {400, 21400, 30120, oldSpec, ""},
                          {441, 441, 0x0312, ostrel::test::SpecText('S', 'L', '1', '1'), "CT441-AB1000XYZ12345"},
                          {460, 460, 0x0215, ostrel::test::SpecText('X', 'N', '0', '1'), "CT460-AB3000XYZ12345"},
                          {460, 460, 0x0215, ostrel::test::SpecText('S', 'L', '1', '0'), "CT460-AB1000XYZ12345"}};
    std::vector<std::vector<std::uint8_t>> files;
    int n = 0;
    for (const Seed& seed : seeds) {
        ostrel::test::OnlineBuffers buffers(++n);
        buffers.spec = seed.spec;
        buffers.controlType = seed.controlType;
        const ostrel::OnlineDataView view =
            buffers.View(seed.version, ostrel::test::SpecReplyBytes(seed.a, seed.b), 2, 4);
        std::vector<std::uint8_t> bytes;
        if (ostrel::BuildRdbFile(view, ostrel::SaveTime{1, 2, 3, 4, 5, 2006}, bytes).ok)
            files.push_back(std::move(bytes));
    }
    return files;
}

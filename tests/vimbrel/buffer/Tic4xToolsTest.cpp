/*
 * Checks the COFF reader against GNU binutils. A fixture source is assembled and converted with
 * objcopy, objdump's listings are parsed into sections and symbols, and the same file goes through
 * LoadProgramFile so that both views can be compared. Section contents are checked against raw
 * bytes that objcopy extracts. The tools are looked up first, and the tests are skipped when they
 * are not built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

// Programs assembled with GNU as for tic4x-coff and converted by objcopy load
// with the sections and symbols that objdump lists.

namespace {

using namespace vimbrel::buffer;
using vimbrel::CpuType;
using vimbrel::test::ReadBytes;
using vimbrel::test::RunCommand;
using vimbrel::test::TempFolder;

// One line of objdump -t, kept unfiltered; the test applies the listing rules itself.
struct ListedSymbol {
    int section;
    unsigned type;
    int storageClass;
    std::uint32_t value;
    std::string name;
};

// Turns objdump -h text into the sections the loader is expected to report, in objdump's order.
// Lines that don't match the header pattern, such as titles, are passed over.
std::vector<CoffSection> SectionsOf(const std::string& objdumpH)
{
    // "  0 .text         00000003  00001000  00001000  000000b6  2**0" then the flags line
    const std::regex header(R"(^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+\S+$)");
    std::vector<CoffSection> sections;
    std::istringstream in(objdumpH);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, header))
            continue;
        std::string flags;
        // Takes the flags line that belongs to the header just matched, so the outer loop goes on
        // with the next section.
        std::getline(in, flags);
        const std::string name = m[1];
        // Sizes are hexadecimal and count 32-bit words, not bytes: 00000003 stands for 12 bytes of
        // contents.
        const auto size = static_cast<int>(std::stoul(m[2], nullptr, 16));
        // Leaves out what the loader is not expected to list: sections without the LOAD flag,
        // empty ones and three fixed names.
        if (flags.find("LOAD") == std::string::npos || size == 0 || name == ".bss" || name == ".stack" ||
            name == ".sysmem")
            continue;
        // objdump prints the virtual address before the load address, so group 4 goes in ahead of
        // group 3.
        sections.push_back({name, 0, static_cast<std::uint32_t>(std::stoul(m[4], nullptr, 16)),
                            static_cast<std::uint32_t>(std::stoul(m[3], nullptr, 16)), size});
    }
    return sections;
}

std::vector<ListedSymbol> SymbolsOf(const std::string& objdumpT)
{
    // The section number may be negative and is decimal, like the storage class; type and value
    // are hexadecimal. Lines in another form, such as those for auxiliary entries, don't match and
    // are skipped.
    const std::regex entry(
        R"(^\[\s*\d+\]\(sec\s+(-?\d+)\)\(fl 0x[0-9a-f]+\)\(ty\s+([0-9a-f]+)\)\(scl\s+(\d+)\) \(nx \d+\) 0x([0-9a-f]+) (.*)$)");
    std::vector<ListedSymbol> symbols;
    std::istringstream in(objdumpT);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, entry))
            continue;
        symbols.push_back({std::stoi(m[1]), static_cast<unsigned>(std::stoul(m[2], nullptr, 16)), std::stoi(m[3]),
                           static_cast<std::uint32_t>(std::stoul(m[4], nullptr, 16)), m[5]});
    }
    return symbols;
}

// Runs once for each COFF format name that objcopy is given as its output format.
class Tic4xTools : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        tools_ = vimbrel::test::Tic4xTools();
        if (tools_.empty()) {
            // Skipping in SetUp keeps the test body from running, so it can rely on tools_ being
            // set.
            GTEST_SKIP() << "NOTICE: the tic4x-coff tools are not built; run tests/tools/build-tic4x-binutils.sh "
                            "(./build.sh test does) to check the COFF reader against GNU objdump";
        }
    }
    // The path is quoted in case it has spaces, and the blank at the end lets arguments be
    // appended directly.
    std::string Tool(const std::string& name) const { return "'" + tools_ + "/tic4x-coff-" + name + "' "; }

    std::string tools_;
};

TEST_P(Tic4xTools, LoadsWhatObjdumpLists)
{
    TempFolder folder;
    const std::string source = std::string(VIMBREL_FIXTURES) + "/program.s";
    const std::string object = (folder.Path() / "program.o").string();
    const std::string out = (folder.Path() / "program.out").string();
    ASSERT_EQ(RunCommand(Tool("as") + "'" + source + "' -o '" + object + "'"), 0);
    // Gives the sections addresses of their own, so the comparison of load and virtual addresses
    // works on values other than a default.
    ASSERT_EQ(RunCommand(Tool("objcopy") + "-O " + GetParam() +
                         " --change-section-address .text=0x1000 --change-section-address .data=0x809800 '" + object +
                         "' '" + out + "'"),
              0);
    std::string headers;
    std::string table;
    ASSERT_EQ(RunCommand(Tool("objdump") + "-h '" + out + "'", &headers), 0);
    ASSERT_EQ(RunCommand(Tool("objdump") + "-t '" + out + "'", &table), 0);
    const std::vector<CoffSection> listedSections = SectionsOf(headers);
    const std::vector<ListedSymbol> listedSymbols = SymbolsOf(table);
    // Guards against an empty comparison: if the patterns above stopped matching objdump's output,
    // the checks below would have little or nothing to compare.
    ASSERT_GE(listedSections.size(), 2u) << headers;
    ASSERT_GE(listedSymbols.size(), 4u) << table;

    // The processor setting must make no difference to the sections, contents and symbols, so both
    // runs are held to the same lists.
    for (const CpuType cpu : {CpuType::C31C33, CpuType::C32}) {
        std::vector<std::uint8_t> buffer(0x10000, 0xFF);
        LoadSettings settings;
        settings.cpu = cpu;
        const LoadResult result = LoadProgramFile(ReadBytes(out), buffer, settings);
        ASSERT_GT(result.size, 0);
        ASSERT_TRUE(result.sections.has_value());
        ASSERT_EQ(result.sections->size(), listedSections.size());
        for (std::size_t i = 0; i < listedSections.size(); ++i) {
            const CoffSection& loaded = (*result.sections)[i];
            const CoffSection& listed = listedSections[i];
            EXPECT_EQ(loaded.name, listed.name);
            EXPECT_EQ(loaded.size, listed.size) << listed.name;
            EXPECT_EQ(loaded.loadAddress, listed.loadAddress) << listed.name;
            EXPECT_EQ(loaded.virtualAddress, listed.virtualAddress) << listed.name;
            const std::string contents = (folder.Path() / "section.bin").string();
            // Extracts one section as raw bytes. The same file name is used for each section, so
            // it has to be read before the next round.
            ASSERT_EQ(RunCommand(Tool("objcopy") + "-O binary --only-section=" + listed.name + " '" + out + "' '" +
                                 contents + "'"),
                      0);
            const std::vector<std::uint8_t> data = ReadBytes(contents);
            ASSERT_EQ(data.size(), 4u * static_cast<std::size_t>(listed.size)) << listed.name;
            // bufferOffset says where the loader put the section, so this ties the reported
            // position to the bytes really stored there.
            EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin() + loaded.bufferOffset)) << listed.name;
        }

        // the symbols objdump lists, through the listing rules of the symbol view
        std::vector<std::string> expected;
        for (const ListedSymbol& s : listedSymbols) {
            const bool listedClass = s.storageClass == 2 || s.storageClass == 3 || s.storageClass == 8 ||
                                     s.storageClass == 11 || s.storageClass == 13 || s.storageClass == 14;
            // Drops symbols with a zero value or no basic type in the low four bits, and names
            // that are empty, start with a dot or contain a dollar sign.
            if (s.name.empty() || s.name[0] == '.' || s.name.find('$') != std::string::npos || !listedClass ||
                s.value == 0 || (s.type & 0xF) == 0)
                continue;
            // Symbols of section 3 are expected with bit 16 set, so a value of 0x10 becomes
            // 0x10010; other sections keep their value.
            const std::uint32_t address = s.value | (s.section == 3 ? 0x10000u : 0u);
            // Bits 4 and 5 of the type equal to 3 mark an array, which is listed by its first
            // element. Type 0x34 has basic type 4 and array bits 3, so its name gets [0].
            expected.push_back(s.name + (((s.type >> 4) & 3) == 3 ? "[0]" : "") + "@" + std::to_string(address));
        }
        ASSERT_TRUE(result.symbols.has_value());
        std::vector<std::string> loaded;
        for (const CoffSymbol& s : result.symbols->symbols)
            loaded.push_back(s.name + "@" + std::to_string(s.address));
        // Compares whole lists, so the order and the number of symbols must agree as well as names
        // and addresses.
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(result.symbols->arrayLengths, std::vector<int>{4});
    }
}

// Test names may not contain the hyphen of the format names, so the digit at index 4 chooses a
// name: 0 gives Old, 1 gives Versioned.
INSTANTIATE_TEST_SUITE_P(Formats, Tic4xTools, ::testing::Values("coff0-tic4x", "coff1-tic4x"),
                         [](const auto& info) { return std::string(info.param[4] == '0' ? "Old" : "Versioned"); });

} // namespace

// GNU as and the tic4x linker write COFF2 unless told otherwise: File Open takes such a file as a
// general binary, its bytes as they stand with no sections or symbols, and the objcopy command
// the README gives makes the COFF0 file it reads with them.
TEST(Tic4xCoff2, LoadsAsAGeneralBinaryUntilConvertedToCoff0)
{
    const std::string tools = vimbrel::test::Tic4xTools();
    if (tools.empty())
        GTEST_SKIP() << "NOTICE: the tic4x-coff tools are not built; run tests/tools/build-tic4x-binutils.sh";
    // Builds the quoted command prefix as the fixture's Tool does; this is a plain TEST without
    // that fixture.
    const auto tool = [&tools](const std::string& name) { return "'" + tools + "/tic4x-coff-" + name + "' "; };
    TempFolder folder;
    const std::string source = std::string(VIMBREL_FIXTURES) + "/program.s";
    const std::string coff2 = (folder.Path() / "program.out").string();
    const std::string coff0 = (folder.Path() / "program-coff0.out").string();
    ASSERT_EQ(RunCommand(tool("as") + "'" + source + "' -o '" + coff2 + "'"), 0);
    ASSERT_EQ(RunCommand(tool("objcopy") + "-O coff0-tic4x '" + coff2 + "' '" + coff0 + "'"), 0);

    const std::vector<std::uint8_t> written = ReadBytes(coff2);
    ASSERT_GE(written.size(), 2u);
    // Confirms that the assembler really wrote COFF2: the first two bytes, low byte first, must be
    // 0xC2. Otherwise the general binary result below would prove nothing about this format.
    EXPECT_EQ(written[0] | written[1] << 8, 0xC2);
    std::vector<std::uint8_t> buffer(0x10000, 0xFF);
    LoadSettings settings;
    settings.cpu = CpuType::C32;
    const LoadResult general = LoadProgramFile(written, buffer, settings);
    EXPECT_EQ(general.format, LoadFormat::Binary);
    EXPECT_FALSE(general.bootImage);
    EXPECT_FALSE(general.symbols.has_value());
    // The whole file, headers included, is expected at the start of the buffer.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), buffer.begin()));

    const std::vector<std::uint8_t> converted = ReadBytes(coff0);
    ASSERT_GE(converted.size(), 1u);
    // A COFF0 file has no version number in front and starts with the target's own 0x93.
    EXPECT_EQ(converted[0], 0x93);
    // Erases the bytes of the first load, since a load keeps what it doesn't overwrite.
    std::fill(buffer.begin(), buffer.end(), 0xFF);
    const LoadResult coff = LoadProgramFile(converted, buffer, settings);
    EXPECT_EQ(coff.format, LoadFormat::Coff);
    EXPECT_TRUE(coff.bootImage);
    ASSERT_TRUE(coff.sections.has_value());
    EXPECT_FALSE(coff.sections->empty());
    EXPECT_TRUE(coff.symbols.has_value());
}

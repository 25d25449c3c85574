#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "CoffBuilder.h"
#include "core/ByteOrder.h"
#include "vimbrel/buffer/core/LoaderTexts.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

namespace {

using namespace vimbrel::buffer;
using platform::ReadLe32;
using vimbrel::CpuType;
using vimbrel::test::CoffBuilder;

std::vector<std::uint8_t> Ramp(std::size_t words, std::uint32_t first)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < words; ++i)
        CoffBuilder::Put32(out, first + static_cast<std::uint32_t>(i));
    return out;
}

// The C31 program of the worked example: .text 0x40 words at 0x1000, .bss, .data 0x10 words at 0x2000.
CoffBuilder WorkedExample()
{
    CoffBuilder coff;
    coff.sections = {{".text", 0x1000, 0x1000, Ramp(0x40, 0x100), 0},
                     {".bss", 0x3000, 0x3000, {}, 0x100},
                     {".data", 0x2000, 0x2000, Ramp(0x10, 0x900), 0}};
    coff.symbols = {
        {"_main", 0x1000, 1, 0x24, 2, {}},     {".text", 0x1000, 1, 0x04, 3, {}},
        {"a$b", 0x1004, 1, 0x04, 2, {}},       {"label", 0x1008, 1, 0x04, 6, {}},
        {"_zero", 0, 1, 0x04, 2, {}},          {"_buf", 0x2000, 2, 0x34, 2, {100}},
        {"_io", 0x9800, 3, 0x04, 2, {}},       {"_a_long_variable_name", 0x2004, 2, 0x12, 3, {}},
        {"_grid", 0x2008, 2, 0x36, 2, {7, 3}},
    };
    return coff;
}

LoadSettings For(CpuType cpu)
{
    LoadSettings settings;
    settings.cpu = cpu;
    return settings;
}

std::uint32_t Word(const std::vector<std::uint8_t>& buffer, std::size_t index) { return ReadLe32(buffer, 4 * index); }

TEST(CoffReader, WorkedC31ExampleBuildsTheBootTable)
{
    std::vector<std::uint8_t> buffer(0x100000, 0xFF);
    const LoadResult result = LoadProgramFile(WorkedExample().Build(), buffer, For(CpuType::C31C33));
    ASSERT_EQ(result.size, 348);
    EXPECT_EQ(result.format, LoadFormat::Coff);
    EXPECT_TRUE(result.bootImage);
    EXPECT_EQ(Word(buffer, 0), 8u);
    EXPECT_EQ(Word(buffer, 1), 0x878u);
    EXPECT_EQ(Word(buffer, 2), 0x40u);
    EXPECT_EQ(Word(buffer, 3), 0x1000u);
    EXPECT_EQ(Word(buffer, 4), 0x100u);
    EXPECT_EQ(Word(buffer, 67), 0x13Fu);
    EXPECT_EQ(Word(buffer, 68), 0x10u);
    EXPECT_EQ(Word(buffer, 69), 0x2000u);
    EXPECT_EQ(Word(buffer, 70), 0x900u);
    EXPECT_EQ(Word(buffer, 86), 0u);
    EXPECT_EQ(buffer[348], 0xFF);
    ASSERT_TRUE(result.sections.has_value());
    const std::vector<CoffSection> expected = {{".text", 16, 0x1000, 0x1000, 0x40},
                                               {".data", 280, 0x2000, 0x2000, 0x10}};
    EXPECT_EQ(*result.sections, expected);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_TRUE(result.recordsLoadedFile);
}

TEST(CoffReader, WorkedExampleUnderC32GetsStrobeWords)
{
    std::vector<std::uint8_t> buffer(0x100000, 0xFF);
    const LoadResult result = LoadCoff(WorkedExample().Build(), buffer, For(CpuType::C32));
    ASSERT_EQ(result.size, 4 * (4 + 3 + 64 + 3 + 16 + 1));
    EXPECT_EQ(Word(buffer, 1), 0x58u);
    EXPECT_EQ(Word(buffer, 2), 0xF0418u);
    EXPECT_EQ(Word(buffer, 3), 0xF0458u);
    EXPECT_EQ(Word(buffer, 6), 0x0F041864u);
    EXPECT_EQ(Word(buffer, 73), 0x0F041864u);
    ASSERT_TRUE(result.sections.has_value());
    ASSERT_EQ(result.sections->size(), 2u);
    EXPECT_EQ((*result.sections)[0].bufferOffset, 28);
    EXPECT_EQ((*result.sections)[1].bufferOffset, 296);
}

TEST(CoffReader, SymbolsFilteredNamedAndTyped)
{
    std::vector<std::uint8_t> buffer(0x100000, 0xFF);
    const LoadResult result = LoadCoff(WorkedExample().Build(), buffer, For(CpuType::C31C33));
    ASSERT_TRUE(result.symbols.has_value());
    const std::vector<CoffSymbol> expected = {
        {0x1000, "_main", "function of int", "external"},
        {0x2000, "_buf[0]", "array of int", "external"},
        {0x19800, "_io", "int", "external"},
        {0x2004, "_a_long_variable_name", "pointer of char", "static"},
        {0x2008, "_grid[0]", "array of float", "external"},
    };
    EXPECT_EQ(result.symbols->symbols, expected);
    EXPECT_EQ(result.symbols->arrayLengths, (std::vector<int>{100, 7}));
}

TEST(CoffReader, VersionedAndC24xHeaders)
{
    CoffBuilder c1 = WorkedExample();
    c1.magic = 0xC1;
    c1.target = 0x93;
    std::vector<std::uint8_t> buffer(0x100000, 0xFF);
    EXPECT_EQ(LoadProgramFile(c1.Build(), buffer, For(CpuType::C31C33)).size, 348);

    CoffBuilder c24;
    c24.magic = 0x92;
    c24.unit = 2;
    c24.optionalHeader = false;
    c24.sections = {{".text", 0x40, 0x40, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, 0}};
    c24.symbols = {{"_main", 0x40, 1, 0x24, 2, {}}};
    std::vector<std::uint8_t> c240(64, 0xEE);
    const LoadResult result = LoadProgramFile(c24.Build(), c240, For(CpuType::C240));
    ASSERT_EQ(result.size, 12);
    EXPECT_EQ(std::vector<std::uint8_t>(c240.begin(), c240.begin() + 13),
              (std::vector<std::uint8_t>{3, 0, 0x40, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0xEE}));
    ASSERT_TRUE(result.sections.has_value());
    EXPECT_EQ((*result.sections)[0].bufferOffset, 4);

    c24.magic = 0xC1;
    c24.target = 0x92;
    std::fill(c240.begin(), c240.end(), 0xEE);
    EXPECT_EQ(LoadProgramFile(c24.Build(), c240, For(CpuType::C240)).size, 12);
}

TEST(CoffReader, OtherFamilyWarnsAndKeepsTheCpuTypesLayout)
{
    CoffBuilder c24;
    c24.magic = 0x92;
    c24.sections = {{".text", 0x40, 0x40, Ramp(2, 7), 0}};
    std::vector<std::uint8_t> buffer(4096, 0xFF);
    const LoadResult asC31 = LoadCoff(c24.Build(), buffer, For(CpuType::C31C33));
    EXPECT_EQ(asC31.size, 4 * (2 + 2 + 2 + 1));
    ASSERT_FALSE(asC31.messages.empty());
    EXPECT_EQ(asC31.messages[0].text, texts::kCoffReadAs24x);

    const LoadResult asC240 = LoadCoff(WorkedExample().Build(), buffer, For(CpuType::C240));
    ASSERT_FALSE(asC240.messages.empty());
    EXPECT_EQ(asC240.messages[0].text, texts::kCoffReadAs3x);
    EXPECT_EQ(asC240.size, 2 * (2 + 0x40 + 2 + 0x10 + 1)); // 16-bit units
}

TEST(CoffReader, MissingStringTableKeepsSymbolsAndSaysHow)
{
    CoffBuilder coff = WorkedExample();
    coff.stringTable = false;
    coff.symbols.clear();
    std::vector<std::uint8_t> buffer(0x100000, 0xFF);
    const LoadResult result = LoadCoff(coff.Build(), buffer, For(CpuType::C31C33));
    EXPECT_EQ(result.size, 348);
    EXPECT_TRUE(result.sections.has_value());
    EXPECT_FALSE(result.symbols.has_value());
    EXPECT_FALSE(result.recordsLoadedFile);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0], (LoadMessage{texts::kCoffNoSymbols, MessageIcon::None}));
}

TEST(CoffReader, NamesPastTheStringTableAreNumbered)
{
    CoffBuilder coff = WorkedExample();
    std::vector<std::uint8_t> file = coff.Build();
    // point the long name's offset past the string table
    const std::size_t symbols = ReadLe32(file, 8);
    const std::size_t longName = symbols + 18 * 8; // entry 8: _buf's auxiliary entry comes before it
    ASSERT_EQ(ReadLe32(file, longName), 0u);
    file[longName + 4] = 0xF0;
    std::vector<std::uint8_t> buffer(0x100000, 0xFF);
    const LoadResult result = LoadCoff(file, buffer, For(CpuType::C31C33));
    ASSERT_TRUE(result.symbols.has_value());
    EXPECT_EQ(result.symbols->symbols[3].name, "Function00");
}

struct FailureCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::size_t bufferSize;
    const char* message;
};

TEST(CoffReader, FailuresReturnZeroWithoutFallbackAndChangeNothing)
{
    CoffBuilder badOptional = WorkedExample();
    badOptional.optionalMagic = 0x107;
    CoffBuilder big;
    big.sections = {{".text", 0, 0, {}, 0x80000}};
    std::vector<std::uint8_t> cutData = WorkedExample().Build();
    cutData.resize(20 + 28 + 3 * 40 + 10);
    std::vector<std::uint8_t> cutHeaders = WorkedExample().Build();
    cutHeaders.resize(20 + 28 + 30);
    std::vector<std::uint8_t> wrongOptionalSize = WorkedExample().Build();
    wrongOptionalSize[16] = 12;
    CoffBuilder badTarget = WorkedExample();
    badTarget.magic = 0xC1;
    badTarget.target = 0x99;
    // every section is read before a symbol's name is found past the end of the file
    CoffBuilder lateName = WorkedExample();
    lateName.symbols = {{"_a_long_symbol_name", 0x809800, 1, 0x04, 2, {}}};
    std::vector<std::uint8_t> nameCut = lateName.Build();
    nameCut.resize(nameCut.size() - std::string("_a_long_symbol_name").size() - 1);
    const std::vector<FailureCase> cases = {
        {"short file", std::vector<std::uint8_t>{0x93, 0, 1, 0}, 0x100000, texts::kCoffUnexpectedEnd},
        {"optional header magic", badOptional.Build(), 0x100000, texts::kCoffOptionalMagic},
        {"too large", big.Build(), 0x100000, texts::kCoffTooLarge},
        {"raw data cut", cutData, 0x100000, texts::kCoffSizeError},
        {"section headers cut", cutHeaders, 0x100000, texts::kCoffUnexpectedEnd},
        {"optional header size", wrongOptionalSize, 0x100000, texts::kCoffNotCoff},
        {"versioned target", badTarget.Build(), 0x100000, texts::kCoffNotCoff},
        {"header only buffer", WorkedExample().Build(), 8, texts::kCoffTooLarge},
        {"symbol name past the file", nameCut, 0x100000, texts::kCoffSizeError},
    };
    for (const FailureCase& c : cases) {
        std::vector<std::uint8_t> buffer(c.bufferSize, 0x5A);
        const LoadResult result = LoadCoff(c.file, buffer, For(CpuType::C31C33));
        EXPECT_EQ(result.size, 0) << c.name;
        ASSERT_FALSE(result.messages.empty()) << c.name;
        EXPECT_EQ(result.messages.back().text, c.message) << c.name;
        EXPECT_FALSE(result.sections.has_value()) << c.name;
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(c.bufferSize, 0x5A)) << c.name;
    }
    // a COFF file failing after its header was accepted is not read again as raw binary
    std::vector<std::uint8_t> buffer(0x100000, 0x5A);
    const LoadResult detected = LoadProgramFile(cutData, buffer, For(CpuType::C31C33));
    EXPECT_EQ(detected.size, 0);
    EXPECT_EQ(detected.format, LoadFormat::Coff);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(0x100000, 0x5A));
}

TEST(CoffReader, NoCoffMagicAtAllIsReadAsBinaryAsItsMessageSays)
{
    std::vector<std::uint8_t> file = WorkedExample().Build();
    file[1] = 0x01; // magic 0x193
    std::vector<std::uint8_t> buffer(0x100000, 0xFF);
    const LoadResult result = LoadProgramFile(file, buffer, For(CpuType::C31C33));
    EXPECT_EQ(result.format, LoadFormat::Binary);
    EXPECT_EQ(result.size, static_cast<int>(file.size()));
    ASSERT_EQ(result.messages.size(), 2u);
    EXPECT_EQ(result.messages[0], (LoadMessage{texts::kCoffReadAsBinary, MessageIcon::None}));
    EXPECT_EQ(result.messages[1].text, texts::kGeneralBinary);
}

TEST(CoffReader, RomLoadPutsTheRomWidthAndNoSymbols)
{
    const std::vector<std::uint8_t> file = WorkedExample().Build();
    for (const auto& [choice, width] : {std::pair{1, 16u}, {2, 16u}, {3, 8u}, {4, 8u}}) {
        std::vector<std::uint8_t> buffer(0x100000, 0xFF);
        const LoadResult result = LoadCoffForRom(file, buffer, For(CpuType::C31C33), choice);
        EXPECT_EQ(result.size, 348) << choice;
        EXPECT_EQ(Word(buffer, 0), width) << choice;
        EXPECT_FALSE(result.symbols.has_value());
        EXPECT_FALSE(result.recordsLoadedFile);
        EXPECT_FALSE(result.bootImage);
    }
}

} // namespace

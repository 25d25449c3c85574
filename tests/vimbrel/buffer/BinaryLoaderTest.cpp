/*
 * Checks how raw binary files become boot images in a buffer, and how boot images are read back
 * into section lists. Table-driven tests send small word lists through the loader and compare
 * size, bytes, messages and section offsets; a second group expects refusals that change nothing.
 * The last tests call the chain parser and the strobe calculation directly, with inputs at the
 * edges of their ranges. Buffers start with a known fill byte, so a stray write shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoffBuilder.h"
#include "vimbrel/buffer/core/LoaderTexts.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

namespace {

using namespace vimbrel::buffer;
using vimbrel::CpuType;
using vimbrel::test::CoffBuilder;

constexpr std::uint32_t kStrobe0 = 0x0F041864; // default STRB0 shifted by 8, plus 0x64

std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words) { return CoffBuilder::Words(words); }

LoadSettings For(CpuType cpu)
{
    // Settings other than the CPU keep their defaults.
    LoadSettings settings;
    settings.cpu = cpu;
    return settings;
}

// One load that must succeed. listReplaced is checked against both the boot image flag and the
// presence of a section list, and a null message means that the load must report nothing.
struct RawCase {
    const char* name;
    CpuType cpu;
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> image; // expected start of the buffer
    int size;
    std::vector<int> sectionOffsets; // empty with sections unset: no list change
    bool listReplaced;
    const char* message;
};

TEST(BinaryLoader, LayoutsFoundAndImagesBuilt)
{
    // Starts with 8 like a boot table, but its 10 bytes are not a whole number of words, so it
    // must be kept byte for byte as a general binary.
    std::vector<std::uint8_t> tenBytes = Words({8, 0x11223344});
    tenBytes.push_back(0xAA);
    tenBytes.push_back(0xBB);
    // clang-format off
    const std::vector<RawCase> cases = {
        {"general binary of 10 bytes", CpuType::C31C33, tenBytes, tenBytes, 10, {}, false, texts::kGeneralBinary},
        {"C31 table copied", CpuType::C31C33, Words({8, 0x878, 2, 0x1000, 0xA, 0xB, 0}),
         Words({8, 0x878, 2, 0x1000, 0xA, 0xB, 0}), 28, {16}, true, nullptr},
        {"C31 headerless gains 8 and PBCR", CpuType::C31C33, Words({2, 0x1000, 0xA, 0xB, 1, 0x2000, 0xC, 0}),
         Words({8, 0x878, 2, 0x1000, 0xA, 0xB, 1, 0x2000, 0xC, 0}), 40, {16, 32}, true, nullptr},
        {"C32 headerless gains header and strobes", CpuType::C32, Words({2, 0x1000, 0xA, 0xB, 1, 0x900000, 0xC, 0}),
         Words({8, 0x58, 0xF0418, 0xF0458, 2, 0x1000, kStrobe0, 0xA, 0xB, 1, 0x900000, 0x0F045868, 0xC, 0}), 56,
         {28, 48}, true, nullptr},
        {"C32 complete table", CpuType::C32, Words({8, 0x58, 0xF0418, 0xF0458, 1, 0x1000, kStrobe0, 0xA, 0}),
         Words({8, 0x58, 0xF0418, 0xF0458, 1, 0x1000, kStrobe0, 0xA, 0}), 36, {28}, true, nullptr},
        {"C32 table without its width word", CpuType::C32, Words({0x58, 0xF0418, 0xF0458, 1, 0x1000, kStrobe0, 0xA, 0}),
         Words({8, 0x58, 0xF0418, 0xF0458, 1, 0x1000, kStrobe0, 0xA, 0}), 36, {28}, true, nullptr},
        // 4 x 0x40000000 wraps to 0 in 32 bits; the count must not pass for a fitting block
        {"count that wraps 32 bits", CpuType::C31C33, Words({0x40000000, 0x1000, 0}),
         Words({0x40000000, 0x1000, 0}), 12, {}, false, texts::kGeneralBinary},
    };
    // clang-format on
    for (const RawCase& c : cases) {
        // The 0xFF fill lets the check on the byte just past the image catch a load that writes
        // too far.
        std::vector<std::uint8_t> buffer(4096, 0xFF);
        const LoadResult result = LoadProgramFile(c.file, buffer, For(c.cpu));
        EXPECT_EQ(result.size, c.size) << c.name;
        EXPECT_EQ(result.format, LoadFormat::Binary) << c.name;
        EXPECT_TRUE(std::equal(c.image.begin(), c.image.end(), buffer.begin())) << c.name;
        EXPECT_EQ(buffer[c.image.size()], 0xFF) << c.name;
        EXPECT_EQ(result.bootImage, c.listReplaced) << c.name;
        EXPECT_EQ(result.sections.has_value(), c.listReplaced) << c.name;
        if (result.sections) {
            std::vector<int> offsets;
            // Offsets point at a block's data, not its count word. In the headerless C31 case two
            // header words, a count and an address come first, so the data starts at 4 x 4 = 16;
            // two data words and the next count and address put the second block at 32.
            for (const CoffSection& s : *result.sections)
                offsets.push_back(s.bufferOffset);
            EXPECT_EQ(offsets, c.sectionOffsets) << c.name;
        }
        if (c.message == nullptr) {
            EXPECT_TRUE(result.messages.empty()) << c.name;
        } else {
            // Stops here on a wrong count, because the next line indexes the first message.
            ASSERT_EQ(result.messages.size(), 1u) << c.name;
            EXPECT_EQ(result.messages[0].text, c.message) << c.name;
        }
    }
}

TEST(BinaryLoader, SectionsNameCountAndAddressTheBlocks)
{
    std::vector<std::uint8_t> buffer(4096, 0xFF);
    const LoadResult result = LoadBinary(Words({2, 0x1000, 0xA, 0xB, 1, 0x900000, 0xC, 0}), buffer, For(CpuType::C32));
    ASSERT_TRUE(result.sections.has_value());
    // On the C32 a strobe word follows each address. Four header words, count, address and strobe
    // give 7 x 4 = 28; two data words and three more leading words give 28 + 8 + 12 = 48. The last
    // field counts data words, not bytes.
    const std::vector<CoffSection> expected = {{"Section0", 28, 0x1000, 0, 2}, {"Section1", 48, 0x900000, 0, 1}};
    EXPECT_EQ(*result.sections, expected);
}

// One load that must be refused; offset is the file or buffer position the result has to report.
struct FailureCase {
    const char* name;
    CpuType cpu;
    std::vector<std::uint8_t> file;
    std::size_t bufferSize;
    const char* message;
    LoadError error;
    std::uint64_t offset;
};

TEST(BinaryLoader, FailuresLeaveTheBufferUntouched)
{
    // Three whole words and two bytes of a fourth: the block ends at 12, where the next count word
    // is incomplete. That is the offset expected.
    std::vector<std::uint8_t> cut = Words({1, 0x1000, 0xA});
    cut.push_back(0);
    cut.push_back(0);
    // The 20-byte file in the second case would fit its 24-byte buffer; the 8 header bytes added
    // to it make 28, which does not.
    const std::vector<FailureCase> cases = {
        {"count word cut by the end", CpuType::C31C33, cut, 4096, texts::kIrregularEnd, LoadError::IrregularEnd, 12},
        {"image larger than the buffer", CpuType::C31C33, Words({2, 0x1000, 0xA, 0xB, 0}), 24, texts::kTooLarge,
         LoadError::TooLarge, 24},
        {"file larger than the buffer", CpuType::C31C33, std::vector<std::uint8_t>(40, 0x33), 32, texts::kTooLarge,
         LoadError::TooLarge, 32},
    };
    for (const FailureCase& c : cases) {
        // 0x5A differs from both zero and the erased value 0xFF, so clearing or erasing the buffer
        // before the refusal would fail the final comparison.
        std::vector<std::uint8_t> buffer(c.bufferSize, 0x5A);
        const LoadResult result = LoadProgramFile(c.file, buffer, For(c.cpu));
        EXPECT_EQ(result.size, 0) << c.name;
        ASSERT_EQ(result.messages.size(), 1u) << c.name;
        EXPECT_EQ(result.messages[0].text, c.message) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.failedOffset, c.offset) << c.name;
        EXPECT_FALSE(result.sections.has_value()) << c.name;
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(c.bufferSize, 0x5A)) << c.name;
    }
}

TEST(BinaryLoader, EmptyFileIsAGeneralBinaryOfSizeZero)
{
    std::vector<std::uint8_t> buffer(64, 0xFF);
    // Size 0 also accompanies refusals, so the message is what tells this accepted load apart.
    const LoadResult result = LoadProgramFile({}, buffer, {});
    EXPECT_EQ(result.size, 0);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text, texts::kGeneralBinary);
}

TEST(ParseBootImage, ChainsAndTheirEnds)
{
    struct Case {
        const char* name;
        CpuType cpu;
        int layout;
        std::vector<std::uint8_t> buffer;
        // Zero differs from nullopt: it stands for a list that is present but empty.
        std::optional<std::size_t> sections; // nullopt: the caller's list stays
    };
    // An erased count word discards even the blocks before it, hence 0 after one good block. A
    // chain that runs off the buffer keeps the blocks already complete: the count 0x3FFFFFFF
    // cannot fit, yet the first block still counts as 1.
    const std::vector<Case> cases = {
        {"layout 0", CpuType::C31C33, 0, Words({8, 0x878, 1, 0x10, 5, 0}), std::nullopt},
        {"word 0 not 8", CpuType::C31C33, 1, Words({16, 0x878, 1, 0x10, 5, 0}), std::nullopt},
        {"erased chain", CpuType::C31C33, 1, Words({8, 0x878, 1, 0x10, 5, 0xFFFFFFFF}), 0},
        {"erased from the start", CpuType::C32, 1, Words({8, 0x58, 1, 2, 0xFFFFFFFF}), 0},
        {"one block", CpuType::C31C33, 1, Words({8, 0x878, 1, 0x10, 5, 0}), 1},
        {"buffer ends without a terminator", CpuType::C31C33, 1, Words({8, 0x878, 1, 0x10, 5}), 1},
        {"block data past the buffer", CpuType::C31C33, 1, Words({8, 0x878, 1, 0x10, 5, 0x3FFFFFFF, 0x20}), 1},
        {"address word past the buffer", CpuType::C31C33, 1, Words({8, 0x878, 1}), 0},
    };
    for (const Case& c : cases) {
        const auto list = ParseBootImage(c.buffer, c.cpu, c.layout);
        // Must stop on a mismatch, since the size check below dereferences the expected count.
        ASSERT_EQ(list.has_value(), c.sections.has_value()) << c.name;
        if (list) {
            EXPECT_EQ(list->size(), *c.sections) << c.name;
        }
    }
}

TEST(StrobeWord, ByLoadAddress)
{
    const BusControl bus;
    // Addresses sit on both sides of the range limits. The strobe is a control value shifted by 8
    // plus a low byte: 0x0F0458 gives 0x0F045800, and 0x68 makes 0x0F045868; 0x58 with 0x60 gives
    // 0x5860. Ranges without a strobe give 0.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x000000, 0x0F041864},   {0x7FFFFF, 0x0F041864},   {0x800000, 0},
        {0x810000, 0x5860},       {0x82FFFF, 0x5860},       {0x87FE00, 0},
        {0x880000, 0x0F041864},   {0x8FFFFF, 0x0F041864},   {0x900000, 0x0F045868},
        {0x7FFFFFFF, 0x0F045868}, {0x80000000, 0x0F041864}, // negative as signed
    };
    for (const auto& [address, strobe] : cases)
        EXPECT_EQ(StrobeWord(address, bus), strobe) << std::hex << address;
}

} // namespace

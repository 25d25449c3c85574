#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "vimbrel/buffer/core/LoaderTexts.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

namespace {

using namespace vimbrel::buffer;
using vimbrel::test::ReadBytes;
using vimbrel::test::RunCommand;
using vimbrel::test::TempFolder;
using vimbrel::test::WriteBytes;
using vimbrel::test::WriteText;

constexpr std::size_t kBufferSize = 0x40000;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Erased() { return std::vector<std::uint8_t>(kBufferSize, 0xFF); }

struct SrecCase {
    const char* name;
    const char* output;  // srec_cat output options
    std::uint32_t base;  // load address of the image
};

// Images with holes and odd lengths, written by srec_cat in each record form and
// read back by srec_cat as the reference binary with 0xFF fill.
class AgainstSrecCat : public ::testing::TestWithParam<SrecCase> {};

TEST_P(AgainstSrecCat, FillsTheBufferAsSrecCatDoes) {
    if (!vimbrel::test::HaveProgram("srec_cat")) GTEST_SKIP() << "srec_cat is not installed (Debian srecord)";
    const SrecCase& c = GetParam();
    TempFolder folder;
    std::mt19937 random(0x5EC + c.base);
    for (int round = 0; round < 4; ++round) {
        const std::size_t length = 1000 + random() % 20000 + (round % 2);  // odd and even lengths
        std::vector<std::uint8_t> image(length);
        for (auto& b : image) b = static_cast<std::uint8_t>(random());
        WriteBytes(folder.Path() / "image.bin", image);
        const std::uint32_t holeStart = c.base + 100 + random() % 500;
        const std::uint32_t holeEnd = holeStart + 1 + random() % 300;
        const std::string input = "'" + (folder.Path() / "image.bin").string() + "' -binary -offset " +
                                  std::to_string(c.base) + " -exclude " + std::to_string(holeStart) + " " +
                                  std::to_string(holeEnd);
        ASSERT_EQ(RunCommand("srec_cat " + input + " -o '" + (folder.Path() / "image.txt").string() + "' " + c.output), 0);
        const std::uint32_t end = c.base + static_cast<std::uint32_t>(length);
        ASSERT_EQ(RunCommand("srec_cat '" + (folder.Path() / "image.txt").string() + "' " +
                      (std::string(c.output).find("Intel") != std::string::npos ? "-Intel" : "-Motorola") +
                      " -fill 0xFF 0 " + std::to_string(end) + " -o '" + (folder.Path() / "expected.bin").string() +
                      "' -binary"),
                  0);
        const std::vector<std::uint8_t> file = ReadBytes(folder.Path() / "image.txt");
        std::vector<std::uint8_t> buffer = Erased();
        const LoadResult result = LoadProgramFile(file, buffer, {});
        ASSERT_TRUE(result.messages.empty()) << result.messages.front().text;
        EXPECT_EQ(result.size, static_cast<int>(end));  // highest index + 1
        std::vector<std::uint8_t> expected = ReadBytes(folder.Path() / "expected.bin");
        expected.resize(kBufferSize, 0xFF);
        EXPECT_TRUE(buffer == expected) << c.name << " round " << round;
        EXPECT_FALSE(result.bootImage);
        EXPECT_FALSE(result.sections.has_value());  // text formats leave the lists alone
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AgainstSrecCat,
    ::testing::Values(SrecCase{"S1", "-Motorola -address-length=2 -disable=data-count", 0x0040},
                      SrecCase{"S2", "-Motorola -address-length=3 -disable=data-count", 0x12345},
                      SrecCase{"S3", "-Motorola -address-length=4 -disable=data-count", 0x21003},
                      SrecCase{"IntelSegments", "-Intel -address-length=3", 0x1F00D}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLoaders, DefaultSrecCatOutputIsRefusedAndTheBufferStaysUntouched) {
    if (!vimbrel::test::HaveProgram("srec_cat")) GTEST_SKIP() << "srec_cat is not installed (Debian srecord)";
    TempFolder folder;
    std::vector<std::uint8_t> image(3000, 0x5A);
    WriteBytes(folder.Path() / "image.bin", image);
    // S-records end with an S5 data count; Intel files above 64 KiB start with a type 04 record
    for (const std::string output : {"-Motorola", "-Intel"}) {
        ASSERT_EQ(RunCommand("srec_cat '" + (folder.Path() / "image.bin").string() + "' -binary -offset 0x20000 -o '" +
                      (folder.Path() / "out.txt").string() + "' " + output),
                  0);
        std::vector<std::uint8_t> buffer = Erased();
        const LoadResult result = LoadProgramFile(ReadBytes(folder.Path() / "out.txt"), buffer, {});
        EXPECT_EQ(result.size, 0) << output;
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].text, texts::kUnknownRecord);
        EXPECT_EQ(result.error, LoadError::UnknownRecord);
        EXPECT_TRUE(result.failedLine.has_value());
        EXPECT_TRUE(buffer == Erased()) << output << ": a failed load changed the buffer";
    }
}

struct TextCase {
    const char* name;
    const char* text;
    int size;
    LoadFormat format;
    const char* message;          // or null
    std::size_t failedLine;       // 0: none
};

TEST(TextLoaders, RecordsFieldsAndErrors) {
    const TextCase cases[] = {
        {"only end record", ":00000001FF\n", 1, LoadFormat::IntelHex, nullptr, 0},
        {"segment", ":020000021000EC\n:02000400ABCDF4\n:00000001FF\n", 0x10006, LoadFormat::IntelHex, nullptr, 0},
        {"no end record", ":02000000ABCD86\n", 2, LoadFormat::IntelHex, nullptr, 0},
        {"type 3 ignored", ":0400000300001000E9\n:01000500AA50\n:00000001FF\n", 6, LoadFormat::IntelHex, nullptr, 0},
        {"line without colon", ":01000000AA55\nxyz\n", 0, LoadFormat::IntelHex, texts::kNotIntelHex, 2},
        {"empty line", ":01000000AA55\n\n:00000001FF\n", 0, LoadFormat::IntelHex, texts::kNotIntelHex, 2},
        {"type 4", ":01000000AA55\n:020000040001F9\n", 0, LoadFormat::IntelHex, texts::kUnknownRecord, 2},
        {"past the buffer", ":020000023800C4\n:10FFF000000000000000000000000000000000000F1\n", 0,
         LoadFormat::IntelHex, texts::kTooLarge, 2},
        {"crlf", ":02001000ABCD76\r\n:00000001FF\r\n", 0x12, LoadFormat::IntelHex, nullptr, 0},
        {"S1 then S9", "S0030000FC\nS1050010ABCD72\nS9030000FC\n", 0x12, LoadFormat::MotorolaS, nullptr, 0},
        {"S2", "S206010000AABB93\n", 0x10002, LoadFormat::MotorolaS, nullptr, 0},
        {"S3 past the buffer", "S3070100000011223F\n", 0, LoadFormat::MotorolaS, texts::kTooLarge, 1},
        {"S5", "S1050010ABCD72\nS5030001FB\n", 0, LoadFormat::MotorolaS, texts::kUnknownRecord, 2},
        {"no S", "S1050010ABCD72\n:01\n", 0, LoadFormat::MotorolaS, texts::kNotMotorola, 2},
        {"S8 ends", "S1050010ABCD72\nS804000000FB\nS1050100ABCD72\n", 0x12, LoadFormat::MotorolaS, nullptr, 0},
    };
    for (const TextCase& c : cases) {
        std::vector<std::uint8_t> buffer = Erased();
        const LoadResult result = LoadProgramFile(Bytes(c.text), buffer, {});
        EXPECT_EQ(result.size, c.size) << c.name;
        EXPECT_EQ(result.format, c.format) << c.name;
        if (c.message == nullptr) {
            EXPECT_TRUE(result.messages.empty()) << c.name;
            EXPECT_TRUE(result.recordsLoadedFile) << c.name;
        } else {
            ASSERT_EQ(result.messages.size(), 1u) << c.name;
            EXPECT_EQ(result.messages[0].text, c.message) << c.name;
            EXPECT_EQ(result.failedLine, c.failedLine) << c.name;
            EXPECT_TRUE(buffer == Erased()) << c.name << ": failed load changed the buffer";
        }
    }
}

TEST(TextLoaders, DataLandsWhereTheRecordsSayAndTheRestIsKept) {
    std::vector<std::uint8_t> buffer(kBufferSize, 0x11);
    const LoadResult result = LoadProgramFile(Bytes(":020000021000EC\n:02000400ABCDF4\n:00000001FF\n"), buffer, {});
    EXPECT_EQ(result.size, 0x10006);
    EXPECT_EQ(buffer[0x10004], 0xAB);
    EXPECT_EQ(buffer[0x10005], 0xCD);
    EXPECT_EQ(buffer[0x10003], 0x11);
    EXPECT_EQ(buffer[0x10006], 0x11);
}

TEST(Detection, FirstBytesChooseTheLoader) {
    struct Case {
        const char* name;
        std::string text;
        LoadFormat format;
    };
    const Case cases[] = {
        {"S1 record", "S1050010ABCD72\n", LoadFormat::MotorolaS},
        {"S5 first", "S5030001FB\n", LoadFormat::Binary},
        {"capital S word", "Some text\n", LoadFormat::Binary},
        {"colon data record", ":01000000AA55\n", LoadFormat::IntelHex},
        {"colon, byte 7 not 0", ":01000010AA55\n", LoadFormat::Binary},
        {"zero byte before byte 7", std::string(":0100\0" "00AA55\n", 13), LoadFormat::Binary},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer = Erased();
        EXPECT_EQ(LoadProgramFile(Bytes(c.text), buffer, {}).format, c.format) << c.name;
    }
}

}  // namespace

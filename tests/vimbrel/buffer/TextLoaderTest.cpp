/*
 * Loads Intel hex and Motorola S-record files through LoadProgramFile and checks the returned
 * size, messages, failed line and the target buffer. Some input is made by srec_cat in a temporary
 * folder, and those tests are skipped where the program is missing; the rest is literal text in
 * tables. For damage tests a good file is split into lines, changed and joined again before the
 * load. Buffers start with known contents so that a stray write shows: a refused file must report
 * size 0 and leave them as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// Size of the target buffer. Test data has to end below 0x40000 to load, and the kTooLarge cases
// address memory above it.
constexpr std::size_t kBufferSize = 0x40000;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A buffer filled with 0xFF, the same value srec_cat is told to use for holes, so the two results
// can be compared byte for byte.
std::vector<std::uint8_t> Erased() { return std::vector<std::uint8_t>(kBufferSize, 0xFF); }

struct SrecCase {
    const char* name;
    const char* output; // srec_cat output options
    // Must fit the address length chosen in output, with room for up to 21000 image bytes after it
    // and below kBufferSize.
    std::uint32_t base; // load address of the image
};

// Images with holes and odd lengths, written by srec_cat in each record form and
// read back by srec_cat as the reference binary with 0xFF fill.
class AgainstSrecCat : public ::testing::TestWithParam<SrecCase> {};

TEST_P(AgainstSrecCat, FillsTheBufferAsSrecCatDoes)
{
    if (!vimbrel::test::HaveProgram("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed (Debian srecord)";
    const SrecCase& c = GetParam();
    TempFolder folder;
    // The seed is fixed for each load address, so a failing round comes out the same on the next
    // run.
    std::mt19937 random(0x5EC + c.base);
    for (int round = 0; round < 4; ++round) {
        const std::size_t length = 1000 + random() % 20000 + (round % 2); // odd and even lengths
        std::vector<std::uint8_t> image(length);
        for (auto& b : image)
            b = static_cast<std::uint8_t>(random());
        WriteBytes(folder.Path() / "image.bin", image);
        // The hole starts at most 599 bytes into the image and ends at most 899 bytes in, while
        // the image has at least 1000. Data therefore follows the hole, and the highest loaded
        // address stays base + length - 1.
        const std::uint32_t holeStart = c.base + 100 + random() % 500;
        const std::uint32_t holeEnd = holeStart + 1 + random() % 300;
        const std::string input = "'" + (folder.Path() / "image.bin").string() + "' -binary -offset " +
                                  std::to_string(c.base) + " -exclude " + std::to_string(holeStart) + " " +
                                  std::to_string(holeEnd);
        ASSERT_EQ(RunCommand("srec_cat " + input + " -o '" + (folder.Path() / "image.txt").string() + "' " + c.output),
                  0);
        const std::uint32_t end = c.base + static_cast<std::uint32_t>(length);
        // The reference starts at address 0, not at the base: -fill covers 0 up to the end, so the
        // gap below the base and the hole both become 0xFF. The input format is taken from the
        // options that wrote the file.
        ASSERT_EQ(RunCommand("srec_cat '" + (folder.Path() / "image.txt").string() + "' " +
                             (std::string(c.output).find("Intel") != std::string::npos ? "-Intel" : "-Motorola") +
                             " -fill 0xFF 0 " + std::to_string(end) + " -o '" +
                             (folder.Path() / "expected.bin").string() + "' -binary"),
                  0);
        const std::vector<std::uint8_t> file = ReadBytes(folder.Path() / "image.txt");
        std::vector<std::uint8_t> buffer = Erased();
        const LoadResult result = LoadProgramFile(file, buffer, {});
        ASSERT_TRUE(result.messages.empty()) << result.messages.front().text;
        EXPECT_EQ(result.size, static_cast<int>(end)); // highest index + 1
        std::vector<std::uint8_t> expected = ReadBytes(folder.Path() / "expected.bin");
        // Extending the reference to the whole buffer makes the comparison also catch bytes
        // written past the end of the image.
        expected.resize(kBufferSize, 0xFF);
        EXPECT_TRUE(buffer == expected) << c.name << " round " << round;
        EXPECT_FALSE(result.bootImage);
        EXPECT_FALSE(result.sections.has_value()); // text formats leave the lists alone
    }
}

// The address length picks the record form: 2, 3 and 4 bytes give S1, S2 and S3, and 3 with -Intel
// gives segment records. Count records are switched off here because another test covers them. The
// lambda supplies readable test names.
INSTANTIATE_TEST_SUITE_P(Forms, AgainstSrecCat,
                         ::testing::Values(SrecCase{"S1", "-Motorola -address-length=2 -disable=data-count", 0x0040},
                                           SrecCase{"S2", "-Motorola -address-length=3 -disable=data-count", 0x12345},
                                           SrecCase{"S3", "-Motorola -address-length=4 -disable=data-count", 0x21003},
                                           SrecCase{"IntelSegments", "-Intel -address-length=3", 0x1F00D}),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes `name` in the folder from a binary image with srec_cat; output holds its options.
void SrecCat(const TempFolder& folder, const std::vector<std::uint8_t>& image, const std::string& input,
             const std::string& name, const std::string& output)
{
    WriteBytes(folder.Path() / "image.bin", image);
    // ASSERT_EQ returns from the function it stands in, which must be void. A failure here ends
    // this helper only; the calling test is marked as failed but goes on.
    ASSERT_EQ(RunCommand("srec_cat '" + (folder.Path() / "image.bin").string() + "' -binary " + input + " -o '" +
                         (folder.Path() / name).string() + "' " + output),
              0);
}

// Splits at line feeds only, so a carriage return would stay in its line. Index i in the result is
// line i + 1 in the loader's messages.
std::vector<std::string> Lines(const std::vector<std::uint8_t>& file)
{
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t c : file) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    // Keeps a last line that has no line feed after it.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Puts a line feed after each line, the last one too, so changed lines become a file image again.
std::vector<std::uint8_t> Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return Bytes(text);
}

// A Motorola record given its type and bytes (count first), with its check sum.
std::string SRecord(char type, const std::vector<std::uint8_t>& bytes)
{
    // Room for two hex digits and the closing zero that snprintf writes.
    char digits[4];
    std::string line = std::string("S") + type;
    unsigned sum = 0;
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        line += digits;
        sum += b;
    }
    // The check sum is the complement of the low byte of the sum, count included. For the bytes 3,
    // 0, 1 the sum is 4 and the check sum FB, which gives S5030001FB.
    std::snprintf(digits, sizeof digits, "%02X", ~sum & 0xFF);
    return line + digits;
}

TEST(TextLoaders, DefaultSrecCatOutputLoadsWithItsCountRecord)
{
    if (!vimbrel::test::HaveProgram("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed (Debian srecord)";
    TempFolder folder;
    std::mt19937 random(0xC0);
    std::vector<std::uint8_t> image(3000);
    for (auto& b : image)
        b = static_cast<std::uint8_t>(random());
    // S-records end with an S5 data count; one byte a record needs more records than S5 counts: S6
    struct Case {
        const char* output;
        std::size_t length;
    };
    for (const Case c : {Case{"-Motorola", image.size()}, Case{"-Motorola -obs 1", 70000}}) {
        // The first pass keeps the 3000 random bytes. The second grows the image to 70000 bytes,
        // the new ones 0x3C, which at one byte a record exceeds the 65535 records that S5 can
        // count.
        image.resize(c.length, 0x3C);
        SrecCat(folder, image, "-offset 0x20000", "out.txt", c.output);
        const std::vector<std::string> lines = Lines(ReadBytes(folder.Path() / "out.txt"));
        // Makes sure srec_cat really wrote the count record this case is about: the second
        // character of the last line is the record type.
        ASSERT_EQ(lines.back()[1], c.length > 0xFFFF ? '6' : '5') << c.output;
        std::vector<std::uint8_t> buffer = Erased();
        const LoadResult result = LoadProgramFile(ReadBytes(folder.Path() / "out.txt"), buffer, {});
        ASSERT_EQ(result.size, static_cast<int>(0x20000 + c.length)) << c.output;
        EXPECT_TRUE(result.messages.empty()) << c.output;
        EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin() + 0x20000)) << c.output;
        // The byte just below the load address must still be erased.
        EXPECT_EQ(buffer[0x1FFFF], 0xFF) << c.output;
    }
}

// Only segment records (type 02) can move an Intel file above 64 KiB here. A file with extended
// linear addresses must be refused as a whole, not loaded at the wrong place.
TEST(TextLoaders, IntelExtendedLinearAddressesStayRefused)
{
    if (!vimbrel::test::HaveProgram("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed (Debian srecord)";
    TempFolder folder;
    // Intel files above 64 KiB start with a type 04 record
    SrecCat(folder, std::vector<std::uint8_t>(3000, 0x5A), "-offset 0x20000", "out.txt", "-Intel");
    std::vector<std::uint8_t> buffer = Erased();
    const LoadResult result = LoadProgramFile(ReadBytes(folder.Path() / "out.txt"), buffer, {});
    EXPECT_EQ(result.size, 0);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].text, texts::kUnknownRecord);
    EXPECT_EQ(result.error, LoadError::UnknownRecord);
    EXPECT_TRUE(result.failedLine.has_value());
    EXPECT_TRUE(buffer == Erased()) << "a failed load changed the buffer";
}

// One way a record gets damaged: the lines before and after, and the line the
// loader must name (1-based), or 0 when the damage leaves the file loadable.
struct Damage {
    const char* name;
    // victim is an index from 0, while the returned line counts from 1, so the functions return v
    // + 1. They change lines in place, and the caller must pass a copy of the good file.
    std::function<std::size_t(std::vector<std::string>& lines, std::size_t victim)> apply;
    // A printf format, not the final text: the test fills in the line number before it compares.
    const char* message; // %zu: the line
    LoadError error;
};

// Positions are counted from the line's end, where the last two characters are the check sum. Size
// - 6 is thus a digit two bytes before it, and replacing it by 7, or by 8 if it was 7, is sure to
// change the sum. Cutting 10 characters or adding 2 leaves the count as it was, so the length no
// longer agrees with it. The handwritten records are chosen by the first character, S for Motorola
// and a colon for Intel.
const Damage kDamages[] = {
    {"a data digit changed",
     [](std::vector<std::string>& lines, std::size_t v) {
         char& digit = lines[v][lines[v].size() - 6];
         digit = digit == '7' ? '8' : '7';
         return v + 1;
     },
     texts::kCheckSum, LoadError::BadCheckSum},
    {"a cut line",
     [](std::vector<std::string>& lines, std::size_t v) {
         lines[v].resize(lines[v].size() - 10);
         return v + 1;
     },
     texts::kRecordLength, LoadError::DamagedRecord},
    {"a line longer than its count",
     [](std::vector<std::string>& lines, std::size_t v) {
         lines[v] += "00";
         return v + 1;
     },
     texts::kRecordLength, LoadError::DamagedRecord},
    {"a count past the line's end",
     [](std::vector<std::string>& lines, std::size_t v) {
         lines[v] = lines[v][0] == 'S' ? "S1FF0000" : ":FF000000";
         return v + 1;
     },
     texts::kRecordLength, LoadError::DamagedRecord},
    {"a bare record start",
     [](std::vector<std::string>& lines, std::size_t v) {
         lines[v] = lines[v][0] == 'S' ? "S1" : ":";
         return v + 1;
     },
     texts::kRecordLength, LoadError::DamagedRecord},
    {"a character that is no hex digit",
     [](std::vector<std::string>& lines, std::size_t v) {
         lines[v][lines[v].size() - 8] = 'g';
         return v + 1;
     },
     texts::kNotHexDigit, LoadError::DamagedRecord},
};

struct DamageTarget {
    const char* name;
    const char* output; // srec_cat output options
};

class DamagedFiles : public ::testing::TestWithParam<DamageTarget> {};

// Files srec_cat writes, damaged in one line: the load is refused with that line
// named, and the buffer keeps the image loaded before.
TEST_P(DamagedFiles, AreRefusedWithTheLineAndChangeNothing)
{
    if (!vimbrel::test::HaveProgram("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed (Debian srecord)";
    TempFolder folder;
    std::mt19937 random(0xDA);
    std::vector<std::uint8_t> image(4000);
    for (auto& b : image)
        b = static_cast<std::uint8_t>(random());
    SrecCat(folder, image, "-offset 0x100", "good.txt", GetParam().output);
    const std::vector<std::string> good = Lines(ReadBytes(folder.Path() / "good.txt"));
    // Random contents stand for an image loaded earlier. With an erased buffer, a write of 0xFF or
    // a wipe to 0xFF would go unseen.
    std::vector<std::uint8_t> before(kBufferSize);
    for (auto& b : before)
        b = static_cast<std::uint8_t>(random());
    for (const Damage& damage : kDamages) {
        // the first data record, one in the middle and the last one
        for (const std::size_t victim : {std::size_t{1}, good.size() / 2, good.size() - 2}) {
            std::vector<std::string> lines = good;
            const std::size_t line = damage.apply(lines, victim);
            // A fresh copy for each case, so that one bad load can't hide or cause a failure in
            // the next.
            std::vector<std::uint8_t> buffer = before;
            const LoadResult result = LoadProgramFile(Join(lines), buffer, {});
            SCOPED_TRACE(std::string(damage.name) + ", line " + std::to_string(line));
            EXPECT_EQ(result.size, 0);
            EXPECT_EQ(result.error, damage.error);
            // failedLine is optional; an empty one compares unequal to the number, so this also
            // checks that a line was given.
            EXPECT_EQ(result.failedLine, line);
            ASSERT_EQ(result.messages.size(), 1u);
            char text[96];
            std::snprintf(text, sizeof text, damage.message, line);
            EXPECT_EQ(result.messages[0].text, text);
            EXPECT_TRUE(buffer == before) << "a refused file changed the buffer";
        }
    }
    // the undamaged file loads
    std::vector<std::uint8_t> buffer = before;
    // The size counts from address 0, not from the first data byte: offset 0x100 plus 4000 bytes
    // is 4256. This load also shows that the refusals above came from the damage and not from the
    // file itself.
    ASSERT_EQ(LoadProgramFile(Join(good), buffer, {}).size, 0x100 + 4000);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), buffer.begin() + 0x100));
}

// Count records stay enabled for the S forms here. A damaged data record must still be reported at
// its own line with its own error, not as a wrong count at the end.
INSTANTIATE_TEST_SUITE_P(Forms, DamagedFiles,
                         ::testing::Values(DamageTarget{"S1", "-Motorola -address-length=2"},
                                           DamageTarget{"S2", "-Motorola -address-length=3"},
                                           DamageTarget{"S3", "-Motorola -address-length=4"},
                                           DamageTarget{"Intel", "-Intel -address-length=3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLoaders, ACountRecordMustCountTheDataRecords)
{
    if (!vimbrel::test::HaveProgram("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed (Debian srecord)";
    TempFolder folder;
    SrecCat(folder, std::vector<std::uint8_t>(2000, 0x77), "", "good.txt", "-Motorola");
    const std::vector<std::string> good = Lines(ReadBytes(folder.Path() / "good.txt"));
    // The cases below depend on an S5 as the last line; any other ending would make them test
    // something else.
    ASSERT_EQ(good.back().substr(0, 2), "S5");
    const std::size_t records = good.size() - 2; // S0 first, S5 last
    struct Case {
        const char* name;
        // Changes a copy of the good lines so that the number of data records and the number in S5
        // differ by one.
        std::function<void(std::vector<std::string>&)> change;
    };
    const Case cases[] = {
        {"a record dropped", [](std::vector<std::string>& lines) { lines.erase(lines.begin() + 3); }},
        {"a record twice", [](std::vector<std::string>& lines) { lines.insert(lines.begin() + 3, lines[3]); }},
        {"one more counted",
         [records](std::vector<std::string>& lines) {
             // The count 3 covers two bytes of record count, high byte first, and the check sum.
             // SRecord works out a matching check sum, so the wrong number is the only error left.
             lines.back() = SRecord(
                 '5', {3, static_cast<std::uint8_t>((records + 1) >> 8), static_cast<std::uint8_t>(records + 1)});
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = good;
        c.change(lines);
        std::vector<std::uint8_t> buffer = Erased();
        const LoadResult result = LoadProgramFile(Join(lines), buffer, {});
        EXPECT_EQ(result.size, 0) << c.name;
        EXPECT_EQ(result.error, LoadError::BadRecordCount) << c.name;
        // The error belongs to the count record, which is the last line in all three cases, even
        // where a dropped or doubled record has moved it.
        EXPECT_EQ(result.failedLine, lines.size()) << c.name;
        EXPECT_TRUE(buffer == Erased()) << c.name;
    }
}

struct TextCase {
    const char* name;
    const char* text;
    // Highest loaded index plus one, or 0 when the file is refused.
    int size;
    LoadFormat format;
    // Compared as it stands, so texts that name a line are written out here with their number.
    const char* message;    // or null
    std::size_t failedLine; // 0: none
};

TEST(TextLoaders, RecordsFieldsAndErrors)
{
    // Sizes follow from the records: segment 0x1000 means 0x10000, and two bytes at offset 4 end
    // at 0x10006. A file with only an end record gives 1, as if the highest index were 0. Segment
    // 0x3800 plus offset 0xFFF0 is 0x47FF0, past the buffer. An S8 record ends the load: the S1
    // record after it would raise the size to 0x102, yet 0x12 is expected. Blanks, tabs and
    // carriage returns at a line's end are accepted, but an empty line is an error.
    const TextCase cases[] = {
        {"only end record", ":00000001FF\n", 1, LoadFormat::IntelHex, nullptr, 0},
        {"segment", ":020000021000EC\n:02000400ABCD82\n:00000001FF\n", 0x10006, LoadFormat::IntelHex, nullptr, 0},
        {"no end record", ":02000000ABCD86\n", 2, LoadFormat::IntelHex, nullptr, 0},
        {"type 3 ignored", ":0400000300001000E9\n:01000500AA50\n:00000001FF\n", 6, LoadFormat::IntelHex, nullptr, 0},
        {"line without colon", ":01000000AA55\nxyz\n", 0, LoadFormat::IntelHex, texts::kNotIntelHex, 2},
        {"empty line", ":01000000AA55\n\n:00000001FF\n", 0, LoadFormat::IntelHex, texts::kNotIntelHex, 2},
        {"type 4", ":01000000AA55\n:020000040001F9\n", 0, LoadFormat::IntelHex, texts::kUnknownRecord, 2},
        {"past the buffer", ":020000023800C4\n:10FFF0000000000000000000000000000000000001\n", 0, LoadFormat::IntelHex,
         texts::kTooLarge, 2},
        {"crlf", ":02001000ABCD76\r\n:00000001FF\r\n", 0x12, LoadFormat::IntelHex, nullptr, 0},
        {"Intel trailing blanks", ":02001000ABCD76\t \r\n:00000001FF\t\n", 0x12, LoadFormat::IntelHex, nullptr, 0},
        {"S1 then S9", "S0030000FC\nS1050010ABCD72\nS9030000FC\n", 0x12, LoadFormat::MotorolaS, nullptr, 0},
        {"S2", "S206010000AABB93\n", 0x10002, LoadFormat::MotorolaS, nullptr, 0},
        {"S3 past the buffer", "S307010000001122C4\n", 0, LoadFormat::MotorolaS, texts::kTooLarge, 1},
        {"S5 counts the data records", "S1050010ABCD72\nS5030001FB\n", 0x12, LoadFormat::MotorolaS, nullptr, 0},
        {"S5 counts wrong", "S1050010ABCD72\nS5030002FA\n", 0, LoadFormat::MotorolaS,
         "Record Count Error at line 2 !!!", 2},
        {"S4", "S1050010ABCD72\nS4030001FB\n", 0, LoadFormat::MotorolaS, texts::kUnknownRecord, 2},
        {"type that is no digit", "S1050010ABCD72\nSX030001FB\n", 0, LoadFormat::MotorolaS, texts::kUnknownRecord, 2},
        {"bare S1", "S1\n", 0, LoadFormat::MotorolaS, "Record Length Error at line 1 !!!", 1},
        {"count past the line", "S1FF0000\n", 0, LoadFormat::MotorolaS, "Record Length Error at line 1 !!!", 1},
        {"count too small for the address", "S1020012EB\n", 0, LoadFormat::MotorolaS,
         "Record Length Error at line 1 !!!", 1},
        {"trailing blanks", "S1050010ABCD72 \t\r\nS9030000FC\r\n", 0x12, LoadFormat::MotorolaS, nullptr, 0},
        {"Intel type 2 of one byte", ":0100000210ED\n", 0, LoadFormat::IntelHex, "Record Length Error at line 1 !!!",
         1},
        {"Intel type read as hex", ":01000000AA55\n:0000000AF6\n", 0, LoadFormat::IntelHex, texts::kUnknownRecord, 2},
        {"bare colon", ":01000000AA55\n:\n", 0, LoadFormat::IntelHex, "Record Length Error at line 2 !!!", 2},
        {"no S", "S1050010ABCD72\n:01\n", 0, LoadFormat::MotorolaS, texts::kNotMotorola, 2},
        {"S8 ends", "S1050010ABCD72\nS804000000FB\nS1050100ABCD72\n", 0x12, LoadFormat::MotorolaS, nullptr, 0},
    };
    for (const TextCase& c : cases) {
        std::vector<std::uint8_t> buffer = Erased();
        const LoadResult result = LoadProgramFile(Bytes(c.text), buffer, {});
        EXPECT_EQ(result.size, c.size) << c.name;
        // The format is checked for refused files too: a file that fails to load must still be
        // reported as the type it was detected as.
        EXPECT_EQ(result.format, c.format) << c.name;
        if (c.message == nullptr) {
            EXPECT_TRUE(result.messages.empty()) << c.name;
            EXPECT_TRUE(result.recordsLoadedFile) << c.name;
        } else {
            // Must be an ASSERT, because the next line reads the first message and would go out of
            // range on an empty list.
            ASSERT_EQ(result.messages.size(), 1u) << c.name;
            EXPECT_EQ(result.messages[0].text, c.message) << c.name;
            EXPECT_EQ(result.failedLine, c.failedLine) << c.name;
            EXPECT_TRUE(buffer == Erased()) << c.name << ": failed load changed the buffer";
        }
    }
}

TEST(TextLoaders, DataLandsWhereTheRecordsSayAndTheRestIsKept)
{
    // The fill is 0x11 and not 0xFF, to show that a load neither erases the buffer first nor
    // touches bytes outside the records.
    std::vector<std::uint8_t> buffer(kBufferSize, 0x11);
    const LoadResult result = LoadProgramFile(Bytes(":020000021000EC\n:02000400ABCD82\n:00000001FF\n"), buffer, {});
    EXPECT_EQ(result.size, 0x10006);
    EXPECT_EQ(buffer[0x10004], 0xAB);
    EXPECT_EQ(buffer[0x10005], 0xCD);
    // The neighbours on both sides of the two loaded bytes keep the old value.
    EXPECT_EQ(buffer[0x10003], 0x11);
    EXPECT_EQ(buffer[0x10006], 0x11);
}

TEST(Detection, FirstBytesChooseTheLoader)
{
    struct Case {
        const char* name;
        // A std::string and not a pointer, because one case contains a zero byte.
        std::string text;
        LoadFormat format;
    };
    // Byte 7, counted from 0, is the first digit of an Intel record's type, so 10 in the type
    // field gives a binary. In the last case byte 7 is 0 but byte 5 is a zero byte, and that alone
    // makes it a binary. Its literal is in two parts because \0 followed by 00 would be read as
    // one octal escape; the length 13 keeps the text after the zero byte.
    const Case cases[] = {
        {"S1 record", "S1050010ABCD72\n", LoadFormat::MotorolaS},
        {"S5 first", "S5030001FB\n", LoadFormat::Binary},
        {"capital S word", "Some text\n", LoadFormat::Binary},
        {"colon data record", ":01000000AA55\n", LoadFormat::IntelHex},
        {"colon, byte 7 not 0", ":01000010AA55\n", LoadFormat::Binary},
        {"zero byte before byte 7",
         std::string(":0100\0"
                     "00AA55\n",
                     13),
         LoadFormat::Binary},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer = Erased();
        EXPECT_EQ(LoadProgramFile(Bytes(c.text), buffer, {}).format, c.format) << c.name;
    }
}

} // namespace

/*
 * Follows a memory save from request to file. RequestRefusal judges the request as a whole,
 * ReadMemoryBlocks fetches the enabled blocks through a caller's read function into columns, and
 * WriteMemoryTable turns columns into text for a sink or an atomic file writer; FormatMemoryTable
 * gives such lines as one string. Board and type code decide how many words a value takes: one on
 * C3x, and on C240 two for codes 1 and 3 but one for 4 and 5. Code 0 means the column has no type.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileIo.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"
#include "vimbrel/monitor/core/MemorySave.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace {

using namespace vimbrel::monitor;

// Columns hold raw 32-bit words, so a float goes in as its bit pattern. Copying the bytes avoids
// the undefined behaviour of reading a float through an integer pointer.
std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(MemorySave, TablesMatchTheWorkedExamples)
{
    // A single column is written without padding. With two or more, each value is right-aligned in
    // 14 characters, and tabs separate the columns.
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C3x, {{1, 0x809800, 1, {Bits(1.5f), Bits(2.0f)}}}, 2),
              "0x809800\t1.5\r\n0x809801\t2\r\n");
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C3x,
                                {{1, 0x809800, 1, {Bits(1.5f)}}, {3, 0x809C00, 2, {static_cast<std::uint32_t>(-42)}}},
                                1),
              "0x809800           1.5\t0x809C00           -42\r\n");
    // Each column advances by its own value size: the 16-bit one goes from 0x0300 to 0x0301, while
    // the float one takes two words and goes from 0x0302 to 0x0304.
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C240, {{1, 0x0300, 5, {0xFFFF, 1}}, {2, 0x0302, 1, {Bits(0.25f), 0}}}, 2),
              "0x0300         65535\t0x0302          0.25\r\n"
              "0x0301             1\t0x0304             0\r\n");
    // A column without a type keeps its address and shows no value.
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C3x, {{1, 0x10, 0, {7, 8}}}, 2), "0x000010\t\r\n0x000010\t\r\n");
    // Code 4 reads the word as signed 16-bit, so 0xFFFE is -2; code 5 above shows 0xFFFF as 65535.
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C240, {{1, 0x10, 4, {0xFFFE}}}, 1), "0x0010\t-2\r\n");
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C3x, {{1, 0, 1, {}}}, 0), "");
}

// A long table reaches its sink in pieces of whole lines, never whole; a sink that fails ends it.
TEST(MemorySave, TheTableGoesOutInPiecesAsItIsMade)
{
    // The column starts at address 0 and value i sits at address i, so any line of the output can
    // be predicted from its number.
    MemorySaveColumn column{1, 0, 3, {}};
    for (std::uint32_t i = 0; i < 100000; ++i)
        column.values.push_back(i);
    std::vector<std::string> pieces;
    std::int64_t lines = 0;
    EXPECT_TRUE(WriteMemoryTable(
        MemoryBoard::C3x, {column}, 100000,
        [&](std::string_view piece) {
            pieces.emplace_back(piece);
            return true;
        },
        [&](std::int64_t) { ++lines; }));
    EXPECT_EQ(lines, 100000);
    // At no more than 80 KiB a piece, the 1588890 bytes need at least 20 pieces.
    ASSERT_GT(pieces.size(), 10u);
    std::size_t total = 0;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), 80u * 1024);
        // A piece that ended in the middle of a line would fail here, and so would an empty one,
        // since substr throws when the start is past the end.
        EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
        total += piece.size();
    }
    // 100000 lines of "0x%06X\t%u\r\n": 11 characters each and 488890 digits.
    EXPECT_EQ(total, 1588890u);
    EXPECT_EQ(pieces.front().substr(0, 24), "0x000000\t0\r\n0x000001\t1\r\n");
    EXPECT_EQ(pieces.back().substr(pieces.back().size() - 16), "0x01869F\t99999\r\n");

    int calls = 0;
    // The first refusal has to end the work: one call, a false result, and no further pieces
    // offered to the sink.
    EXPECT_FALSE(WriteMemoryTable(MemoryBoard::C3x, {column}, 100000, [&](std::string_view) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
}

// The table reaches the file layer while it is made: the first lines are in the file before the
// last is made, and the file replaced holds the table whole.
TEST(MemorySave, TheTableIsWrittenToTheFileAsItIsMade)
{
    MemorySaveColumn column{1, 0, 3, {}};
    for (std::uint32_t i = 0; i < 100000; ++i)
        column.values.push_back(i);
    testsupport::TempFolder folder("memory-save");
    const std::string path = folder.File("table.txt");
    std::int64_t lines = 0;
    std::vector<std::int64_t> linesAtWrites;
    // The hook only watches. It leaves the length alone and returns 0, so the writes go through,
    // and it notes how many lines had been made at each write that carries data.
    platform::SetWriteFaultHook([&](const std::string&, std::size_t, std::size_t& length) {
        if (length > 0)
            linesAtWrites.push_back(lines);
        return 0;
    });
    platform::AtomicFileWriter file;
    // A FileError converts to true on failure, so ASSERT_FALSE means the call succeeded.
    ASSERT_FALSE(file.Open(path));
    const platform::FileError error =
        WriteMemoryTable(file, MemoryBoard::C3x, {column}, 100000, [&](std::int64_t) { ++lines; });
    // The hook holds references to this test's locals and must not outlive them.
    platform::SetWriteFaultHook({});
    ASSERT_FALSE(error) << error.Text();
    ASSERT_FALSE(file.Commit());
    ASSERT_FALSE(linesAtWrites.empty());
    // The first 10000 lines come to 148890 bytes, under a tenth of the table, so a first write
    // before that point shows the text was not gathered whole beforehand.
    EXPECT_LT(linesAtWrites.front(), 10000);
    const std::string table = folder.Read("table.txt");
    EXPECT_EQ(table.size(), 1588890u);
    EXPECT_EQ(table.substr(0, 24), "0x000000\t0\r\n0x000001\t1\r\n");
    EXPECT_EQ(table.substr(table.size() - 16), "0x01869F\t99999\r\n");
}

// The whole request is checked before anything is touched: the length, and every enabled block's
// last word against the board's last address (no block reads a word the board does not have, nor
// wraps to address 0).
TEST(MemorySave, ARequestThatRunsPastTheBoardIsRefusedWhole)
{
    // Each row enables at most one block. The last word is start + words - 1: 0xFFFFF0 with 0x10
    // values ends exactly on 0xFFFFFF, and one value more ends on 0x1000000. On C240 nine 32-bit
    // values from 0xFFF0 take 18 words and end on 0x10001. A length outside the board's limits is
    // refused without naming a block.
    struct Case {
        MemoryBoard board;
        int block; // the one block enabled, 0 for none
        std::int32_t start;
        int typeCode;
        std::int64_t length;
        std::string said;
    };
    const Case cases[] = {
        {MemoryBoard::C3x, 1, 0xFFFFF0, 1, 0x10, ""},
        {MemoryBoard::C3x, 1, 0xFFFFF0, 1, 0x11,
         "Invalid Address\nData1: 17 values from 0xFFFFF0 end at 0x1000000, past the board's last address 0xFFFFFF."},
        {MemoryBoard::C3x, 3, 0xFFFFF0, 2, 0x100,
         "Invalid Address\nData3: 256 values from 0xFFFFF0 end at 0x10000EF, past the board's last address 0xFFFFFF."},
        // A C3x block without a type still reads its words.
        {MemoryBoard::C3x, 2, 0xFFFFFF, 0, 2,
         "Invalid Address\nData2: 2 values from 0xFFFFFF end at 0x1000000, past the board's last address 0xFFFFFF."},
        {MemoryBoard::C3x, 1, 0, 1, 0x1000000, ""},
        {MemoryBoard::C3x, 1, 0, 1, 0x1000001, "Invalid Address"},
        {MemoryBoard::C3x, 1, 0x809800, 1, 0, "Invalid Address"},
        {MemoryBoard::C3x, 1, 0x809800, 1, -5, "Invalid Address"},
        // Nothing enabled: an empty table, whatever the length.
        {MemoryBoard::C3x, 0, 0, 1, 0, ""},
        {MemoryBoard::C240, 1, 0xFFF0, 4, 0x10, ""},
        {MemoryBoard::C240, 1, 0xFFF0, 5, 0x11,
         "Invalid Address\nData1: 17 values from 0xFFF0 end at 0x10000, past the board's last address 0xFFFF."},
        // 32-bit values take two words each.
        {MemoryBoard::C240, 4, 0xFFF0, 1, 8, ""},
        {MemoryBoard::C240, 4, 0xFFF0, 3, 9,
         "Invalid Address\nData4: 9 values from 0xFFF0 end at 0x10001, past the board's last address 0xFFFF."},
        // A C240 block without a type reads nothing.
        {MemoryBoard::C240, 2, 0xFFFF, 0, 0x100, ""},
        {MemoryBoard::C240, 1, 0, 4, 0x10001, "Invalid Address"},
    };
    for (const Case& c : cases) {
        // A fresh request for every case keeps the block enabled by one row from leaking into the
        // next.
        MemoryReadRequest request;
        request.board = c.board;
        request.enabled = {false, false, false, false};
        if (c.block > 0) {
            // Blocks are numbered from 1 in the cases and in the messages, but the request's
            // arrays start at 0.
            const auto k = static_cast<std::size_t>(c.block - 1);
            request.enabled[k] = true;
            request.start[k] = c.start;
            request.typeCode[k] = c.typeCode;
        }
        request.length = c.length;
        EXPECT_EQ(RequestRefusal(request), c.said) << std::hex << c.start << " " << c.length;
    }
}

TEST(MemorySave, FloatsKeepTheirPointOnACommaDecimalDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    // The locale may not be installed on the machine; without it the check would prove nothing, so
    // the test is skipped.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    // Number formatting that follows the C locale would write 1,5 here, and the saved table would
    // then differ from one desktop to the next.
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C3x, {{1, 0x809800, 1, {Bits(1.5f), Bits(-0.25f)}}}, 2),
              "0x809800\t1.5\r\n0x809801\t-0.25\r\n");
    EXPECT_EQ(FormatMemoryTable(MemoryBoard::C3x, {{1, 0x809800, 1, {Bits(1.5f)}}, {2, 0x809C00, 1, {Bits(1e-7f)}}}, 1),
              "0x809800           1.5\t0x809C00         1e-07\r\n");
}

TEST(MemorySave, NumberTextsAndWarnings)
{
    // A 0X prefix or an H suffix makes the text hexadecimal; without either it is decimal, so 8098
    // stays 8098 and 8427520 is 0x809800.
    EXPECT_EQ(ParseAddressText("0X809800"), 0x809800u);
    EXPECT_EQ(ParseAddressText("809800H"), 0x809800u);
    EXPECT_EQ(ParseAddressText("8427520"), 0x809800u);
    EXPECT_EQ(ParseAddressText("8098"), 8098u);
    EXPECT_EQ(ParseAddressText(" 500 "), 500u);
    EXPECT_EQ(ParseAddressText("FFFFFFFFH"), 0xFFFFFFFFu);
    // The whole text or nothing: no front of a longer text, no sign, nothing past 32 bits.
    for (const char* refused : {"", "  -1", "+-5", "12-34", "0X12G4", "8098 1", "1.5", "8098A0", "FFFFFFFFFH"})
        EXPECT_EQ(ParseAddressText(refused), std::nullopt) << refused;

    // The second argument picks the field named in the warning: 0 for the length, 1 to 4 for a
    // block's start address. The limit itself is still allowed. The wording differs by board and
    // by block, down to the final full stop, so the texts are compared whole.
    EXPECT_EQ(RangeWarning(MemoryBoard::C3x, 3, 0xFFFFFF), "");
    EXPECT_EQ(RangeWarning(MemoryBoard::C3x, 3, 0x1000000), "Again Setup of Start Address3 non over 0xFFFFFF.");
    EXPECT_EQ(RangeWarning(MemoryBoard::C3x, 0, 0x1000000), "Again Setup of Length1 is non over 0xFFFFFF.");
    EXPECT_EQ(RangeWarning(MemoryBoard::C240, 2, 0x10000), "Again Setup of Start Address2 non over 0xFFFF");
    EXPECT_EQ(RangeWarning(MemoryBoard::C240, 4, 0x10000), "Again Setup of Start Address4 non over 0xFFFF.");
    EXPECT_EQ(RangeWarning(MemoryBoard::C240, 0, 0x10000), "Again Setup Length1 non over 0xFFFF.");
}

TEST(MemorySave, StatusTextsFollowTheEnabledBlocks)
{
    struct Case {
        int block;
        std::array<bool, 4> enabled;
        const char* text;
    };
    // The number of dots depends on which other blocks are enabled, not on how many. Block 4 with
    // 1 and 2 gets five dots, with 1 and 3 six, and with 1 alone four.
    const Case cases[] = {
        {1, {true, true, true, true}, "Data1 is loading...."},
        {2, {true, true, false, false}, "Data2 is loading....."},
        {2, {false, true, false, false}, "Data2 is loading......"},
        {3, {true, false, true, false}, "Data3 is loading....."},
        {3, {false, false, true, false}, "Data3 is loading......"},
        {4, {true, true, false, true}, "Data4 is loading....."},
        {4, {true, false, true, true}, "Data4 is loading......"},
        {4, {true, false, false, true}, "Data4 is loading...."},
        {4, {false, true, true, true}, "Data4 is loading......"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadingText(MemoryBoard::C3x, c.block, c.enabled, 1), c.text);
    // On C240 the type code changes the dots instead: seven for a float block, six for a 16-bit
    // one.
    EXPECT_EQ(LoadingText(MemoryBoard::C240, 2, {}, 1), "Data2 is loading.......");
    EXPECT_EQ(LoadingText(MemoryBoard::C240, 2, {}, 5), "Data2 is loading......");
    EXPECT_EQ(TypeCodeOf(MemoryBoard::C3x, ""), 0);
    // A type name that belongs to the other board counts as no type.
    EXPECT_EQ(TypeCodeOf(MemoryBoard::C3x, "Signed Integer(16bit)"), 0);
    // Every C240 entry on offer must map to a code, because 0 would save its column without
    // values.
    for (std::size_t i = 0; i < TypeEntries(MemoryBoard::C240).size(); ++i)
        EXPECT_NE(TypeCodeOf(MemoryBoard::C240, TypeEntries(MemoryBoard::C240)[i]), 0);
}

TEST(MemorySave, C240BlocksReadLowThenHighAndCountFailedReads)
{
    std::vector<std::pair<int, std::uint32_t>> reads;
    // The map is keyed by address alone; the space is only recorded in reads, where the expected
    // list checks it.
    std::map<std::uint32_t, std::int64_t> memory{{0x100, 0x0000}, {0x101, 0x3FC0}, {0x300, 0xFFFE}};
    MemoryReadRequest request;
    request.board = MemoryBoard::C240;
    request.enabled = {true, true, false, false};
    request.start = {0x100, 0x300, 0, 0};
    request.typeCode = {1, 4, 1, 1};
    request.space = {1, 2, 1, 1};
    request.length = 2;
    // The reader returns 64 bits so that -1 can report a failed read without colliding with the
    // valid word 0xFFFFFFFF.
    const MemoryReadResult result = ReadMemoryBlocks(request, [&](int space, std::uint32_t address) -> std::int64_t {
        reads.emplace_back(space, address);
        const auto it = memory.find(address);
        return it == memory.end() ? -1 : it->second;
    });
    // Two floats take four words from 0x100, and two 16-bit values take two from 0x300. Disabled
    // blocks are not read, although their start and type are filled in.
    const std::vector<std::pair<int, std::uint32_t>> expected{{1, 0x100}, {1, 0x101}, {1, 0x102},
                                                              {1, 0x103}, {2, 0x300}, {2, 0x301}};
    EXPECT_EQ(reads, expected);
    ASSERT_EQ(result.columns.size(), 2u);
    // The low word comes first: 0x0000 and then 0x3FC0 make 0x3FC00000, which is 1.5.
    EXPECT_EQ(result.columns[0].values[0], Bits(1.5f));
    EXPECT_EQ(result.columns[0].values[1], 0xFFFFFFFFu);
    EXPECT_EQ(result.columns[1].values, (std::vector<std::uint32_t>{0xFFFE, 0xFFFF}));
    // Addresses 0x102, 0x103 and 0x301 are absent. Each counts once, the reading goes on, and the
    // values made from them have all bits set.
    EXPECT_EQ(result.failedReads, 3);
}

TEST(MemorySave, C3xFloatsAreConvertedAndCancelStopsTheReads)
{
    MemoryReadRequest request;
    request.board = MemoryBoard::C3x;
    request.enabled = {false, false, true, false};
    request.start = {0, 0, 0x809800, 0};
    request.typeCode = {1, 1, 1, 1};
    request.length = 3;
    // The C3x has its own float layout, so the words arrive in that form and must come out as IEEE
    // bits.
    const std::uint32_t minusOne = vimbrel::views::CC3xFloat::FloatToC3x(-1.0f);
    MemoryReadResult result = ReadMemoryBlocks(request, [&](int, std::uint32_t) -> std::int64_t { return minusOne; });
    ASSERT_EQ(result.columns.size(), 1u);
    // The column keeps its block number 3 although it is the only one in the result.
    EXPECT_EQ(result.columns[0].block, 3);
    EXPECT_EQ(result.columns[0].values[2], Bits(-1.0f));

    int calls = 0;
    // The progress function returns false once two values are done, so the third of the three
    // words is never read.
    result = ReadMemoryBlocks(
        request, [&](int, std::uint32_t) -> std::int64_t { return ++calls; },
        [](std::int64_t done, std::int64_t) { return done < 2; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_LE(MaxLength(MemoryBoard::C3x), 0x1000000);
    EXPECT_EQ(MaxLength(MemoryBoard::C240), 0x10000);
}

} // namespace

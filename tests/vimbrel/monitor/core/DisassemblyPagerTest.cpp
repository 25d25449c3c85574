/*
 * Drives a pager over byte buffers and checks where its first line lands after each move and how
 * far it read. The tests set a line count before moving, because the page size in bytes follows
 * from the instructions listed: four bytes a line on C31C33, two or four on C240. Text typed for a
 * jump goes through ParseJumpAddress first, and JumpTo takes the shifted result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vimbrel/monitor/core/DisassemblyPager.h"

namespace {

using vimbrel::CpuType;
using vimbrel::monitor::DisassemblyPager;
using vimbrel::monitor::ParseJumpAddress;

constexpr std::size_t kSize = 0x10000;

TEST(DisassemblyPager, PagingStopsAtTheLastFullPage)
{
    std::vector<std::uint8_t> buffer(kSize, 0xFF);
    DisassemblyPager pager(buffer, CpuType::C31C33);
    pager.SetLineCount(10);
    pager.Refresh();
    ASSERT_EQ(pager.Lines().size(), 10u);
    EXPECT_EQ(pager.PageSize(), 40);

    // Nothing lies above offset 0, so both moves have to leave the page where it is.
    pager.LineUp();
    pager.PageUp();
    EXPECT_EQ(pager.FirstOffset(), 0);

    pager.Bottom();
    // The last full page starts at 65536 - 40 = 65496, and moving down from there changes nothing.
    EXPECT_EQ(pager.FirstOffset(), static_cast<std::int64_t>(kSize) - 40);
    pager.PageDown();
    pager.LineDown();
    EXPECT_EQ(pager.FirstOffset(), static_cast<std::int64_t>(kSize) - 40);
    EXPECT_EQ(pager.Lines().size(), 10u);

    pager.Top();
    pager.Thumb(DisassemblyPager::kThumbMax);
    EXPECT_EQ(pager.FirstOffset(), static_cast<std::int64_t>(kSize) - 40);
    // One thumb step covers 65536 / 32766 = 2 bytes in integer division, so offset 65496 gives
    // position 32748.
    EXPECT_EQ(pager.ThumbPosition(), (static_cast<int>(kSize) - 40) / static_cast<int>(kSize / 32766));

    pager.PageUp();
    EXPECT_EQ(pager.FirstOffset(), static_cast<std::int64_t>(kSize) - 80);
}

TEST(DisassemblyPager, GrowingAtTheEndMovesUpAndReadsNothingPastTheBuffer)
{
    std::vector<std::uint8_t> buffer(kSize, 0xFF);
    for (const CpuType cpu : {CpuType::C31C33, CpuType::C240}) {
        DisassemblyPager pager(buffer, cpu);
        pager.SetLineCount(10);
        pager.Bottom();
        pager.SetLineCount(30);
        pager.Refresh();
        EXPECT_EQ(pager.Lines().size(), 30u);
        // On C31C33 30 lines need 120 bytes, so the start moves up from 65496 to 65416. C240
        // instructions vary in length, so only the end of the page is compared.
        EXPECT_EQ(pager.FirstOffset() + pager.PageSize(), static_cast<std::int64_t>(kSize));
        EXPECT_LE(pager.HighestOffsetRead(), static_cast<std::int64_t>(kSize));
    }
}

TEST(DisassemblyPager, C2xxLineUpTakesTheInstructionBeforeTheFirstLine)
{
    // NOP (0x8B00) words with one two-word instruction (LACC #k: 0xBF80, k) before offset 16.
    std::vector<std::uint8_t> buffer(kSize, 0x00);
    // Words lie low byte first: 0x8B00 is stored as 00 8B, and the long instruction at 12 as 80 BF
    // 34 12.
    for (std::size_t i = 0; i < kSize; i += 2) {
        buffer[i] = 0x00;
        buffer[i + 1] = 0x8B;
    }
    buffer[12] = 0x80;
    buffer[13] = 0xBF;
    buffer[14] = 0x34;
    buffer[15] = 0x12;
    DisassemblyPager pager(buffer, CpuType::C240);
    pager.SetLineCount(4);
    pager.SetOffset(16);
    // A step of one word would land on the operand 0x1234 at 14 and list it as an opcode.
    EXPECT_EQ(pager.LineUpStep(), 4);
    pager.LineUp();
    EXPECT_EQ(pager.FirstOffset(), 12);
    EXPECT_EQ(pager.LineDownStep(), 4);
    // One four-byte instruction and three NOPs: 4 + 3 * 2 = 10.
    EXPECT_EQ(pager.PageSize(), 10);
}

TEST(DisassemblyPager, TheLastC2xxWordIsListedWithoutReadingPastTheBuffer)
{
    std::vector<std::uint8_t> buffer(0x8000, 0xFF);
    buffer[buffer.size() - 2] = 0x80; // a two-word opcode on the last word
    buffer[buffer.size() - 1] = 0xBF;
    DisassemblyPager pager(buffer, CpuType::C240);
    pager.SetLineCount(3);
    pager.Bottom();
    ASSERT_EQ(pager.Lines().size(), 3u);
    EXPECT_NE(pager.Lines().back().find("???"), std::string::npos);
    // The figure is one past the last byte read; equality means the last word was read and nothing
    // after it.
    EXPECT_EQ(pager.HighestOffsetRead(), static_cast<std::int64_t>(buffer.size()));
}

TEST(DisassemblyPager, JumpPutsTheEnteredWordFirst)
{
    std::vector<std::uint8_t> buffer(kSize, 0xFF);
    struct Case {
        const char* text;
        CpuType cpu;
        std::int64_t first;
    };
    const Case cases[] = {
        {"100", CpuType::C31C33, 400},    {"0x100", CpuType::C31C33, 0x400}, {"100h", CpuType::C32, 0x400},
        {"100H", CpuType::C31C33, 0x400}, {"0X100", CpuType::C240, 0x200},   {" 100 ", CpuType::C31C33, 400},
    };
    for (const Case& c : cases) {
        DisassemblyPager pager(buffer, c.cpu);
        pager.SetLineCount(5);
        pager.Refresh();
        // The shift of 2 multiplies the entered word by four for either CPU, and JumpTo scales
        // that to the CPU's word size: 0x100 becomes 0x400, which is byte 0x400 on C32 but 0x200
        // on C240.
        const auto value = ParseJumpAddress(c.text, 2);
        ASSERT_TRUE(value) << c.text;
        pager.JumpTo(*value);
        EXPECT_EQ(pager.FirstOffset(), c.first) << c.text;
    }
    // Never the number at the front of the text, never cut to 28 bits.
    for (const char* refused : {"", "1F", "12-34", "0X12G4", "-1", "1.5", "0x10000000", "0xF0000001"})
        EXPECT_FALSE(ParseJumpAddress(refused, 2)) << refused;
    // The 28-bit limit applies before the shift, so the largest entry still gives 0x3FFFFFFC.
    EXPECT_EQ(ParseJumpAddress("0x0FFFFFFF", 0), 0x0FFFFFFFu);
    EXPECT_EQ(ParseJumpAddress("268435455", 2), 0x3FFFFFFCu);
}

TEST(DisassemblyPager, A49PixelWindowListsNothing)
{
    EXPECT_EQ(DisassemblyPager::LinesForHeight(49), 0);
    EXPECT_EQ(DisassemblyPager::LinesForHeight(10), 0);
    EXPECT_EQ(DisassemblyPager::LinesForHeight(50), 1);
    std::vector<std::uint8_t> buffer(kSize, 0xFF);
    DisassemblyPager pager(buffer, CpuType::C31C33);
    pager.SetLineCount(DisassemblyPager::LinesForHeight(49));
    pager.Refresh();
    EXPECT_TRUE(pager.Lines().empty());
    EXPECT_EQ(pager.Text(), "");
}

} // namespace

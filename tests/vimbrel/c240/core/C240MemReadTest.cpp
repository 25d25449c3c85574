/*
 * Exercises the C240 memory read from the typed start, size and buffer texts to the words that end
 * up in the buffer. ParseMemReadRequest checks the texts against the buffer length, RunMemReadJob
 * fetches the words from the simulated board, and ApplyMemRead puts them in the buffer, bare or
 * framed as a boot table. The rig fills the board with known patterns and the buffer with 0xEE, so
 * a word that was not written still reads 0xEEEE.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingJobContext.h"
#include "SimC240Board.h"
#include "vimbrel/c240/core/C240Commands.h"

using namespace vimbrel;
using boardsim::PodKind;
using boardsim::SimC240Board;

namespace {

struct ReadRig {
    ReadRig() : jtag(board), context(clock), buffer(0x10000, 0xEE)
    {
        CParallelPort detect(board, 0, 0);
        detect.DetectPod();
        jtag.SetPrograms(*LoadC240Programs(VIMBREL_BOARD_PROGRAMS_DIR, true).programs);
        // Flash word i holds i * 3 + 1, so address 0x10 reads 0x31. Neighbouring words differ and
        // none equals the 0xEEEE fill; the last one, 0x3FFF, holds 0xBFFE.
        for (std::uint32_t i = 0; i < 0x4000; ++i)
            board.OnChipFlash(i) = static_cast<std::uint16_t>(i * 3 + 1);
        for (std::uint32_t i = 0; i < 0x100; ++i) {
            board.Memory(1, 0x200 + i) = static_cast<std::uint16_t>(0xD000 + i);
            board.Memory(2, 0xFF00 + i) = static_cast<std::uint16_t>(0x1000 + i);
        }
    }

    std::uint16_t Word(std::size_t index) const
    {
        return static_cast<std::uint16_t>(buffer[2 * index] | (buffer[2 * index + 1] << 8));
    }

    std::uint32_t Read(const MemReadRequest& request)
    {
        const MemReadResult result = RunMemReadJob(request, jtag, board, context);
        return ApplyMemRead(request, result, buffer);
    }

    // Declaration order matters: jtag is built on board and context on clock, so each must follow
    // the one it uses.
    SimC240Board board{PodKind::Pod20};
    CC240Jtag jtag;
    platform::FakeClock clock;
    vimbreltest::RecordingJobContext context;
    std::vector<std::uint8_t> buffer;
};

} // namespace

TEST(C240MemRead, AFramedBlockIsABootTableOfTheWordsRead)
{
    ReadRig rig;
    MemReadRequest request;
    ASSERT_TRUE(ParseMemReadRequest("0000", "0040", "0", rig.buffer.size(), request));
    request.memoryType = 0;
    request.insert = true;
    // A frame adds three words: the count and a second word in front, and a zero after the data.
    // For 0x40 words that makes 0x43 words or 134 bytes, and word 0x43 keeps its fill.
    EXPECT_EQ(rig.Read(request), (3U + 0x40U) * 2);
    EXPECT_EQ(rig.Word(0), 0x40);
    EXPECT_EQ(rig.Word(1), 0x0000);
    for (std::size_t i = 0; i < 0x40; ++i)
        ASSERT_EQ(rig.Word(2 + i), static_cast<std::uint16_t>(i * 3 + 1)) << i;
    EXPECT_EQ(rig.Word(2 + 0x40), 0);
    EXPECT_EQ(rig.Word(3 + 0x40), 0xEEEE);
    std::string error;
    EXPECT_TRUE(CheckC240BootTable(rig.buffer, (3 + 0x40) * 2, false, error)) << error;
    EXPECT_TRUE(rig.board.IllegalSteps().empty());
}

TEST(C240MemRead, UnframedWordsGoFromTheBufferStartInEachSpace)
{
    struct Case {
        int space;
        const char* start;
        unsigned first;
        std::uint16_t firstWord;
    };
    for (const Case c : {Case{1, "200", 0x200, 0xD000}, Case{2, "ff00", 0xFF00, 0x1000}, Case{0, "10", 0x10, 0x31}}) {
        ReadRig rig;
        MemReadRequest request;
        ASSERT_TRUE(ParseMemReadRequest(c.start, "8", "1A", rig.buffer.size(), request));
        request.memoryType = c.space;
        EXPECT_EQ(request.bufferStart, 0x1AU);
        // The length counts the gap in front too: 0x1A + 8 = 34 words, 68 bytes, though only 16
        // bytes were written.
        EXPECT_EQ(rig.Read(request), (0x1AU + 8) * 2) << c.space;
        EXPECT_EQ(rig.Word(0x19), 0xEEEE);
        EXPECT_EQ(rig.Word(0x1A), c.firstWord) << c.space;
        EXPECT_EQ(rig.Word(0x1A + 7), static_cast<std::uint16_t>(c.firstWord + (c.space == 0 ? 21 : 7)));
        EXPECT_EQ(rig.Word(0x1A + 8), 0xEEEE);
    }
}

TEST(C240MemRead, RangesOutsideTheSpaceOrTheBufferAreRefused)
{
    struct Case {
        const char* start;
        const char* size;
        const char* bufferStart;
        bool insert;
        bool accepted;
    };
    const std::size_t bytes = 0x10000; // 0x8000 words
    // C000 + 4000 reaches 0x10000 and is refused although 0x4000 words would fit the buffer. The
    // end in the buffer may reach 0x8000 words: 7FF0 + 10 just fits, but not with the three frame
    // words, which is why insert is set before parsing. Numbers are hex, with an optional 0X
    // prefix, H suffix or outer spaces; a sign, an inner space or an empty text is refused.
    for (const Case c :
         {Case{"C000", "4000", "0", false, false}, Case{"10000", "0", "0", false, false},
          Case{"0", "8000", "0", false, true}, Case{"1", "FFFF", "0", false, false},
          Case{"0", "8001", "0", false, false}, Case{"-1", "4", "0", false, false}, Case{"0", "4000", "0", true, true},
          Case{"0", "0", "0", true, true}, Case{"0", "10", "8000", false, false}, Case{"0", "10", "7FF0", false, true},
          Case{"0", "10", "7FF0", true, false}, Case{"0", "10", "zz", false, false}, Case{"", "10", "0", false, false},
          Case{"0X100", "10H", " 0 ", false, true}, Case{"1 0", "4", "0", false, false},
          Case{"0", "4", "1G", false, false}, Case{"+1", "4", "0", false, false}}) {
        MemReadRequest request;
        request.insert = c.insert;
        const bool accepted = ParseMemReadRequest(c.start, c.size, c.bufferStart, bytes, request);
        EXPECT_EQ(accepted, c.accepted) << c.start << " " << c.size << " " << c.bufferStart;
    }
}

TEST(C240MemRead, AnEmptyFramedReadStillWritesItsHeaderAndEndMark)
{
    ReadRig rig;
    MemReadRequest request;
    ASSERT_TRUE(ParseMemReadRequest("0", "0", "0", rig.buffer.size(), request));
    request.insert = true;
    EXPECT_EQ(rig.Read(request), 6U);
    EXPECT_EQ(rig.Word(0), 0);
    EXPECT_EQ(rig.Word(2), 0);
}

TEST(C240MemRead, CancelLeavesNoImage)
{
    ReadRig rig;
    MemReadRequest request;
    ASSERT_TRUE(ParseMemReadRequest("0", "100", "0", rig.buffer.size(), request));
    request.insert = true;
    // The job stops part way through the 0x100 words. Words already read stay in the buffer, but
    // the returned length of 0 says there is no image to use.
    rig.context.cancelAfterSteps = 10;
    EXPECT_EQ(rig.Read(request), 0U);
    EXPECT_EQ(rig.Word(2), 1);
    EXPECT_EQ(rig.Word(2 + 0x80), 0xEEEE); // not read
}

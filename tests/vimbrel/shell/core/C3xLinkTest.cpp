/*
 * Checks the word-level link between PC and board, from the port writes of a single word up to
 * memory reads, writes and the link test. Most tests use a RunningBoard, a simulated board already
 * booted, and compare what it received or stored with what was sent. Tests of exact port accesses
 * and pauses use a FakeParallelPort, which records register writes. The clock is a fake one
 * throughout, so pauses can be measured exactly and cost no real time.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SimBoard.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/core/FakeParallelPort.h"

using namespace vimbrel;
using boardsim::SimBoard;

namespace {

// A board whose program runs (booted from an empty serial stream), with the link on a fake clock.
struct RunningBoard {
    // Reset has to come first, since it puts the board in its boot loader. A block count of 0 then
    // ends the stream at once and the program runs; the C32 expects three more words before that
    // count. Recording starts last, so the boot words do not show up in the tests' lists.
    explicit RunningBoard(std::uint8_t speed = 1, CpuType cpu = CpuType::C31C33)
        : board({.cpu = cpu}, clock), link(board, 0, speed, cpu, clock, {300, 500}, boardsim::kPlaceholderLinkTest)
    {
        link.Reset();
        if (cpu == CpuType::C32)
            for (int i = 0; i < 3; ++i)
                link.SendWord(0);
        link.SendWord(0);
        board.RecordReceivedWords(true);
    }
    // The order of these members matters: board is built with the clock, and link with both.
    platform::FakeClock clock;
    SimBoard board;
    CC3xLink link;
};

} // namespace

TEST(C3xLink, RandomWordsDecodeBitExactlyAtEveryPortSpeed)
{
    for (const std::uint8_t speed : {0, 1, 4}) {
        RunningBoard rig(speed);
        ASSERT_EQ(rig.board.CurrentMode(), SimBoard::Mode::Program);
        std::mt19937 random(speed + 11);
        std::vector<std::uint32_t> sent;
        for (int i = 0; i < 200; ++i) {
            // Top byte 0x12 is no command of the running program.
            const std::uint32_t word = 0x12000000 | (random() & 0x00FFFFFF);
            sent.push_back(word);
            // Odd rounds send and even rounds exchange, so both ways of passing a word must
            // deliver the same bits in one unbroken sequence.
            if (i % 2)
                rig.link.SendWord(word);
            else
                rig.link.ExchangeWord(word);
        }
        // All ones and all zeros come last as the two extreme bit patterns.
        sent.push_back(0xFFFFFFFF);
        sent.push_back(0x00000000);
        rig.link.SendWord(0xFFFFFFFF);
        rig.link.SendWord(0);
        EXPECT_EQ(rig.board.ReceivedWords(), sent) << int(speed);
    }
}

TEST(C3xLink, ExchangeReturnsTheWordTheBoardPreparedBitExactly)
{
    RunningBoard rig;
    std::mt19937 random(5);
    for (int i = 0; i < 100; ++i) {
        // Addresses are cut to 24 bits, while the values use all 32.
        const std::uint32_t address = random() & 0xFFFFFF;
        const std::uint32_t value = static_cast<std::uint32_t>(random());
        rig.board.SetRam(address, value);
        EXPECT_EQ(rig.link.ReadWord(address), value);
    }
}

TEST(C3xLink, WordCosts152WritesAndThePauseBeforeIt)
{
    for (const std::uint8_t speed : {0, 2}) {
        platform::FakeClock clock;
        FakeParallelPort fake;
        CC3xLink link(fake, 0, speed, CpuType::C32, clock, {300, 500});
        const auto start = clock.Now();
        link.SendWord(0x89ABCDEF);
        // The count grows with speed + 1: 152 writes at speed 0 and 456 at speed 2.
        EXPECT_EQ(fake.Written(FakeParallelPort::Register::Data).size(), 152U * (speed + 1U));
        EXPECT_TRUE(fake.Written(FakeParallelPort::Register::Status).empty());
        fake.ClearAccesses();
        link.ExchangeWord(0);
        EXPECT_EQ(fake.Written(FakeParallelPort::Register::Status).size(), 32U * (speed + 1U));
        // Two words at 300 µs each. The speed repeats port accesses but adds nothing to the pause,
        // so the sum is the same in both rounds.
        EXPECT_EQ(clock.Now() - start, platform::Micros(600));
    }
}

TEST(C3xLink, WriteCommitsOnTheRightEchoAndDiscardsOnAWrongOne)
{
    for (const bool wrongEcho : {false, true}) {
        RunningBoard rig;
        rig.board.Faults().wrongEcho = wrongEcho;
        rig.board.SetRam(0x809F00, 0x11111111);
        rig.link.WriteWord(0x809F00, 0xCAFEF00D);
        EXPECT_EQ(rig.board.Ram(0x809F00), wrongEcho ? 0x11111111U : 0xCAFEF00DU);
        // The first word carries the address below 0xAD, the next two the high and low halves of
        // the value, and the fourth commits or discards. The board keeps its old value unless that
        // last word is the commit.
        const std::vector<std::uint32_t> expected{0xAD809F00, 0xD100CAFE, 0xD000F00D,
                                                  wrongEcho ? 0x44000000U : 0x33000000U};
        EXPECT_EQ(rig.board.ReceivedWords(), expected);
    }
}

TEST(C3xLink, LinkTestAnswersOnlyWhileAProgramRuns)
{
    RunningBoard rig;
    EXPECT_TRUE(rig.link.TestLink());
    // The line is cut and restored first, then the program is stopped by a reset, so the two
    // reasons for no answer are tested apart.
    rig.board.Faults().deadLine = true;
    EXPECT_FALSE(rig.link.TestLink());
    rig.board.Faults().deadLine = false;
    rig.link.Reset(); // now the boot loader waits for a stream
    EXPECT_FALSE(rig.link.TestLink());
}

TEST(C3xLink, ResetHoldsTheLineLowThenReleasesItWithTheConfiguredPauses)
{
    platform::FakeClock clock;
    FakeParallelPort fake;
    CC3xLink link(fake, 0, 1, CpuType::C32, clock, {300, 250});
    const auto start = clock.Now();
    link.Reset();
    // Levels 0 then 4, written raw with the port's inverted bits.
    EXPECT_EQ(fake.Written(FakeParallelPort::Register::Control), (std::vector<std::uint8_t>{0x0B, 0x0B, 0x0F, 0x0F}));
    EXPECT_EQ(clock.Now() - start, platform::Millis(500));
}

TEST(C3xLink, ResetRestartsTheBoardsBootLoader)
{
    RunningBoard rig(1, CpuType::C32);
    // Taken after construction because the rig has already reset the board once.
    const int before = rig.board.ResetCount();
    rig.link.Reset();
    EXPECT_EQ(rig.board.ResetCount(), before + 1);
    EXPECT_EQ(rig.board.CurrentMode(), SimBoard::Mode::BootLoader);
}

/*
 * Checks how CC240Link turns word reads and writes into bytes on the parallel port, and what it
 * returns when the answers are missing or wrong. Some cases run against a simulated board that
 * stores words and records the bytes it was sent; others use a fake port that logs register
 * writes. Where the clocking matters, Detect runs before the link is used, because the clocking
 * follows a process-wide POD version. A FakeClock replaces real time, so delays can be measured.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PodDetect.h"
#include "SimC240Board.h"
#include "vimbrel/c240/core/CC240Link.h"
#include "vimbrel/shell/core/FakeParallelPort.h"

using namespace vimbrel;
using boardsim::PodKind;
using boardsim::SimC240Board;

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

} // namespace

TEST(C240Link, ReadingIoFfffSendsTheNineBytesAndReturnsTheWord)
{
    for (const PodKind pod : {PodKind::Pod10, PodKind::Pod20}) {
        SimC240Board board(pod);
        Detect(board);
        board.RecordMonitorBytes(true);
        platform::FakeClock clock;
        // The top address and a word with its high bit set: ReadWord returns an int, so 0xBEEF
        // comes back as 48879 and cannot be mistaken for the failure value -1.
        board.Memory(2, 0xFFFF) = 0xBEEF;
        CC240Link link(board, clock);
        EXPECT_EQ(link.ReadWord(2, 0xFFFF), 0xBEEF);
        // The first byte ends in the space number, binary 10 for 2. The four address digits follow
        // from the highest down, each under its position: 0x3F, 0x2F, 0x1F, 0x0F for 0xFFFF.
        EXPECT_EQ(board.MonitorBytes(), Bytes({0xCA, 0x3F, 0x2F, 0x1F, 0x0F, 0xD8, 0xE8, 0xA0, 0xA0}));
        // Every byte waits the byte delay first.
        EXPECT_GE(clock.Now() - platform::SteadyTime{}, std::chrono::microseconds(9 * 250));
    }
}

TEST(C240Link, WritingDataSendsTheCheckByteTwiceAndStoresTheWord)
{
    SimC240Board board(PodKind::Pod20);
    Detect(board);
    board.RecordMonitorBytes(true);
    platform::FakeClock clock;
    CC240Link link(board, clock);
    EXPECT_TRUE(link.WriteWord(1, 0x0300, 0x1234));
    // Address 0x0300 goes out as digits 0, 3, 0, 0 tagged 3 to 0, then 0x1234 as digits 1 to 4
    // tagged 7 to 4. The low nibbles up to there sum to 1 + 3 + 1 + 2 + 3 + 4 = 14, the 0xE of the
    // check byte 0x8E.
    EXPECT_EQ(board.MonitorBytes(), Bytes({0xC1, 0x30, 0x23, 0x10, 0x00, 0x71, 0x62, 0x53, 0x44, 0x8E, 0x8E}));
    EXPECT_EQ(board.Memory(1, 0x0300), 0x1234);
    EXPECT_EQ(link.ReadWord(1, 0x0300), 0x1234);
}

TEST(C240Link, EverySpaceAndTheRepeatCountReachTheBoard)
{
    struct Case {
        int space;
        unsigned address;
        unsigned value;
        int repeat;
    };
    for (const Case c : {Case{0, 0x0000, 0xFFFF, 0}, Case{1, 0x8001, 0x0001, 1}, Case{2, 0xFFFE, 0x8000, 3},
                         Case{3, 0x0005, 0x5A5A, 0}}) {
        SimC240Board board(PodKind::Pod20);
        Detect(board);
        platform::FakeClock clock;
        CC240Link link(board, clock);
        link.SetTiming(10, c.repeat);
        ASSERT_TRUE(link.WriteWord(c.space, c.address, c.value)) << c.space;
        EXPECT_EQ(board.Memory(c.space, c.address), c.value);
        EXPECT_EQ(link.ReadWord(c.space, c.address), static_cast<int>(c.value));
    }
}

TEST(C240Link, ADeadLineFailsFiveAttemptsAndTheWrite)
{
    for (const std::uint8_t status : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        FakeParallelPort port;
        port.SetStatus(status);
        platform::FakeClock clock;
        CC240Link link(port, clock);
        EXPECT_EQ(link.ReadWord(1, 0x0061), -1);
        // Counts bytes, not port writes: the frame bit is up in the write that closes a byte, so
        // each byte adds one.
        int frames = 0;
        for (const std::uint8_t value : port.Written(FakeParallelPort::Register::Data))
            frames += (value & kMonitorFrame) ? 1 : 0;
        // Each attempt ends at the first echo: two bytes, five times.
        EXPECT_EQ(frames, 10) << int(status);
        EXPECT_FALSE(link.WriteWord(1, 0x0061, 1));
    }
    SimC240Board board(PodKind::Pod20);
    board.Faults().deadLine = true;
    platform::FakeClock clock;
    CC240Link link(board, clock);
    EXPECT_EQ(link.ReadWord(0, 0x10), -1);
    EXPECT_FALSE(link.WriteWord(0, 0x10, 0));
}

TEST(C240Link, ABadCheckByteIsReadAgain)
{
    SimC240Board board(PodKind::Pod20);
    Detect(board);
    board.RecordMonitorBytes(true);
    board.Faults().badCheckOnce = true;
    board.Memory(1, 0x0200) = 0x0102;
    platform::FakeClock clock;
    CC240Link link(board, clock);
    EXPECT_EQ(link.ReadWord(1, 0x0200), 0x0102);
    // One read takes nine bytes, so 18 means the whole request was sent a second time, not just
    // its tail.
    EXPECT_EQ(board.MonitorBytes().size(), 18U);
}

TEST(C240Link, TheClockLineFollowsThePodVersion)
{
    SimC240Board pod10(PodKind::Pod10);
    SimC240Board pod20(PodKind::Pod20);
    for (SimC240Board* board : {&pod10, &pod20}) {
        // The board serves only to set the process-wide version; the byte itself goes to the fake
        // port, whose log shows each Data write.
        Detect(*board);
        FakeParallelPort port;
        platform::FakeClock clock;
        CC240Link link(port, clock);
        link.ExchangeByte(0xA5);
        const std::vector<std::uint8_t> writes = port.Written(FakeParallelPort::Register::Data);
        // Two opening writes, two or three per bit, and one closing write: 19 for Pod10 and 27 for
        // Pod20.
        ASSERT_EQ(writes.size(), board == &pod10 ? 2U + 8 * 2 + 1 : 2U + 8 * 3 + 1);
        EXPECT_EQ(writes[0], 0x08);
        EXPECT_EQ(writes[1], 0x08);
        EXPECT_EQ(writes.back() & (kMonitorFrame | kMonitorClock | kMonitorHold), kMonitorFrame | kMonitorHold);
        for (int bit = 0; bit < 8; ++bit) {
            const bool one = (0xA5 >> (7 - bit)) & 1;
            if (board == &pod10) {
                // The level write keeps the clock where the last inversion left it.
                const std::uint8_t level = writes[2 + 2 * bit];
                const std::uint8_t clocked = writes[3 + 2 * bit];
                // Pod10 inverts the clock once per bit, so it is low before even bits and high
                // before odd ones; eight inversions leave it low for the closing write.
                EXPECT_EQ((level & kMonitorClock) != 0, bit % 2 == 1);
                EXPECT_EQ((level ^ clocked), kMonitorClock);
                EXPECT_EQ((level & kMonitorData) != 0, one);
            } else {
                EXPECT_EQ(writes[2 + 3 * bit] & kMonitorClock, 0);
                EXPECT_EQ(writes[3 + 3 * bit] & kMonitorClock, kMonitorClock);
                EXPECT_EQ(writes[4 + 3 * bit] & kMonitorClock, 0);
                EXPECT_EQ((writes[3 + 3 * bit] & kMonitorData) != 0, one);
            }
        }
    }
}

TEST(C240Link, PortTypesOutsideTheThreeSelectLpt1)
{
    FakeParallelPort port;
    platform::FakeClock clock;
    CC240Link link(port, clock);
    for (const auto& [type, index] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {99, 0}}) {
        link.SetPortType(type);
        EXPECT_EQ(link.PortIndex(), index) << type;
    }
}

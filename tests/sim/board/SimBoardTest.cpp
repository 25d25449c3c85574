// The simulated boards themselves: board-sim runs for hours behind the demo windows, so what a
// board keeps of its traffic must not grow while nobody records it.
#include <gtest/gtest.h>

#include "SimBoard.h"
#include "SimC240Board.h"
#include "vimbrel/c240/core/CC240Link.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/core/CParallelPort.h"

using namespace vimbrel;

namespace {

// A C32 board polled for hours (the data monitor) keeps none of the words it was sent unless a
// test records them: its memory stays flat.
TEST(SimBoard, ABoardPolledForLongKeepsNoneOfTheWords)
{
    platform::FakeClock clock;
    boardsim::SimBoard board({.cpu = CpuType::C32}, clock);
    CC3xLink link(board, 0, 0, CpuType::C32, clock, {300, 500}, boardsim::kPlaceholderLinkTest);
    link.Reset();
    for (int i = 0; i < 4; ++i)
        link.SendWord(0);
    board.SetRam(0x809800, 0x1234);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(link.ReadWord(0x809800), 0x1234U);
    EXPECT_TRUE(board.ReceivedWords().empty()) << board.ReceivedWords().size();

    // while a test records them, they are all there
    board.RecordReceivedWords(true);
    ASSERT_EQ(link.ReadWord(0x809800), 0x1234U);
    EXPECT_FALSE(board.ReceivedWords().empty());
}

// The same for a C240 board read through its monitor program: none of the monitor bytes stay.
TEST(SimC240Board, ABoardPolledForLongKeepsNoneOfTheBytes)
{
    boardsim::SimC240Board board(boardsim::PodKind::Pod20);
    // detection sets the POD version the monitor link clocks by
    ASSERT_TRUE(CParallelPort(board, 0, 0).DetectPod());
    board.Memory(1, 0x0070) = 0x4321;
    platform::FakeClock clock;
    CC240Link link(board, clock);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(link.ReadWord(1, 0x0070), 0x4321);
    EXPECT_TRUE(board.MonitorBytes().empty()) << board.MonitorBytes().size();

    board.RecordMonitorBytes(true);
    ASSERT_EQ(link.ReadWord(1, 0x0070), 0x4321);
    EXPECT_EQ(board.MonitorBytes().size(), 9U);
}

} // namespace

// VIEW and ALL of the fault-cycle summary through the device link, against the simulated control.
#include <gtest/gtest.h>

#include "OnlineTestRig.h"
#include "ostrel/records/core/LinkWaveHost.h"

using namespace ostrel;
using namespace ostrel::records;
using namespace onlinetest;

namespace {

// Rows 0, 1 and 3 valid with their waveforms in buffers 5, 6 and 7; row 2 holds buffer 24.
std::vector<std::uint8_t> Summary()
{
    std::vector<std::uint8_t> block(680, 0);
    // Words are stored low byte first, 42 bytes to a row: word 20 of row 1 lands in bytes 82 and
    // 83.
    const auto set = [&](std::size_t row, std::size_t word, std::uint16_t value) {
        block[row * 42 + 2 * word] = static_cast<std::uint8_t>(value);
        block[row * 42 + 2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    const std::uint16_t buffers[] = {5, 6, 24, 7};
    // The four rows share words 0 to 2 and differ only in word 20, so it is buffer 24 alone that
    // makes row 2 invalid.
    for (std::size_t row = 0; row < 4; ++row) {
        set(row, 0, 0x09);
        set(row, 1, 0x03);
        set(row, 2, 0x05);
        set(row, 20, buffers[row]);
    }
    block[679] = 0xFF;
    return block;
}

struct WaveRig {
    // The two callbacks record the last event row and count the redraws, so tests can see what the
    // host reports.
    WaveRig()
        : rig("4.60"), host(
                           rig.store, rig.ops, [this](int row) { eventRow = row; }, [this] { ++redraws; })
    {
        rig.Connect();
        table.Fill(Summary());
    }
    Rig rig;
    FaultCycleTable table;
    // Starts at a value the tests never expect, so a later -1 must have come from the callback.
    int eventRow = 99;
    int redraws = 0;
    LinkWaveHost host;
};

TEST(FaultCycleLink, ViewOnAnUnreceivedRowAsksThenRequestsItsBuffer)
{
    WaveRig w;
    // No answer is queued, and the request still goes out.
    ViewSelectedRows(w.table, {0}, w.host);
    ASSERT_EQ(w.rig.prompts.Shown().size(), 1u);
    ExpectPrompt(w.rig.prompts.Shown()[0], "Receive 1 st Cycle event?", PromptIcon::None, PromptButtons::OkCancel);
    // A waveform is requested as 16 plus its buffer number, so row 0 with buffer 5 asks for 21.
    EXPECT_EQ(w.rig.Requests(), (std::vector<int>{16 + 5}));
    EXPECT_EQ(w.rig.log.Count("wave:5"), 1);
    EXPECT_TRUE(w.rig.buffers.HasFaultCycleEvent(5));
    EXPECT_EQ(w.rig.store.m_events.m_nWaveRecord, 0);
    EXPECT_EQ(w.eventRow, -1);
    EXPECT_EQ(w.redraws, 1);

    // the invalid row is passed over; row 3 is the fourth and asks so
    w.rig.Forget();
    // The single answer is meant for row 3; a question for row 2 would use it up and show as a
    // second prompt.
    w.rig.prompts.QueueAnswer(PromptAnswer::Cancel);
    ViewSelectedRows(w.table, {2, 3}, w.host);
    ExpectPrompt(w.rig.Only(), "Receive 4 th Cycle event?", PromptIcon::None, PromptButtons::OkCancel);
    EXPECT_TRUE(w.rig.Requests().empty());
}

TEST(FaultCycleLink, AllReceivesEveryValidRowAgain)
{
    WaveRig w;
    ViewSelectedRows(w.table, {1}, w.host); // already received rows are fetched again by ALL
    // Drops the request for row 1, so the list below holds only what ALL sends.
    w.rig.Forget();
    ReceiveAllRows(w.table, w.host);
    ExpectPrompt(w.rig.Only(), "It will take a long time to receive. Will you excute?", PromptIcon::None,
                 PromptButtons::OkCancel);
    // Buffer 6 appears although it was already received, and row 2 with buffer 24 is left out.
    EXPECT_EQ(w.rig.Requests(), (std::vector<int>{16 + 5, 16 + 6, 16 + 7}));
    for (const std::size_t n : {5u, 6u, 7u})
        EXPECT_TRUE(w.rig.buffers.HasFaultCycleEvent(n)) << n;
    EXPECT_EQ(w.rig.log.Count("wave:5"), 0); // ALL shows nothing
}

TEST(FaultCycleLink, AllDoesNothingOnCancelOfTheQuestion)
{
    WaveRig w;
    w.rig.prompts.QueueAnswer(PromptAnswer::Cancel);
    ReceiveAllRows(w.table, w.host);
    EXPECT_TRUE(w.rig.Requests().empty());
}

TEST(FaultCycleLink, AllStopsAtTheFirstCancelledTransfer)
{
    WaveRig w;
    w.rig.progress.cancelAt = 0;
    ReceiveAllRows(w.table, w.host);
    w.rig.link.WaitForDrain();
    // Rows 1 and 3 are never requested once the first transfer is cancelled.
    EXPECT_EQ(w.rig.Requests(), (std::vector<int>{16 + 5}));
    EXPECT_EQ(w.rig.prompts.LastText(), "Download canceled.");
    // A cancelled transfer must not mark its buffer as received.
    EXPECT_FALSE(w.rig.buffers.HasFaultCycleEvent(5));
}

} // namespace

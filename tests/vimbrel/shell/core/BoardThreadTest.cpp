/*
 * Checks the thread that runs board jobs and polls one at a time and reports to the GUI through
 * events. Start takes a command and refuses a second one while the first runs; TryRun takes a poll
 * with an owner's address and refuses it during a command or while that owner's last poll is
 * pending. The tests hold a job with a flag, make their checks, release it and call WaitIdle
 * before they read the results. Events go to an EventLog, which also plays the user by answering
 * prompts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimBoard.h"
#include "vimbrel/shell/core/BoardCommands.h"
#include "vimbrel/shell/core/BoardThread.h"

using namespace vimbrel;
using Kind = BoardEvent::Kind;

namespace {

// Collects the events; answers every message box with Ok.
struct EventLog {
    void operator()(BoardEvent event)
    {
        // Answered before the event is moved into the list, since the moved-from event may no
        // longer hold the promise. Without an answer a job in Tell would not get its reply.
        if (event.answer)
            event.answer->set_value(platform::PromptAnswer::Ok);
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    // Copies the kinds under the lock, as the log may still be receiving events from another
    // thread.
    std::vector<Kind> Kinds()
    {
        std::lock_guard lock(mutex);
        std::vector<Kind> kinds;
        for (const BoardEvent& event : events)
            kinds.push_back(event.kind);
        return kinds;
    }
    std::mutex mutex;
    std::vector<BoardEvent> events;
};

} // namespace

TEST(BoardThread, ASecondCommandAndThePollAreRefusedWhileOneRuns)
{
    platform::FakeClock clock;
    EventLog log;
    BoardThread thread(clock, [&log](BoardEvent e) { log(std::move(e)); });
    std::atomic<bool> release{false};
    std::atomic<int> second{0};
    std::atomic<int> polls{0};
    // The job spins until released, which keeps the thread busy for sure while the three checks
    // below run.
    ASSERT_TRUE(thread.Start([&](BoardJobContext&) {
        while (!release)
            std::this_thread::yield();
    }));
    EXPECT_TRUE(thread.IsBusy());
    EXPECT_FALSE(thread.Start([&](BoardJobContext&) { ++second; }));
    // The address only names the poller; the counter doubles as owner here. A refused poll is
    // dropped and not run later, which the final count of 1 shows.
    EXPECT_FALSE(thread.TryRun(&polls, [&] { ++polls; }));
    release = true;
    thread.WaitIdle();
    EXPECT_FALSE(thread.IsBusy());
    EXPECT_TRUE(thread.TryRun(&polls, [&] { ++polls; }));
    thread.WaitIdle();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(polls, 1);
    // The poll that ran left no trace here: only commands report a start and a finish.
    EXPECT_EQ(log.Kinds(), (std::vector<Kind>{Kind::JobStarted, Kind::JobFinished}));
}

// Two windows poll at their own periods: while one's read is out the other's is queued
// behind it, not dropped, and a poller whose own read is still out skips its tick.
TEST(BoardThread, PollsOfDifferentOwnersTakeTurnsAndAnOwnersPendingPollSkipsItsNext)
{
    platform::FakeClock clock;
    EventLog log;
    BoardThread thread(clock, [&log](BoardEvent e) { log(std::move(e)); });
    // Only the addresses of these two serve, as owner keys. Their values are equal, so a
    // comparison by value would take them for one poller.
    const int fast = 0;
    const int slow = 0;
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::mutex mutex;
    std::vector<std::string> order;
    const auto record = [&](const char* who) {
        std::lock_guard lock(mutex);
        order.emplace_back(who);
    };
    ASSERT_TRUE(thread.TryRun(&fast, [&] {
        started = true;
        while (!release)
            std::this_thread::yield();
        record("fast");
    }));
    // Makes sure the fast poll is running and not just queued, so the next refusal covers a read
    // that is already out. The slow owner's refusal below covers one still in the queue.
    while (!started)
        std::this_thread::yield();
    EXPECT_FALSE(thread.TryRun(&fast, [&] { record("fast again"); }));
    EXPECT_TRUE(thread.TryRun(&slow, [&] { record("slow"); }));
    EXPECT_FALSE(thread.TryRun(&slow, [&] { record("slow again"); }));
    release = true;
    thread.WaitIdle();
    // Read without the mutex, which is fine once WaitIdle has returned, because no poll is left to
    // write to it.
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_TRUE(thread.TryRun(&slow, [&] { record("slow"); }));
    thread.WaitIdle();
    EXPECT_EQ(order.size(), 3U);
}

TEST(BoardThread, DialogsAndMessagesReachTheGuiInOrderWithWholePercentChanges)
{
    platform::FakeClock clock;
    EventLog log;
    BoardThread thread(clock, [&log](BoardEvent e) { log(std::move(e)); });
    platform::PromptAnswer answer = platform::PromptAnswer::No;
    ASSERT_TRUE(thread.Start([&](BoardJobContext& context) {
        context.BeginErasing();
        context.EndErasing();
        context.BeginProgress("Programming...");
        // The 999 positions that follow must produce 100 events, the first 1 and the last 100: a
        // position that leaves the whole percent unchanged sends nothing.
        context.SetProgressRange(1, 1000);
        for (int i = 2; i <= 1000; ++i)
            context.SetProgressPos(i);
        context.EndProgress();
        answer = context.Tell("Erase Fail!!!");
    }));
    thread.WaitIdle();
    std::vector<Kind> kinds = log.Kinds();
    std::vector<int> percents;
    for (const BoardEvent& event : log.events)
        if (event.kind == Kind::ProgressPercent)
            percents.push_back(event.percent);
    // The percent events are taken out so that the order of the dialogs can be compared as one
    // short list; their number and ends are checked separately.
    kinds.erase(std::remove(kinds.begin(), kinds.end(), Kind::ProgressPercent), kinds.end());
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::JobStarted, Kind::ErasingBegin, Kind::ErasingEnd, Kind::ProgressBegin,
                                        Kind::ProgressEnd, Kind::Prompt, Kind::JobFinished}));
    ASSERT_EQ(percents.size(), 100U);
    EXPECT_EQ(percents.front(), 1);
    EXPECT_EQ(percents.back(), 100);
    // The variable started as No, so Ok proves that the reply given by the log came back through
    // Tell.
    EXPECT_EQ(answer, platform::PromptAnswer::Ok);
}

TEST(BoardThread, CancelEndsAFlashJobAtItsNextStepAndClearsBusy)
{
    platform::FakeClock clock;
    boardsim::SimBoard board({}, clock);
    board.RecordReceivedWords(true);
    EventLog log;
    // The handler needs the thread before its constructor has finished, so it goes through this
    // pointer, which is set before Start and so before the job's first event.
    BoardThread* self = nullptr;
    BoardThread thread(clock, [&](BoardEvent e) {
        // The user presses Cancel as soon as the progress dialog appears.
        if (e.kind == Kind::ProgressBegin)
            self->Cancel();
        log(std::move(e));
    });
    self = &thread;
    FlashJobSetup setup;
    // 4,000 bytes are 1,000 words of 0x12121212, so a job that ignored the cancel would be easy to
    // tell by the number of words received.
    setup.image.assign(4000, 0x12);
    ASSERT_TRUE(thread.Start([&](BoardJobContext& context) {
        CC3xFlashWriter writer(board, setup, context);
        EXPECT_FALSE(writer.ProgramWords(0, 4000));
    }));
    thread.WaitIdle();
    EXPECT_FALSE(thread.IsBusy());
    // Command, count, base, the first word, and no closing 0.
    EXPECT_EQ(board.ReceivedWords(), (std::vector<std::uint32_t>{0x88000000, 1000, 0x1000, 0x12121212}));
    EXPECT_EQ(log.Kinds().back(), Kind::JobFinished);
}

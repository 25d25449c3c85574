#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "vimbrel/shell/core/BoardJob.h"
#include "vimbrel/shell/core/ProgressMeter.h"

namespace vimbrel {

// What the board thread tells the GUI, in the order it happens.
struct BoardEvent {
    enum class Kind {
        JobStarted,
        ProgressBegin,   // caption
        ProgressCaption, // caption
        ProgressPercent, // percent
        ProgressEnd,
        ErasingBegin,
        ErasingEnd,
        Prompt, // prompt; the receiver must set answer
        JobFinished,
    };
    Kind kind;
    std::string caption;
    int percent = 0;
    platform::Prompt prompt;
    std::shared_ptr<std::promise<platform::PromptAnswer>> answer;
};

// The one thread that uses the printer port. Board commands run on it one at a
// time as jobs; while one runs the program is busy: a second command is refused
// and the status poll and every timed reader skip their turn.
class BoardThread {
public:
    using Job = std::function<void(BoardJobContext&)>;
    // Called on the board thread; a GUI forwards the events to its own thread.
    using EventSink = std::function<void(BoardEvent)>;

    BoardThread(platform::Clock& clock, EventSink sink);
    ~BoardThread();
    BoardThread(const BoardThread&) = delete;
    BoardThread& operator=(const BoardThread&) = delete;

    // Starts a board command; false (and nothing runs) while one is running.
    bool Start(Job job);
    // Runs a short quiet task (a window's poll, the status poll) unless a command runs or
    // the same owner's last task is still queued or running; false when skipped. Other
    // owners' tasks wait their turn, so a fast poller never starves a slow one.
    bool TryRun(const void* owner, std::function<void()> task);
    bool IsBusy() const { return m_busy.load(); }
    // The Cancel of the dialog shown now.
    void Cancel() { m_cancel = true; }
    // Blocks until no job or task is queued or running (tests, shutdown).
    void WaitIdle();

private:
    class Context;
    void Loop();

    platform::Clock& m_clock;
    EventSink m_sink;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    bool m_running = false;
    std::set<const void*> m_taskOwners; // owners with a task queued or running
    std::thread m_thread;
};

} // namespace vimbrel

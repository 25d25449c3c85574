/*
 * Runs board jobs and short tasks one after another on a single thread and turns a job's reports
 * into events for the sink. Start and TryRun put closures on one queue under the mutex; Loop takes
 * them in order and runs each with the mutex released, so the work may lock it again. A job is
 * busy from Start until its function returns, and an owner stays listed until its task has run.
 */
#include "vimbrel/shell/core/BoardThread.h"

#include <sys/prctl.h>

namespace vimbrel {

class BoardThread::Context final : public BoardJobContext {
public:
    explicit Context(BoardThread& owner) : m_owner(owner) {}

    platform::PromptAnswer Tell(const platform::Prompt& prompt) override
    {
        // The promise is shared with the event, so the GUI can still set an answer after the job
        // has given up waiting.
        BoardEvent event{
            BoardEvent::Kind::Prompt, {}, 0, prompt, std::make_shared<std::promise<platform::PromptAnswer>>()};
        std::future<platform::PromptAnswer> answer = event.answer->get_future();
        m_owner.m_sink(std::move(event));
        // A GUI that went away cannot answer: give up at shutdown.
        while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            if (m_owner.m_stopping)
                return platform::PromptAnswer::Cancel;
        return answer.get();
    }
    void BeginProgress(const std::string& caption) override
    {
        // Clears a Cancel left from an earlier dialog, which would otherwise stop this step at
        // once.
        m_owner.m_cancel = false;
        m_meter = ProgressMeter();
        m_owner.m_sink({BoardEvent::Kind::ProgressBegin, caption, 0, {}, nullptr});
    }
    void SetProgressCaption(const std::string& caption) override
    {
        m_owner.m_sink({BoardEvent::Kind::ProgressCaption, caption, 0, {}, nullptr});
    }
    void SetProgressRange(int lower, int upper) override { m_meter.SetRange(lower, upper); }
    void SetProgressPos(int count) override
    {
        if (m_meter.SetPos(count))
            m_owner.m_sink({BoardEvent::Kind::ProgressPercent, {}, m_meter.Percent(), {}, nullptr});
    }
    void EndProgress() override { m_owner.m_sink({BoardEvent::Kind::ProgressEnd, {}, 0, {}, nullptr}); }
    void BeginErasing() override
    {
        m_owner.m_cancel = false;
        m_owner.m_sink({BoardEvent::Kind::ErasingBegin, {}, 0, {}, nullptr});
    }
    void EndErasing() override { m_owner.m_sink({BoardEvent::Kind::ErasingEnd, {}, 0, {}, nullptr}); }
    // Shutdown is tested separately because a new dialog clears the cancel flag, even one the
    // destructor has just set.
    bool Cancelled() const override { return m_owner.m_cancel.load() || m_owner.m_stopping.load(); }
    platform::Clock& Clock() override { return m_owner.m_clock; }

private:
    BoardThread& m_owner;
    ProgressMeter m_meter;
};

BoardThread::BoardThread(platform::Clock& clock, EventSink sink) : m_clock(clock), m_sink(std::move(sink))
{
    // Started in the body, when every member the loop uses has been built.
    m_thread = std::thread([this] { Loop(); });
}

BoardThread::~BoardThread()
{
    m_stopping = true;
    m_cancel = true;
    {
        // Queued work is dropped, but work already running must end before the join returns.
        // Taking the mutex after setting the flag also keeps the wake-up from slipping in between
        // Loop's test and its wait.
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

bool BoardThread::Start(Job job)
{
    std::lock_guard lock(m_mutex);
    if (m_busy || m_stopping)
        return false;
    m_busy = true;
    m_cancel = false;
    m_queue.push_back([this, job = std::move(job)] {
        m_sink({BoardEvent::Kind::JobStarted, {}, 0, {}, nullptr});
        Context context(*this);
        job(context);
        // Busy ends before the event goes out, so a receiver can start the next command as soon as
        // it hears of the finish.
        m_busy = false;
        m_sink({BoardEvent::Kind::JobFinished, {}, 0, {}, nullptr});
    });
    m_wake.notify_all();
    return true;
}

bool BoardThread::TryRun(const void* owner, std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    if (m_busy || m_stopping || m_taskOwners.count(owner) != 0)
        return false;
    m_taskOwners.insert(owner);
    m_queue.push_back([this, owner, task = std::move(task)] {
        task();
        std::lock_guard inner(m_mutex);
        // The owner pointer serves only as a key and is not followed here.
        m_taskOwners.erase(owner);
    });
    m_wake.notify_all();
    return true;
}

// A job or task must not call this: it would wait for its own end.
void BoardThread::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    // An empty queue isn't enough, since Loop removes work before running it.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_running; });
}

void BoardThread::Loop()
{
    // The links pace words by a few hundred microseconds: the default 50 µs timer slack
    // would add to every one of those sleeps.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping && m_queue.empty())
            break;
        std::function<void()> work = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = true;
        lock.unlock();
        work();
        lock.lock();
        m_running = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
    m_running = false;
    m_idle.notify_all();
}

} // namespace vimbrel

#include "ostrel/link/widgets/LinkDriver.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "core/PromptService.h"
#include "ostrel/link/core/RepaintPacer.h"

namespace ostrel {

// The engine's progress hooks, called on the worker; the dialog is touched on the GUI thread only.
// The worker wakes the GUI thread only when the percentage shown would change, and no sooner
// than kRepaintInterval after the last update it posted; a position held back meanwhile is due
// then, and the engine's wait for the line ends in time to post it (HeldBackDue).
// Each update carries its transfer's range: one exchange may run several transfers, and the next
// may begin on the worker before the GUI thread has shown the last of the one before.
class CLinkDriver::Bridge final : public LinkProgress {
public:
    explicit Bridge(CLinkDriver& driver) : m_driver(driver), m_pacer(driver.m_clock, kRepaintInterval) {}

    void Begin(int low, int high, const std::string& message, const std::string& caption) override
    {
        if (!m_holding.load())
            m_cancel.store(false);
        m_low = low;
        m_high = high;
        ++m_transfer;
        m_progress.store(Progress(m_transfer, low));
        // an update of the transfer before that is still on its way holds up none of this one's
        m_posQueued.store(false, std::memory_order_release);
        m_shownPercent.store(ProgressPercent(low, high, low)); // Begin shows it
        m_heldBack = false;
        m_pacer.Reset();
        (void)m_pacer.TryPaint();
        Post([this, low, high, m = QString::fromStdString(message), c = QString::fromStdString(caption)] {
            m_driver.m_dialog->SetRange(low, high, m, c);
            m_driver.m_heldOpen = false;
            m_driver.m_dialog->Begin();
            // a Cancel pressed while a hold kept the dialog up ends this transfer
            if (m_cancel.load())
                m_driver.m_dialog->reject();
        });
    }
    void SetPos(int position) override
    {
        m_progress.store(Progress(m_transfer, position));
        // One queued update at a time; it shows the latest position when it runs.
        if (m_posQueued.load(std::memory_order_acquire)) {
            m_heldBack = false;
            return;
        }
        m_heldBack = ProgressPercent(m_low, m_high, position) != m_shownPercent.load();
        if (!m_heldBack || !m_pacer.TryPaint())
            return;
        m_heldBack = false;
        m_posQueued.store(true, std::memory_order_release);
        m_posts.fetch_add(1);
        Post([this, update = Snapshot()] { FlushPos(update); });
    }
    std::optional<platform::Millis> HeldBackDue() const override
    {
        if (!m_heldBack)
            return std::nullopt;
        return m_pacer.UntilDue();
    }
    bool IsCancelled() const override { return m_cancel.load(); }
    void SetMessage(const std::string& text) override
    {
        m_heldBack = false;
        m_posQueued.store(true); // the last position, even one held back, is shown with the final text
        Post([this, update = Snapshot(), t = QString::fromStdString(text)] {
            FlushPos(update);
            m_driver.m_dialog->SetMessage(t);
        });
    }
    void End() override
    {
        m_heldBack = false;
        Post([this, update = Snapshot()] {
            FlushPos(update);
            m_driver.EndTransfer();
        });
    }

    // The worker may be waiting for many blocks at once: its wait ends now, not when they have come.
    void Cancel()
    {
        m_cancel.store(true);
        m_driver.m_link.InterruptWait();
    }
    // While a hold lasts a Cancel is kept from one transfer to the next.
    void Hold(bool hold)
    {
        if (hold)
            m_cancel.store(false);
        m_holding.store(hold);
    }

private:
    // One update as the worker posts it: its transfer, that transfer's range, and the position then.
    struct Update {
        std::uint32_t transfer;
        int low;
        int high;
        int position;
    };
    // The transfer and its latest position in one word, so the GUI thread reads them together.
    static std::uint64_t Progress(std::uint32_t transfer, int position)
    {
        return std::uint64_t{transfer} << 32 | static_cast<std::uint32_t>(position);
    }
    Update Snapshot() const
    {
        return {m_transfer, m_low, m_high, static_cast<int>(static_cast<std::uint32_t>(m_progress.load()))};
    }

    // GUI thread: the latest position of the update's transfer now; once a later transfer has begun,
    // the position the update was posted with (the dialog still shows the update's transfer, whose
    // range that position belongs to).
    void FlushPos(const Update& update)
    {
        const std::uint64_t progress = m_progress.load();
        if (progress >> 32 != update.transfer) {
            m_driver.m_dialog->SetPos(update.position);
            m_repaints.fetch_add(1);
            return;
        }
        if (!m_posQueued.load(std::memory_order_acquire))
            return;
        const int position = static_cast<int>(static_cast<std::uint32_t>(progress));
        m_shownPercent.store(ProgressPercent(update.low, update.high, position));
        m_posQueued.store(false, std::memory_order_release);
        m_driver.m_dialog->SetPos(position);
        m_repaints.fetch_add(1);
    }
    friend class CLinkDriver;
    template <typename F>
    void Post(F&& f)
    {
        QMetaObject::invokeMethod(&m_driver, std::forward<F>(f), Qt::QueuedConnection);
    }

    CLinkDriver& m_driver;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_holding{false};
    std::atomic<std::uint64_t> m_progress{0}; // Progress(transfer, latest position)
    std::atomic<bool> m_posQueued{false};
    std::atomic<int> m_shownPercent{0}; // what the dialog shows, or will once the queued update runs
    std::atomic<int> m_posts{0};
    std::atomic<int> m_repaints{0};
    // Worker side only; the GUI thread gets the range with each update.
    RepaintPacer m_pacer;
    bool m_heldBack = false;
    std::uint32_t m_transfer = 0;
    int m_low = 0;
    int m_high = 0;
};

// The one thread that runs the exchanges, started with the first and kept for the next.
class CLinkDriver::Worker {
public:
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void Start(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] {
                // so a profiler (and the download benchmark) can tell the link's thread apart
                pthread_setname_np(pthread_self(), "ostrel-link");
                Loop();
            });
            ++m_started;
        }
        m_job = std::move(job);
        m_done = false;
        m_wake.notify_all();
    }

    // Returns once the job given to Start has returned.
    void WaitDone()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_done; });
    }

    int Started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    void Loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_job; });
            if (!m_job)
                return;
            auto job = std::move(m_job);
            m_job = nullptr;
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            m_done = true;
            m_wake.notify_all();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_done = true;
    bool m_stop = false;
    int m_started = 0;
    std::thread m_thread;
};

CLinkDriver::CLinkDriver(CDeviceLink& link, QWidget* window, platform::Clock& clock)
    : m_link(link), m_clock(clock), m_dialog(new CTransferProgressDlg(window, clock)),
      m_bridge(std::make_unique<Bridge>(*this)), m_worker(std::make_unique<Worker>())
{
    m_dialog->hide();
    connect(m_dialog, &CTransferProgressDlg::cancelRequested, this, [this] { m_bridge->Cancel(); });
    m_link.SetProgress(m_bridge.get());
    // A refusal found on the worker is shown on the GUI thread.
    m_link.SetNotice([this](const std::string& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { Warn(text); }, Qt::QueuedConnection);
    });
}

CLinkDriver::~CLinkDriver()
{
    m_worker.reset();
    m_link.SetProgress(nullptr);
    m_link.SetNotice(nullptr);
    if (m_dialog && !m_dialog->parent())
        delete m_dialog;
}

LinkResult CLinkDriver::Request(std::uint8_t type)
{
    return Run([type](CDeviceLink& link) { return link.Request(type); });
}

LinkResult CLinkDriver::SendHeader(std::uint8_t code, std::uint16_t count)
{
    return Run([code, count](CDeviceLink& link) { return link.SendHeader(code, count); });
}

LinkResult CLinkDriver::Upload(const UploadStream& stream)
{
    return Run([&stream](CDeviceLink& link) { return link.Upload(stream); });
}

LinkResult CLinkDriver::Run(const std::function<LinkResult(CDeviceLink&)>& job)
{
    // Refused here, on the GUI thread, so the message box is shown from it.
    if (m_running || m_link.IsBusy()) {
        Warn(std::string(kLineBusyText));
        return LinkResult::LineBusy;
    }
    m_running = true;
    // Input is refused to the windows open now, except the progress dialog; a message shown
    // during the exchange opens a new window and takes input as usual.
    m_blocked.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m_dialog)
            m_blocked.insert(w);
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (!m_dialog || w != m_dialog->windowHandle())
            m_blocked.insert(w);
    qApp->installEventFilter(this);
    emit exchangeStarted();

    QEventLoop loop;
    LinkResult result = LinkResult::StatusF1;
    m_worker->Start([&] {
        result = job(m_link);
        // Queued behind every progress update the job posted, so the dialog is final when the loop ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    m_worker->WaitDone();

    qApp->removeEventFilter(this);
    m_blocked.clear();
    m_running = false;
    emit exchangeFinished(ToInt(result));
    return result;
}

void CLinkDriver::HoldProgress(bool hold)
{
    if (hold) {
        if (m_holds++ == 0)
            m_bridge->Hold(true);
        return;
    }
    if (m_holds == 0 || --m_holds > 0)
        return;
    m_bridge->Hold(false);
    CloseHeldDialog();
}

void CLinkDriver::Warn(const std::string& text)
{
    // as a command shows its messages: the holds end first, so a dialog one keeps up closes
    // before the box opens, and they go on after it
    const int holds = m_holds;
    for (int i = 0; i < holds; ++i)
        HoldProgress(false);
    platform::Prompts().Show(text, platform::PromptIcon::Warning);
    for (int i = 0; i < holds; ++i)
        HoldProgress(true);
}

void CLinkDriver::EndTransfer()
{
    if (m_holds > 0 && m_dialog->isVisible()) {
        m_heldOpen = true;
        return;
    }
    m_dialog->End();
}

void CLinkDriver::CloseHeldDialog()
{
    if (!m_heldOpen)
        return;
    m_heldOpen = false;
    m_dialog->End();
}

int CLinkDriver::ProgressUpdatesPosted() const { return m_bridge->m_posts.load(); }

int CLinkDriver::ProgressRepaints() const { return m_bridge->m_repaints.load(); }

int CLinkDriver::WorkerThreadsStarted() const { return m_worker->Started(); }

bool CLinkDriver::IsBlocked(QObject* object) const
{
    // A window object (where the system delivers a click or a key) or anything owned by a blocked window.
    for (QObject* o = object; o; o = o->parent()) {
        if (m_blocked.contains(o))
            return true;
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
            return false;
    }
    return false;
}

bool CLinkDriver::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut: return IsBlocked(watched); // delivered to actions and shortcuts too
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return IsBlocked(watched);
    case QEvent::Close:
        // The window manager's close of the main window waits until the exchange ends.
        if (event->spontaneous() && IsBlocked(watched)) {
            event->ignore();
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace ostrel

#include "ostrel/link/widgets/LinkDriver.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWindow>
#include <QWidget>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "core/PromptService.h"
#include "ostrel/link/core/RepaintPacer.h"

namespace ostrel {

// The engine's progress hooks, called on the worker; the dialog is touched on the GUI thread only.
class CLinkDriver::Bridge final : public LinkProgress {
public:
    explicit Bridge(CLinkDriver& driver)
        : m_driver(driver), m_guiPacer(driver.m_clock, kRepaintInterval), m_workerPacer(driver.m_clock, kRepaintInterval)
    {
    }

    void Begin(int low, int high, const std::string& message, const std::string& caption) override
    {
        m_cancel.store(false);
        m_position.store(low);
        m_low = low;
        m_high = high;
        m_postedPercent = ProgressPercent(low, high, low); // Begin shows it
        m_workerPacer.Reset();
        (void)m_workerPacer.TryPaint();
        Post([this, low, high, m = QString::fromStdString(message), c = QString::fromStdString(caption)] {
            m_guiPacer.Reset();
            (void)m_guiPacer.TryPaint();
            m_driver.m_dialog->SetRange(low, high, m, c);
            m_driver.m_dialog->Begin();
        });
    }
    void SetPos(int position) override
    {
        m_position.store(position);
        // Worker side: wake the GUI thread only when the percentage a repaint would show has
        // changed, and no more often than it may repaint; a position held back goes with a later
        // call (the engine calls at least every wait slice) or with the final text.
        const int percent = ProgressPercent(m_low, m_high, position);
        if (percent == m_postedPercent || !m_workerPacer.TryPaint())
            return;
        m_postedPercent = percent;
        // One queued update at a time; it shows the latest position when it runs.
        if (!m_posQueued.exchange(true)) {
            m_posts.fetch_add(1);
            Post([this] { PacedFlush(); });
        }
    }
    bool IsCancelled() const override { return m_cancel.load(); }
    void SetMessage(const std::string& text) override
    {
        m_posQueued.store(true); // the last position, even one held back, is shown with the final text
        Post([this, t = QString::fromStdString(text)] {
            FlushPos();
            m_driver.m_dialog->SetMessage(t);
        });
    }
    void End() override
    {
        Post([this] {
            FlushPos();
            m_driver.m_dialog->End();
        });
    }

    // The worker may be waiting for many blocks at once: its wait ends now, not when they have come.
    void Cancel()
    {
        m_cancel.store(true);
        m_driver.m_link.InterruptWait();
    }

private:
    // GUI thread: the bar and percentage are repainted at most every kRepaintInterval of the clock;
    // an update that comes sooner waits for its turn.
    void PacedFlush()
    {
        if (m_guiPacer.TryPaint()) {
            FlushPos();
            return;
        }
        if (!m_driver.m_repaintTimer.isActive())
            m_driver.m_repaintTimer.start(std::max(1, static_cast<int>(m_guiPacer.UntilDue().count())));
    }
    // GUI thread: the latest position now (the final one of a transfer is never held back).
    void FlushPos()
    {
        m_driver.m_repaintTimer.stop();
        if (m_posQueued.exchange(false)) {
            m_driver.m_dialog->SetPos(m_position.load());
            m_repaints.fetch_add(1);
        }
    }
    friend class CLinkDriver;
    template <typename F>
    void Post(F&& f)
    {
        QMetaObject::invokeMethod(&m_driver, std::forward<F>(f), Qt::QueuedConnection);
    }

    CLinkDriver& m_driver;
    RepaintPacer m_guiPacer;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_position{0};
    std::atomic<bool> m_posQueued{false};
    std::atomic<int> m_posts{0};
    std::atomic<int> m_repaints{0};
    // Worker side only.
    RepaintPacer m_workerPacer;
    int m_low = 0;
    int m_high = 0;
    int m_postedPercent = 0;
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
    : m_link(link), m_clock(clock), m_dialog(new CTransferProgressDlg(window)), m_bridge(std::make_unique<Bridge>(*this)),
      m_worker(std::make_unique<Worker>())
{
    m_dialog->hide();
    m_repaintTimer.setSingleShot(true);
    // the timer only wakes the GUI thread; whether the repaint is due is the clock's to say
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { m_bridge->PacedFlush(); });
    connect(m_dialog, &CTransferProgressDlg::cancelRequested, this, [this] { m_bridge->Cancel(); });
    m_link.SetProgress(m_bridge.get());
    // A refusal found on the worker is shown on the GUI thread.
    m_link.SetNotice([this](const std::string& text) {
        QMetaObject::invokeMethod(
            this, [text] { platform::Prompts().Show(text, platform::PromptIcon::Warning); }, Qt::QueuedConnection);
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
        platform::Prompts().Show(std::string(kLineBusyText), platform::PromptIcon::Warning);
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
    case QEvent::Shortcut:
        return IsBlocked(watched); // delivered to actions and shortcuts too
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return IsBlocked(watched);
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

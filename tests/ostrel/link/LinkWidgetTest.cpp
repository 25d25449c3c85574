// The progress dialog and the GUI driver, offscreen, against the simulated control.
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ControlSim.h"
#include "LinkTestUtil.h"
#include "core/FakeSerialPort.h"
#include "core/PromptService.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/widgets/LinkDriver.h"
#include "ostrel/link/widgets/TransferProgressDlg.h"
#include "support/EventCount.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using testsupport::EventCount;

namespace {

// A line in fake time: each read brings at most one block and moves the clock on by a block's
// time (and, to make a transfer take real time too, sleeps).
class SteppedLine final : public platform::SerialPort {
public:
    SteppedLine(platform::FakeSerialPort& inner, platform::FakeClock& clock, platform::Millis fakePerBlock,
                platform::Millis realPerBlock)
        : m_inner(inner), m_clock(clock), m_fakePerBlock(fakePerBlock), m_realPerBlock(realPerBlock)
    {
    }
    using SerialPort::Open;
    platform::PortError Open(const std::string& device, int baudRate) override
    {
        return m_inner.Open(device, baudRate);
    }
    void Close() override { m_inner.Close(); }
    bool IsOpen() const override { return m_inner.IsOpen(); }
    int BaudRate() const override { return m_inner.BaudRate(); }
    bool Write(std::span<const std::uint8_t> bytes) override { return m_inner.Write(bytes); }
    long Read(std::span<std::uint8_t> buffer, platform::Millis timeout) override
    {
        return ReadAtLeast(buffer, 1, timeout);
    }
    long ReadAtLeast(std::span<std::uint8_t> buffer, std::size_t wanted, platform::Millis timeout) override
    {
        const std::size_t block = std::min<std::size_t>(buffer.size(), kLinkBlockSize);
        const long n = m_inner.ReadAtLeast(buffer.first(block), std::min(wanted, block), timeout);
        if (n > 0) {
            m_clock.Advance(m_fakePerBlock);
            std::this_thread::sleep_for(m_realPerBlock);
        }
        return n;
    }
    void PurgeInput() override { m_inner.PurgeInput(); }

private:
    platform::FakeSerialPort& m_inner;
    platform::FakeClock& m_clock;
    platform::Millis m_fakePerBlock;
    platform::Millis m_realPerBlock;
};

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A main window with a link to a simulated control.
struct Rig {
    explicit Rig(const sim::SimFaults& faults = {}, int pacing = 0) : sim(*sim::FindProfile("4.60"))
    {
        std::string error;
        sim.Start(error);
        sim.SetPacing(pacing);
        sim.SetFaults(faults);
        link.Open(sim.DevicePath(), 19200, error);
        link.SetVersionGate([](unsigned n) { return 460 >= n; });
        button = new QPushButton("Download", &window);
        counter = new PaintCounter;
        window.setCentralWidget(counter);
        window.setMenuWidget(button);
        window.resize(400, 300);
        window.show();
    }
    ~Rig()
    {
        delete driver;
        link.Close();
        sim.Stop();
    }
    sim::ControlSim sim;
    platform::TermiosSerialPort port;
    CDeviceLink link{port};
    QMainWindow window;
    QPushButton* button;
    PaintCounter* counter;
    CLinkDriver* driver = new CLinkDriver(link, &window);
};

} // namespace

class LinkWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void percentPassesHundredWhileTheBarStops()
    {
        CTransferProgressDlg dlg;
        QCOMPARE(dlg.windowTitle(), QString("Dialog"));
        dlg.SetRange(0, 42, "Software Specification Information receiving...", "Data receiving");
        dlg.Begin();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.windowTitle(), QString("Data receiving"));
        QCOMPARE(dlg.findChild<QLabel*>("c1096")->text(), QString("0%"));
        dlg.SetPos(16);
        QCOMPARE(dlg.findChild<QLabel*>("c1096")->text(), QString("38%"));
        dlg.SetPos(48);
        QCOMPARE(dlg.findChild<QLabel*>("c1096")->text(), QString("114%"));
        QCOMPARE(dlg.findChild<QProgressBar*>("c1095")->value(), 100);
        QCOMPARE(dlg.findChild<QLabel*>("c1094")->text(), QString("Software Specification Information receiving..."));
        dlg.SetMessage("Complete Data receive.");
        QCOMPARE(dlg.findChild<QLabel*>("c1094")->text(), QString("Complete Data receive."));
        dlg.End();
        QVERIFY(!dlg.isVisible());
    }

    void cancelSetsTheFlagUntilTheNextTransfer()
    {
        CTransferProgressDlg dlg;
        QSignalSpy spy(&dlg, &CTransferProgressDlg::cancelRequested);
        dlg.SetRange(0, 376, "Sending Primary Setting Value...", "Data sending");
        dlg.Begin();
        auto* cancel = dlg.findChild<QPushButton*>("c2");
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("&Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(dlg.CancelFlag(), 1);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(dlg.CancelFlag(), 1);
        QVERIFY(!dlg.close()); // the close box cancels too, and the dialog stays
        QVERIFY(dlg.isVisible());
        QCOMPARE(spy.count(), 3);
        dlg.End();
        QCOMPARE(dlg.CancelFlag(), 1);
        dlg.Begin();
        QCOMPARE(dlg.CancelFlag(), 0);
    }

    void cancelClickEndsThePacedTransferWithinOneBlock()
    {
        sim::SimFaults slow;
        slow.blockDelayMs = 40; // about 50 ms a block
        Rig rig(slow, 19200);
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        auto& dlg = rig.driver->ProgressDialog();
        int clickedAt = -1;
        LinkResult duringDrain = LinkResult::Pending;
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, [&] {
            if (clickedAt < 0 && dlg.isVisible() && dlg.Position() >= 80) {
                clickedAt = dlg.Position();
                QTest::mouseClick(dlg.findChild<QPushButton*>("c2"), Qt::LeftButton);
            }
        });
        watcher.start();
        const LinkResult result = rig.driver->Request(LinkRequestType::FaultCycleSummary);
        watcher.stop();
        QCOMPARE(int(result), int(LinkResult::Cancelled));
        QVERIFY(clickedAt >= 80);
        // the shown position is repainted at most every 50 ms, so it can trail the line by one
        // block (at this pace) when the click comes; the cancel itself takes one more
        QVERIFY2(dlg.Position() - clickedAt <= 32,
                 qPrintable(QString("clicked at %1, ended at %2").arg(clickedAt).arg(dlg.Position())));
        QCOMPARE(dlg.Message(), QString("Calcel Data receive."));
        QVERIFY(!dlg.isVisible());

        // The drain owns the line: the next exchange is refused on the GUI thread.
        QVERIFY(rig.link.IsBusy());
        duringDrain = rig.driver->Request(LinkRequestType::SoftwareSpec);
        QCOMPARE(int(duringDrain), int(LinkResult::LineBusy));
        QCOMPARE(QString::fromStdString(prompts.LastText()),
                 QString("Please wait a second. Communication line is busy."));
    }

    // A user's click reaches the dialog through its window, as the system delivers it.
    void cancelClickedThroughTheWindowEndsTheTransfer()
    {
        sim::SimFaults slow;
        slow.blockDelayMs = 40;
        Rig rig(slow, 19200);
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        int clicks = 0;
        connect(rig.button, &QPushButton::clicked, [&] { ++clicks; });
        auto& dlg = rig.driver->ProgressDialog();
        bool clicked = false;
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, [&] {
            if (clicked || !dlg.isVisible() || dlg.Position() < 40 || !dlg.windowHandle())
                return;
            clicked = true;
            // The main window first: it takes nothing while the transfer runs.
            if (rig.window.windowHandle())
                QTest::mouseClick(rig.window.windowHandle(), Qt::LeftButton, {}, rig.button->geometry().center());
            auto* cancel = dlg.findChild<QPushButton*>("c2");
            QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, cancel->mapTo(&dlg, cancel->rect().center()));
        });
        watcher.start();
        const LinkResult result = rig.driver->Request(LinkRequestType::FaultCycleSummary);
        watcher.stop();
        QVERIFY(clicked);
        QCOMPARE(int(result), int(LinkResult::Cancelled));
        QCOMPARE(dlg.Message(), QString("Calcel Data receive."));
        QCOMPARE(clicks, 0);
    }

    void escapeTypedIntoTheDialogWindowCancels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier);
    }

    void escapeTypedIntoTheDialogWindowCancels()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        sim::SimFaults slow;
        slow.blockDelayMs = 40;
        Rig rig(slow, 19200);
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        auto& dlg = rig.driver->ProgressDialog();
        bool typed = false;
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, [&] {
            if (typed || !dlg.isVisible() || dlg.Position() < 40 || !dlg.windowHandle())
                return;
            typed = true;
            QTest::keyClick(dlg.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        watcher.start();
        const LinkResult result = rig.driver->Request(LinkRequestType::FaultCycleSummary);
        watcher.stop();
        QVERIFY(typed);
        QCOMPARE(int(result), int(LinkResult::Cancelled));
    }

    // The bar and percentage are repainted at most every 50 ms of the driver's clock, however fast
    // the blocks come and however slowly the machine runs. On a clock that stands still the whole
    // transfer is one repaint, its last position, although it takes real time.
    void progressRepaintsAtMostEveryFiftyMilliseconds_data()
    {
        QTest::addColumn<int>("fakeMsPerBlock");
        QTest::addColumn<int>("realMsPerBlock");
        QTest::newRow("the clock stands still") << 0 << 3;
        QTest::newRow("a block every 10 ms") << 10 << 0;
        QTest::newRow("a block every 60 ms") << 60 << 0;
    }
    void progressRepaintsAtMostEveryFiftyMilliseconds()
    {
        QFETCH(int, fakeMsPerBlock);
        QFETCH(int, realMsPerBlock);
        platform::FakeClock clock;
        platform::FakeSerialPort fake(&clock);
        SteppedLine line(fake, clock, platform::Millis(fakeMsPerBlock), platform::Millis(realMsPerBlock));
        std::string error;
        QVERIFY(line.Open("fake", 19200, error));
        // the fault-cycle summary: 672 bytes in 42 data blocks
        fake.SetResponder([](std::span<const std::uint8_t>, platform::FakeSerialPort& p) {
            std::vector<LinkBlock> reply{linktest::Header(12 + 672)};
            const auto data = linktest::DataBlocks(42);
            reply.insert(reply.end(), data.begin(), data.end());
            p.Feed(linktest::Wire(reply));
        });
        CDeviceLink link(line, clock);
        link.SetVersionGate([](unsigned n) { return 460 >= n; });
        QWidget window;
        CLinkDriver driver(link, &window, clock);
        const auto start = clock.Now();
        QCOMPARE(int(driver.Request(LinkRequestType::FaultCycleSummary)), int(LinkResult::Complete));
        const auto took = std::chrono::duration_cast<platform::Millis>(clock.Now() - start).count();
        // one repaint each 50 ms of the transfer at the most, and the final one
        QVERIFY2(driver.ProgressRepaints() <= took / 50 + 1,
                 qPrintable(QString("%1 repaints in %2 ms").arg(driver.ProgressRepaints()).arg(took)));
        QVERIFY(driver.ProgressUpdatesPosted() <= took / 50);
        if (fakeMsPerBlock == 0)
            QCOMPARE(driver.ProgressRepaints(), 1);
        // the last position is shown once the transfer ends
        auto& dlg = driver.ProgressDialog();
        QCOMPARE(dlg.Position(), 672);
        QCOMPARE(dlg.findChild<QLabel*>("c1096")->text(), QString("100%"));
        QCOMPARE(dlg.Message(), QString("Complete Data receive."));
    }

    // A slow control: half a second before every block. While the line brings nothing, the link
    // waits in one call and nothing on the GUI thread wakes on a clock but the animation's few
    // frames a second.
    void nothingWakesOnAClockWhileTheLineBringsNothing()
    {
        sim::SimFaults slow;
        slow.blockDelayMs = 500;
        Rig rig(slow, 19200);
        auto& dlg = rig.driver->ProgressDialog();
        const platform::PortCounters before = rig.port.Counters();
        const int posted = rig.driver->ProgressUpdatesPosted();
        EventCount timers{QEvent::Timer};
        QElapsedTimer took;
        took.start();
        // the header and 3 data blocks
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        const qint64 ms = took.elapsed();
        QVERIFY(ms >= 4 * 500);
        // a few waits for each block (its first byte, then its wire time), never one per slice of time
        const auto waits = rig.port.Counters().waits - before.waits;
        QVERIFY2(waits <= 4 * 4, qPrintable(QString("%1 waits in %2 ms").arg(waits).arg(ms)));
        // one update for each block's new percentage at the most
        QVERIFY(rig.driver->ProgressUpdatesPosted() - posted <= 3);
        for (const QObject* receiver : timers.Receivers(QEvent::Timer))
            QVERIFY2(receiver->parent() == dlg.Animation(), receiver->metaObject()->className());
        QVERIFY(timers.Of(QEvent::Timer) <= ms / CTransferAnimation::kFrameTime.count() + 1);
    }

    // The dialog repaints when the percentage it shows changes, bar and percentage (and a frame of
    // the animation that is nearly due) in one pass that leaves its layout alone; a position within
    // the same percentage repaints nothing.
    void theDialogRepaintsOnlyWhenItsPercentageChanges()
    {
        platform::FakeClock clock;
        CTransferProgressDlg dlg(nullptr, clock);
        dlg.SetRange(0, 1000, "Load Profile receiving...", "Data receiving");
        dlg.Begin();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // frames come on the fake clock alone: the frame timer does not fire however slow the machine
        dlg.Animation()->findChild<QTimer*>()->setInterval(3'600'000);
        QCoreApplication::processEvents();
        EventCount events{QEvent::Paint, QEvent::LayoutRequest};
        struct Step {
            int advanceMs; // on the animation's clock, before the position
            int position;
            int passes; // repaints of the dialog
            int frame;  // of the animation afterwards
        };
        const Step steps[] = {
            {0, 5, 0, 0},     // 0 %, as shown
            {0, 9, 0, 0},     //
            {0, 10, 1, 0},    // 1 %
            {0, 19, 0, 0},    //
            {200, 25, 1, 1},  // 2 %, and the frame that is nearly due goes with it
            {100, 35, 1, 1},  // 3 %; the next frame is not due yet
            {100, 1000, 1, 2} // 100 %, three digits
        };
        for (const Step& step : steps) {
            clock.Advance(platform::Millis(step.advanceMs));
            events.Clear();
            dlg.SetPos(step.position);
            QCoreApplication::processEvents();
            QCOMPARE(events.Of(QEvent::Paint, &dlg), step.passes);
            QCOMPARE(events.Of(QEvent::LayoutRequest), 0);
            QCOMPARE(dlg.Animation()->Frame(), step.frame);
        }
        QCOMPARE(dlg.findChild<QLabel*>("c1096")->text(), QString("100%"));
        dlg.End();
    }

    // The worker wakes the GUI thread only when the percentage changes: a 1922-block load profile
    // on a line as fast as the machine posts at most one update per percent, not one per block.
    void progressPostsAtMostOneUpdatePerPercent()
    {
        Rig rig;
        const int before = rig.driver->ProgressUpdatesPosted();
        QCOMPARE(int(rig.driver->Request(LinkRequestType::LoadProfile)), int(LinkResult::Complete));
        const int posted = rig.driver->ProgressUpdatesPosted() - before;
        QVERIFY2(posted <= 101, qPrintable(QString::number(posted)));
        QCOMPARE(rig.driver->ProgressDialog().Percent(), 100);
    }

    // One thread runs every exchange of a sequence, and the animation's timer stops with the dialog.
    void oneWorkerThreadForASequenceOfRequests()
    {
        // At a real line rate the dialog stays up long enough for the watcher to look at it, however
        // busy the machine is.
        Rig rig({}, 19200);
        auto& dlg = rig.driver->ProgressDialog();
        bool tickedWhileShown = false;
        QTimer watcher;
        watcher.setInterval(0);
        connect(&watcher, &QTimer::timeout,
                [&] { tickedWhileShown |= dlg.isVisible() && dlg.Animation()->IsTicking(); });
        watcher.start();
        for (auto type : {LinkRequestType::Identification, LinkRequestType::FaultCycleSummary,
                          LinkRequestType::DiagnosticEvents, LinkRequestType::SoftwareSpec})
            QCOMPARE(int(rig.driver->Request(type)), int(LinkResult::Complete));
        QCOMPARE(int(rig.driver->SendHeader(0x20, 1)), int(LinkResult::Pending));
        watcher.stop();
        QCOMPARE(rig.driver->WorkerThreadsStarted(), 1);
        QVERIFY(tickedWhileShown);
        QVERIFY(!dlg.Animation()->IsTicking());
    }

    // One command's transfers share one dialog: it stays up from one to the next and closes when
    // the hold ends, as the command ends it before a message box; held again, the next transfer
    // opens it again. The prompt service stays the program's all along.
    void aHeldDialogStaysUpBetweenTransfersAndClosesWhenTheHoldEnds()
    {
        Rig rig;
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        auto& dlg = rig.driver->ProgressDialog();
        QList<bool> upAtPrompt;
        prompts.SetObserver([&](const platform::Prompt&) { upAtPrompt.append(dlg.isVisible()); });
        EventCount shown{QEvent::Show, QEvent::Hide};

        rig.driver->HoldProgress(true);
        QCOMPARE(&platform::Prompts(), &prompts);
        for (auto type :
             {LinkRequestType::FaultCycleSummary, LinkRequestType::DiagnosticEvents, LinkRequestType::SoftwareSpec}) {
            QCOMPARE(int(rig.driver->Request(type)), int(LinkResult::Complete));
            QVERIFY(dlg.isVisible());
        }
        QCOMPARE(dlg.Message(), QString("Complete Data receive."));
        QCOMPARE(shown.Of(QEvent::Show, &dlg), 1);
        QCOMPARE(shown.Of(QEvent::Hide, &dlg), 0);

        rig.driver->HoldProgress(false);
        QVERIFY(!dlg.isVisible());
        platform::Prompts().Show("Wrong bank numbers.", platform::PromptIcon::Warning);
        QCOMPARE(upAtPrompt, QList<bool>{false});
        rig.driver->HoldProgress(true);
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        QVERIFY(dlg.isVisible());
        QCOMPARE(shown.Of(QEvent::Show, &dlg), 2);
        rig.driver->HoldProgress(false);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.Animation()->IsTicking());

        // Without a hold every transfer closes its dialog.
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        QVERIFY(!dlg.isVisible());
    }

    // A hold installs nothing in the program's place: a service installed during a hold and removed
    // after it puts back the program's own.
    void aHoldLeavesThePromptServiceToTheProgram()
    {
        Rig rig;
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        platform::ScriptedPromptService later;
        rig.driver->HoldProgress(true);
        auto installed = std::make_unique<platform::ScopedPrompts>(later);
        QCOMPARE(&platform::Prompts(), &later);
        rig.driver->HoldProgress(false);
        QCOMPARE(&platform::Prompts(), &later);
        installed.reset();
        QCOMPARE(&platform::Prompts(), &prompts);
        platform::Prompts().Show("Complete to download all data.", platform::PromptIcon::Information);
        QCOMPARE(prompts.Texts(), std::vector<std::string>{"Complete to download all data."});
    }

    // Two transfers in one exchange, the second begun on the worker before the GUI thread has shown
    // anything of the first: each ends shown against its own range, as it ends when run alone.
    void eachTransferOfOneExchangeIsShownInItsOwnRange()
    {
        Rig rig;
        auto& dlg = rig.driver->ProgressDialog();
        // what the dialog shows as it closes at the end of each transfer
        QList<QPair<int, int>> atEnd; // position, percent
        struct HideWatch : QObject {
            CTransferProgressDlg* dialog = nullptr;
            QList<QPair<int, int>>* seen = nullptr;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (watched == dialog && event->type() == QEvent::Hide)
                    seen->append({dialog->Position(), dialog->Percent()});
                return false;
            }
        } watch;
        watch.dialog = &dlg;
        watch.seen = &atEnd;
        dlg.installEventFilter(&watch);

        for (auto type : {LinkRequestType::SoftwareSpec, LinkRequestType::DiagnosticEvents})
            QCOMPARE(int(rig.driver->Request(type)), int(LinkResult::Complete));
        QCOMPARE(atEnd.size(), 2);
        const QList<QPair<int, int>> alone = atEnd;
        QVERIFY(alone[0].first != alone[1].first);

        atEnd.clear();
        std::mutex mutex;
        std::condition_variable bothDone;
        bool done = false;
        const LinkResult result = rig.driver->Run([&](CDeviceLink& link) {
            // the GUI thread takes nothing of either transfer until both have ended
            QMetaObject::invokeMethod(
                &dlg,
                [&] {
                    std::unique_lock lock(mutex);
                    bothDone.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
                },
                Qt::QueuedConnection);
            LinkResult r = link.Request(LinkRequestType::SoftwareSpec);
            if (r == LinkResult::Complete)
                r = link.Request(LinkRequestType::DiagnosticEvents);
            {
                std::lock_guard lock(mutex);
                done = true;
            }
            bothDone.notify_all();
            return r;
        });
        QCOMPARE(int(result), int(LinkResult::Complete));
        QCOMPARE(atEnd, alone);
    }

    // Cancel pressed on a dialog kept up between two transfers ends the next one within one block.
    void aCancelBetweenHeldTransfersEndsTheNext()
    {
        Rig rig;
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        auto& dlg = rig.driver->ProgressDialog();
        rig.driver->HoldProgress(true);
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        QVERIFY(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(int(rig.driver->Request(LinkRequestType::LoadProfile)), int(LinkResult::Cancelled));
        QVERIFY(dlg.Position() <= 2 * 16);
        QCOMPARE(dlg.Message(), QString("Calcel Data receive."));
        rig.driver->HoldProgress(false);
        rig.link.WaitForDrain();

        // the next command starts uncancelled
        rig.driver->HoldProgress(true);
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        rig.driver->HoldProgress(false);
    }

    // Mended: the driver's own refusal of an exchange while a cancelled transfer drains, made on
    // the GUI thread or found by the worker, opened its box under the dialog a hold kept up. It
    // comes as a command's messages do now: the dialog closes first, and the hold goes on.
    void aBusyRefusalClosesAHeldDialogFirst()
    {
        sim::SimFaults slow;
        slow.blockDelayMs = 20; // a cancelled diagnostic reply drains for some 2 s
        Rig rig(slow);
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        auto& dlg = rig.driver->ProgressDialog();
        QList<bool> upAtPrompt;
        prompts.SetObserver([&](const platform::Prompt&) { upAtPrompt.append(dlg.isVisible()); });
        const std::vector<std::string> busy{"Please wait a second. Communication line is busy."};

        rig.driver->HoldProgress(true);
        // refused on the GUI thread
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(int(rig.driver->Request(LinkRequestType::DiagnosticEvents)), int(LinkResult::Cancelled));
        QVERIFY(dlg.isVisible());
        QVERIFY(rig.link.IsBusy());
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::LineBusy));
        QCOMPARE(prompts.Texts(), busy);
        QCOMPARE(upAtPrompt, QList<bool>{false});
        rig.link.WaitForDrain();

        // refused by the worker, within one exchange of two requests
        prompts.Clear();
        upAtPrompt.clear();
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        QVERIFY(dlg.isVisible()); // the hold went on after the box
        QTest::keyClick(&dlg, Qt::Key_Escape);
        const LinkResult result = rig.driver->Run([](CDeviceLink& link) {
            const LinkResult first = link.Request(LinkRequestType::DiagnosticEvents);
            return first == LinkResult::Cancelled ? link.Request(LinkRequestType::SoftwareSpec) : first;
        });
        QCOMPARE(int(result), int(LinkResult::LineBusy));
        QCOMPARE(prompts.Texts(), busy);
        QCOMPARE(upAtPrompt, QList<bool>{false});
        rig.driver->HoldProgress(false);
        QVERIFY(!dlg.isVisible());
        rig.link.WaitForDrain();
    }

    void finalTextsOfCompleteAndFailedTransfers()
    {
        Rig rig;
        auto& dlg = rig.driver->ProgressDialog();
        QCOMPARE(int(rig.driver->Request(LinkRequestType::SoftwareSpec)), int(LinkResult::Complete));
        QCOMPARE(dlg.Message(), QString("Complete Data receive."));
        QCOMPARE(dlg.Percent(), 114);
        QCOMPARE(dlg.findChild<QProgressBar*>("c1095")->value(), 100);
        sim::SimFaults bad;
        bad.badCrcBlock = 1;
        rig.sim.SetFaults(bad);
        QCOMPARE(int(rig.driver->Request(LinkRequestType::DiagnosticEvents)), int(LinkResult::CrcError));
        QCOMPARE(dlg.Message(), QString("Data receive error."));
        QVERIFY(!dlg.isVisible());
    }

    void windowRepaintsAndTakesNoInputDuringIdentification()
    {
        sim::SimFaults slow;
        slow.blockDelayMs = 400; // the header comes after 0.4 s
        Rig rig(slow);
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        int clicks = 0;
        connect(rig.button, &QPushButton::clicked, [&] { ++clicks; });
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));

        QTimer repaint;
        repaint.setInterval(10);
        connect(&repaint, &QTimer::timeout, rig.counter, qOverload<>(&QWidget::update));
        repaint.start();
        LinkResult nested = LinkResult::Pending;
        bool runningSeen = false;
        QTimer::singleShot(100, [&] {
            runningSeen = rig.driver->IsExchangeRunning();
            QTest::mouseClick(rig.button, Qt::LeftButton);
            nested = rig.driver->Request(LinkRequestType::SoftwareSpec);
        });
        const int paintsBefore = rig.counter->paints;
        QSignalSpy started(rig.driver, &CLinkDriver::exchangeStarted);
        QCOMPARE(int(rig.driver->Request(LinkRequestType::Identification)), int(LinkResult::Complete));
        repaint.stop();
        QCOMPARE(started.count(), 1);
        QVERIFY(runningSeen);
        QVERIFY2(rig.counter->paints - paintsBefore >= 5,
                 qPrintable(QString::number(rig.counter->paints - paintsBefore)));
        QCOMPARE(clicks, 0);
        QCOMPARE(int(nested), int(LinkResult::LineBusy));
        QCOMPARE(QString::fromStdString(prompts.LastText()),
                 QString("Please wait a second. Communication line is busy."));

        // Afterwards the window takes input again.
        QTest::mouseClick(rig.button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(LinkWidgetTest)
#include "LinkWidgetTest.moc"

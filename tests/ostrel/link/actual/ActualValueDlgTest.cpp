// The Actual Value & Control dialog driven through its widgets: opening, UPDATE, Auto Reload
// with File Log, failures, and the Control Panel's commands against the simulated control and
// against an in-memory link.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QtTest>
#include <fstream>

#include "ControlSim.h"
#include "FakeActualValueLink.h"
#include "core/PromptService.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/actual/core/DeviceActualValueLink.h"
#include "ostrel/link/actual/widgets/CActualValueDlg.h"
#include "shared/metering/widgets/CLedWidgets.h"
#include "shared/metering/widgets/CMeterPages.h"
#include "support/ScreenFit.h"
#include "support/TempFolder.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using namespace std::chrono_literals;
using testing_support::FakeActualValueLink;
namespace fs = std::filesystem;

namespace {

// Records prompts and whether any came from a thread other than the GUI thread.
struct GuiThreadPrompts {
    // The observer keeps a pointer to this struct, which can't be copied because of its atomic
    // member, so the pointer stays good for as long as the prompts are in use.
    GuiThreadPrompts()
    {
        inner.SetObserver([this](const platform::Prompt&) {
            if (QThread::currentThread() != qApp->thread())
                offGuiThread = true;
        });
    }
    platform::ScriptedPromptService inner;
    // Atomic because the write it waits for would come from a thread other than the one that reads
    // it. Once set it is not cleared, so one flag covers all cases of a test.
    std::atomic<bool> offGuiThread{false};
};

// Wraps a link and notes when each call began or ended, on the clock its pauses go by.
class TimedLink final : public ActualValueLink {
public:
    // The clock has to be the one that the inner link's pauses move; with another clock the noted
    // times would not show those pauses. Both references must outlive this object.
    TimedLink(ActualValueLink& inner, const platform::Clock& clock) : m_inner(inner), m_clock(clock) {}
    LinkResult Refresh(metering::ActualValueBlock& out) override
    {
        // Noted before the call goes on, while SendCommand notes its time after the inner call
        // returns. The difference of the two is therefore the gap between command and reload,
        // without the transfer time of either.
        refreshStarts.push_back(m_clock.Now());
        return m_inner.Refresh(out);
    }
    LinkResult SendCommand(std::uint8_t code) override
    {
        const LinkResult r = m_inner.SendCommand(code);
        commandEnds.push_back(m_clock.Now());
        return r;
    }
    void Pause(platform::Millis d) override { m_inner.Pause(d); }
    bool IsBusy() const override { return m_inner.IsBusy(); }
    // Plain vectors without a lock: calls must come from one thread at a time, so the wrapper
    // suits UPDATE and commands but not a test that reads them while an auto-reload worker is
    // polling.
    std::vector<platform::SteadyTime> refreshStarts;
    std::vector<platform::SteadyTime> commandEnds;

private:
    ActualValueLink& m_inner;
    const platform::Clock& m_clock;
};

// A simulated control of firmware 4.60 joined to the device link through a serial port. The
// members are declared in the order they depend on each other: the link refers to the port, and
// the actual-value link to the device link and the clock, so each is destroyed before what it
// refers to.
struct SimRig {
    SimRig() : sim(*sim::FindProfile("4.60"))
    {
        std::string error;
        sim.Start(error);
        sim.SetPacing(0);
        link.Open(sim.DevicePath(), 115200, error);
        // Answers yes for every version number up to 460, which agrees with the 4.60 profile of
        // the simulator. A change of profile needs a change here.
        link.SetVersionGate([](unsigned n) { return 460u >= n; });
        link.SetConnected(true);
    }
    ~SimRig()
    {
        // The link lets go of the device before the simulator that provides it stops.
        link.Close();
        sim.Stop();
    }
    sim::ControlSim sim;
    platform::TermiosSerialPort port;
    CDeviceLink link{port};
    // Handed to the actual-value link alone. The device link is built without it, so block
    // timeouts set on that link are not governed by this clock.
    platform::FakeClock pauses; // the reload's pause after a command
    CDeviceActualValueLink actual{link, pauses};
};

using testsupport::TempFolder;

// Finds a widget by object name at any depth below the parent. A widget of that name but of
// another type counts as missing, and a missing one aborts the whole run, so callers use the
// result without a null check.
template <typename T>
T* Child(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Looks inside the status group rather than the whole dialog, because numbers such as 1808 also
// identify switches on the Control Panel. The id has to exist in the group.
QString StatusText(CActualValueDlg& dlg, int id)
{
    auto* group = dlg.findChild<QGroupBox*>(QStringLiteral("systemStatus"));
    return group->findChild<QLabel*>(QStringLiteral("c%1").arg(id))->text();
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// vector, which then fails the size check of the caller.
std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The braces pick the vector's iterator-range constructor; the empty pair is the end-of-stream
    // iterator.
    return {std::istreambuf_iterator<char>(in), {}};
}

// A record that turns the lock switch on once it is shown. 0x2060 is 0x2000 + 0x0040 + 0x0020, and
// 0x2000 in word 122 is the bit that the protection command clears.
metering::ActualValueBlock Locked()
{
    metering::ActualValueBlock block;
    block.SetWord(122, 0x2060);
    block.SetWord(123, 0x0002);
    block.MarkReceived();
    return block;
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. Each builds its own
// dialog and link, so no test depends on what an earlier one left behind.
class ActualValueDlgTest : public QObject {
    Q_OBJECT
private slots:
    void opensIdleOnTheControlPanel();
    void systemInformationBelowFirmware435();
    void updateInIdleShowsTheControlsRecord();
    void autoReloadWithFileLogWritesNumberedFiles();
    void pollErrorEndsWithTheMessageOnTheGuiThread();
    void logFileNotCreatedSaysWhyOnASecondLine();
    void uncheckingDuringTheSleepEndsWithoutAnotherPoll();
    void protectionCommandAgainstTheSimulatedControl();
    void commandStopsAutoReloadFirst();
    void lockedRecordRefusesCommandsWhateverTheSwitchShows();
    void batteryCheckReloadsTwiceFiveSecondsApart();
    void closingStopsAutoReload();
    void enterAnywhereSendsNothing();
    void commandQuestionsDefaultToCancel();
    void fitsAnEightHundredBySixHundredScreen();
    void longestProtocolListsShowWholeAtTheSmallestSize();
};

void ActualValueDlgTest::opensIdleOnTheControlPanel()
{
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    // The third number feeds c1747 and the fourth c1839, as sums of 0x01 for DNP 3.0, 0x02 for
    // MODBUS and 0x10 for IEC60870-104. So 0x03 reads "DNP 3.0 & MODBUS" and 0x11 reads "DNP 3.0 &
    // IEC60870-104".
    dlg.SetControlInfo({460, 3, 0x03, 0x11, "MOLT4K R38"});
    dlg.show();
    QTabWidget& sheet = dlg.Sheet();
    QStringList tabs;
    for (int i = 0; i < sheet.count(); ++i)
        tabs << sheet.tabText(i);
    QCOMPARE(tabs,
             (QStringList{"Current", "Voltage", "Frequency / Synchro", "Power / Energy", "Demand", "Control Panel"}));
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(sheet.currentWidget(), static_cast<QWidget*>(&dlg.ControlPanel()));
    QVERIFY(!Child<QCheckBox>(dlg, "c1749")->isChecked());
    QCOMPARE(Child<QComboBox>(dlg, "c1748")->currentText(), QString("3 Sec"));
    QCOMPARE(Child<QComboBox>(dlg, "c1748")->count(), 8);
    // isHidden tells whether the box itself was hidden, whereas isVisible would also be false
    // because of a hidden parent.
    QVERIFY(Child<QCheckBox>(dlg, "c1841")->isHidden());
    QCOMPARE(dlg.State(), AutoReloadState::Idle);

    auto* info = Child<QGroupBox>(dlg, "systemInformation");
    QCOMPARE(Child<QLabel>(*info, "c1746")->text(), QString("4.60"));
    QCOMPARE(Child<QLabel>(*info, "c1840")->text(), QString("0.30"));
    QCOMPARE(Child<QLabel>(*info, "c1839")->text(), QString("DNP 3.0 & IEC60870-104"));
    QCOMPARE(Child<QLabel>(*info, "c1747")->text(), QString("DNP 3.0 & MODBUS")); // a static shows "&&" as one "&"
    QCOMPARE(Child<QLabel>(dlg, "c1837")->text(), QString("RECLOSER CONTROL MOLT4K ( MOLT4K R38 )"));

    // A second opening starts from the same state.
    Child<QCheckBox>(dlg, "c1749")->click();
    // Interval, check box and tab are all moved away from their opening values first, so that the
    // checks after the second show can tell a reset from values that never changed.
    Child<QComboBox>(dlg, "c1748")->setCurrentIndex(5);
    sheet.setCurrentIndex(0);
    Child<QPushButton>(dlg, "c1")->click();
    QVERIFY(!dlg.isVisible());
    dlg.show();
    QCOMPARE(sheet.currentWidget(), static_cast<QWidget*>(&dlg.ControlPanel()));
    QVERIFY(!Child<QCheckBox>(dlg, "c1749")->isChecked());
    QCOMPARE(Child<QComboBox>(dlg, "c1748")->currentIndex(), 0);
    QVERIFY(Child<QCheckBox>(dlg, "c1841")->isHidden());
}

// Below 435 the same fields read differently: 302 shows as 3.02, whereas 3 shows as 0.30 under
// 460, and the protocol list of c1747 stands in brackets. A fourth number of 0 names no protocol
// and shows FAIL.
void ActualValueDlgTest::systemInformationBelowFirmware435()
{
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    dlg.SetControlInfo({430, 302, 3, 0x00, ""});
    dlg.show();
    auto* info = Child<QGroupBox>(dlg, "systemInformation");
    QCOMPARE(Child<QLabel>(*info, "c1840")->text(), QString("3.02"));
    QCOMPARE(Child<QLabel>(*info, "c1839")->text(), QString("FAIL"));
    QCOMPARE(Child<QLabel>(*info, "c1747")->text(), QString("(DNP 3.0 & MODBUS)"));
    // For this firmware 3 is a known value of the third number and 7 is not, so c1747 turns to
    // FAIL, while 0x02 makes c1839 read MODBUS.
    dlg.SetControlInfo({430, 302, 7, 0x02, ""});
    // Hiding and showing lets the dialog go through its opening again with the new information.
    // The widgets stay the same, so the group pointer taken above remains good.
    dlg.hide();
    dlg.show();
    QCOMPARE(Child<QLabel>(*info, "c1747")->text(), QString("FAIL"));
    QCOMPARE(Child<QLabel>(*info, "c1839")->text(), QString("MODBUS"));
}

void ActualValueDlgTest::updateInIdleShowsTheControlsRecord()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    SimRig rig;
    CActualValueDlg dlg(rig.actual, RunDirectly);
    dlg.show();
    Child<QPushButton>(dlg, "c1715")->click();
    QVERIFY(prompts.Shown().empty());
    QVERIFY(dlg.Record().IsReceived());
    // The simulated control's word n is 3n; word 65 is +5 V x 0.01.
    QCOMPARE(StatusText(dlg, 1803), QString("1.95"));
    // 2.10 is 210 x 0.01, and 210 is 3 x 70, the simulator's value for word 70.
    QCOMPARE(StatusText(dlg, 1808), QString("2.10"));
    dlg.Sheet().setCurrentIndex(0);
    // An unscaled 3 is the simulator's value for word 1.
    QCOMPARE(Child<QLabel>(*dlg.Sheet().widget(0), "c1704")->text(), QString("3"));
    QVERIFY(dlg.ControlPanel().Switch(1798)->IsOn());

    // A failed reload says so and keeps the record shown.
    sim::SimFaults silent;
    // The simulator stops answering, so the next reload can end only by its timeout. That timeout
    // is cut to 200 ms below to keep the wait short.
    silent.silent = true;
    rig.sim.SetFaults(silent);
    rig.link.SetBlockTimeout(200ms);
    Child<QPushButton>(dlg, "c1715")->click();
    QCOMPARE(prompts.LastText(), std::string("Error to receive Actual Value and Control."));
    // Still the value of the first reload, not blank or zero.
    QCOMPARE(StatusText(dlg, 1803), QString("1.95"));
}

void ActualValueDlgTest::autoReloadWithFileLogWritesNumberedFiles()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    TempFolder folder;
    SimRig rig;
    CActualValueDlg dlg(rig.actual, RunDirectly);
    dlg.SetWorkFolder(folder.Path() / "WORK");
    // The interval item left at "3 Sec" now means 3 x 200 ms = 600 ms. That leaves time to uncheck
    // the box after the third record and before a fourth poll, on which the exact file size below
    // depends.
    dlg.SetIntervalUnit(200ms);
    dlg.show();
    auto* autoReload = Child<QCheckBox>(dlg, "c1749");
    auto* fileLog = Child<QCheckBox>(dlg, "c1841");
    // The second run shows that a new worker takes the next file number instead of writing to the
    // first file again.
    for (int run = 1; run <= 2; ++run) {
        autoReload->click();
        QCOMPARE(dlg.State(), AutoReloadState::Armed);
        QVERIFY(!fileLog->isHidden());
        // Clicked anew in every run, because stopping auto reload also clears and hides File Log.
        fileLog->click();
        // Created before UPDATE starts the worker, so that the first record can't be missed.
        QSignalSpy shown(&dlg, &CActualValueDlg::autoReloadRecordShown);
        Child<QPushButton>(dlg, "c1715")->click();
        QCOMPARE(dlg.State(), AutoReloadState::Running);
        QVERIFY(!fileLog->isEnabled());
        // One wait may see just one record, so the loop goes on until three have been counted. It
        // gives up when 3 seconds pass without a new one.
        while (shown.count() < 3)
            QVERIFY(shown.wait(3000));
        autoReload->click();
        // Checked with no wait in between: unchecking has to stop the worker before the click
        // returns.
        QCOMPARE(dlg.State(), AutoReloadState::Idle);
        QVERIFY(fileLog->isHidden());
        QVERIFY(!fileLog->isChecked());

        const fs::path file = folder.Path() / "WORK" / metering::LogFileName(run);
        QCOMPARE(dlg.LastLogFiles(), std::vector<fs::path>{file});
        const auto bytes = ReadAll(file);
        // A record takes 408 bytes, a 38-byte label and a 370-byte block, so three polls make 1224
        // bytes.
        QCOMPARE(bytes.size(), std::size_t(3 * 408));
        QCOMPARE(std::string(bytes.begin(), bytes.begin() + 17), std::string("Data:00001 Time: "));
        // Index 407 is the last byte of the first record.
        QCOMPARE(int(bytes[407]), 0xFF);
        // The third record starts at byte 2 x 408 = 816.
        const auto last = metering::ActualValueLogRecord::FromBytes(std::span(bytes).subspan(2 * 408));
        // What the dialog still shows is what was logged last, so display and file did not drift
        // apart.
        QVERIFY(last.Block() == dlg.Record());
    }
    QVERIFY(prompts.Shown().empty());
}

void ActualValueDlgTest::pollErrorEndsWithTheMessageOnTheGuiThread()
{
    // Declared before the dialogs and therefore destroyed after them, so a prompt raised while a
    // dialog closes still has a service to go to.
    GuiThreadPrompts prompts;
    platform::ScopedPrompts scoped(prompts.inner);
    for (const auto& [result, text] : {std::pair{LinkResult::Timeout, "Error to reload Actual Value and Control."},
                                       std::pair{LinkResult::NothingToReceive, "Nothing to receive."}}) {
        FakeActualValueLink link;
        // The first poll succeeds and the second fails, which leaves one good record for the
        // dialog to keep.
        link.failAt = 2;
        link.failResult = result;
        CActualValueDlg dlg(link, RunDirectly);
        dlg.SetIntervalUnit(5ms);
        dlg.show();
        QSignalSpy ended(&dlg, &CActualValueDlg::autoReloadEnded);
        Child<QCheckBox>(dlg, "c1749")->click();
        Child<QPushButton>(dlg, "c1715")->click();
        // By the time this signal arrives the message has been shown, so the prompt checks below
        // need no wait of their own.
        QVERIFY(ended.wait(3000));
        QCOMPARE(prompts.inner.LastText(), std::string(text));
        QCOMPARE(prompts.inner.Shown().back().icon, platform::PromptIcon::Warning);
        QVERIFY(!prompts.offGuiThread);
        // Ended differs from Idle: the worker finished by itself and is kept until the box is
        // unchecked.
        QCOMPARE(dlg.State(), AutoReloadState::Ended);
        QCOMPARE(dlg.Record().UnsignedWord(0), 1); // the last good record stays
        // UPDATE only redraws while the ended worker is kept.
        Child<QPushButton>(dlg, "c1715")->click();
        // Two intervals of 3 x 5 ms. A worker started by that UPDATE would have polled by now and
        // raised the count above 2.
        QTest::qWait(30);
        QCOMPARE(link.Refreshes(), 2);
        // Unchecking and checking again starts a new worker.
        Child<QCheckBox>(dlg, "c1749")->click();
        QCOMPARE(dlg.State(), AutoReloadState::Idle);
        Child<QCheckBox>(dlg, "c1749")->click();
        Child<QPushButton>(dlg, "c1715")->click();
        // The spy waits for a further signal and does not count the one already received.
        QVERIFY(ended.wait(3000));
        // The new worker adds a single refresh, number 3, because its first poll fails as well.
        QCOMPARE(link.Refreshes(), 3);
        prompts.inner.Clear();
    }
}

void ActualValueDlgTest::logFileNotCreatedSaysWhyOnASecondLine()
{
    GuiThreadPrompts prompts;
    platform::ScopedPrompts scoped(prompts.inner);
    TempFolder folder;
    // The temporary stream closes at the end of this statement, leaving a regular file named WORK.
    // A folder of that name can't be created there, whatever rights the user running the test has.
    std::ofstream(folder.Path() / "WORK") << "a file where the work folder should be";
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    dlg.SetWorkFolder(folder.Path() / "WORK");
    dlg.SetIntervalUnit(5ms);
    dlg.show();
    QSignalSpy ended(&dlg, &CActualValueDlg::autoReloadEnded);
    Child<QCheckBox>(dlg, "c1749")->click();
    Child<QCheckBox>(dlg, "c1841")->click();
    Child<QPushButton>(dlg, "c1715")->click();
    QVERIFY(ended.wait(3000));
    // The first line is the fixed message and the second the system's reason. The wording of the
    // reason varies between systems, so the test looks just for the name of the path in it.
    const QString text = QString::fromStdString(prompts.inner.LastText());
    QVERIFY2(text.startsWith("Log File not created.\n"), qPrintable(text));
    QVERIFY2(text.contains("WORK"), qPrintable(text));
    QCOMPARE(prompts.inner.Shown().back().icon, platform::PromptIcon::Warning);
    // The log file comes before the first poll, so a worker that can't create it never touches the
    // link.
    QCOMPARE(link.Refreshes(), 0);
}

void ActualValueDlgTest::uncheckingDuringTheSleepEndsWithoutAnotherPoll()
{
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    // a second of the interval items lasts an hour: an uncheck that did not wake the worker's
    // sleep would not return within the test's time
    dlg.SetIntervalUnit(std::chrono::hours(1));
    dlg.show();
    // Index 7 is the last of the eight items and stands for 10 units, hence the 10 hours below.
    Child<QComboBox>(dlg, "c1748")->setCurrentIndex(7);
    QCOMPARE(dlg.Interval(), platform::Millis(std::chrono::hours(10)));
    QSignalSpy shown(&dlg, &CActualValueDlg::autoReloadRecordShown);
    Child<QCheckBox>(dlg, "c1749")->click();
    Child<QPushButton>(dlg, "c1715")->click();
    // After the first record the worker goes into its sleep, the state this test is about.
    QVERIFY(shown.wait(3000));
    Child<QCheckBox>(dlg, "c1749")->click();
    QCOMPARE(dlg.State(), AutoReloadState::Idle);
    // Runs the event loop for a moment, so that a stray poll would have time to show in the count.
    QTest::qWait(20);
    QCOMPARE(link.Refreshes(), 1);
}

void ActualValueDlgTest::protectionCommandAgainstTheSimulatedControl()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    SimRig rig;
    // Uses the same clock as the link's pauses, so the pause between command and reload can be
    // measured without waiting for it.
    TimedLink timed(rig.actual, rig.pauses);
    CActualValueDlg dlg(timed, RunDirectly);
    dlg.show();
    Child<QPushButton>(dlg, "c1715")->click();
    metering::CSwitchWidget* protection = dlg.ControlPanel().Switch(1798);
    QVERIFY(protection->IsOn());
    // Drops the time of the UPDATE above, so that index 0 is the reload that follows the command.
    timed.refreshStarts.clear();
    // The scripted service answers the question with OK, so this one click asks, sends and
    // reloads.
    QTest::mouseClick(protection, Qt::LeftButton);
    QCOMPARE(prompts.LastText(), std::string("Send a command what change PROTECTION ENALBED?"));
    const auto commands = rig.sim.WithModel([](sim::ControlModel& m) { return m.Commands(); });
    QCOMPARE(commands.size(), std::size_t(1));
    // 0x53 is the code that clears bit 0x2000 of word 122; 0x52 is the one that sets it.
    QCOMPARE(int(commands[0].code), 0x53);
    QCOMPARE(int(commands[0].count), 0);
    const auto requests = rig.sim.WithModel([](sim::ControlModel& m) { return m.Requests(); });
    // Request 9 fetches the actual-value record. As the last request it shows that the reload came
    // after the command.
    QCOMPARE(int(requests.back()), 9);
    QCOMPARE(timed.refreshStarts.size(), std::size_t(1));
    // An exact comparison is possible because the fake clock moves by the pauses and not by real
    // time.
    QCOMPARE(timed.refreshStarts[0] - timed.commandEnds[0], platform::SteadyTime::duration(1000ms));
    // The reload shows the control's new state.
    QVERIFY(!protection->IsOn());
    QVERIFY(!dlg.Record().Bit(122, 0x2000));
}

void ActualValueDlgTest::commandStopsAutoReloadFirst()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    platform::FakeClock clock;
    FakeActualValueLink link(clock);
    CActualValueDlg dlg(link, RunDirectly);
    // Polls come about every 3 x 2 ms, so the worker is busy with the link when the command is
    // clicked.
    dlg.SetIntervalUnit(2ms);
    dlg.show();
    QSignalSpy shown(&dlg, &CActualValueDlg::autoReloadRecordShown);
    Child<QCheckBox>(dlg, "c1749")->click();
    Child<QPushButton>(dlg, "c1715")->click();
    QVERIFY(shown.wait(3000));
    // The dialog has to stop the worker before it sends. Otherwise a poll and the command could be
    // inside the link together, which the overlap check below would report.
    QTest::mouseClick(dlg.ControlPanel().Switch(1799), Qt::LeftButton);
    QCOMPARE(dlg.State(), AutoReloadState::Idle);
    QVERIFY(!Child<QCheckBox>(dlg, "c1749")->isChecked());
    QCOMPARE(link.Commands(), std::vector<std::uint8_t>{0x54});
    QVERIFY(dlg.ControlPanel().Switch(1799)->IsOn());
    QVERIFY(!link.overlapped);
    // Late records of the stopped worker are not shown over the reload.
    const int refreshes = link.Refreshes();
    // Keeps the event loop running, so that records the worker had queued before it stopped would
    // be delivered now.
    QTest::qWait(20);
    QCOMPARE(link.Refreshes(), refreshes);
    // The fake link puts the number of the refresh into word 0. Equality with the total means the
    // reload after the command is on show and no older record replaced it.
    QCOMPARE(int(dlg.Record().UnsignedWord(0)), refreshes);
}

void ActualValueDlgTest::lockedRecordRefusesCommandsWhateverTheSwitchShows()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    FakeActualValueLink link;
    link.record = Locked();
    CActualValueDlg dlg(link, RunDirectly);
    dlg.show();
    Child<QPushButton>(dlg, "c1715")->click();
    metering::CMeterNDemandPage5& panel = dlg.ControlPanel();
    QVERIFY(panel.Switch(metering::kLockSwitchId)->IsOn());
    // The right click turns the switch off on screen without changing the record. The refusals
    // below therefore show that the dialog goes by the record and not by the switch.
    QTest::mouseClick(panel.Switch(metering::kLockSwitchId), Qt::RightButton);
    QVERIFY(!panel.Switch(metering::kLockSwitchId)->IsOn());
    // Every command switch of the panel is tried with the left button; the lock switch is left
    // out.
    for (int id : {1798, 1799, 1800, 1801, 1804, 1805, 1806, 1807, 1808, 1809}) {
        QTest::mouseClick(panel.Switch(id), Qt::LeftButton);
        QCOMPARE(prompts.LastText(), std::string("Control Lock Enabled."));
        QCOMPARE(prompts.Shown().back().icon, platform::PromptIcon::Error);
    }
    // The battery check is a push button and not a switch, and has to obey the same lock.
    QTest::mouseClick(Child<QPushButton>(panel, "c1819"), Qt::LeftButton);
    QCOMPARE(prompts.LastText(), std::string("Control Lock Enabled."));
    QVERIFY(link.Commands().empty());
}

void ActualValueDlgTest::batteryCheckReloadsTwiceFiveSecondsApart()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    platform::FakeClock clock;
    FakeActualValueLink link(clock);
    CActualValueDlg dlg(link, RunDirectly);
    dlg.show();
    Child<QPushButton>(dlg, "c1715")->click();
    QTest::mouseClick(Child<QPushButton>(dlg.ControlPanel(), "c1819"), Qt::LeftButton);
    QCOMPARE(prompts.LastText(), std::string("Send a command for BAT. CHECK?"));
    QCOMPARE(link.Commands(), std::vector<std::uint8_t>{0x65});
    // The first refresh belongs to UPDATE and the other two to the battery check.
    QCOMPARE(link.refreshTimes.size(), std::size_t(3));
    QCOMPARE(link.refreshTimes[1] - link.commandTimes[0], std::chrono::steady_clock::duration(1000ms));
    // With the command ending at time t, the reloads start at t + 1000 ms and t + 6000 ms on the
    // fake clock, while the test itself waits for neither.
    QCOMPARE(link.refreshTimes[2] - link.refreshTimes[1], std::chrono::steady_clock::duration(5000ms));
}

void ActualValueDlgTest::closingStopsAutoReload()
{
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    dlg.SetIntervalUnit(2ms);
    // Both rounds use the same dialog, so the second also shows that auto reload can start again
    // after a close.
    for (const bool viaEscape : {false, true}) {
        dlg.show();
        QSignalSpy shown(&dlg, &CActualValueDlg::autoReloadRecordShown);
        Child<QCheckBox>(dlg, "c1749")->click();
        Child<QPushButton>(dlg, "c1715")->click();
        QVERIFY(shown.wait(3000));
        // reject() is what QDialog calls for the Escape key; the other round uses the dialog's own
        // button.
        if (viaEscape)
            dlg.reject();
        else
            Child<QPushButton>(dlg, "c1")->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.State(), AutoReloadState::Idle);
        // Taken after the close. The 20 ms that follow cover about three intervals of 6 ms, enough
        // for a surviving worker to raise the count.
        const int refreshes = link.Refreshes();
        QTest::qWait(20);
        QCOMPARE(link.Refreshes(), refreshes);
    }
}

void ActualValueDlgTest::enterAnywhereSendsNothing()
{
    platform::ScriptedPromptService prompts; // a question would be answered OK
    platform::ScopedPrompts scoped(prompts);
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    dlg.show();
    Child<QPushButton>(dlg, "c1715")->click();
    const int refreshes = link.Refreshes();
    // In a QDialog push buttons are autoDefault unless told otherwise, and Enter would then press
    // one of them. A button added later has to switch this off too.
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
    QList<QWidget*> targets{&dlg};
    // Widgets that can't take the focus are skipped, as Enter would not reach them from the
    // keyboard.
    for (QWidget* w : dlg.findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            targets << w;
    for (QWidget* target : targets) {
        // A key press may have closed the dialog, so it is opened again before the next widget is
        // tried.
        if (!dlg.isVisible())
            dlg.show();
        target->setFocus(Qt::TabFocusReason);
        // Return is the main key and Enter the one on the number pad; Qt reports them as different
        // keys.
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        QVERIFY2(prompts.Shown().empty(), qPrintable(target->objectName() + " " + target->metaObject()->className() +
                                                     ": " + QString::fromStdString(prompts.LastText())));
    }
    QVERIFY(link.Commands().empty());
    QCOMPARE(link.Refreshes(), refreshes);
}

void ActualValueDlgTest::commandQuestionsDefaultToCancel()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    dlg.show();
    Child<QPushButton>(dlg, "c1715")->click();
    // Answers are queued before the click, because the question is asked and answered within it.
    // Without a queued answer the service would say OK and the command would go out.
    prompts.QueueAnswer(platform::PromptAnswer::Cancel);
    QTest::mouseClick(dlg.ControlPanel().Switch(1799), Qt::LeftButton);
    prompts.QueueAnswer(platform::PromptAnswer::Cancel);
    QPushButton* fiReset = nullptr;
    // Found by its caption.
    for (QPushButton* button : dlg.ControlPanel().findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("FI RESET"))
            fiReset = button;
    QVERIFY(fiReset);
    fiReset->click();
    const auto shown = prompts.Shown();
    // One question per command, with nothing asked or reported after Cancel.
    QCOMPARE(shown.size(), std::size_t(2));
    QCOMPARE(shown[1].text, std::string("Send a command for FI RESET?"));
    for (const platform::Prompt& p : shown) {
        QCOMPARE(p.buttons, platform::PromptButtons::OkCancel);
        // Cancel has to be the preselected button, so that a hasty Enter sends nothing.
        QVERIFY2(p.negativeDefault, p.text.c_str());
    }
    QVERIFY(link.Commands().empty());
}

void ActualValueDlgTest::fitsAnEightHundredBySixHundredScreen()
{
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    // The size is final only after the window is exposed and its layout has settled, so both waits
    // come before the measurements.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(testsupport::WaitUntilSettled(dlg));
    testsupport::VerifyUsableOnSmallScreen(dlg);
    QVERIFY(dlg.width() <= 800 && dlg.height() <= 600);
}

// However small the user makes the dialog, the longest protocol lists show whole: the pages
// beside them scroll instead.
void ActualValueDlgTest::longestProtocolListsShowWholeAtTheSmallestSize()
{
    FakeActualValueLink link;
    CActualValueDlg dlg(link, RunDirectly);
    // 0x13 is 0x10 + 0x02 + 0x01, all three protocols, which gives both labels their longest text.
    dlg.SetControlInfo({460, 32, 0x13, 0x13, ""});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(testsupport::WaitUntilSettled(dlg));
    auto* info = Child<QGroupBox>(dlg, "systemInformation");
    for (const char* id : {"c1839", "c1747"})
        QCOMPARE(Child<QLabel>(*info, id)->text(), QString("DNP 3.0 & MODBUS & IEC60870-104"));
    dlg.resize(dlg.minimumSize());
    // the window manager answers a resize in its own time
    QTRY_COMPARE_WITH_TIMEOUT(dlg.size(), dlg.minimumSize(), 20000);
    QVERIFY(testsupport::WaitUntilSettled(dlg));
    testsupport::VerifyTextsShowWhole(dlg);
}

// Provides main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ActualValueDlgTest)
#include "ActualValueDlgTest.moc"

// The six pages as widgets: texts from a record, "-" without one, lamps and switches, and the
// Control Panel's command sequence against recording actions.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "core/PromptService.h"
#include "shared/metering/widgets/CLedWidgets.h"
#include "shared/metering/widgets/CMeterPages.h"
#include "testing/ScriptedPromptService.h"

using namespace metering;
using platform::PromptAnswer;
using platform::PromptIcon;

namespace {

// Records what the page asks of its host; a reload loads `next` into the page.
class RecordingActions final : public ControlPanelActions {
public:
    // Keeps a reference to the page, so the page must outlive this object. The tests declare the
    // page first for that reason.
    explicit RecordingActions(CMeterNDemandPage5& page) : m_page(page) {}
    void StopAutoReload() override { log.push_back("stop"); }
    // The entry is written before the result is returned, so a send that fails is in the log too.
    // The code is logged in lower-case hex, 0x5B as "send 5b".
    bool SendCommand(ControlCommandCode code) override
    {
        log.push_back("send " + QString::number(ToByte(code), 16).toStdString());
        return sendSucceeds;
    }
    // The extra wait is only logged, as "reload +4000" for four seconds, so the tests do not
    // really wait.
    void ReloadActualValues(std::chrono::milliseconds extraWait) override
    {
        log.push_back("reload +" + std::to_string(extraWait.count()));
        // The record is copied into a member before its address goes to the page, so the address
        // stays valid after this call and a test may change `next` without altering what is shown.
        current = next;
        m_page.SetRecord(&current);
    }
    // One list for all three calls, so a test can compare their order as well as their content.
    std::vector<std::string> log;
    // Set to false to play a command that did not get through.
    bool sendSucceeds = true;
    ActualValueBlock current;
    // A test that does not set this gets an empty block on reload, with every switch bit clear.
    ActualValueBlock next;

private:
    CMeterNDemandPage5& m_page;
};

// A received record in which only the two words that drive the switches and the lock are set. The
// other words stay zero, so the lamps that read words 118 and 132 are dark.
ActualValueBlock PanelRecord(std::uint16_t w122, std::uint16_t w123)
{
    ActualValueBlock block;
    block.SetWord(122, w122);
    block.SetWord(123, w123);
    block.MarkReceived();
    return block;
}

void RightClick(QWidget* w) { QTest::mouseClick(w, Qt::RightButton); }

} // namespace

// QtTest runs each private slot as a test of its own. Each slot builds its own page, so switch
// states and prompts do not carry over from one to the next.
class MeterPagesWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void tablePagesShowTheRecordAndDashesWithout();
    void hiddenPageShowsTheNewRecordWhenShown();
    void lampsAndSwitchesFollowTheRecord();
    void withoutActionsOnlyInversionsWork();
    void functionSwitchSendsTheCodeOfItsInvertedState();
    void cancelKeepsTheInvertedSwitchAndSendsNothing();
    void lockFromTheRecordRefusesEveryOtherCommand();
    void controlLockedSkipsTheLockTest();
    void closeWhileClosedReloadsWithoutSending();
    void batteryCheckReloadsTwice();
    void failedSendSaysSoAndDoesNotReload();
};

void MeterPagesWidgetTest::tablePagesShowTheRecordAndDashesWithout()
{
    ActualValueBlock block;
    block.SetWord(0, 412);
    // The cast stores the two's complement of -1205; the page has to read it as signed to show
    // -120.5.
    block.SetWord(6, static_cast<std::uint16_t>(-1205));
    block.SetWord(17, 1327);
    block.SetWord(175, 0x2405);
    block.SetWord(176, 0x0109);
    block.SetWord(177, 0x3000);
    CMeterNDemandPage1 current;
    CMeterNDemandPage2 voltage;
    CMeterNDemandPage4 power;
    // The pages are of three types, so the list holds pointers to their common base.
    for (CMeterPage* page : std::initializer_list<CMeterPage*>{&current, &voltage, &power}) {
        page->SetRecord(&block);
        // The pages are not shown in this test, and setting a record on a hidden page does not
        // change its labels, so the refresh is asked for explicitly.
        page->Refresh();
    }
    // Widgets are found by their object name, the letter c followed by the control id.
    QCOMPARE(current.findChild<QLabel*>("c1703")->text(), QString("412"));
    QCOMPARE(current.findChild<QLabel*>("c1709")->text(), QString("-120.5"));
    QCOMPARE(voltage.findChild<QLabel*>("c1739")->text(), QString("13.27"));
    QCOMPARE(power.findChild<QGroupBox*>("c1831")->title(), QString("Energy (Start Time : 24/05/01 09:30:00)"));

    // The second pass takes the record away from pages that already show values, so the dashes
    // must replace the old texts.
    for (CMeterPage* page : std::initializer_list<CMeterPage*>{&current, &voltage, &power}) {
        page->SetRecord(nullptr);
        page->Refresh();
    }
    for (CMeterTablePage* page : std::initializer_list<CMeterTablePage*>{&current, &voltage, &power})
        for (const MeterField& f : PageFields(page->PageId()))
            QCOMPARE(page->ValueLabel(f.controlId)->text(), QString("-"));
    QCOMPARE(power.findChild<QGroupBox*>("c1831")->title(), QString("Energy (Start Time : -)"));
}

void MeterPagesWidgetTest::hiddenPageShowsTheNewRecordWhenShown()
{
    ActualValueBlock block;
    block.SetWord(90, 77);
    CMeterNDemandPage6 demand;
    demand.SetRecord(&block);
    // The page is still hidden, so the label has not taken up the record yet.
    QCOMPARE(demand.ValueLabel(1708)->text(), QString("-"));
    // Showing the page is enough to bring it up to date; no Refresh is called here.
    demand.show();
    QCOMPARE(demand.ValueLabel(1708)->text(), QString("77"));
}

void MeterPagesWidgetTest::lampsAndSwitchesFollowTheRecord()
{
    CMeterNDemandPage5 page;
    // The run lamp is lit before any record has arrived.
    QVERIFY(page.Lamp(kControlRunLampId)->IsOn());
    // Bit 0x2000 is protection (1798), 0x0020 is the closed state (1808 on, 1809 off) and 0x0080
    // is lamp 1766. In word 123, 0x0040 is switch 1807.
    ActualValueBlock block = PanelRecord(0x2020 | 0x0080, 0x0040);
    block.SetWord(118, 0x0400);
    block.SetWord(132, 0x0080);
    page.ShowRecord(&block);
    QVERIFY(page.Switch(1798)->IsOn());  // protection
    QVERIFY(page.Switch(1808)->IsOn());  // closed
    QVERIFY(!page.Switch(1809)->IsOn()); // so OPEN is off
    QVERIFY(page.Switch(1807)->IsOn());  // hot line tag
    // A switch and, further down, a lamp whose bits are clear, to show that the record does not
    // simply turn everything on.
    QVERIFY(!page.Switch(1799)->IsOn());
    QVERIFY(page.Lamp(1766)->IsOn()); // CYCLE
    QVERIFY(page.Lamp(1775)->IsOn()); // SEF fault
    QVERIFY(page.Lamp(1817)->IsOn()); // OUTPUT 8
    QVERIFY(!page.Lamp(1810)->IsOn());
    QVERIFY(page.Lamp(kControlRunLampId)->IsOn());
    // No record leaves everything as it is.
    page.ShowRecord(nullptr);
    QVERIFY(page.Switch(1798)->IsOn());
}

void MeterPagesWidgetTest::withoutActionsOnlyInversionsWork()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    // No actions are set on this page, so there is no host that could send or reload.
    CMeterNDemandPage5 page;
    page.show();
    QTest::mouseClick(page.Switch(1798), Qt::LeftButton);
    QVERIFY(!page.Switch(1798)->IsOn());
    // The right click undoes what the left click did, so both invert the switch when there is no
    // host.
    RightClick(page.Switch(1798));
    QVERIFY(page.Switch(1798)->IsOn());
    QTest::mouseDClick(page.Switch(1799), Qt::LeftButton);
    QVERIFY(page.Switch(1799)->IsOn());
    QTest::mouseClick(page.Switch(1803), Qt::LeftButton); // REMOTE inverts on its click
    QVERIFY(page.Switch(1803)->IsOn());
    QTest::mouseClick(page.findChild<QPushButton*>("c1819"), Qt::LeftButton);
    // A click that cannot lead to a command must not ask for confirmation either, neither on the
    // switches nor on the button.
    QVERIFY(prompts.Shown().empty());
}

void MeterPagesWidgetTest::functionSwitchSendsTheCodeOfItsInvertedState()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    CMeterNDemandPage5 page;
    RecordingActions actions(page);
    page.SetActions(&actions);
    const ActualValueBlock shown = PanelRecord(0x2000, 0);
    page.SetRecord(&shown);
    page.show();
    QVERIFY(page.Switch(1798)->IsOn());
    // The reload runs inside the click, so the record it delivers has to be ready beforehand.
    actions.next = PanelRecord(0, 0);
    QTest::mouseClick(page.Switch(1798), Qt::LeftButton);
    // Protection was on, the click inverts it to off, and the code sent is the one for off, 0x53.
    // Automatic reloading stops first, and the record is read again after the command.
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "send 53", "reload +0"}));
    QCOMPARE(prompts.Shown().size(), std::size_t(1));
    QCOMPARE(prompts.Shown()[0].text, std::string("Send a command what change PROTECTION ENALBED?"));
    QCOMPARE(prompts.Shown()[0].buttons, platform::PromptButtons::OkCancel);
    // This state comes from the reloaded record, whose protection bit is clear.
    QVERIFY(!page.Switch(1798)->IsOn());

    actions.log.clear();
    // The other direction: switch 1799 goes from off to on and sends its even code, 0x54.
    actions.next = PanelRecord(0x4000, 0);
    QTest::mouseClick(page.Switch(1799), Qt::LeftButton); // ground off -> on
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "send 54", "reload +0"}));
    QVERIFY(page.Switch(1799)->IsOn());
}

void MeterPagesWidgetTest::cancelKeepsTheInvertedSwitchAndSendsNothing()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    prompts.QueueAnswer(PromptAnswer::Cancel);
    CMeterNDemandPage5 page;
    RecordingActions actions(page);
    page.SetActions(&actions);
    const ActualValueBlock shown = PanelRecord(0, 0x0001);
    page.SetRecord(&shown);
    page.show();
    QTest::mouseClick(page.Switch(1801), Qt::LeftButton);
    // Automatic reloading was stopped before the question, so it is in the log even though the
    // operator cancelled.
    QCOMPARE(actions.log, (std::vector<std::string>{"stop"}));
    // The record still has bit 0x0001 of word 123 set. The switch shows the inverted state until
    // the page is drawn from the record again.
    QVERIFY(!page.Switch(1801)->IsOn());
    // Refresh goes back to the record and so undoes the inversion.
    page.Refresh();
    QVERIFY(page.Switch(1801)->IsOn());
}

void MeterPagesWidgetTest::lockFromTheRecordRefusesEveryOtherCommand()
{
    CMeterNDemandPage5 page;
    RecordingActions actions(page);
    page.SetActions(&actions);
    // Closed and locked: bit 0x0020 of word 122 and bit 0x0002 of word 123.
    const ActualValueBlock locked = PanelRecord(0x0020, 0x0002);
    page.SetRecord(&locked);
    page.show();
    // The operator inverts the shown CONTROL LOCKED switch; the record still says locked.
    RightClick(page.Switch(kLockSwitchId));
    // The widget now looks unlocked, so the refusals below prove that the lock is taken from the
    // record and not from the switch on screen.
    QVERIFY(!page.Switch(kLockSwitchId)->IsOn());

    std::vector<QWidget*> targets;
    // The lock switch is left out because it must work while locked, the remote switch because it
    // has no command to refuse.
    for (const SwitchDef& def : Switches())
        if (def.role != SwitchRole::Lock && def.role != SwitchRole::Remote)
            targets.push_back(page.Switch(def.controlId));
    targets.push_back(page.findChild<QPushButton*>("c1818"));
    targets.push_back(page.findChild<QPushButton*>("c1819"));
    for (QWidget* target : targets) {
        // A new prompt service for each target, so exactly one message is expected every time.
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        // Null for the two push buttons, which have no on state to compare.
        auto* sw = qobject_cast<CSwitchWidget*>(target);
        const bool before = sw ? sw->IsOn() : false;
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(prompts.Shown().size(), std::size_t(1));
        QCOMPARE(prompts.Shown()[0].text, std::string("Control Lock Enabled."));
        QCOMPARE(prompts.Shown()[0].icon, PromptIcon::Error);
        if (sw)
            QCOMPARE(sw->IsOn(), !before); // stays inverted until the next record
    }
    // Each click may stop automatic reloading, but nothing is sent and nothing is reloaded.
    for (const std::string& entry : actions.log)
        QCOMPARE(entry, std::string("stop"));
}

void MeterPagesWidgetTest::controlLockedSkipsTheLockTest()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    CMeterNDemandPage5 page;
    RecordingActions actions(page);
    page.SetActions(&actions);
    const ActualValueBlock locked = PanelRecord(0, 0x0002);
    page.SetRecord(&locked);
    page.show();
    // The lock switch must pass while the record says locked, or a locked panel could not be
    // unlocked from here. The click turns it from on to off, hence code 0x5B.
    QTest::mouseClick(page.Switch(kLockSwitchId), Qt::LeftButton);
    QCOMPARE(prompts.LastText(), std::string("Send a command what change CONTROL LOCK?"));
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "send 5b", "reload +0"}));
}

void MeterPagesWidgetTest::closeWhileClosedReloadsWithoutSending()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    CMeterNDemandPage5 page;
    RecordingActions actions(page);
    page.SetActions(&actions);
    const ActualValueBlock closed = PanelRecord(0x0020, 0);
    page.SetRecord(&closed);
    // The reload delivers the same closed state again.
    actions.next = closed;
    page.show();
    QTest::mouseClick(page.Switch(kCloseSwitchId), Qt::LeftButton);
    QCOMPARE(prompts.LastText(), std::string("Send a command for CLOSE?"));
    // The operator is asked and the record is reloaded, but as OPEN is not shown there is no code
    // to send.
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "reload +0"}));
    // The click had inverted CLOSE; the reloaded record puts it back on.
    QVERIFY(page.Switch(kCloseSwitchId)->IsOn());

    actions.log.clear();
    actions.next = PanelRecord(0, 0);
    QTest::mouseClick(page.Switch(kOpenSwitchId), Qt::LeftButton);
    // From the closed state OPEN is allowed and sends 0x51.
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "send 51", "reload +0"}));
    // Both switches follow the one bit that the new record has clear.
    QVERIFY(page.Switch(kOpenSwitchId)->IsOn());
    QVERIFY(!page.Switch(kCloseSwitchId)->IsOn());
}

void MeterPagesWidgetTest::batteryCheckReloadsTwice()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    CMeterNDemandPage5 page;
    RecordingActions actions(page);
    page.SetActions(&actions);
    const ActualValueBlock shown = PanelRecord(0x0020, 0);
    page.SetRecord(&shown);
    page.show();
    QTest::mouseClick(page.findChild<QPushButton*>("c1819"), Qt::LeftButton);
    QCOMPARE(prompts.LastText(), std::string("Send a command for BAT. CHECK?"));
    // The battery check reads the record at once and again with 4000 ms of extra wait. It is one
    // command with two reloads, not two commands.
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "send 65", "reload +0", "reload +4000"}));
    actions.log.clear();
    QTest::mouseClick(page.findChild<QPushButton*>("c1818"), Qt::LeftButton);
    QCOMPARE(prompts.LastText(), std::string("Send a command for FI RESET?"));
    // The other button sends its own code and reloads once, so the second reload belongs to the
    // battery check alone.
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "send 64", "reload +0"}));
}

void MeterPagesWidgetTest::failedSendSaysSoAndDoesNotReload()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    CMeterNDemandPage5 page;
    RecordingActions actions(page);
    // Set before the click, since the send happens inside it.
    actions.sendSucceeds = false;
    page.SetActions(&actions);
    const ActualValueBlock shown = PanelRecord(0, 0);
    page.SetRecord(&shown);
    page.show();
    QTest::mouseClick(page.Switch(1805), Qt::LeftButton);
    // Switch 1805 was off and is inverted to on, code 0x5E. After the failed send the sequence
    // ends without a reload.
    QCOMPARE(actions.log, (std::vector<std::string>{"stop", "send 5e"}));
    QCOMPARE(prompts.LastText(), std::string("Fail to send a command."));
    // The last prompt is the failure message, which follows the question that was accepted.
    QCOMPARE(prompts.Shown().back().icon, PromptIcon::Warning);
}

// Supplies main with the application object that widgets need. The generated moc file included
// after it is required because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_MAIN(MeterPagesWidgetTest)
#include "MeterPagesWidgetTest.moc"

// Meridot driven through its dialog: opening, stepping, the status values, its file checks,
// and a file written by Ostrel's File Log against the simulated control.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <climits>
#include <fstream>

#include "ControlSim.h"
#include "core/PromptService.h"
#include "core/TermiosSerialPort.h"
#include "meridot/CMeridotDlg.h"
#include "ostrel/link/actual/core/DeviceActualValueLink.h"
#include "ostrel/link/actual/widgets/CActualValueDlg.h"
#include "shared/metering/core/MeterFields.h"
#include "shared/metering/widgets/CLedWidgets.h"
#include "shared/metering/widgets/CMeterPages.h"
#include "support/ScreenFit.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "testing/ScriptedPromptService.h"

using namespace meridot;
namespace fs = std::filesystem;
using metering::ActualValueBlock;
using metering::ActualValueLogRecord;

namespace {

using testsupport::TempFolder;

// Drives CMeridotDlg the way a user does: the tests write logs of 408-byte records into temporary
// folders, open them through the OPEN button with the file chooser replaced, and read the labels
// back by object name. Each record's values and time follow from its index, so a label shows which
// record is on display. Messages are caught by a ScriptedPromptService, which has to be installed
// before the action that may raise one. The last test gets its log from Ostrel's own dialog,
// connected to a simulated control, and compares the texts the two programs show.
ActualValueBlock Block(int i)
{
    ActualValueBlock block;
    // Differs from record to record and appears as c1703: index 3, the fourth record, shows "103".
    block.SetWord(0, static_cast<std::uint16_t>(100 + i));
    block.SetWord(65, 498);
    block.SetWord(66, 1203);
    // Stored as the 16-bit two's complement value 64338 and shown as "-11.98", which checks that
    // the sign survives.
    block.SetWord(67, static_cast<std::uint16_t>(-1198));
    block.SetWord(70, 0);
    // Set in the records with an odd index only; the switch 1798 is on when this bit is set.
    block.SetWord(122, i % 2 ? 0x2000 : 0);
    block.MarkReceived();
    return block;
}

// Record i carries the number i + 1 and the second i % 60, so times repeat after 60 records.
// `tail` appends bytes that make no whole record, and `dataLabel` false spoils the first byte of
// every record.
void WriteRecords(const QString& path, int count, int tail = 0, bool dataLabel = true)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int i = 0; i < count; ++i) {
        auto record = ActualValueLogRecord::Make(i + 1, {2024, 5, 1, 9, 0, i % 60}, Block(i));
        if (!dataLabel)
            record.bytes[0] = 'X';
        out.write(reinterpret_cast<const char*>(record.bytes.data()), 408);
    }
    out << std::string(static_cast<std::size_t>(tail), 'z');
}

// Opens `path` through the OPEN button.
void Open(CMeridotDlg& dlg, const QString& path)
{
    // The chooser stays set after this call, so a later click on OPEN would choose the same path
    // again.
    dlg.SetFileChooser([path](QWidget*, const QString&) { return path; });
    dlg.findChild<QPushButton*>("c1001")->click();
}

QString Text(QWidget& parent, const char* name) { return parent.findChild<QLabel*>(name)->text(); }

QString Status(CMeridotDlg& dlg, int id)
{
    // Searches only inside the status group, so a label with the same name elsewhere in the dialog
    // cannot be taken by mistake.
    auto* group = dlg.findChild<QGroupBox*>(QStringLiteral("systemStatus"));
    return group->findChild<QLabel*>(QStringLiteral("c%1").arg(id))->text();
}

QPushButton* Button(CMeridotDlg& dlg, const char* name) { return dlg.findChild<QPushButton*>(name); }

// Every value text of the five text pages, by page and control id.
QStringList PageTexts(QTabWidget& sheet)
{
    // An entry reads like "0 c1703 103": tab index, control and text. The Control Panel page is no
    // CMeterTablePage, so the cast skips it.
    QStringList texts;
    for (int i = 0; i < sheet.count(); ++i)
        if (auto* page = qobject_cast<metering::CMeterTablePage*>(sheet.widget(i)))
            for (const metering::MeterField& f : metering::PageFields(page->PageId()))
                texts << QStringLiteral("%1 c%2 %3").arg(i).arg(f.controlId).arg(page->ValueLabel(f.controlId)->text());
    return texts;
}

} // namespace

class MeridotDlgTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithNoDataAndTheCaption();
    void stepsThroughATwelveRecordFile();
    void fileShorterThanARecordHasNoRecords();
    void refusalsAndCancelKeepTheFileShown();
    void filesThatAreNoLogAreRefusedWhole();
    void longPathsUpToTheSystemLimit();
    void largeFileShowsTheFirst512();
    void onlyAFileOver512RecordsIsCalledCut();
    void fitsAnEightHundredBySixHundredScreen();
    void readsWhatOstrelsFileLogWrote();
};

void MeridotDlgTest::startsWithNoDataAndTheCaption()
{
    CMeridotDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Meridot - ORVEX K&M Co., Ltd."));
    QStringList tabs;
    for (int i = 0; i < dlg.Sheet().count(); ++i)
        tabs << dlg.Sheet().tabText(i);
    // Other tests rely on this order: they take c1703 from the page at index 0 and the Control
    // Panel from index 4.
    QCOMPARE(tabs,
             (QStringList{"Current", "Voltage", "Frequency / Syncro", "Power / Energy", "Control Pannel", "Demand"}));
    // An empty path is what the chooser gives on Cancel, so the dialog must stay without data.
    dlg.SetFileChooser([](QWidget*, const QString&) { return QString(); });
    dlg.OnOpen();
    QVERIFY(!dlg.DataValid());
    QVERIFY(!Button(dlg, "c1004")->isEnabled());
    QVERIFY(!Button(dlg, "c1005")->isEnabled());
    QCOMPARE(Status(dlg, 1804), QString("-"));
    QCOMPARE(Text(*dlg.Sheet().widget(0), "c1703"), QString("-"));
    QCOMPARE(dlg.findChild<QLabel*>("c1837")->text(), QString("RECLOSER CONTROL MOLT4K"));
}

void MeridotDlgTest::stepsThroughATwelveRecordFile()
{
    TempFolder folder;
    const QString path = QString::fromStdString(folder.File("00001.bin"));
    // More records than the three steps below need, so both buttons are enabled in the middle of
    // the file.
    WriteRecords(path, 12);
    CMeridotDlg dlg;
    Open(dlg, path);
    QCOMPARE(dlg.windowTitle(), QString("Meridot - ORVEX K&M Co., Ltd.( 00001.bin)"));
    QCOMPARE(Text(dlg, "c1002"), QString("Data:00001 / 00012"));
    QCOMPARE(Text(dlg, "c1003"), QString("Time: 2024/05/01 09:00:00"));
    QVERIFY(!Button(dlg, "c1004")->isEnabled());
    QVERIFY(Button(dlg, "c1005")->isEnabled());
    // The raw words are hundredths: 1203 gives "12.03", -1198 gives "-11.98" and 498 gives "4.98".
    QCOMPARE(Status(dlg, 1804), QString("12.03"));
    QCOMPARE(Status(dlg, 1805), QString("-11.98"));
    QCOMPARE(Status(dlg, 1808), QString("0.00"));
    QCOMPARE(Status(dlg, 1803), QString("4.98"));
    // Three steps lead from index 0 to index 3, which is record 4 with second 03 and the value
    // 103.
    for (int i = 0; i < 3; ++i)
        Button(dlg, "c1005")->click();
    QCOMPARE(Text(dlg, "c1002"), QString("Data:00004 / 00012"));
    QCOMPARE(Text(dlg, "c1003"), QString("Time: 2024/05/01 09:00:03"));
    QVERIFY(Button(dlg, "c1004")->isEnabled());
    dlg.Sheet().setCurrentIndex(0);
    QCOMPARE(Text(*dlg.Sheet().widget(0), "c1703"), QString("103"));
    auto* panel = qobject_cast<metering::CMeterNDemandPage5*>(dlg.Sheet().widget(4));
    // Index 3 is odd, so Block set 0x2000 in word 122.
    QVERIFY(panel->Switch(1798)->IsOn());
    // Clicking a switch only inverts it; nothing is asked.
    platform::ScriptedPromptService prompts;
    // In place before the click, so that a question asked by it would be recorded and fail the
    // check below.
    platform::ScopedPrompts scoped(prompts);
    dlg.Sheet().setCurrentIndex(4);
    QTest::mouseClick(panel->Switch(1798), Qt::RightButton);
    QVERIFY(!panel->Switch(1798)->IsOn());
    QVERIFY(prompts.Shown().empty());

    // The button's own state ends the loop: it has to become disabled on the last record.
    while (Button(dlg, "c1005")->isEnabled())
        Button(dlg, "c1005")->click();
    QCOMPARE(Text(dlg, "c1002"), QString("Data:00012 / 00012"));
    Button(dlg, "c1004")->click();
    // CurrentIndex counts from 0: the twelfth record is 11, and one step back is 10.
    QCOMPARE(dlg.CurrentIndex(), 10);
}

// An empty file, or one shorter than a record, holds no record: it says so and is not shown.
void MeridotDlgTest::fileShorterThanARecordHasNoRecords()
{
    TempFolder folder;
    const QString good = QString::fromStdString(folder.File("00001.bin"));
    WriteRecords(good, 12);
    CMeridotDlg dlg;
    Open(dlg, good);
    const QString title = dlg.windowTitle();
    // 407 is one byte less than a record, the longest file that still holds none.
    for (const int length : {0, 1, 407}) {
        const QString path = QString::fromStdString(folder.File("short" + std::to_string(length) + ".BIN"));
        WriteRecords(path, 0, length);
        // New for each length, so Texts() holds only the message of this pass.
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        Open(dlg, path);
        QCOMPARE(prompts.Texts(), std::vector<std::string>{path.toStdString() + " holds no record."});
        QCOMPARE(prompts.Shown().back().icon, platform::PromptIcon::Warning);
        QCOMPARE(dlg.windowTitle(), title);
        QCOMPARE(dlg.RecordCount(), 12);
        QCOMPARE(Text(dlg, "c1002"), QString("Data:00001 / 00012"));
    }

    // A tail shorter than a record is ignored.
    const QString tailed = QString::fromStdString(folder.File("tail.bin"));
    // 3 * 408 + 100 = 1324 bytes: three whole records and 100 bytes left over.
    WriteRecords(tailed, 3, 100);
    Open(dlg, tailed);
    QCOMPARE(Text(dlg, "c1002"), QString("Data:00001 / 00003"));
}

void MeridotDlgTest::refusalsAndCancelKeepTheFileShown()
{
    TempFolder folder;
    const QString good = QString::fromStdString(folder.File("00001.bin"));
    WriteRecords(good, 12);
    folder.Write("notes.txt", "x");
    CMeridotDlg dlg;
    Open(dlg, good);
    // Moves off the first record, so that a refused file which reset the position would be
    // noticed.
    Button(dlg, "c1005")->click();
    const QString title = dlg.windowTitle();

    struct Case {
        QString path;
        std::string text;
        platform::PromptIcon icon;
    };
    // The third path has a name longer than NAME_MAX. An empty text means that no message may
    // appear.
    std::vector<Case> cases = {
        {QString::fromStdString(folder.File("notes.txt")), "Wrong expansion(.BIN).", platform::PromptIcon::Warning},
        {QString::fromStdString(folder.File("missing.bin")), "Error to read a document.", platform::PromptIcon::Error},
        {QString("/tmp/") + QString(NAME_MAX + 1, 'a') + ".bin", "Wrong filename.", platform::PromptIcon::Warning},
        {QString(), "", platform::PromptIcon::None}, // Cancel
    };
    // refused unread, so neither blocks nor fills the memory: a FIFO, /dev/zero, a 2 GiB file
    for (const testsupport::UnreadableFile& file : testsupport::MakeUnreadableFiles(folder, ".bin"))
        cases.push_back({QString::fromStdString(file.path), "Error to read a document.\n" + file.message,
                         platform::PromptIcon::Error});
    for (const Case& c : cases) {
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        Open(dlg, c.path);
        if (!c.text.empty()) {
            QCOMPARE(prompts.LastText(), c.text);
            QCOMPARE(prompts.Shown().back().icon, c.icon);
        } else {
            QVERIFY(prompts.Shown().empty());
        }
        QCOMPARE(dlg.windowTitle(), title);
        QCOMPARE(Text(dlg, "c1002"), QString("Data:00002 / 00012"));
        QCOMPARE(Status(dlg, 1804), QString("12.03"));
        QVERIFY(dlg.DataValid());
        // Stepping on shows that the old records are still there and not just the old labels. The
        // step back below returns to record 2, where the next case expects to start.
        Button(dlg, "c1005")->click();
        QCOMPARE(Text(dlg, "c1002"), QString("Data:00003 / 00012"));
        Button(dlg, "c1004")->click();
    }
}

// Bytes whose records are not records of a log show nothing: the file is refused whole, with the
// file and the first record at fault named, and the file shown before stays.
void MeridotDlgTest::filesThatAreNoLogAreRefusedWhole()
{
    TempFolder folder;
    const QString good = QString::fromStdString(folder.File("00001.bin"));
    WriteRecords(good, 12);
    CMeridotDlg dlg;
    Open(dlg, good);
    Button(dlg, "c1005")->click();
    const QString title = dlg.windowTitle();

    std::string noise(64 * 1024, '\0');
    // A fixed seed makes the same noise in every run, so a failure can be repeated.
    std::uint32_t state = 7;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state, because the lowest bits of such a generator repeat
        // after very few steps.
        byte = static_cast<char>(state >> 16);
    }
    const std::string label = " does not begin with \"Data:\" and a five-digit number.";
    struct Case {
        std::string name;
        std::string bytes; // empty: a log with a damaged record
        std::string reason;
    };
    // letters.bin is long and begins with the right first letter, so the whole label has to be
    // checked, not just its first byte.
    const Case cases[] = {
        {"noise.bin", noise, "record 1" + label},
        {"letters.bin", std::string(5000000, 'D'), "record 1" + label},
        {"zeros.bin", std::string(4096, '\0'), "record 1" + label},
        {"label.bin", {}, "record 1" + label},
        {"month.bin", {}, "record 5 has the date 2024/13/01, which is no day of the calendar."},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromStdString(folder.File(c.name));
        if (!c.bytes.empty()) {
            folder.Write(c.name, c.bytes);
        } else if (c.name == "label.bin") {
            WriteRecords(path, 2, 0, false);
        } else {
            WriteRecords(path, 12);
            // Opened for reading as well as writing, because opening for output alone would empty
            // the file.
            std::fstream file(path.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
            // The fifth record starts at 4 * 408 = 1632 and its month lies 22 bytes further, at
            // 1654; "05" becomes "13" there. The stream closes at the end of this block, so the
            // change is on disk before the file is opened.
            file.seekp(4 * 408 + 22);
            file.write("13", 2);
        }
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        Open(dlg, path);
        QCOMPARE(prompts.Texts(), std::vector<std::string>{"Error to read a document.\n" + path.toStdString() +
                                                           " is not an actual-value log file: " + c.reason});
        QCOMPARE(prompts.Shown().back().icon, platform::PromptIcon::Error);
        QCOMPARE(dlg.windowTitle(), title);
        QCOMPARE(dlg.RecordCount(), 12);
        // Record 2 was on display before the first case, and no refusal may change that.
        QCOMPARE(Text(dlg, "c1002"), QString("Data:00002 / 00012"));
        QCOMPARE(Text(dlg, "c1003"), QString("Time: 2024/05/01 09:00:01"));
        QCOMPARE(Status(dlg, 1804), QString("12.03"));
    }
}

void MeridotDlgTest::longPathsUpToTheSystemLimit()
{
    TempFolder folder;
    fs::path deep = folder.Path();
    // Grows the path by 41 characters at a time, so it becomes long while each folder name stays
    // well under NAME_MAX.
    while (deep.string().size() < 300)
        deep /= std::string(40, 'd');
    fs::create_directories(deep);
    const QString path = QString::fromStdString((deep / "00001.bin").string());
    QVERIFY(path.size() > 100);
    WriteRecords(path, 2);
    CMeridotDlg dlg;
    Open(dlg, path);
    QCOMPARE(dlg.RecordCount(), 2);
    QString longest;
    // Adds pieces of 201 characters while the result stays below PATH_MAX. With PATH_MAX at 4096
    // that makes 20 pieces, or 4020 characters.
    while (longest.size() + 201 < PATH_MAX)
        longest += QStringLiteral("/") + QString(200, 'p');
    // Fills up to PATH_MAX - 1, which leaves room for the terminating zero: 4020 + 1 + 74 = 4095.
    longest += QStringLiteral("/") + QString(PATH_MAX - 2 - longest.size(), 'q');
    QCOMPARE(longest.size(), PATH_MAX - 1);
    QVERIFY(IsAcceptablePath(longest));
    QVERIFY(!IsAcceptablePath(longest + "q"));
    // Short as a whole, but one name in it is longer than NAME_MAX, so the two limits are checked
    // separately.
    QVERIFY(!IsAcceptablePath(QStringLiteral("/tmp/") + QString(NAME_MAX + 1, 'n')));
}

void MeridotDlgTest::fitsAnEightHundredBySixHundredScreen()
{
    CMeridotDlg dlg;
    dlg.show();
    // The dialog gets its opening size when it is shown, so it has to be on screen and settled
    // before it is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(testsupport::WaitUntilSettled(dlg));
    testsupport::VerifyUsableOnSmallScreen(dlg);
}

void MeridotDlgTest::onlyAFileOver512RecordsIsCalledCut()
{
    struct Case {
        int records;
        const char* shown;
    };
    // 512 is the last count shown whole and must bring no message; 513 is the first that is cut.
    for (const Case& c :
         {Case{6, ""}, Case{512, ""}, Case{513, "The file holds 513 records; only the first 512 are shown."}}) {
        TempFolder folder;
        const QString path = QString::fromStdString(folder.File("log.bin"));
        WriteRecords(path, c.records);
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        CMeridotDlg dlg;
        Open(dlg, path);
        QCOMPARE(dlg.RecordCount(), std::min(c.records, 512));
        QCOMPARE(prompts.LastText(), std::string(c.shown));
    }
}

void MeridotDlgTest::largeFileShowsTheFirst512()
{
    TempFolder folder;
    const QString path = QString::fromStdString(folder.File("big.bin"));
    WriteRecords(path, 600);
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    CMeridotDlg dlg;
    Open(dlg, path);
    QCOMPARE(dlg.RecordCount(), 512);
    QCOMPARE(Text(dlg, "c1002"), QString("Data:00001 / 00512"));
    QCOMPARE(prompts.LastText(), std::string("The file holds 600 records; only the first 512 are shown."));
    // Steps through all that was loaded, to show that the last reachable record is number 512 and
    // not 600.
    while (Button(dlg, "c1005")->isEnabled())
        Button(dlg, "c1005")->click();
    QCOMPARE(dlg.CurrentIndex(), 511);
    QCOMPARE(Text(dlg, "c1002"), QString("Data:00512 / 00512"));
}

void MeridotDlgTest::readsWhatOstrelsFileLogWrote()
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    TempFolder folder;
    // The profile is dereferenced without a check, so "4.60" has to be one that FindProfile knows.
    sim::ControlSim sim(*sim::FindProfile("4.60"));
    std::string error;
    QVERIFY(sim.Start(error));
    sim.SetPacing(0);
    // The link refers to the port and the actual-value link refers to the link, so they are
    // declared in this order and destroyed in reverse.
    platform::TermiosSerialPort port;
    ostrel::CDeviceLink link(port);
    QVERIFY(link.Open(sim.DevicePath(), 115200, error));
    // Answers for the version 4.60 as the number 460: anything that needs 460 or less is allowed.
    link.SetVersionGate([](unsigned n) { return 460u >= n; });
    link.SetConnected(true);
    ostrel::CDeviceActualValueLink actual(link);

    QStringList live;
    QStringList liveStatus;
    {
        // The inner block destroys Ostrel's dialog before the link under it is closed and the
        // simulator stopped.
        ostrel::CActualValueDlg ostrelDlg(actual, ostrel::RunDirectly);
        ostrelDlg.SetWorkFolder(folder.Path() / "WORK");
        ostrelDlg.SetIntervalUnit(std::chrono::milliseconds(50));
        ostrelDlg.show();
        // Connected before the clicks, so that no record shown is missed by the count.
        QSignalSpy shown(&ostrelDlg, &ostrel::CActualValueDlg::autoReloadRecordShown);
        ostrelDlg.findChild<QCheckBox*>("c1749")->click();
        ostrelDlg.findChild<QCheckBox*>("c1841")->click();
        ostrelDlg.findChild<QPushButton*>("c1715")->click();
        // At least two records must arrive, and a gap of more than three seconds fails the test
        // instead of hanging it.
        while (shown.count() < 2)
            QVERIFY(shown.wait(3000));
        ostrelDlg.findChild<QCheckBox*>("c1749")->click();
        // Read after the second click on c1749, so that the texts belong to the last record taken
        // and can be compared with the end of the log.
        live = PageTexts(ostrelDlg.Sheet());
        auto* group = ostrelDlg.findChild<QGroupBox*>("systemStatus");
        for (const auto& f : metering::SystemStatusFields())
            liveStatus << group->findChild<QLabel*>(QStringLiteral("c%1").arg(f.controlId))->text();
        QCOMPARE(ostrelDlg.LastLogFiles().size(), std::size_t(1));
    }
    link.Close();
    sim.Stop();

    CMeridotDlg dlg;
    Open(dlg, QString::fromStdString((folder.Path() / "WORK" / "00001.bin").string()));
    QVERIFY(dlg.RecordCount() >= 2);
    // Goes to the last record, the one that Ostrel's pages were showing when their texts were
    // read.
    while (Button(dlg, "c1005")->isEnabled())
        Button(dlg, "c1005")->click();
    // Ostrel's tab order differs (Demand before Control Panel): compare by control id.
    QStringList replay = PageTexts(dlg.Sheet());
    // Drops the tab index, so "5 c1703 103" becomes "c1703 103", and sorts, since the two sheets
    // list their pages in different orders.
    auto strip = [](QStringList texts) {
        for (QString& t : texts)
            t = t.section(' ', 1);
        texts.sort();
        return texts;
    };
    QCOMPARE(strip(replay), strip(live));
    QStringList replayStatus;
    for (const auto& f : metering::SystemStatusFields())
        replayStatus << Status(dlg, f.controlId);
    // Both lists were filled in the order of SystemStatusFields, so they need no sorting.
    QCOMPARE(replayStatus, liveStatus);
    // Two empty lists would also have compared equal; this makes sure that real values were
    // compared.
    QVERIFY(!live.filter(" c1703 ").isEmpty());
}

QTEST_MAIN(MeridotDlgTest)
#include "MeridotDlgTest.moc"

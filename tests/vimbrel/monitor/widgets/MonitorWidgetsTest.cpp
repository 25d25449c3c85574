/*
 * Drives the monitor's windows and dialogs as a user would and compares what they show, write and
 * log with the state of a simulated board. A test usually starts the app with a CPU type, boots
 * the board, puts words into its RAM, opens a window and then types, clicks or polls. App, board,
 * clock, prompt record and temporary folder come from the fixture and are shared by a test's
 * steps, so prompts are cleared before a step whose messages are compared whole. Steps inside a
 * dialog are set up before the action that opens it, and values read from the board are mostly
 * awaited.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "CoffBuilder.h"
#include "DemoProgram.h"
#include "MonitorWindowsDriver.h"
#include "support/ModalDriver.h"
#include "testing/WriteFaults.h"
#include "vimbrel/monitor/core/DisassemblyPager.h"
#include "vimbrel/monitor/core/MemorySave.h"
#include "vimbrel/monitor/core/MonitorLog.h"
#include "vimbrel/monitor/core/RegisterTables.h"
#include "vimbrel/monitor/widgets/CAddressListView.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/CDisassemView.h"
#include "vimbrel/monitor/widgets/CMemDataSaveDlg.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"
#include "vimbrel/views/core/C3xFloat.h"

using namespace monitor_testing;

// QObject has to be the first base, because moc demands that of a class with Q_OBJECT. Qt Test
// runs the private slots as tests, so the helpers in the plain private section above them are not
// run by themselves. A slot whose name ends in _data fills the table for the test of the same
// name, which then runs once for each row.
class MonitorWidgetsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    // Starts the app for one CPU type and returns the disassembly view, or nullptr when the app or
    // its frame did not come up. Callers check the result with QVERIFY, which ends the test there
    // and not on a null pointer later. Tests of other windows use it just to get a running app.
    CDisassemView* Start(int cpuType)
    {
        // The type is written to the profile ahead of StartApp, so that the app finds it there
        // when it comes up.
        WriteIni("Configuration/CPUType", cpuType);
        if (!StartApp({.quietStatusPoll = true, .install = InstallMonitorWindows}))
            return nullptr;
        m_app->OnViewDisassembly();
        if (!m_app->DisassemblyFrame)
            return nullptr;
        // A fixed frame size keeps the number of listed lines from depending on the desktop's
        // default. The events are processed so that the resize has reached the view before a test
        // asks for its line count.
        m_app->DisassemblyFrame->resize(600, 400);
        QCoreApplication::processEvents();
        return qobject_cast<CDisassemView*>(m_app->DisassemblyFrame->widget());
    }

    // Returns the text up to the first line break, or the whole text if there is none. An empty
    // listing gives an empty string, so a startsWith check on it fails instead of crashing.
    static QString FirstLine(CDisassemView* view) { return view->Listing()->toPlainText().section('\n', 0, 0); }

    // The board's program running, as after a serial boot of an empty program.
    void BootBoard()
    {
        // This link is the test's own, made on the same simulated board and fake clock that the
        // app uses. It lives until the end of the helper, so nothing of it is left when the app's
        // windows begin to read.
        vimbrel::CC3xLink link(*m_board, 0, 1, vimbrel::CpuType::C32, *m_clock, {300, 500});
        link.Reset();
        for (int i = 0; i < 4; ++i)
            link.SendWord(0);
        // A QCOMPARE that fails here marks the test as failed but returns from this helper alone;
        // the calling test carries on with its next line.
        QCOMPARE(m_board->CurrentMode(), boardsim::SimBoard::Mode::Program);
    }

    // Booted, with two floats at 0x809800 and two integers at 0x809C00 for the memory save.
    void BootWithBlocksToSave()
    {
        BootBoard();
        // Two kinds of number are stored on purpose. The first block holds the board's own float
        // format, the second plain two's complement, where -42 is the word 0xFFFFFFD6. A save that
        // reads a block with the wrong kind therefore cannot produce the texts 1.5, -1, -42 and 7
        // that the tests expect.
        m_board->SetRam(0x809800, vimbrel::views::CC3xFloat::FloatToC3x(1.5f));
        m_board->SetRam(0x809801, vimbrel::views::CC3xFloat::FloatToC3x(-1.0f));
        m_board->SetRam(0x809C00, static_cast<std::uint32_t>(-42));
        m_board->SetRam(0x809C01, 7);
    }

    // The data monitor on a booted board, watching `counter` and `wave` of a loaded program, both
    // rows selected for the log, the period long enough that only the test makes rows.
    CCoffFrame* MonitorWithTwoRowsToLog(const QString& log, const QString& lineLimit)
    {
        // The order matters from here on: the app must run before a program can be loaded into it,
        // and the symbols must be loaded before the monitor can list them. Each step that fails
        // gives nullptr, which the caller's QVERIFY reports.
        if (!Start(1))
            return nullptr;
        BootBoard();
        using vimbrel::test::CoffBuilder;
        CoffBuilder coff;
        std::vector<std::uint8_t> text;
        CoffBuilder::Put32(text, 0x0C800000);
        coff.sections = {{".text", 0x1000, 0x1000, text, 0}};
        // The names carry a leading underscore in the file, but the monitor lists them without it,
        // so the rows are looked up below as "counter" and "wave". Both have the type that the
        // monitor shows as a signed integer, which is why the word for -3 is logged as "-3".
        coff.symbols = {{"_counter", 0x809800, 1, 0x04, 2, {}}, {"_wave", 0x809801, 1, 0x04, 2, {}}};
        const QString program = m_dir.path() + QStringLiteral("/logged.out");
        if (!WriteBytes(program, coff.Build()))
            return nullptr;
        m_app->LoadImage(program);
        m_board->SetRam(0x809800, 7);
        m_board->SetRam(0x809801, static_cast<std::uint32_t>(-3));
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 900, 500);
        if (!monitor)
            return nullptr;
        m_app->DataMonitorFrame->show();
        // Fills a field by key strokes and leaves it with Tab, so that the text passes through the
        // same handling as a user's entry. Selecting the old text first makes the typed text
        // replace it; without that, 10000 would be mixed into the period already shown.
        const auto type = [](QWidget* edit, const QString& text) {
            auto* line = qobject_cast<QLineEdit*>(edit);
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Tab);
        };
        // The long period goes in first: at 10000 ms the monitor's timers do not fire within a
        // test's short run, so the rows in the log are those made by direct calls of LogTick.
        type(monitor->findChild<QLineEdit*>("c1034"), "10000");
        type(monitor->findChild<QLineEdit*>("c1201"), lineLimit);
        type(monitor->findChild<QLineEdit*>("c1200"), log);
        // The row is looked up by name each time instead of being fixed, so the helper does not
        // depend on how the symbol list happens to be sorted. The order of the two names sets the
        // order in the watch list and with it the order of the log's columns.
        for (const QString& name : {QStringLiteral("counter"), QStringLiteral("wave")})
            monitor->AddSymbol(RowOf(monitor->Symbols(), 0, name));
        // One pass over the board before the rows are selected brings the values 7 and -3 into the
        // watch list, the values that the logged rows are compared with.
        PollPass(*m_app->MainFrame(), *monitor);
        QTableWidget* watch = monitor->Watch();
        // The plain click selects the first row and drops any earlier selection; the click with
        // Control adds the second row to it. Two plain clicks would leave just "wave" selected and
        // the log one column short.
        QTest::mouseClick(watch->viewport(), Qt::LeftButton, {}, watch->visualItemRect(watch->item(0, 0)).center());
        QTest::mouseClick(watch->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          watch->visualItemRect(watch->item(1, 0)).center());
        // Messages from the preparation are dropped, so that a test can compare the whole prompt
        // list with what its own steps caused.
        m_prompts.Clear();
        return monitor;
    }

    // The log's lines as on the disk, each with its "\r\n".
    static QList<QByteArray> LogLines(const QString& path)
    {
        QList<QByteArray> lines;
        QByteArray bytes = Read(path);
        // Cuts one line after another from the front of the bytes, keeping the line end with it.
        // For "a\r\nb" the loop yields "a\r\n" and leaves "b" over. Keeping the "\r\n" lets a test
        // tell a complete row from one that was cut off.
        for (qsizetype end = bytes.indexOf("\r\n"); end >= 0; end = bytes.indexOf("\r\n")) {
            lines << bytes.left(end + 2);
            bytes.remove(0, end + 2);
        }
        // The rest without a line end is returned as a line too. It raises the count and fails an
        // endsWith check, so a half-written row cannot go unnoticed.
        if (!bytes.isEmpty())
            lines << bytes; // a torn line
        return lines;
    }

private slots:
    // Qt Test calls initTestCase once before the first test, and init and cleanup around each test
    // and each row of its table. The profile is reset each time because tests write to it, for
    // example the CPU type or the save dialog's fields, and a later test may expect the defaults.
    // If the profile cannot be set up, no test is run.
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    // Goes through the ways of scrolling and checks that the last page stays full. FirstOffset
    // counts bytes while the listing's addresses count words, four bytes each: a page of 20 lines
    // moves the offset by 80 and the shown address by 0x14. The highest allowed offset is
    // therefore the buffer size less 4 * lines.
    void scrollingStopsAtTheLastFullPage()
    {
        CDisassemView* view = Start(0);
        QVERIFY(view);
        const auto size = static_cast<std::int64_t>(m_app->MainFrame()->GetBufferSize());
        const int lines = view->Pager().LineCount();
        QVERIFY(lines > 0);
        QCOMPARE(view->Listing()->toPlainText().count('\n') + 1, lines);
        // The buffer is unfilled after the start, so its first word is listed as FFFFFFFF at
        // address 0. The check also pins down the blank in front of the address, which the jump
        // tests below rely on.
        QVERIFY(FirstLine(view).startsWith(" 000000  FFFFFFFF"));

        // triggerAction takes the path of a user's click on the scroll bar. One single step moves
        // by one word, so the address goes from 000000 to 000001.
        view->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(FirstLine(view).startsWith(" 000001"));
        view->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(view->Pager().FirstOffset(), size - 4 * lines);
        // A further page down at the end must leave the offset alone. Without the limit the page
        // would start at the buffer's size and list words that do not exist.
        view->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(view->Pager().FirstOffset(), size - 4 * lines);

        view->ScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(view->Pager().FirstOffset(), 0);
        // Moving the thumb directly is a different path from the step actions above, and it has to
        // end at the same last full page.
        view->ScrollBar()->setSliderPosition(32766);
        QCOMPARE(view->Pager().FirstOffset(), size - 4 * lines);
        // The keys go to the view itself, not to the listing inside it, so this covers the view's
        // own key handling. Page Down from offset 0 moves by exactly one page, 4 * lines bytes.
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->Pager().FirstOffset(), 0);
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(view->Pager().FirstOffset(), 4 * lines);
    }

    void jumpShowsTheEnteredWordFirst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        // A text without a mark is read as decimal, so 100 lands at 0x64. The other three rows
        // mark the same digits as hexadecimal, in front or behind and in either case, and land at
        // 0x100.
        QTest::newRow("decimal") << "100"
                                 << " 000064";
        QTest::newRow("0x") << "0x100"
                            << " 000100";
        QTest::newRow("h") << "100h"
                           << " 000100";
        QTest::newRow("H") << "100H"
                           << " 000100";
    }

    void jumpShowsTheEnteredWordFirst()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        CDisassemView* view = Start(0);
        QVERIFY(view);
        // The step is handed over before the button is clicked, because the click opens a modal
        // dialog and does not return until that dialog is closed. Set up afterwards, it would
        // never get its turn.
        testsupport::WhenModal("d131", [&](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("c1000"), text);
            Click(dialog, "c1");
        });
        qobject_cast<QAbstractButton*>(view->findChild<QWidget*>("c1019"))->click();
        QVERIFY2(FirstLine(view).startsWith(address), qPrintable(FirstLine(view)));
    }

    // A text that is not one address is refused and the dialog stays for another; the listing
    // stays where it was (not at the 12 in front of the text).
    void jumpRefusesATextThatIsNotOneAddress()
    {
        CDisassemView* view = Start(0);
        QVERIFY(view);
        const QString before = FirstLine(view);
        bool stayed = false;
        // The dialog is used twice while it is open: the first text must bring the rule and leave
        // it open, the second must be accepted. Visibility is copied to a variable, since by the
        // time the outer check runs the dialog has been closed by the accepted address.
        testsupport::WhenModal("d131", [&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("c1000");
            QTest::keyClicks(edit, "12-34");
            Click(dialog, "c1");
            stayed = dialog->isVisible();
            QCOMPARE(PromptTexts(), QStringList{QString::fromLatin1(vimbrel::monitor::kJumpAddressRule)});
            edit->clear();
            QTest::keyClicks(edit, "100");
            Click(dialog, "c1");
        });
        qobject_cast<QAbstractButton*>(view->findChild<QWidget*>("c1019"))->click();
        QVERIFY(stayed);
        // 100 is decimal and gives 0x64. Had the refused text been read up to its first bad
        // character, the listing would have moved to 12, or 00000C, in between.
        QVERIFY2(FirstLine(view).startsWith(" 000064"), qPrintable(FirstLine(view) + " after " + before));
    }

    void aShortWindowListsNothingAndAGrownOneReadsNothingPastTheBuffer()
    {
        CDisassemView* view = Start(2);
        QVERIFY(view);
        // At this height no line fits. The count has to come out as 0 and the listing as empty
        // text, not as a negative count or a stray line.
        view->resize(400, 49);
        QCOMPARE(view->Pager().LineCount(), 0);
        QCOMPARE(view->Listing()->toPlainText(), QString());

        view->resize(400, 300);
        view->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        const auto size = static_cast<std::int64_t>(m_app->MainFrame()->GetBufferSize());
        const int before = view->Pager().LineCount();
        // The view is at the end of the buffer when it grows. The added lines cannot come from
        // below, so the first offset has to move up: with 10 lines shown at the end and room for
        // 30, it goes back by 20 lines. Otherwise the longer page would run past the buffer.
        view->resize(400, 700);
        QVERIFY(view->Pager().LineCount() > before);
        QCOMPARE(static_cast<int>(view->Pager().Lines().size()), view->Pager().LineCount());
        // PageSize is used here in place of 4 * lines, so the check holds whatever number of bytes
        // a line stands for on this CPU type.
        QCOMPARE(view->Pager().FirstOffset() + view->Pager().PageSize(), size);
        QVERIFY(view->Pager().HighestOffsetRead() <= size);
    }

    void memorySaveWritesTheBlocksSideBySide()
    {
        QVERIFY(Start(1));
        BootWithBlocksToSave();
        const QString target = m_dir.path() + "/memory";
        testsupport::WhenModal("d181", [&](QWidget* dialog) {
            // closed also when a check below fails and returns
            const auto close = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    Click(dialog, "c2");
            });
            const auto edit = [dialog](const char* name) { return dialog->findChild<QLineEdit*>(name); };
            QCOMPARE(edit("c1108")->text(), QStringLiteral("0"));
            QCOMPARE(edit("c1109")->text(), QStringLiteral("500"));
            // The two addresses use the two hexadecimal spellings, 0X in front and H behind, and
            // both must reach the same kind of number. The length in c1109 serves both blocks. The
            // second block is switched on by its check box and set to integers by the combo box,
            // while the first stays with floats.
            edit("c1108")->setText("0X809800");
            edit("c1123")->setText("809C00H");
            dialog->findChild<QCheckBox*>("c1121")->setChecked(true);
            dialog->findChild<QComboBox*>("c1122")->setCurrentIndex(1);
            edit("c1196")->setText(target);
            // More words than the address space holds: refused before any read.
            edit("c1109")->setText("0X2000000");
            const std::uint64_t accesses = m_board->AccessCount();
            Click(dialog, "c1192");
            QCOMPARE(m_board->AccessCount(), accesses);
            QVERIFY(PromptTexts().contains("Invalid Address"));
            QVERIFY(!QFile::exists(target + ".txt"));
            m_prompts.Clear();

            edit("c1109")->setText("2");
            Click(dialog, "c1192");
            QCOMPARE(PromptTexts(), QStringList());
            // The name was typed without an ending; the dialog adds ".txt" and shows the full name
            // in the field. The same full name is expected in the profile at the end.
            QCOMPARE(edit("c1196")->text(), target + ".txt");

            // A length of 0 is refused before the file is touched: the table saved stays.
            edit("c1109")->setText("0");
            Click(dialog, "c1192");
            QCOMPARE(PromptTexts(), QStringList{"Invalid Address"});
        });
        m_app->MainFrame()->findChild<QAction*>("a32933")->trigger();
        // Each row pairs the words with the same index in both blocks, parted by a tab, with the
        // values aligned to the right. That the table is still here also proves that the refused
        // length of 0 left the file alone.
        QCOMPARE(Read(target + ".txt"), QByteArray("0x809800           1.5\t0x809C00           -42\r\n"
                                                   "0x809801            -1\t0x809C01             7\r\n"));
        QSettings ini(IniPath(), QSettings::IniFormat);
        // The address is kept as a number, not as the text typed: "809C00H" comes back as
        // 0x809C00. The profile is opened after the dialog has closed, because the fields are
        // expected there once it has been left.
        QCOMPARE(ini.value("Graph/Address3_3X").toInt(), 0x809C00);
        QCOMPARE(ini.value("Graph/3X_File_Name").toString(), target + ".txt");
    }

    // An enabled block's start address and the length are whole numbers within the board's
    // addresses, or nothing is read; a block that is off may hold any text.
    void memorySaveReadsOnlyWholeNumbersWithinTheBoard()
    {
        QVERIFY(Start(1));
        BootWithBlocksToSave();
        const QString target = m_dir.path() + "/whole-numbers.txt";
        // A check that fails in the dialog returns from the step: the dialog is closed all the
        // same, so that the test ends there and the later tests report.
        const auto openDialog = [this](std::function<void(QWidget*)> step) {
            testsupport::WhenModal("d181", [step](QWidget* dialog) {
                const auto close = qScopeGuard([dialog] {
                    if (dialog->isVisible())
                        Click(dialog, "c2");
                });
                step(dialog);
            });
            m_app->MainFrame()->findChild<QAction*>("a32933")->trigger();
        };
        const QString rule = QString::fromLatin1(vimbrel::monitor::kAddressTextRule);
        openDialog([&](QWidget* dialog) {
            const auto edit = [dialog](const char* name) { return dialog->findChild<QLineEdit*>(name); };
            edit("c1196")->setText(target);
            edit("c1109")->setText("2");
            const std::uint64_t accesses = m_board->AccessCount();
            struct Case {
                const char* start;
                const char* length;
                QString said;
            };
            // Each case goes wrong in one way: a minus sign or a blank inside a number, a sign in
            // front, a start one past the last address, a block that runs over the end, and a
            // length of 0. The last one shows that a valid start does not excuse an empty block.
            const Case refused[] = {
                {"12-34", "2", rule},
                {"0X809800 1", "2", rule},
                {"-1", "2", rule},
                {"0X809800", "2 0", rule},
                {"0X1000000", "2", "Again Setup of Start Address1 non over 0xFFFFFF."},
                // Words past the board's last address are not listed as if the board had them.
                {"0XFFFFF0", "0X100",
                 "Invalid Address\nData1: 256 values from 0xFFFFF0 end at 0x10000EF, past the board's last address "
                 "0xFFFFFF."},
                {"0XFFFFF0", "0", "Invalid Address"},
            };
            for (const Case& c : refused) {
                edit("c1108")->setText(c.start);
                edit("c1109")->setText(c.length);
                m_prompts.Clear();
                Click(dialog, "c1192");
                // The list compared whole: a case that said nothing fails here, not on a crash.
                QCOMPARE(PromptTexts(), QStringList{c.said});
                // No refused case may touch the board or make the file. The count was taken once
                // before the loop, so it also covers the cases that came before.
                QCOMPARE(m_board->AccessCount(), accesses);
                QVERIFY(!QFile::exists(target));
            }
            edit("c1108")->setText("0X809800");
            // Blanks around a number are allowed, unlike the blank within "2 0" above. This save
            // must succeed, because the checks after it expect its start address and length in the
            // profile.
            edit("c1109")->setText(" 2 ");
            edit("c1123")->setText("zz"); // block 2 is off
            m_prompts.Clear();
            Click(dialog, "c1192");
            QCOMPARE(PromptTexts(), QStringList());
            QVERIFY(QFile::exists(target));
        });
        // Leaving keeps what the profile had for a field that holds no number or one a save
        // refuses: the next opening offers nothing that was refused.
        const struct {
            const char* start;
            const char* length;
        } kept[] = {{"zz", "zz"}, {"0X1000000", "0"}, {"0X809800", "0X1000001"}};
        for (const auto& fields : kept) {
            openDialog([&](QWidget* dialog) {
                dialog->findChild<QLineEdit*>("c1108")->setText(fields.start);
                dialog->findChild<QLineEdit*>("c1109")->setText(fields.length);
            });
            QSettings ini(IniPath(), QSettings::IniFormat);
            QCOMPARE(ini.value("Graph/Address1_3X").toInt(), 0x809800);
            QCOMPARE(ini.value("Graph/Length1_3X").toInt(), 2);
        }
    }

    // Save Start puts the header on the disk and every tick its row, as it is made.
    void theLogGrowsOnTheDiskRowByRow()
    {
        const QString log = m_dir.path() + "/grows.txt";
        // The older file is longer than the new log will be. If it were overwritten without being
        // emptied, the rest of its 5000 characters would show up as a torn line after the header.
        QVERIFY(Write("grows.txt", QByteArray(5000, 'x')) == log); // an older log is emptied
        CCoffFrame* monitor = MonitorWithTwoRowsToLog(log, "100");
        QVERIFY(monitor);
        QTest::mouseClick(monitor->SaveStart(), Qt::LeftButton);
        QCOMPARE(monitor->SaveStart()->text(), QStringLiteral("ON"));
        QVERIFY(monitor->findChild<QTimer*>("timer1111")->isActive());
        const QByteArray header(
            "Line   Time                  TimeInterval    counter             wave                \r\n");
        // The header is compared before a single tick, so it has to be on the disk as soon as
        // logging starts and not held back until the first row.
        QCOMPARE(LogLines(log), QList<QByteArray>{header});
        for (int n = 1; n <= 4; ++n) {
            monitor->LogTick();
            // The clock moves after the tick, so the first row has an interval of 0 and row n one
            // of (n - 1) * 250 ms: 0, 250, 500, 750. The file is read again each time while
            // logging goes on, which shows that a row is not kept in a buffer until the end.
            m_clock->Advance(std::chrono::milliseconds(250));
            const QList<QByteArray> lines = LogLines(log);
            QCOMPARE(lines.size(), n + 1);
            QCOMPARE(lines.first(), header);
            const QByteArray& row = lines.last();
            // The columns have fixed widths: the line number takes 5 characters and two blanks,
            // the time starts at 7, the interval at 29 with 16 characters, and the values at 45
            // with 20 characters each. The header uses the same positions, so a changed width has
            // to be changed in both.
            QCOMPARE(row.left(7), QByteArray::number(n).leftJustified(5, ' ') + "  ");
            QCOMPARE(row.mid(29, 16), QByteArray::number((n - 1) * 250).leftJustified(16, ' '));
            QCOMPARE(row.mid(45), QByteArray("7                   -3                  \r\n"));
            QCOMPARE(monitor->SaveStart()->text(), QString::number(n));
        }
        QTest::mouseClick(monitor->SaveStart(), Qt::LeftButton);
        QCOMPARE(monitor->SaveStart()->text(), QStringLiteral("OFF"));
        // The header and four rows; stopping adds no closing line.
        QCOMPARE(LogLines(log).size(), 5);
        QVERIFY(PromptTexts().isEmpty());
    }

    // A row's time is one reading of the clock, its second and its millisecond of one moment,
    // also at the end of a second: a second reading there would give the next second's
    // millisecond, and the row would be up to a second early.
    void aLogRowTakesItsTimeFromOneClockRead()
    {
        const QString log = m_dir.path() + "/second.txt";
        CCoffFrame* monitor = MonitorWithTwoRowsToLog(log, "100");
        QVERIFY(monitor);
        QTest::mouseClick(monitor->SaveStart(), Qt::LeftButton);
        // The board's work is finished first, so that nothing still running moves or reads the
        // fake clock between the calculation below and the tick.
        m_app->MainFrame()->Board().WaitIdle();
        // on to the last millisecond of a second (the fake clock starts at 1970 and runs forward)
        const long long wall =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->WallNow().time_since_epoch()).count();
        // With the clock at 12345 ms, for example, 999 - 345 = 654 ms are added, which gives 12999
        // ms. The second is then 12999 / 1000 % 60 = 12, and the row has to show 12.999.
        const long long toLast = 999 - wall % 1000;
        m_clock->Advance(std::chrono::milliseconds(toLast));
        const long long second = (wall + toLast) / 1000 % 60;
        // The zone is fixed to UTC for this one tick, so that the machine's own zone cannot shift
        // the time written. tzset makes the C library take up the change. The old value is kept,
        // and a null one means that the variable was not set and has to be removed again, not set
        // to an empty text.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "UTC");
        ::tzset();
        // From here each reading of the wall clock moves it on by 1 ms. In the example above a
        // single reading gives 12.999, while a second one would find 13.000 and make the row
        // 12.000. The step is set back to 0 right after the tick.
        m_clock->StepAfterEachWallRead(std::chrono::milliseconds(1));
        monitor->LogTick();
        m_clock->StepAfterEachWallRead(std::chrono::milliseconds(0));
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        ::tzset();
        const QList<QByteArray> lines = LogLines(log);
        QCOMPARE(lines.size(), 2);
        // "Line   MM,DD,HH:MM,SS.mmm"
        QCOMPARE(lines.last().mid(19, 6), QByteArray::number(second).rightJustified(2, '0') + ".999");
    }

    // A write that fails stops the log: the rows before it stay whole on the disk, the button
    // is released, and the message names the file and the system's reason.
    void aFailedLogWriteStopsTheLogAndSaysWhy_data()
    {
        QTest::addColumn<int>("rowsBefore"); // -1: the header itself is refused
        QTest::addColumn<int>("error");
        // The rows put the fault at three points: before the header, after a few rows, and with a
        // different error code, so that the reason in the message must come from the failed write
        // and cannot be a fixed text.
        QTest::newRow("full disk at Save Start") << -1 << ENOSPC;
        QTest::newRow("full disk after two rows") << 2 << ENOSPC;
        QTest::newRow("write fault in the middle") << 5 << EIO;
    }

    void aFailedLogWriteStopsTheLogAndSaysWhy()
    {
        QFETCH(int, rowsBefore);
        QFETCH(int, error);
        const QString log = m_dir.path() + "/faulty.txt";
        CCoffFrame* monitor = MonitorWithTwoRowsToLog(log, "100");
        QVERIFY(monitor);
        const QString reason = "Cannot write " + log + ": " + QString::fromLocal8Bit(std::strerror(error));
        {
            // The optional allows the fault to begin either before Save Start or after some good
            // rows. The block around it ends the fault, so that the log begun at the end of the
            // test can be written again.
            std::optional<platform::ScopedWriteFailure> fault;
            if (rowsBefore < 0)
                fault.emplace(0, "faulty.txt", error);
            // With a row count of -1 the loop does not run: the click itself already fails at the
            // header. Otherwise the click writes the header and the loop the good rows.
            QTest::mouseClick(monitor->SaveStart(), Qt::LeftButton);
            for (int n = 0; n < rowsBefore; ++n)
                monitor->LogTick();
            if (rowsBefore >= 0) {
                // the next row breaks off after ten bytes
                fault.emplace(static_cast<std::size_t>(Read(log).size()) + 10, "faulty.txt", error);
                monitor->LogTick();
                QCOMPARE(fault->Failures(), 1);
            }
        }
        const QString first = rowsBefore < 0 ? "Can't Create File!!!" : "Can't Write File!!! Logging stopped.";
        // The message is compared as a list of one, so a failure that is reported twice fails as
        // well. Its first line tells whether the file could not be begun or broke off later; the
        // second has the file's name and the system's text for the error.
        QCOMPARE(PromptTexts(), QStringList{first + "\n" + reason});
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
        QCOMPARE(monitor->SaveStart()->text(), QStringLiteral("OFF"));
        QVERIFY(!monitor->SaveStart()->isChecked());
        QVERIFY(!monitor->findChild<QTimer*>("timer1111")->isActive());
        const QList<QByteArray> kept = LogLines(log);
        // Expected are the header and the good rows: 2 rows before the fault leave 3 lines, and a
        // refused header, with -1, leaves none. The ten bytes of the broken row must be gone,
        // since LogLines would return them as one more line.
        QCOMPARE(kept.size(), std::max(rowsBefore + 1, 0));
        for (const QByteArray& line : kept)
            QVERIFY2(line.endsWith("\r\n"), line.constData());
        // A tick that comes after the stop must not write. The fault is over by now, so a row
        // would really reach the file if the log were still open.
        monitor->LogTick();
        QCOMPARE(LogLines(log), kept);

        // With room on the disk again, Save Start begins a new log.
        m_prompts.Clear();
        QTest::mouseClick(monitor->SaveStart(), Qt::LeftButton);
        QCOMPARE(monitor->SaveStart()->text(), QStringLiteral("ON"));
        monitor->LogTick();
        // The header and one row: the rows of the stopped log are not carried over into the new
        // one.
        QCOMPARE(LogLines(log).size(), 2);
        QVERIFY(PromptTexts().isEmpty());
    }

    // The memory save names the file and the system's reason when the file cannot be made or
    // written; the board is not read for a file that cannot be begun, and an old file stays.
    void memorySaveSaysWhyTheFileFailed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("blockOn"); // off: nothing to read, an empty table to save
        QTest::addColumn<int>("failAt");   // -1: no simulated full disk
        QTest::addColumn<int>("error");
        // No folder "none" is made, so opening the file fails there without any simulated fault.
        // The second row switches the block off to show that the error is reported even with
        // nothing to read. The third lets ten bytes through before the disk is full.
        QTest::newRow("missing folder") << "none/memory.txt" << true << -1 << ENOENT;
        QTest::newRow("missing folder, nothing to read") << "none/memory.txt" << false << -1 << ENOENT;
        QTest::newRow("full disk") << "memory.txt" << true << 10 << ENOSPC;
    }

    void memorySaveSaysWhyTheFileFailed()
    {
        QFETCH(QString, name);
        QFETCH(bool, blockOn);
        QFETCH(int, failAt);
        QFETCH(int, error);
        QVERIFY(Start(1));
        BootWithBlocksToSave();
        const QString target = m_dir.path() + "/" + name;
        // An old table is put in place just for the case in an existing folder. The helper returns
        // the path it wrote, which is compared with the target so that both surely mean the same
        // file.
        if (!name.contains('/'))
            QVERIFY(Write(name, "old table") == target);
        std::optional<platform::ScopedWriteFailure> full;
        if (failAt >= 0)
            full.emplace(static_cast<std::size_t>(failAt), name.toStdString(), error);
        // Taken after the board is booted and filled, because that preparation uses the board as
        // well and would spoil the comparison below.
        const std::uint64_t accesses = m_board->AccessCount();
        testsupport::WhenModal("d181", [&](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("c1108")->setText("0X809800");
            dialog->findChild<QLineEdit*>("c1109")->setText("2");
            dialog->findChild<QCheckBox*>("c1116")->setChecked(blockOn);
            dialog->findChild<QLineEdit*>("c1196")->setText(target);
            Click(dialog, "c1192");
            Click(dialog, "c2");
        });
        m_app->MainFrame()->findChild<QAction*>("a32933")->trigger();
        QCOMPARE(PromptTexts(), QStringList{"Can't create a file\nCannot write " + target + ": " +
                                            QString::fromLocal8Bit(std::strerror(error))});
        // The two kinds of failure promise different things. Without the folder the save gives up
        // before it reads the board. With the full disk the board may have been read, so no access
        // count is compared, but the old table must still be whole and not replaced by ten bytes
        // of the new one.
        if (name.contains('/')) {
            QCOMPARE(m_board->AccessCount(), accesses);
            QVERIFY(!QFile::exists(target));
        } else {
            QCOMPARE(Read(target), QByteArray("old table"));
        }
    }

    void registerWindowPollsTheVisibleRowsAndWritesThroughDataInput()
    {
        QVERIFY(Start(1));
        BootBoard();
        m_board->SetRam(0x808000, 0xFFFFFFFE);
        m_board->SetRam(0x808004, 0x00000878);
        // The window is too low for the 25 rows on purpose, since the polling is meant to cover
        // the visible rows and leave out the last one.
        CRegisterView* view = OpenRegisterWindow(*m_app, 500, 220);
        QVERIFY(m_app->RegisterFrame);
        QVERIFY(view);
        QTableWidget* list = view->List();
        QCOMPARE(list->rowCount(), 25);
        QCOMPARE(list->item(24, 0)->text(), QStringLiteral("0x808068"));
        QCOMPARE(list->item(15, 1)->text(), QStringLiteral("FSX/DX/CLXX serial port control"));
        QCOMPARE(list->item(3, 3)->text(), QStringLiteral("hex"));
        // "Get Data" comes on by itself once the link to the board has been tested, which takes
        // place in the background, so the check waits for it.
        QTRY_VERIFY(view->GetData()->isChecked());

        view->Poll();
        QTRY_COMPARE(list->item(0, 2)->text(), QStringLiteral("0xFFFFFFFE"));
        QCOMPARE(list->item(1, 2)->text(), QStringLiteral("0x00000878"));
        // Row 24 is below the visible part: it must be missing from the rows polled, and its value
        // column stays empty. A poll that read the whole list would fill it.
        QVERIFY(!view->LastPolledRows().empty());
        QVERIFY(view->LastPolledRows().back() < 24);
        QCOMPARE(list->item(24, 2)->text(), QString());

        // With a row selected, the display type changes for that row and the others keep theirs;
        // the word 0xFFFFFFFE is then shown as -2. With no selection the change goes to the whole
        // list, as the last row shows.
        list->selectRow(0);
        view->SetDisplayType(vimbrel::monitor::RegisterDisplay::Int);
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("int"));
        QCOMPARE(list->item(1, 3)->text(), QStringLiteral("hex"));
        QTRY_COMPARE(list->item(0, 2)->text(), QStringLiteral("-2"));
        list->clearSelection();
        view->SetDisplayType(vimbrel::monitor::RegisterDisplay::UInt);
        QCOMPARE(list->item(24, 3)->text(), QStringLiteral("u_int"));

        // Periods stay within 10 and 10000 ms: one past them is refused as the message says,
        // not moved to the limit.
        const QString periodRule = QStringLiteral("The period is one whole number of milliseconds, from 10 to 10000.");
        auto* period = view->findChild<QLineEdit*>("c1076");
        m_prompts.Clear();
        period->setText("5");
        view->ApplyPeriodText();
        QCOMPARE(PromptTexts(), QStringList{periodRule});
        // Three places must agree after a refusal: the stored period, the timer's interval and the
        // text in the field, which is put back to 500. A period that differed from the timer would
        // mislead the user about the polling.
        QCOMPARE(view->Period(), 500);
        QCOMPARE(view->PollTimer()->interval(), 500);
        QCOMPARE(period->text(), QStringLiteral("500"));
        period->setText("10");
        view->ApplyPeriodText();
        QCOMPARE(view->Period(), 10);
        QCOMPARE(view->PollTimer()->interval(), 10);
        // The step starts from the text in the field although it was not applied before. 505 goes
        // down to the multiple of 10 below it and then up by 10, which gives 510 and not 515.
        period->setText("505");
        view->StepPeriod(true);
        QCOMPARE(view->Period(), 510);
        // A text that is not one number keeps the period (not 12, nor 10) and says so.
        m_prompts.Clear();
        period->setText("12ms");
        view->ApplyPeriodText();
        QCOMPARE(PromptTexts(), QStringList{periodRule});
        QCOMPARE(view->Period(), 510);
        QCOMPARE(view->PollTimer()->interval(), 510);
        QCOMPARE(period->text(), QStringLiteral("510"));
        // Polling is switched off and the pass already under way is allowed to finish, with its
        // events delivered, before a value is written. The later checks then see the effect of the
        // entry alone.
        view->GetData()->click();
        QVERIFY(!view->PollTimer()->isActive());
        m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();

        list->selectRow(1);
        // One dialog goes through three tries: nothing typed, letters without a mark, and finally
        // "1fH". The first two must leave it open and the third closes it, so the field keeps "1f"
        // and needs just the H added.
        testsupport::WhenModal("d191", [&](QWidget* dialog) {
            auto* ok = qobject_cast<QAbstractButton*>(dialog->findChild<QWidget*>("c1168"));
            ok->click(); // nothing typed: nothing written, the dialog stays
            QVERIFY(dialog->isVisible());
            QTest::keyClicks(dialog->findChild<QLineEdit*>("c1167"), "1f");
            ok->click(); // letters without 0X or H: the hint, nothing written
            QCOMPARE(PromptTexts().last(),
                     QStringLiteral(" Attach front of  Hex Type 0X , Attach behind of Hex Type H."));
            QTest::keyClick(dialog->findChild<QLineEdit*>("c1167"), 'H');
            ok->click();
        });
        view->OnChangeData();
        // The value is written in the background after the dialog has closed, so the RAM is looked
        // at once the board is no longer busy. Row 1 belongs to address 0x808004, and 1fH is 0x1F.
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Ram(0x808004), 0x1FU);

        list->clearSelection();
        view->OnChangeData(); // no row: nothing happens
    }

    // On a C3x board "Get Data" polls only after a link test: a board that does not answer leaves
    // the new window unchecked without a word, and ticking the box then says so and unticks it.
    void c3xGetDataStartsOnlyAfterALinkTest()
    {
        QVERIFY(Start(1));
        // The line is cut before the window is opened, so that the link test made on opening
        // fails. Earlier work and its events are finished first and the prompts cleared, or they
        // could be taken for messages of this window.
        m_board->Faults().deadLine = true;
        m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();
        m_prompts.Clear();
        CRegisterView* view = OpenRegisterWindow(*m_app, 500, 220);
        QVERIFY(view);
        m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();
        QVERIFY(!view->GetData()->isChecked());
        QVERIFY(!view->PollTimer()->isActive());
        QVERIFY(PromptTexts().isEmpty());

        // The user's click asks for the same link test, but now the failure is reported. The
        // message is awaited because the answer comes later than the click; after it the box has
        // to be unticked and the timer idle.
        view->GetData()->click();
        QTRY_COMPARE(PromptTexts(), QStringList{QStringLiteral("Can't Communicate with DSP B/D!!!")});
        QVERIFY(!view->GetData()->isChecked());
        QVERIFY(!view->PollTimer()->isActive());

        m_board->Faults().deadLine = false;
        BootBoard();
        view->GetData()->click();
        QTRY_VERIFY(view->PollTimer()->isActive());
        QVERIFY(view->GetData()->isChecked());
        // Still the one message from the failed try: a link test that succeeds says nothing.
        QCOMPARE(PromptTexts().size(), 1);
    }

    void dataMonitorWatchesTheLoadedProgramsVariables()
    {
        QVERIFY(Start(1));
        BootBoard();
        using vimbrel::test::CoffBuilder;
        // Writes a program with an integer, a float and an array of three floats and returns its
        // path. The shift moves the three addresses and is also part of the file's name, so two
        // calls give two programs with the same names at different places.
        const auto program = [&](std::uint32_t shift) {
            CoffBuilder coff;
            std::vector<std::uint8_t> text;
            for (std::uint32_t i = 0; i < 4; ++i)
                CoffBuilder::Put32(text, 0x0C800000 + i);
            coff.sections = {{".text", 0x1000, 0x1000, text, 0}};
            coff.symbols = {{"_counter", 0x809800 + shift, 1, 0x04, 2, {}},
                            {"_wave", 0x809801 + shift, 1, 0x06, 2, {}},
                            {"_buf", 0x809810 + shift, 1, 0x36, 2, {3}}};
            const QString path = m_dir.path() + QStringLiteral("/prog%1.out").arg(shift);
            WriteBytes(path, coff.Build());
            return path;
        };
        m_app->LoadImage(program(0));
        m_board->SetRam(0x809800, 0xFFFFFFFE);
        // This word is -1 in the board's float format: the top byte 0xFF is the exponent -1, and
        // the set sign bit with an empty fraction stands for the mantissa -2, so the value is -2 *
        // 2^-1 = -1. Read as an integer it would give a quite different number.
        m_board->SetRam(0x809801, 0xFF800000);
        m_board->SetRam(0x809811, vimbrel::views::CC3xFloat::FloatToC3x(2.5f));
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 900, 500);
        QVERIFY(m_app->DataMonitorFrame);
        QVERIFY(monitor);
        QTableWidget* symbols = monitor->Symbols();
        QCOMPARE(symbols->rowCount(), 3);
        // The first fill is sorted by name.
        QCOMPARE(symbols->item(0, 0)->text(), QStringLiteral("buf[0]"));
        QCOMPARE(symbols->item(0, 4)->text(), QStringLiteral("3"));
        QCOMPARE(symbols->item(1, 0)->text(), QStringLiteral("counter"));
        QCOMPARE(symbols->item(1, 1)->text(), QStringLiteral("0x809800"));

        // The window drawn first: a draw of the symbol list takes expanded elements away.
        QTRY_VERIFY(monitor->GetData()->isChecked());
        QCoreApplication::processEvents();
        // Row 1 is added twice, and the second time must not make another watch row. The order of
        // the calls gives the watch list counter, wave, buf[0], which the row numbers used below
        // depend on.
        for (const int row : {1, 1, 2, 0})
            monitor->AddSymbol(row);
        QCOMPARE(monitor->Watch()->rowCount(), 3);
        // On an array the call opens or closes its elements; on a single variable, as further
        // down, it asks for a new value. The array has three elements and one is already listed,
        // so two rows are added and 3 becomes 5.
        monitor->ToggleOrChange(2); // buf[0] expands
        QCOMPARE(monitor->Watch()->rowCount(), 5);
        QCOMPARE(monitor->Watch()->item(3, 0)->text(), QStringLiteral("buf[1]"));
        QCOMPARE(monitor->Watch()->item(3, 3)->text(), QStringLiteral("0x809811"));

        monitor->Poll();
        // The three values show three readings of a word: 0xFFFFFFFE as the integer -2, 0xFF800000
        // as the float -1, and element 1 of the array as 2.5 at the array's address plus 1.
        QTRY_COMPARE(monitor->Watch()->item(0, 1)->text(), QStringLiteral("-2"));
        QCOMPARE(monitor->Watch()->item(1, 1)->text(), QStringLiteral("-1"));
        QCOMPARE(monitor->Watch()->item(3, 1)->text(), QStringLiteral("2.5"));
        monitor->Poll();
        QCOMPARE(monitor->Watch()->rowCount(), 5); // expanded rows survive the refreshes

        // The symbol list sorts by a header click: the array first by size, then by name.
        monitor->Symbols()->horizontalHeader()->sectionClicked(4);
        QCOMPARE(symbols->item(0, 0)->text(), QStringLiteral("buf[0]"));
        monitor->SortSymbols(0);
        QCOMPARE(symbols->item(1, 0)->text(), QStringLiteral("counter"));
        QCOMPARE(symbols->item(1, 1)->text(), QStringLiteral("0x809800"));
        QCOMPARE(monitor->Watch()->rowCount(), 5);

        // The period's up-down control steps by 10 from the multiple of 10 below.
        auto* periodEdit = monitor->findChild<QLineEdit*>("c1034");
        // 503 is not applied beforehand, so the stepper itself has to take up the text. It goes
        // from 500, the multiple of 10 below, to 510. A step down from 10 stays at 10, the lower
        // limit.
        periodEdit->setText("503");
        monitor->findChild<QSpinBox*>("c1033")->stepUp();
        QCOMPARE(monitor->Period(), 510);
        QCOMPARE(periodEdit->text(), QStringLiteral("510"));
        QCOMPARE(monitor->findChild<QTimer*>("timer1234")->interval(), 510);
        periodEdit->setText("10");
        monitor->StepPeriod(false);
        QCOMPARE(monitor->Period(), 10);
        m_prompts.Clear();
        periodEdit->setText("5 0");
        monitor->ApplyPeriodText();
        QCOMPARE(PromptTexts(), QStringList{"The period is one whole number of milliseconds, from 10 to 10000."});
        QCOMPARE(monitor->Period(), 10);
        QCOMPARE(periodEdit->text(), QStringLiteral("10"));

        // The split bar shares the right pane between the two lists.
        const QList<int> sizes = monitor->SplitBar()->sizes();
        QCOMPARE(sizes.size(), 2);
        QVERIFY(qAbs(sizes.at(0) - sizes.at(1)) <= 3);
        // The display change goes to the selected row, and the poll after it brings the value in
        // the new form. Switching back to float and polling again must give -1 as before, which
        // shows that the display did not alter the word itself.
        monitor->Watch()->selectRow(1);
        monitor->SetDisplay(vimbrel::monitor::WatchDisplay::Hex32, "hex");
        monitor->Poll();
        QTRY_COMPARE(monitor->Watch()->item(1, 1)->text(), QStringLiteral("0xFF800000"));
        monitor->SetDisplay(vimbrel::monitor::WatchDisplay::Float, "float");
        monitor->Watch()->clearSelection();
        monitor->Poll();
        QTRY_COMPARE(monitor->Watch()->item(1, 1)->text(), QStringLiteral("-1"));

        // Value entry on a watch row takes the kind of number the row shows: the int row
        // refuses a real and writes nothing, then takes a whole number.
        EnterValueWhenAsked("1.5");
        monitor->ToggleOrChange(0);
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Ram(0x809800), 0xFFFFFFFEU);
        EnterValueWhenAsked("5");
        monitor->ToggleOrChange(0);
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Ram(0x809800), 5U);

        // Logging three rows of the selected watch rows.
        monitor->findChild<QLineEdit*>("c1034")->setText("10000");
        monitor->ApplyPeriodText();
        const QString log = m_dir.path() + "/monitor.txt";
        monitor->findChild<QLineEdit*>("c1200")->setText(log);
        // A line number that is not one number starts nothing (not the 3 in front of it).
        monitor->findChild<QLineEdit*>("c1201")->setText("3 0");
        monitor->Watch()->selectRow(1);
        monitor->SaveStart()->click();
        QCOMPARE(PromptTexts().last(), QString::fromLatin1(vimbrel::monitor::kLineLimitRule));
        QCOMPARE(monitor->SaveStart()->text(), QStringLiteral("OFF"));
        QVERIFY(!QFile::exists(log));
        monitor->findChild<QLineEdit*>("c1201")->setText("3");
        monitor->Watch()->clearSelection();
        monitor->SaveStart()->click();
        QCOMPARE(PromptTexts().last(), QStringLiteral("Select Save Item."));
        monitor->Watch()->selectRow(1);
        monitor->SaveStart()->click();
        QCOMPARE(monitor->SaveStart()->text(), QStringLiteral("ON"));
        // Four ticks are made for a limit of three, so the log has to stop by itself and ignore
        // what is too many. The clock moves 100 ms after each tick, which gives the second row an
        // interval of 100.
        for (int i = 0; i < 4; ++i) {
            monitor->LogTick();
            m_clock->Advance(std::chrono::milliseconds(100));
        }
        QCOMPARE(monitor->SaveStart()->text(), QStringLiteral("OFF"));
        // Splitting at "\n" leaves the "\r" at the end of each line, as the header check shows,
        // and gives an empty last part after the final line end. Three rows therefore make five
        // parts.
        const QList<QByteArray> lines = Read(log).split('\n');
        QCOMPARE(lines.size(), 5); // header, three rows, the empty rest
        QCOMPARE(lines.at(0), QByteArray("Line   Time                  TimeInterval    wave                \r"));
        QVERIFY(lines.at(2).startsWith("2    "));
        QCOMPARE(lines.at(2).mid(29, 16), QByteArray("100             "));
        QCOMPARE(lines.at(3).mid(45, 2), QByteArray("-1"));

        // A second file moves the watched variables and is listed in its own order; the
        // expanded elements, which have no symbol of their own, go.
        m_app->LoadImage(program(0x100));
        monitor->Poll();
        // The first list was sorted with buf[0] on top. The new file starts with counter, its
        // first symbol, so the sorting chosen for the old file is not applied to the new one.
        QCOMPARE(symbols->item(0, 0)->text(), QStringLiteral("counter"));
        QCOMPARE(monitor->Watch()->rowCount(), 3);
        QCOMPARE(monitor->Watch()->item(0, 3)->text(), QStringLiteral("0x809900"));
        QCOMPARE(monitor->Watch()->item(2, 3)->text(), QStringLiteral("0x809910"));

        monitor->ToggleOrChange(2);
        QCOMPARE(monitor->Watch()->item(3, 3)->text(), QStringLiteral("0x809911"));
        // Row 3 is buf[1], an element that came from expanding. Deleting it moves buf[2] up into
        // its place and leaves the array's own row and the other variables where they are.
        monitor->Watch()->selectRow(3);
        QTest::keyClick(monitor->Watch(), Qt::Key_Delete);
        QCOMPARE(monitor->Watch()->rowCount(), 4);
        QCOMPARE(monitor->Watch()->item(3, 0)->text(), QStringLiteral("buf[2]"));
        // The next draw of the symbol list takes the expanded elements away.
        symbols->repaint();
        QTRY_COMPARE(monitor->Watch()->rowCount(), 3);
        QCOMPARE(monitor->Watch()->item(2, 0)->text(), QStringLiteral("buf[0]"));
        monitor->DeleteAll();
        QCOMPARE(monitor->Watch()->rowCount(), 0);
    }

    // Every list column is at least as wide as its heading, in the data monitor maximised and
    // in the register window, on both kinds of board ("Storage Class", "Size Of Array").
    void everyHeadingShowsWhole_data()
    {
        QTest::addColumn<int>("cpu");
        QTest::newRow("C32") << 1;
        QTest::newRow("C240") << 2;
    }

    void everyHeadingShowsWhole()
    {
        QFETCH(int, cpu);
        QVERIFY(Start(cpu));
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 600, 400);
        QVERIFY(monitor);
        m_app->DataMonitorFrame->showMaximized();
        CRegisterView* registers = OpenRegisterWindow(*m_app, 600, 400);
        QVERIFY(registers);
        QCoreApplication::processEvents();
        QList<QTableWidget*> lists{monitor->Symbols(), monitor->Watch(), registers->List()};
        // The address list belongs to the data monitor but is a view of its own, so it is looked
        // up among the monitor's children and checked by the same rule.
        lists += monitor->findChild<CAddressListView*>()->List();
        for (QTableWidget* list : lists) {
            QHeaderView* header = list->horizontalHeader();
            // The style leaves a margin on both sides of a heading, hence twice the value. A
            // column that is just as wide as the text would still cut it off.
            const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < list->columnCount(); ++c) {
                const QString heading = list->horizontalHeaderItem(c)->text();
                QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(heading) + margin,
                         qPrintable(QString("%1: \"%2\" in %3 pixels")
                                        .arg(list->objectName(), heading)
                                        .arg(header->sectionSize(c))));
            }
        }
    }

    // The period fields of both windows: what is typed stays in the edit as typed, and the whole
    // text is taken or refused with the rule on every way out (Tab, Enter, a click on the stepper,
    // the Up key); a refused text leaves the period and shows it again. The stepper beside the
    // edit takes no typing: Tab passes it by.
    void periodFieldsTakeTheWholeTextOnEveryWayOut_data()
    {
        QTest::addColumn<bool>("registers");
        QTest::newRow("register window") << true;
        QTest::newRow("data monitor") << false;
    }

    void periodFieldsTakeTheWholeTextOnEveryWayOut()
    {
        QFETCH(bool, registers);
        QVERIFY(Start(1));
        BootBoard();
        QWidget* window = nullptr;
        // Both windows have a period but no common base class that offers it here, so the reading
        // is put behind a function. The rest of the test is then the same for either window.
        std::function<int()> period;
        if (registers) {
            CRegisterView* view = OpenRegisterWindow(*m_app, 600, 300);
            QVERIFY(view);
            window = view;
            period = [view] { return view->Period(); };
        } else {
            CCoffFrame* monitor = OpenDataMonitor(*m_app, 900, 500);
            QVERIFY(monitor);
            window = monitor;
            period = [monitor] { return monitor->Period(); };
        }
        // Tab moves the focus only within an active window. Without this wait the focus checks
        // would depend on how soon the platform activates the main window.
        m_app->MainFrame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app->MainFrame()));
        auto* edit = window->findChild<QLineEdit*>(registers ? "c1076" : "c1034");
        auto* stepper = window->findChild<QSpinBox*>(registers ? "c1075" : "c1033");
        QVERIFY(edit && stepper);
        const QString rule = QStringLiteral("The period is one whole number of milliseconds, from 10 to 10000.");

        enum Way { Tab, Enter, StepperClick, UpKey };
        const struct {
            Way way;
            const char* name;
        } ways[] = {{Tab, "Tab"}, {Enter, "Enter"}, {StepperClick, "stepper click"}, {UpKey, "Up key"}};
        const struct {
            const char* text;
            // The refused texts fail in different ways: below and above the limits, with a comma,
            // with a blank inside, with a minus sign in the middle, and with no digit at all. Some
            // start with a number that would be valid by itself, such as the 12 in "12,5", which
            // must not be taken.
            int taken; // the period typed, 0: refused
        } texts[] = {{"250", 250}, {"5", 0}, {"12,5", 0}, {"1 0", 0}, {"20000", 0}, {"4-11", 0}, {"abc", 0}};
        for (const auto& way : ways) {
            for (const auto& typed : texts) {
                const QString where = QStringLiteral("\"%1\" left by %2").arg(typed.text, way.name);
                edit->setFocus();
                // Each combination starts again from a known period of 500, confirmed with Enter,
                // so that a wrong result in one does not carry over into the next. The prompts are
                // cleared after it.
                edit->setText("500");
                QTest::keyClick(edit, Qt::Key_Return);
                QCOMPARE(period(), 500);
                m_prompts.Clear();
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, typed.text);
                // The text is compared before the field is left. A field that dropped characters
                // while typing would turn "12,5" into "125", which is a valid period, and the
                // refusal would never be tested.
                QVERIFY2(edit->text() == QString::fromLatin1(typed.text), qPrintable(where + ": " + edit->text()));
                switch (way.way) {
                case Tab:
                    QTest::keyClick(edit, Qt::Key_Tab);
                    QVERIFY2(QApplication::focusWidget() != edit, qPrintable(where));
                    // The spin box has a line edit of its own inside, so it is not enough to
                    // compare the focus with the stepper; its children are checked too.
                    QVERIFY2(!stepper->isAncestorOf(QApplication::focusWidget()) &&
                                 QApplication::focusWidget() != stepper,
                             qPrintable(where + ": the stepper took the focus"));
                    break;
                case Enter: QTest::keyClick(edit, Qt::Key_Return); break;
                case StepperClick:
                    // A quarter of the height from the top is within the upper half of the
                    // stepper, where its up button is.
                    QTest::mouseClick(stepper, Qt::LeftButton, {}, QPoint(stepper->width() / 2, stepper->height() / 4));
                    break;
                case UpKey: QTest::keyClick(edit, Qt::Key_Up); break;
                }
                const bool step = way.way == StepperClick || way.way == UpKey;
                // An accepted text is taken first and then stepped: 250 gives 250 by Tab or Enter
                // and 260 by the stepper or the Up key. A refused text leaves 500, and the step is
                // dropped with it, so 510 would be wrong.
                const int expected = typed.taken == 0 ? 500 : typed.taken + (step ? 10 : 0);
                QVERIFY2(period() == expected, qPrintable(where + QStringLiteral(": period %1").arg(period())));
                QVERIFY2(edit->text() == QString::number(expected), qPrintable(where + ": shows " + edit->text()));
                const QStringList said = typed.taken == 0 ? QStringList{rule} : QStringList();
                QVERIFY2(PromptTexts() == said, qPrintable(where + ": said " + PromptTexts().join('|')));
            }
        }
    }

    void addressListOnAC3xBoard()
    {
        QVERIFY(Start(1));
        BootBoard();
        m_board->SetRam(0x8000, 0x0C800000);
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 900, 600);
        QVERIFY(monitor);
        CAddressListView* addresses = monitor->Addresses();
        QTableWidget* list = addresses->List();
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->columnCount(), 3);
        // The list keeps one empty row at its end for the next entry, so filling the last row
        // brings a second one. The text has no mark but is read as hexadecimal here, unlike in the
        // jump dialog, and is shown as 0x008000 later.
        list->item(0, 0)->setText("8000");
        QCOMPARE(list->rowCount(), 2);
        addresses->ToggleDisassemble();
        QCOMPARE(list->horizontalHeaderItem(3)->text(), QStringLiteral("Disassem"));
        QTRY_VERIFY(monitor->GetData()->isChecked());
        // The row's value, the tidied address and the disassembled text are there after a pass
        // over the board. The disassembly is checked just for not being empty, which keeps this
        // test apart from the disassembler's wording.
        PollPass(*m_app->MainFrame(), *monitor);
        QTRY_COMPARE(list->item(0, 1)->text(), QStringLiteral("0x0C800000"));
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("0x008000"));
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("hex"));
        QVERIFY(!list->item(0, 3)->text().isEmpty());

        list->selectRow(0);
        // The extra step runs while the dialog is open and checks its label, which tells that it
        // was opened for an address and not for a named variable.
        EnterValueWhenAsked("0X00400000", [](QWidget* dialog) {
            QCOMPARE(dialog->findChild<QLabel*>("c1035")->text(), QStringLiteral("Address :"));
        });
        monitor->ChangeAddressData();
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Ram(0x8000), 0x00400000U);

        // Continuous mode: the thumb at 1000 starts the run at word 2000.
        addresses->ToggleMode();
        // The separate runs of a list need a type for each row; the continuous run does not show
        // that column, so with the disassembly still on there are three columns instead of four.
        QCOMPARE(list->columnCount(), 3); // Address, Value, Disassem
        QVERIFY(addresses->ScrollBar()->isVisibleTo(addresses));
        addresses->ScrollBar()->setSliderPosition(1000); // a drag moves the thumb
        QCOMPARE(addresses->Model().Start(), 2000);
    }

    void theDemoProgramFlashedAndBootedFromRomShowsItsVariablesChanging()
    {
        QVERIFY(Start(1));
        // The whole way of a program is covered: load the file, write it to the flash, restart the
        // board from ROM and watch the variables. Each part needs the one before it, so the test
        // waits until the board is idle after the writing and after the reset.
        m_board->SetDemo(true);
        const QString path = m_dir.path() + "/demo.out";
        QVERIFY(WriteBytes(path, boardsim::DemoCoff()));
        CMainFrame* frame = m_app->MainFrame();
        m_app->LoadImage(path);
        QVERIFY(frame->State().BootImage());
        frame->Action(32820)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 30000);
        QVERIFY2(PromptTexts().join('|').contains("Succe"), qPrintable(PromptTexts().join('|')));
        // The switch has to be set before the reset, because the board looks for its program when
        // it starts. The mode and the first code word are then checked, so that an error in
        // booting is not mistaken for one in the monitor.
        m_board->Config().boot = boardsim::BootSwitch::Rom;
        frame->OnBoardReset();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 30000);
        QCOMPARE(m_board->CurrentMode(), boardsim::SimBoard::Mode::Program);
        QCOMPARE(m_board->Ram(boardsim::kDemoCodeAddress), 0x60809C00U); // the program came from the flash

        CCoffFrame* monitor = OpenDataMonitor(*m_app, 900, 500);
        QVERIFY(monitor);
        QCOMPARE(monitor->Symbols()->rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            monitor->AddSymbol(row);
        QCOMPARE(monitor->Watch()->item(0, 0)->text(), QStringLiteral("counter"));
        QTRY_VERIFY(monitor->GetData()->isChecked());
        const auto pass = [&] {
            PollPass(*frame, *monitor);
            return monitor->Watch()->item(0, 1)->text();
        };
        const QString first = pass();
        QVERIFY(!first.isEmpty());
        m_clock->Advance(std::chrono::milliseconds(1000));
        const QString second = pass();
        // A second on the fake clock must raise the counter by at least 10. A lower bound is used
        // and not an exact value, since reading the board also takes time on that clock.
        QVERIFY2(second.toLongLong() >= first.toLongLong() + 10, qPrintable(first + " " + second));
        QVERIFY(!monitor->Watch()->item(1, 1)->text().isEmpty());
    }

    // The register window polling at 10 ms keeps the board thread busy all the time; the
    // data monitor at 500 ms still gets its reads, each behind the pass that is out.
    void aFastWindowDoesNotStarveASlowOne()
    {
        QVERIFY(Start(1));
        BootBoard();
        m_board->SetRam(0x808000, 0x11);
        m_board->SetRam(0x809800, 77);
        CRegisterView* registers = OpenRegisterWindow(*m_app, 500, 220);
        QVERIFY(registers);
        QTRY_VERIFY(registers->GetData()->isChecked());
        // At 10 ms, the shortest period allowed, the next register pass is due almost as soon as
        // the last one is done. This gives the data monitor the least room for its own reads.
        registers->findChild<QLineEdit*>("c1076")->setText("10");
        registers->ApplyPeriodText();
        QCOMPARE(registers->PollTimer()->interval(), 10);
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 700, 400);
        QVERIFY(monitor);
        QTableWidget* list = monitor->Addresses()->List();
        list->item(0, 0)->setText("809800");
        QTRY_VERIFY(monitor->GetData()->isChecked());
        QCOMPARE(monitor->Period(), 500);
        const auto shown = [list] { return list->item(0, 1)->text(); };
        // The address list shows words as eight hexadecimal digits: 77 is 0x4D, and below 88 is
        // 0x58 and 99 is 0x63. The long limits allow for a slow machine; a monitor that never got
        // its turn would run into them.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("0x0000004D"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(registers->List()->item(0, 2)->text(), QStringLiteral("0x00000011"), 30000);

        // 88 lands while the register window reads; both windows show the board's new words.
        m_board->SetRam(0x809800, 88);
        m_board->SetRam(0x808000, 0x22);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("0x00000058"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(registers->List()->item(0, 2)->text(), QStringLiteral("0x00000022"), 30000);

        // A tick of the data monitor while a register pass is out waits its turn.
        monitor->findChild<QTimer*>("timer1234")->stop();
        m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();
        m_board->SetRam(0x809800, 99);
        m_board->HoldAccesses();
        // Once an access is held, a register pass is certainly out, as the data monitor's timer is
        // stopped and its earlier work is done. The poll is asked for in that state and can be
        // served after the release.
        QTRY_VERIFY_WITH_TIMEOUT(m_board->HeldAccessWaiting(), 30000);
        monitor->Poll();
        m_board->ReleaseAccesses();
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("0x00000063"), 30000);
    }

    // Both one-field value dialogs take Enter as OK: the text typed is checked first, a
    // refused one keeps the dialog open with its hint, once, although the message box takes
    // the keyboard from the field while it is up.
    void enterConfirmsTheValueTypedInEitherValueDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Data Input") << "d191"
                                    << "c1167"
                                    << " Attach front of  Hex Type 0X , Attach behind of Hex Type H.";
        QTest::newRow("Input Data") << "d139"
                                    << "c1032"
                                    << "Attach 0X characters front or H characters behind.";
    }

    void enterConfirmsTheValueTypedInEitherValueDialog()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, edit);
        QFETCH(QString, hint);
        QVERIFY(Start(1));
        BootBoard();
        // Each message takes the keyboard as a box on a desktop does: a modal window of its own,
        // active until it is answered.
        m_prompts.SetObserver([](const platform::Prompt&) {
            QWidget* before = QApplication::activeWindow();
            QDialog message(QApplication::activeModalWidget());
            message.setModal(true);
            message.show();
            QApplication::setActiveWindow(&message);
            message.close();
            QApplication::setActiveWindow(before);
        });
        // The observer is taken off at the end of the test, also when a check returns early, so
        // that the prompts of later tests do not open windows.
        const QScopeGuard noObserver([this] { m_prompts.SetObserver({}); });
        bool shown = false;
        bool typedInTheField = false;
        QStringList saidOnRefusal;
        bool stayedOpen = false;
        // checked once the dialog is closed: a failure here would leave it open
        testsupport::WhenModal(dialog, [&](QWidget* box) {
            shown = true;
            auto* value = box->findChild<QLineEdit*>(edit);
            // the offscreen platform activates no window by itself
            QApplication::setActiveWindow(box);
            value->setFocus();
            typedInTheField = value->hasFocus();
            QTest::keyClicks(value, "1f");
            // The first Enter must be refused with the hint and leave "1f" in the field. The H is
            // then added behind it, and the second Enter confirms the whole as 0x1F.
            QTest::keyClick(value, Qt::Key_Return);
            saidOnRefusal = PromptTexts();
            stayedOpen = box->isVisible();
            QTest::keyClick(value, Qt::Key_H);
            QTest::keyClick(value, Qt::Key_Return);
        });
        std::uint32_t address = 0;
        // Each dialog is reached from its own window: "Data Input" from a selected register,
        // "Input Data" from a row of the address list. The address is noted for the common check
        // at the end, where both must have written 0x1F.
        if (dialog == "d191") {
            CRegisterView* view = OpenRegisterWindow(*m_app, 500, 220);
            QVERIFY(view);
            view->List()->selectRow(1);
            address = 0x808004;
            view->OnChangeData();
        } else {
            CCoffFrame* monitor = OpenDataMonitor(*m_app, 700, 400);
            QVERIFY(monitor);
            monitor->Addresses()->List()->item(0, 0)->setText("809C00");
            monitor->Addresses()->List()->selectRow(0);
            address = 0x809C00;
            monitor->ChangeAddressData();
        }
        QVERIFY(shown);
        QVERIFY(typedInTheField);
        QCOMPARE(saidOnRefusal, QStringList{hint});
        QVERIFY(stayedOpen);
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Ram(address), 0x1FU);
    }

    // While the board is read the block's status text and the animation show, no progress
    // window; the progress window shows while the lines are written, after the last read.
    void memorySaveShowsTheReadAndTheWriteApart()
    {
        QVERIFY(Start(1));
        BootWithBlocksToSave();
        // Filters the events of the whole application and notes when the progress window appears,
        // since it may be gone again before a timer could see it. At that moment it copies the
        // status text and the number of board accesses. It returns false, so the events go on to
        // their receivers unchanged.
        struct ProgressWatch : QObject {
            QWidget* dialog = nullptr;
            boardsim::SimBoard* board = nullptr;
            int shown = 0;
            QString statusThen;
            std::uint64_t accessesThen = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // The name alone is not enough: the window system object behind a widget also gets
                // show events and may have a similar name. The type check comes before the cast,
                // which would be wrong for anything that is not a widget.
                if (event->type() == QEvent::Show && watched->objectName() == "d142" && watched->isWidgetType() &&
                    static_cast<QWidget*>(watched)->isWindow()) {
                    ++shown;
                    statusThen = dialog ? dialog->findChild<QLabel*>("c1129")->text() : QStringLiteral("?");
                    accessesThen = board->AccessCount();
                }
                return false;
            }
        } watch;
        watch.board = m_board.get();
        qApp->installEventFilter(&watch);
        struct During {
            QString status;
            bool clip = false;
            bool progress = false;
        } during;
        const QString target = m_dir.path() + "/apart.txt";
        testsupport::WhenModal("d181", [&](QWidget* dialog) {
            watch.dialog = dialog;
            dialog->findChild<QLineEdit*>("c1108")->setText("0X809800");
            dialog->findChild<QLineEdit*>("c1109")->setText("2");
            dialog->findChild<QLineEdit*>("c1196")->setText(target);
            auto* status = dialog->findChild<QLabel*>("c1129");
            QTimer poll;
            poll.setInterval(1);
            // Runs inside the event loop of the save. It waits until an access is held and a
            // status text is shown, because the two need not come at the same moment; then it
            // notes what is visible and lets the board go on.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (!m_board->HeldAccessWaiting() || status->text().isEmpty())
                    return;
                poll.stop();
                during.status = status->text();
                during.clip = dialog->findChild<QWidget*>("c1130")->isVisible();
                for (QWidget* window : QApplication::topLevelWidgets())
                    during.progress = during.progress || (window->objectName() == "d142" && window->isVisible());
                m_board->ReleaseAccesses();
            });
            // The hold is set before the click, so that the very first read stops and the state
            // during reading lasts long enough to be looked at. The click returns when the save
            // has ended. The release after it makes sure that no hold is left over.
            m_board->HoldAccesses();
            poll.start();
            Click(dialog, "c1192");
            m_board->ReleaseAccesses();
            Click(dialog, "c2");
        });
        m_app->MainFrame()->findChild<QAction*>("a32933")->trigger();
        qApp->removeEventFilter(&watch);
        QCOMPARE(during.status, QStringLiteral("Data1 is loading...."));
        QVERIFY(during.clip);
        QVERIFY(!during.progress);
        QCOMPARE(watch.shown, 1);
        QCOMPARE(watch.statusThen, QString());
        // The count noted when the progress window appeared equals the final one, so no word was
        // read after it. The status text was empty by then, which shows that the reading part had
        // been closed before the writing was shown.
        QCOMPARE(watch.accessesThen, m_board->AccessCount());
        // With one block the table is simpler than with two: address and value are parted by a
        // tab, without the blanks that line up the columns.
        QCOMPARE(Read(target), QByteArray("0x809800\t1.5\r\n0x809801\t-1\r\n"));
    }

    // Escape while the board is read stops the read: nothing is written, the dialog stays.
    void escapeStopsAMemorySaveWhileTheBoardIsRead()
    {
        QVERIFY(Start(1));
        BootWithBlocksToSave();
        const QString target = m_dir.path() + "/stopped.txt";
        bool stayed = false;
        testsupport::WhenModal("d181", [&](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("c1108")->setText("0X809800");
            dialog->findChild<QLineEdit*>("c1109")->setText("200");
            dialog->findChild<QLineEdit*>("c1196")->setText(target);
            QTimer poll;
            poll.setInterval(1);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (!m_board->HeldAccessWaiting())
                    return;
                poll.stop();
                // Escape is sent while a read is held, so the request to stop is certain to arrive
                // before the reading is done. The release has to follow, because the read that is
                // already out must come back before the save can end.
                QTest::keyClick(dialog, Qt::Key_Escape);
                m_board->ReleaseAccesses();
            });
            m_board->HoldAccesses();
            poll.start();
            Click(dialog, "c1192");
            m_board->ReleaseAccesses();
            // Noted before the dialog is closed on the next line. Escape normally closes a dialog,
            // so being still visible shows that the key was used up by stopping the read.
            stayed = dialog->isVisible();
            Click(dialog, "c2");
        });
        m_app->MainFrame()->findChild<QAction*>("a32933")->trigger();
        QVERIFY(stayed);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!m_app->MainFrame()->IsBoardBusy());
    }

    void memorySaveGoldenTable()
    {
        QVERIFY(Start(1));
        BootWithBlocksToSave();
        const QString target = m_dir.path() + "/golden.txt";
        testsupport::WhenModal("d181", [&](QWidget* dialog) {
            const auto edit = [dialog](const char* name) { return dialog->findChild<QLineEdit*>(name); };
            edit("c1108")->setText("0X809800");
            edit("c1123")->setText("0X809C00");
            dialog->findChild<QCheckBox*>("c1121")->setChecked(true);
            dialog->findChild<QComboBox*>("c1122")->setCurrentIndex(1);
            edit("c1196")->setText(target);
            edit("c1109")->setText("2");
            Click(dialog, "c1192");
            Click(dialog, "c2");
        });
        m_app->MainFrame()->findChild<QAction*>("a32933")->trigger();
        QCOMPARE(PromptTexts(), QStringList());
        // The table is compared byte for byte, with its blanks, tabs and line ends. Both blocks
        // take the one length of 2, so there are two rows, and row 2 has the second word of each
        // block.
        QCOMPARE(Read(target), QByteArray("0x809800           1.5\t0x809C00           -42\r\n"
                                          "0x809801            -1\t0x809C01             7\r\n"));
    }
};

// Makes the main function with a QApplication and runs the slots. The moc output has to be
// included at the end, because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(MonitorWidgetsTest)
#include "MonitorWidgetsTest.moc"

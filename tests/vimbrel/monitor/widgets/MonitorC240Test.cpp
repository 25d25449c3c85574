/*
 * Checks the C240 monitor windows by putting words into a simulated board's memory, driving a
 * window or dialog, and comparing cell texts, memory or prompts afterwards. The first argument of
 * m_board->Memory is the memory space: 1 is data and 2 is I/O, and the same address holds separate
 * words in each. Every test calls Start before it touches a window. Board jobs run off the GUI
 * thread, so the tests wait for the board to go idle and let events through, or retry, before they
 * trust a result. Dialog handlers are armed before the call that opens the dialog, because that
 * call returns only once the dialog is closed.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "CoffBuilder.h"
#include "MonitorWindowsDriver.h"
#include "support/ModalDriver.h"
#include "vimbrel/monitor/core/MemorySave.h"
#include "vimbrel/monitor/widgets/CAddressListView.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/core/CParallelPort.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using namespace monitor_testing;

// The register window, the data monitor and the memory data save on a simulated
// C240 board through its monitor program.
class MonitorC240Test : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimC240Board> {
    Q_OBJECT

private:
    // Gives false instead of asserting, so that each test wraps it in its own QVERIFY and stops
    // there when the application or the POD detection fails.
    bool Start()
    {
        // Written before StartApp, so that the application already finds the C240 chosen when it
        // comes up.
        WriteIni("Configuration/CPUType", 2);
        if (!StartApp({.quietStatusPoll = true, .install = InstallMonitorWindows}))
            return false;
        // The link clocks by the POD version detection found.
        vimbrel::CParallelPort port(*m_board, 0, 0);
        return port.DetectPod();
    }

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void init() { ResetProfile(); }
    // Qt Test runs this after a test that failed early too, so an application left open by a
    // returning QVERIFY does not reach the next test.
    void cleanup() { TearDownApp(); }

    // Finds the two registers by their row texts, reads each through a poll, then writes WSGR
    // through the change dialog. Column 0 holds the address, column 1 the name and column 2 the
    // value.
    void registerWindowReadsAndWritesWsgrInIoSpace()
    {
        QVERIFY(Start());
        // The three seeded words all differ, so a value read from the wrong space or the wrong
        // address shows up as a wrong text.
        m_board->Memory(2, 0xFFFF) = 0x0208;
        m_board->Memory(1, 0xFFFF) = 0x1111; // the data word at the same address is not WSGR
        m_board->Memory(1, 0x7018) = 0xFFFE;
        CRegisterView* view = OpenRegisterWindow(*m_app, 600, 3000);
        QVERIFY(m_app->RegisterFrame);
        QVERIFY(view);
        QTableWidget* list = view->List();
        QCOMPARE(list->rowCount(), 86);
        // The -1 marks a row not found. The checks after the loop stop the test before a negative
        // row could reach item(), which gives a null pointer for it.
        int wsgr = -1;
        int sysr = -1;
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->item(r, 1)->text().startsWith("WSGR"))
                wsgr = r;
            if (list->item(r, 0)->text().contains("7018"))
                sysr = r;
        }
        QVERIFY(wsgr >= 0);
        QVERIFY(sysr >= 0);
        QTRY_VERIFY(view->GetData()->isChecked());
        m_app->RegisterFrame->showMaximized();
        QCoreApplication::processEvents();
        // Polls by hand instead of waiting for the window's timer; the value arrives later through
        // the event loop, hence the retrying check that follows.
        view->Poll();
        QTRY_VERIFY(!list->item(sysr, 2)->text().isEmpty());
        QCOMPARE(list->item(sysr, 2)->text(), QStringLiteral("0xFFFE"));
        // The WSGR row has to be scrolled into view before a pass covers it, which the loop below
        // checks by the last polled row.
        list->scrollToBottom();
        QCoreApplication::processEvents();
        m_app->MainFrame()->Board().WaitIdle();
        // A pass still out skips the next: poll until one covers the last rows.
        for (int i = 0; i < 50 && (view->LastPolledRows().empty() || view->LastPolledRows().back() < wsgr); ++i) {
            view->Poll();
            // Waiting this way keeps the event loop turning, so a finished pass can be delivered
            // between two tries. With 50 tries of 10 ms the loop gives up after about half a
            // second.
            QTest::qWait(10);
        }
        QVERIFY(view->LastPolledRows().back() >= wsgr);
        QTRY_COMPARE(list->item(wsgr, 2)->text(), QStringLiteral("0x0208"));
        // Switches the sampling off and lets the last pass finish, so that the busy check after
        // the change waits for the write and not for a read.
        view->GetData()->click();
        m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();

        list->clearSelection();
        list->selectRow(wsgr);
        testsupport::WhenModal("d191", [&](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("c1167"), "0X0F0F");
            Click(dialog, "c1168");
        });
        view->OnChangeData();
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Memory(2, 0xFFFF), 0x0F0F);
        // The data word at WSGR's address keeps its value, which proves that the write went to I/O
        // space alone.
        QCOMPARE(m_board->Memory(1, 0xFFFF), 0x1111);
    }

    // The C240 monitor has no link test: both windows start sampling at once, and a board
    // that does not answer shows its failed reads, with no message.
    void c240WindowsSampleWithoutALinkTest()
    {
        QVERIFY(Start());
        m_board->Faults().deadLine = true;
        // Start-up board work done first: nothing else is waiting for the board.
        m_app->MainFrame()->Board().WaitIdle();
        QCoreApplication::processEvents();
        // Taken once the board is idle, so any later difference in the count comes from opening
        // the windows.
        const std::uint64_t accesses = m_board->AccessCount();
        m_app->OnViewRegister();
        auto* view = qobject_cast<CRegisterView*>(m_app->RegisterFrame->widget());
        QVERIFY(view);
        QVERIFY(view->GetData()->isChecked());
        QVERIFY(view->PollTimer()->isActive());
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 600, 400);
        QVERIFY(monitor);
        QVERIFY(monitor->GetData()->isChecked());
        QCOMPARE(m_board->AccessCount(), accesses); // nothing was asked of the board to start

        // The first click stops the timer and the second starts it again; a board that does not
        // answer must not keep the box from being checked again.
        view->GetData()->click();
        QVERIFY(!view->PollTimer()->isActive());
        view->GetData()->click();
        QVERIFY(view->GetData()->isChecked());
        QVERIFY(view->PollTimer()->isActive());
        PollPass(*m_app->MainFrame(), *view);
        // A failed read fills eight digits, while a register word shows four, so it cannot be
        // taken for a register that really holds 0xFFFF.
        QCOMPARE(view->List()->item(view->LastPolledRows().front(), 2)->text(), QStringLiteral("0xFFFFFFFF"));
        QCOMPARE(PromptTexts(), QStringList());
    }

    // Loads a small COFF image with one 16-bit and one 32-bit variable, watches both, and follows
    // their values through display changes, good writes, refused writes and an unanswered write.
    void dataMonitorShowsAndWritesC240Variables()
    {
        QVERIFY(Start());
        using vimbrel::test::CoffBuilder;
        CoffBuilder coff;
        coff.magic = 0x92;
        coff.unit = 2;
        std::vector<std::uint8_t> text;
        for (int i = 0; i < 4; ++i)
            CoffBuilder::Put16(text, 0x7F00);
        coff.sections = {{".text", 0x0040, 0x0040, text, 0}};
        coff.symbols = {{"_count", 0x0300, 1, 0x04, 2, {}},  // int: 16 bits
                        {"_total", 0x0302, 1, 0x05, 2, {}}}; // long: 32 bits
        const QString path = m_dir.path() + "/prog240.out";
        QVERIFY(WriteBytes(path, coff.Build()));
        m_app->LoadImage(path);
        m_board->Memory(1, 0x0300) = 0xFFFE;
        // The word after _count. It must not leak into the 16-bit readings, and a 16-bit write
        // must leave it as it is.
        m_board->Memory(1, 0x0301) = 0x1234;
        m_board->Memory(1, 0x0302) = 0x1170; // 70000 = 0x00011170
        // The low word lies at the lower address: 0x1170 is 4464, and the 1 here adds 65536, which
        // makes 70000.
        m_board->Memory(1, 0x0303) = 0x0001;
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 900, 500);
        QVERIFY(m_app->DataMonitorFrame);
        QVERIFY(monitor);
        QCOMPARE(monitor->Symbols()->rowCount(), 2);
        QCOMPARE(monitor->Symbols()->item(0, 1)->text(), QStringLiteral("0x000300"));
        // Takes a row of the symbol list. Adding 0 and then 1 puts _count in watch row 0 and
        // _total in watch row 1, the rows used from here on.
        monitor->AddSymbol(0);
        monitor->AddSymbol(1);
        QTableWidget* watch = monitor->Watch();
        QCOMPARE(watch->rowCount(), 2);
        QTRY_VERIFY(monitor->GetData()->isChecked());

        struct Case {
            vimbrel::monitor::WatchDisplay display;
            const char* type;
            const char* text;
        };
        // The same word 0xFFFE in three displays: unsigned it is 65534, signed it is 65534 - 65536
        // = -2.
        const Case cases[] = {{vimbrel::monitor::WatchDisplay::Int16, "int", "-2"},
                              {vimbrel::monitor::WatchDisplay::UInt16, "u_int", "65534"},
                              {vimbrel::monitor::WatchDisplay::Hex16, "hex", "0xFFFE"}};
        for (const Case& c : cases) {
            watch->clearSelection();
            // The display is set on the selected row, so only _count is selected and _total keeps
            // its 32-bit display.
            watch->selectRow(0);
            monitor->SetDisplay(c.display, QString::fromLatin1(c.type));
            // Lets a pass already under way finish and deliver its result, so that the Poll below
            // reads afresh under the new display.
            m_app->MainFrame()->Board().WaitIdle();
            QCoreApplication::processEvents();
            monitor->Poll();
            QTRY_COMPARE(watch->item(0, 1)->text(), QString::fromLatin1(c.text));
        }
        QTRY_COMPARE(watch->item(1, 1)->text(), QStringLiteral("70000"));

        // A 32-bit row writes both words, whatever the value: 5 clears the high word.
        watch->clearSelection();
        EnterValueWhenAsked("5");
        monitor->ToggleOrChange(1);
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Memory(1, 0x0302), 5);
        // Had the old high word 1 stayed, the variable would now read 65536 + 5 = 65541.
        QCOMPARE(m_board->Memory(1, 0x0303), 0);

        // A 16-bit row writes one word and leaves its neighbour.
        EnterValueWhenAsked("0X7");
        monitor->ToggleOrChange(0);
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Memory(1, 0x0300), 7);
        QCOMPARE(m_board->Memory(1, 0x0301), 0x1234);

        // A value of two words stops at the first word the board refuses, and says which: no half
        // goes out after the other failed, so the board holds no value nobody typed.
        struct Refusal {
            std::int64_t address;
            std::uint16_t low, high; // the words afterwards
            QString said;
        };
        // The value typed is 0X12340007, so 0x0007 is meant for 0x0302 and 0x1234 for 0x0303.
        // Refusing 0x0302 leaves both words at 0x5555; refusing 0x0303 leaves the low word already
        // changed to 0x0007.
        const Refusal refusals[] = {
            {0x0302, 0x5555, 0x5555,
             "Write Error!\nThe board refused the word at 0x0302. The word at 0x0303 was not written."},
            {0x0303, 0x0007, 0x5555,
             "Write Error!\nThe board refused the word at 0x0303. The word at 0x0302 was written before it: the "
             "value there is only partly the one typed."},
        };
        for (const Refusal& refusal : refusals) {
            // Both words are reset for each case to a value that is neither half of the one typed,
            // so an untouched word can be told from a written one.
            m_board->Memory(1, 0x0302) = 0x5555;
            m_board->Memory(1, 0x0303) = 0x5555;
            m_board->Faults().refusedDataWrite = refusal.address;
            // Drops the previous case's message, since the comparison below expects exactly one.
            m_prompts.Clear();
            EnterValueWhenAsked("0X12340007");
            monitor->ToggleOrChange(1);
            QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
            QTRY_COMPARE(PromptTexts(), QStringList{refusal.said});
            QCOMPARE(m_board->Memory(1, 0x0302), refusal.low);
            QCOMPARE(m_board->Memory(1, 0x0303), refusal.high);
        }
        // No address is -1, so refusals are off again and the next failure comes from the dead
        // line alone.
        m_board->Faults().refusedDataWrite = -1;

        // A write the monitor does not confirm says so.
        m_board->Faults().deadLine = true;
        m_prompts.Clear();
        EnterValueWhenAsked("9");
        monitor->ToggleOrChange(0);
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        // A write without an answer is reported in the same words as a refused one, and a 16-bit
        // row has no second word to mention.
        QTRY_COMPARE(PromptTexts(), QStringList{"Write Error!\nThe board refused the word at 0x0300."});
    }

    // Holds the board with a job of its own while the window opens, then lets go and checks that
    // sampling is on and really reads.
    void dataMonitorSamplesWhenOpenedWhileTheBoardIsBusy()
    {
        QVERIFY(Start());
        m_board->Memory(1, 0x0300) = 0x0042;
        // Something else holds the board (the status poll, a command) when the window opens.
        std::atomic<bool> release{false};
        // TryRun reports whether the job was taken. Without that check the window might open on a
        // free board and the test would prove nothing.
        QVERIFY(m_app->MainFrame()->Board().TryRun(&release, [&release] {
            // The job runs on another thread than the test, so the flag that ends it is atomic.
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
        m_app->OnViewDataMonitor();
        auto* monitor = qobject_cast<CCoffFrame*>(m_app->DataMonitorFrame->widget());
        QVERIFY(monitor);
        QCoreApplication::processEvents();
        // Has to come before WaitIdle: the job ends only on this flag, and the wait would
        // otherwise never return.
        release = true;
        m_app->MainFrame()->Board().WaitIdle();
        QVERIFY(monitor->GetData()->isChecked());

        QTableWidget* list = monitor->Addresses()->List();
        // Setting the cell's text counts as typing the address, which is read as hexadecimal
        // without a prefix: 300 is 0x0300.
        list->item(0, 0)->setText("300");
        monitor->Poll();
        m_app->MainFrame()->Board().WaitIdle();
        QTRY_COMPARE(list->item(0, 1)->text(), QStringLiteral("0x0042"));
    }

    // Goes through the discrete list first, with its typed addresses, and then the continuous
    // mode, and last checks in the ini file that the discrete list was what got saved.
    void addressListReadsAndWritesInTheChosenSpaceAndKeepsItsAddresses()
    {
        QVERIFY(Start());
        m_board->Memory(1, 0x0300) = 0xFFFE;
        m_board->Memory(2, 0x0300) = 0x1234;
        m_board->Memory(1, 0x0302) = 0x1170;
        m_board->Memory(1, 0x0303) = 0x0001;
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 900, 600);
        QVERIFY(monitor);
        CAddressListView* addresses = monitor->Addresses();
        QTableWidget* list = addresses->List();
        // The list starts with one empty row for the next address. Typing into it adds a new empty
        // row, which the model does not count: two rows, one entry.
        QCOMPARE(list->rowCount(), 1);
        list->item(0, 0)->setText("300"); // the label typed
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(addresses->Model().Count(), 1);
        QTRY_VERIFY(monitor->GetData()->isChecked());
        const auto pass = [&] { PollPass(*m_app->MainFrame(), *monitor); };
        pass();
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("0x0300"));
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("0xFFFE"));
        QCOMPARE(list->item(0, 2)->text(), QStringLiteral("s_hex"));
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("MAP_DS"));
        QCOMPARE(list->item(1, 1)->text(), QString()); // the empty row is never read

        // An address past the board's 16 bits is refused whole, not cut to 0x2345.
        m_prompts.Clear();
        list->item(0, 0)->setText("12345");
        QCOMPARE(
            PromptTexts(),
            QStringList{"The address is one hexadecimal number from 0 to FFFF (0X in front or H behind allowed)."});
        // The refused text changes neither the model nor the cell, which goes back to the last
        // good address, and no row is added.
        QCOMPARE(addresses->Model().EntryAddress(0), 0x300U);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("0x0300"));
        QCOMPARE(list->rowCount(), 2);

        // Same address, other space: the row now shows the I/O word 0x1234 in place of the data
        // word 0xFFFE.
        addresses->SetSpace(2);
        pass();
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("0x1234"));
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("MAP_IS"));

        // Change Data writes in the list's memory space, one word on a 16-bit row.
        m_board->Memory(2, 0x0301) = 0x5555;
        list->selectRow(0);
        // The address field is checked inside the handler, while the dialog is still open.
        EnterValueWhenAsked("0X1170", [](QWidget* dialog) {
            QCOMPARE(dialog->findChild<QLineEdit*>("c1031")->text(), QStringLiteral("0x0300"));
        });
        monitor->ChangeAddressData();
        QTRY_VERIFY(!m_app->MainFrame()->IsBoardBusy());
        QCOMPARE(m_board->Memory(2, 0x0300), 0x1170);
        QCOMPARE(m_board->Memory(2, 0x0301), 0x5555);
        QCOMPARE(m_board->Memory(1, 0x0300), 0xFFFE);
        QCOMPARE(m_board->Memory(1, 0x0301), 0);

        // Continuous mode, signed 32-bit: rows two words apart.
        addresses->ToggleMode();
        // Back to data space, where 0x0302 and 0x0303 hold the two halves of 70000 that the second
        // row must show.
        addresses->SetSpace(1);
        addresses->SetDisplay(vimbrel::monitor::WatchDisplay::Int32);
        addresses->Model().GoTo(0x300, addresses->RowsPerPage());
        pass();
        // Guards the row 1 lookups below, since the number of rows depends on the height of the
        // list.
        QVERIFY(list->rowCount() >= 2);
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("0x0300"));
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("0x0302"));
        QCOMPARE(list->item(1, 1)->text(), QStringLiteral("70000"));
        // One step moves by one row, which is two words in a 32-bit display: 0x300 becomes 0x302.
        addresses->OnScroll(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(addresses->Model().Start(), 0x302);
        list->clearSelection();
        QTest::keyClick(list, Qt::Key_Delete); // nothing in continuous mode
        QCOMPARE(addresses->Model().Count(), 1);

        // The discrete list outlives the window in the "Reg Address" keys.
        m_app->MainFrame()->Board().WaitIdle();
        // The window is closed and the application destroyed before the ini file is opened, so
        // that whatever they save on the way out is there to read.
        m_app->MainFrame()->close();
        m_app.reset();
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Reg Address/DiscreateDisplaySize240").toInt(), 1);
        QCOMPARE(ini.value("Reg Address/Address2400").toInt(), 0x300);
        QCOMPARE(ini.value("Reg Address/Type2400").toInt(), 9);
        // Still I/O space and still address 0x300: the space and the place chosen in continuous
        // mode did not overwrite the discrete entry.
        QCOMPARE(ini.value("Reg Address/MemType2400").toInt(), 2);
    }

    // A label edit ended with Escape still sets the address to the text typed so far.
    void anAddressLeftWithEscapeKeepsTheTextTyped()
    {
        // In a Qt item view Escape normally throws the edit away, so the text kept here is the
        // window's own rule and would be lost with the stock behaviour.
        QVERIFY(Start());
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 600, 400);
        QVERIFY(monitor);
        QTableWidget* list = monitor->Addresses()->List();
        list->setCurrentCell(0, 0);
        list->editItem(list->item(0, 0));
        // The open cell editor is a child of the table's viewport, so it can be found only after
        // editItem has created it.
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, "30A");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(monitor->Addresses()->Model().Count(), 1);
        QCOMPARE(monitor->Addresses()->Model().EntryAddress(0), 0x30AU);
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("0x030A"));
    }

    // The address list's popup ends with the bar and memory-save commands, as the watch list's.
    void theAddressListsPopupHoldsTheBarAndTheMemorySave()
    {
        QVERIFY(Start());
        CCoffFrame* monitor = OpenDataMonitor(*m_app, 600, 400);
        QVERIFY(monitor);
        QMenu menu;
        monitor->Addresses()->FillMenu(menu);
        QCOMPARE(menu.objectName(), QStringLiteral("Group Display240"));
        auto* bar = menu.findChild<QAction*>("a32849");
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("도구 모음(&T)"));
        QVERIFY(bar->isChecked());
        auto* save = menu.findChild<QAction*>("a32932");
        QVERIFY(save);
        QCOMPARE(save->text(), QStringLiteral("Dsp Memory Data Save "));
        QCOMPARE(menu.actions().last(), save);
        // The bar is shown when the window opens, as the checked action says, so one trigger hides
        // it.
        bar->trigger();
        QVERIFY(!monitor->findChild<QWidget*>("b107")->isVisible());
        bool shown = false;
        testsupport::WhenModal("d180", [&](QWidget* dialog) {
            shown = true;
            Click(dialog, "c2");
        });
        // Returns only after the handler has closed the dialog, so the flag can be checked at
        // once.
        save->trigger();
        QVERIFY(shown);
    }

    // Fills in the save dialog for the two words at 0x0300 and checks the text table that it
    // writes.
    void command32932SavesC240Memory()
    {
        QVERIFY(Start());
        // 0x0102 reads as 1 * 256 + 2 = 258, and 0xFFFF as 65535 in the unsigned decimal form
        // expected in the table.
        m_board->Memory(1, 0x0300) = 0x0102;
        m_board->Memory(1, 0x0301) = 0xFFFF;
        const QString target = m_dir.path() + "/mem240";
        bool shown = false;
        testsupport::WhenModal("d180", [&](QWidget* dialog) {
            shown = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("TMS320C240 Memory Data Save"));
            const auto edit = [dialog](const char* name) { return dialog->findChild<QLineEdit*>(name); };
            dialog->findChild<QCheckBox*>("c1131")->setChecked(true);
            edit("c1111")->setText("0X300");
            auto* type = dialog->findChild<QComboBox*>("c1110");
            // Picks the entry by the type code its text stands for, so the test does not depend on
            // the order of the list.
            for (int i = 0; i < type->count(); ++i)
                if (vimbrel::monitor::TypeCodeOf(vimbrel::monitor::MemoryBoard::C240,
                                                 type->itemText(i).toStdString()) == 5)
                    type->setCurrentIndex(i);
            edit("c1132")->setText("2");
            edit("c1193")->setText(target);
            Click(dialog, "c1191");
            Click(dialog, "c2");
        });
        QAction* save = m_app->MainFrame()->Action(32932);
        QVERIFY(save);
        QVERIFY(save->isEnabled());
        save->trigger();
        QVERIFY(shown);
        // The path typed has no extension; the table is found under that name with .txt added.
        const QByteArray table = Read(target + ".txt");
        QVERIFY2(table.contains("\t258") && table.contains("\t65535"), table.constData());
    }
};

// Supplies main with an application object. The moc output is included after it because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(MonitorC240Test)
#include "MonitorC240Test.moc"

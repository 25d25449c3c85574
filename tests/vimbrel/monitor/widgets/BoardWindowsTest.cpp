#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QtMath>

#include "BootSwitchHand.h"
#include "DemoProgram.h"
#include "MonitorWindowsDriver.h"
#include "support/EventCount.h"
#include "support/ModalDriver.h"
#include "support/ScreenFit.h"
#include "vimbrel/buffer/widgets/BufferWindows.h"
#include "vimbrel/buffer/widgets/CBufEditFrame.h"
#include "vimbrel/buffer/widgets/CBufEditView.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/CDisassemView.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using namespace monitor_testing;

namespace {

void InstallWindows(CVimbrelApp& app)
{
    InstallBufferWindows(app);
    InstallMonitorWindows(app);
}

} // namespace

// The board windows together in the main frame, as board-sim shows them.
class BoardWindowsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    CMainFrame* Start(int cpuType = 1)
    {
        WriteIni("Configuration/CPUType", cpuType);
        return StartApp({.quietStatusPoll = true, .install = InstallWindows});
    }

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    // The README's "Trying Vimbrel without a board" on a C32 board, through the menus a user
    // clicks: File Open of the demo, Flash Write of the short menu (write and verify) and of
    // the main menu (write only), RESET, and the windows show the demo running.
    void theReadmesDemoRunsOnAC32Board()
    {
        boardsim::SimBoard& board = NewBoard();
        board.SetDemo(true);
        QCOMPARE(board.Config().boot, boardsim::BootSwitch::Serial);
        boardsim::BootSwitchHand hand(board, m_prompts);
        platform::ScopedPrompts withTheHand(hand);
        CMainFrame* frame = Start(1);
        QVERIFY(frame);
        const std::vector<std::uint8_t> coff = boardsim::DemoCoff();
        const QString demo = Write("vimbrel-demo-c3x.out", QByteArray(reinterpret_cast<const char*>(coff.data()),
                                                                      static_cast<qsizetype>(coff.size())));
        QCOMPARE(frame->Pane(59143)->text(), QStringLiteral("POD2.0 OK"));
        QCOMPARE(frame->Pane(59146)->text(), QStringLiteral("TMS-32:Boot1"));
        QCOMPARE(frame->Pane(59147)->text(), QStringLiteral("AM29F010"));

        // The buffer editor is active: the short menu bar, File with File Open and Flash Write.
        QCOMPARE(frame->MdiArea()->activeSubWindow(), m_app->BufferEditorFrame.data());
        QCOMPARE(frame->MenuId(), 121);
        testsupport::WhenModalOf<QFileDialog>([&demo](QFileDialog* dialog) {
            dialog->selectFile(demo);
            static_cast<QDialog*>(dialog)->accept();
        });
        QVERIFY(Choose(*frame, {"File", "File Open"}));
        QCOMPARE(QString::fromStdString(frame->State().LoadedFile().path), demo);
        QCOMPARE(PromptTexts(), QStringList());
        QVERIFY(frame->Pane(59145)->text().startsWith("size:"));

        // Its Flash Write writes and verifies.
        m_prompts.QueueAnswer(platform::PromptAnswer::Yes);
        QVERIFY(Choose(*frame, {"File", "Flash Write"}));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QCOMPARE(PromptTexts(), (QStringList{"Continue Flash Write & Verify", "Flash Write & Verify Succeeded"}));
        QCOMPARE(board.Config().boot, boardsim::BootSwitch::Rom);

        // Closing the buffer editor only minimises it; the main menu comes back, whose Flash
        // Write writes without the check and asks for the boot switch on ROM.
        m_app->BufferEditorFrame->close();
        QCoreApplication::processEvents();
        QCOMPARE(frame->MenuId(), 120);
        m_prompts.QueueAnswer(platform::PromptAnswer::Yes);
        QVERIFY(Choose(*frame, {"File", "Flash Write"}));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QCOMPARE(PromptTexts().size(), 4);
        QVERIFY2(PromptTexts()[2].startsWith("Write then TMS320C31/32 Inside Flash Write & Verify"),
                 qPrintable(PromptTexts()[2]));
        QVERIFY2(PromptTexts()[3].startsWith("Success Program of Flash Rom.") &&
                     PromptTexts()[3].endsWith("Dip Switch is ROM Position and Reset of DSP )"),
                 qPrintable(PromptTexts()[3]));
        QCOMPARE(board.Config().boot, boardsim::BootSwitch::Rom);

        QVERIFY(Choose(*frame, {"File", "TMS320C3X", "RESET"}));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QCOMPARE(board.CurrentMode(), boardsim::SimBoard::Mode::Program);

        DemoWindows windows;
        OpenTheDemosWindows(*frame, *m_app, "Timer 0 counter", windows);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(ListingOpensWith(windows, 8, "60809C00"), qPrintable(windows.listing.join('\n')));

        // The demo runs: each window in turn shows its values go on with the board's clock.
        VerifyTheCounterRuns(*m_app, windows, *m_clock);
        VerifyTheTimerRuns(*m_app, windows, *m_clock);
        QCOMPARE(PromptTexts().size(), 4);
    }

    // The saved place is the frame's rectangle, window frame included: at every start the whole
    // frame lies inside the screen's available area, centred.
    void theFrameStartsWholeOnTheScreen_data()
    {
        QTest::addColumn<QSize>("saved");
        QTest::newRow("first start") << QSize();
        QTest::newRow("larger than the screen") << QSize(1200, 900);
        QTest::newRow("small") << QSize(500, 400);
    }

    void theFrameStartsWholeOnTheScreen()
    {
        QFETCH(QSize, saved);
        if (saved.isValid()) {
            WriteIni("Configuration/CX", saved.width());
            WriteIni("Configuration/CY", saved.height());
        }
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(testsupport::WaitUntilSettled(*frame));
        const QRect area = frame->screen()->availableGeometry();
        const QRect outer = frame->frameGeometry();
        QVERIFY2(
            area.contains(outer),
            qPrintable(QString("%1,%2 %3x%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
        const QSize expected = saved.isValid() ? saved.boundedTo(area.size()) : QSize(800, 600).boundedTo(area.size());
        QCOMPARE(outer.size(), expected);
        QVERIFY(qAbs((outer.left() - area.left()) - (area.right() - outer.right())) <= 1);
        QVERIFY(qAbs((outer.top() - area.top()) - (area.bottom() - outer.bottom())) <= 1);
    }

    void childrenAreTitledByWhatTheyShow()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(m_app->BufferEditorFrame);
        QCOMPARE(m_app->BufferEditorFrame->windowTitle(), QStringLiteral("Buffer Editor"));
        const struct {
            int command;
            QPointer<QMdiSubWindow> CVimbrelApp::*slot;
            const char* title;
        } windows[] = {{32771, &CVimbrelApp::DisassemblyFrame, "Disassemble"},
                       {32772, &CVimbrelApp::DataMonitorFrame, "Data Monitor"},
                       {32822, &CVimbrelApp::RegisterFrame, "Peripherals Register"}};
        for (const auto& window : windows) {
            frame->Action(window.command)->trigger();
            QVERIFY((m_app.get()->*window.slot));
            QCOMPARE((m_app.get()->*window.slot)->windowTitle(), QString::fromLatin1(window.title));
        }
    }

    // At the size a first start gives them and maximised in the frame of an 800x600 screen.
    void textsShowWholeAtTheDefaultSizeAndMaximised_data()
    {
        QTest::addColumn<int>("cpuType");
        QTest::addColumn<int>("command");
        for (const int cpu : {1, 2})
            for (const int command : {32773, 32771, 32772, 32822})
                QTest::addRow("CPU type %d, window %d", cpu, command) << cpu << command;
    }

    void textsShowWholeAtTheDefaultSizeAndMaximised()
    {
        QFETCH(int, cpuType);
        QFETCH(int, command);
        CMainFrame* frame = Start(cpuType);
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(testsupport::WaitUntilSettled(*frame));
        // The buffer editor opens at start.
        if (command != 32773)
            frame->Action(command)->trigger();
        QMdiSubWindow* window =
            command == 32773 ? m_app->BufferEditorFrame.data() : frame->MdiArea()->activeSubWindow();
        QVERIFY(window);
        window->showNormal();
        QCoreApplication::processEvents();
        // the disassembly opens wider, for its lines (below)
        if (command == 32771)
            QVERIFY(window->width() > 340 && window->height() == 350);
        else
            QCOMPARE(window->size(), QSize(340, 350));
        testsupport::VerifyTextsShowWhole(*window->widget());
        window->showMaximized();
        QCoreApplication::processEvents();
        testsupport::VerifyTextsShowWhole(*window->widget());
    }

    void memorySaveDialogsShowTheirTextsWhole_data()
    {
        QTest::addColumn<int>("cpuType");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("C31/32") << 1 << "a32933"
                                << "d181";
        QTest::newRow("C240") << 2 << "a32932"
                              << "d180";
    }

    void memorySaveDialogsShowTheirTextsWhole()
    {
        QFETCH(int, cpuType);
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        CMainFrame* frame = Start(cpuType);
        QVERIFY(frame);
        bool shown = false;
        QSize size;
        QStringList cut;
        QList<Qt::LayoutDirection> directions;
        bool settled = false;
        testsupport::WhenModal(dialog, [&](QWidget* box) {
            shown = true;
            // on X the window system may tell the size it created the window with before the size
            // it was given: measured once it holds still
            settled = testsupport::WaitUntilSettled(*box);
            size = box->size();
            cut = testsupport::CutTexts(*box);
            for (QCheckBox* check : box->findChildren<QCheckBox*>())
                directions << check->layoutDirection();
            Click(box, "c2");
        });
        frame->findChild<QAction*>(command)->trigger();
        QVERIFY(shown);
        QVERIFY(settled);
        QVERIFY(size.width() <= 800 && size.height() <= 600);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        // The C240 form carries its check boxes' texts left of the box.
        QCOMPARE(directions, QList<Qt::LayoutDirection>(4, cpuType == 2 ? Qt::RightToLeft : Qt::LeftToRight));
    }

    // "Data Input" shows the register's name whole, the longest of each table too.
    void dataInputShowsTheRegistersNameWhole_data()
    {
        QTest::addColumn<int>("cpuType");
        QTest::newRow("C31/C33") << 0;
        QTest::newRow("C32") << 1;
        QTest::newRow("C240") << 2;
    }

    void dataInputShowsTheRegistersNameWhole()
    {
        QFETCH(int, cpuType);
        CMainFrame* frame = Start(cpuType);
        QVERIFY(frame);
        CRegisterView* view = OpenRegisterWindow(*m_app, 340, 350);
        QVERIFY(view);
        frame->Board().WaitIdle();
        QCoreApplication::processEvents();
        int longest = 0;
        for (int r = 0; r < view->List()->rowCount(); ++r)
            if (view->List()->item(r, 1)->text().size() > view->List()->item(longest, 1)->text().size())
                longest = r;
        view->List()->selectRow(longest);
        QString name;
        QStringList cut;
        bool settled = false;
        testsupport::WhenModal("d191", [&](QWidget* box) {
            settled = testsupport::WaitUntilSettled(*box);
            name = box->findChild<QLineEdit*>("c1166")->text();
            cut = testsupport::CutTexts(*box);
            Click(box, "c2");
        });
        view->OnChangeData();
        QVERIFY(settled);
        QCOMPARE(name, view->List()->item(longest, 1)->text());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

    // The disassembly opens wide enough for its lines at the place a first start gives it: the
    // plain instructions and the widest the listing writes, two parallel operations.
    void theDisassemblyOpensWideEnoughForItsLines()
    {
        CMainFrame* frame = Start(1);
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(testsupport::WaitUntilSettled(*frame));
        // ABSF R0,R0; BR 809C00; MPYI3 R4,R6,R0 || ADDI3 *AR1++(IR0)%,*AR1++(IR1)%,R2
        const std::uint32_t words[] = {0x00000000, 0x60809C00, 0x8A2671B1};
        std::uint8_t* buffer = frame->GetBuffer();
        for (std::size_t i = 0; i < std::size(words); ++i)
            for (int b = 0; b < 4; ++b)
                buffer[4 * i + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(words[i] >> (8 * b));
        frame->Action(32771)->trigger();
        QVERIFY(m_app->DisassemblyFrame);
        QCoreApplication::processEvents();
        auto* view = qobject_cast<CDisassemView*>(m_app->DisassemblyFrame->widget());
        QVERIFY(view);
        QPlainTextEdit* listing = view->Listing();
        const QStringList lines = listing->toPlainText().split('\n').mid(0, 3);
        QVERIFY2(lines.size() == 3 && lines[0].contains("ABSF") && lines[1].contains("BR") && lines[2].contains("||"),
                 qPrintable(lines.join('\n')));
        const int room = listing->viewport()->width() - 2 * qCeil(listing->document()->documentMargin());
        for (const QString& line : lines)
            QVERIFY2(listing->fontMetrics().horizontalAdvance(line) <= room,
                     qPrintable(QStringLiteral("%1 in %2 pixels").arg(line).arg(room)));
        QCOMPARE(listing->horizontalScrollBar()->maximum(), 0);
        QVERIFY(QRect(QPoint(), frame->MdiArea()->viewport()->size()).contains(m_app->DisassemblyFrame->geometry()));
    }

    // Whatever writes the buffer, the listing shows it at once, and nothing in the window wakes
    // on a clock meanwhile: typing in the buffer editor, a program loaded from a file.
    void theDisassemblyFollowsTheBufferWithoutAClock()
    {
        CMainFrame* frame = Start(1);
        QVERIFY(frame);
        frame->Action(32771)->trigger();
        QVERIFY(m_app->DisassemblyFrame);
        QCoreApplication::processEvents();
        auto* view = qobject_cast<CDisassemView*>(m_app->DisassemblyFrame->widget());
        QVERIFY(view);
        const auto firstLine = [view] { return view->Listing()->toPlainText().section('\n', 0, 0); };
        QVERIFY2(firstLine().contains("???"), qPrintable(firstLine()));

        testsupport::EventCount timers{QEvent::Timer};
        // IDLE typed over the first word, as the buffer editor shows it (32 bits, Intel order)
        CBufEditFrame* editor = BufferEditor(*m_app);
        QVERIFY(editor);
        editor->View()->SetCaret(0, 0);
        QTest::keyClicks(editor->View(), QStringLiteral("06000000"));
        QVERIFY2(firstLine().contains("IDLE"), qPrintable(firstLine()));

        // NOP (0C800000) at word 0 from an S-record file
        m_app->LoadImage(Write("nop.s19", "S10700000000800C6C\nS9030000FC\n"));
        QCOMPARE(PromptTexts(), QStringList());
        QVERIFY2(firstLine().contains("NOP"), qPrintable(firstLine()));

        // left alone for longer than any period the window could have polled with
        QTest::qWait(700);
        QStringList woken;
        for (const QObject* receiver : timers.Receivers(QEvent::Timer))
            for (const QObject* o = receiver; o; o = o->parent())
                if (o == view)
                    woken << receiver->metaObject()->className();
        QVERIFY2(woken.isEmpty(), qPrintable(woken.join(", ")));
    }

    // The register window's bar ("Get Data", "Period(msec)") is a dock bar: it starts above the
    // list, docks below it when dragged there, and at no side.
    void theRegisterWindowsBarDocksAtTheTopOrTheBottom()
    {
        CMainFrame* frame = Start(1);
        QVERIFY(frame);
        CRegisterView* view = OpenRegisterWindow(*m_app, 500, 400);
        QVERIFY(view);
        frame->Board().WaitIdle();
        QCoreApplication::processEvents();
        QToolBar* bar = view->PeriodBar();
        QVERIFY(bar);
        QVERIFY(bar->findChild<QCheckBox*>("c1074"));
        QVERIFY(bar->findChild<QLineEdit*>("c1076"));
        QTableWidget* list = view->List();
        const auto barRect = [view, bar] { return QRect(bar->mapTo(view, QPoint()), bar->size()); };
        const auto listRect = [view, list] { return QRect(list->mapTo(view, QPoint()), list->size()); };
        QVERIFY(barRect().bottom() < listRect().top());

        // dragged by its handle to below the list, then to the left edge, where it may not dock
        const auto drag = [bar, view](const QPoint& to) {
            // the handle, left of the bar's controls
            const QPoint handle(bar->findChild<QCheckBox*>("c1074")->mapTo(bar, QPoint()).x() / 2, bar->height() / 2);
            QTest::mousePress(bar, Qt::LeftButton, {}, handle);
            const QPoint from = bar->mapTo(view, handle);
            // the bar follows the pointer while it is held
            const auto at = [bar, view](const QPoint& inView) { return bar->mapFromGlobal(view->mapToGlobal(inView)); };
            for (int step = 1; step <= 20; ++step)
                QTest::mouseMove(bar, at(from + (to - from) * step / 20));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, at(to));
            // docked again once its window has slid into place
            QTRY_VERIFY(!bar->isFloating() && !bar->isWindow());
        };
        drag(QPoint(view->width() / 2, view->height() - 5));
        QVERIFY2(
            barRect().top() > listRect().bottom(),
            qPrintable(QStringLiteral("bar at %1, list ends at %2").arg(barRect().top()).arg(listRect().bottom())));
        drag(QPoint(3, view->height() / 2));
        QVERIFY(barRect().width() > barRect().height());
        QVERIFY(barRect().top() > listRect().bottom());

        // its controls work where it docks
        auto* period = bar->findChild<QLineEdit*>("c1076");
        period->setFocus();
        period->selectAll();
        QTest::keyClicks(period, QStringLiteral("250"));
        QTest::keyClick(period, Qt::Key_Return);
        QCOMPARE(view->Period(), 250);
    }

    // A child opened while another is maximised opens maximised with it, and a restore
    // brings it to its own place.
    void aChildOpensMaximisedBesideAMaximisedOne()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(testsupport::WaitUntilSettled(*frame));
        frame->Action(32822)->trigger();
        QMdiSubWindow* registers = m_app->RegisterFrame;
        QVERIFY(registers);
        QCOMPARE(registers->geometry(), QRect(20, 20, 340, 350));
        registers->showMaximized();
        QCoreApplication::processEvents();
        frame->Action(32772)->trigger();
        QMdiSubWindow* monitor = m_app->DataMonitorFrame;
        QVERIFY(monitor);
        QCoreApplication::processEvents();
        QVERIFY(monitor->isMaximized());
        QCOMPARE(monitor->geometry().size(), frame->MdiArea()->viewport()->size());
        monitor->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(monitor->geometry(), QRect(20, 20, 340, 350));
    }
};

QTEST_MAIN(BoardWindowsTest)
#include "BoardWindowsTest.moc"

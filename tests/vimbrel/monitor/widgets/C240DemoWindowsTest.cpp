#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "DemoProgram.h"
#include "MonitorWindowsDriver.h"
#include "support/ModalDriver.h"
#include "vimbrel/buffer/widgets/BufferWindows.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"

using namespace monitor_testing;
using platform::PromptAnswer;

// The README's "Trying Vimbrel without a board" on a simulated C240 board, through the
// menus a user clicks.
class C240DemoWindowsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimC240Board> {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    // File Open of the demo, Flash Write answered Yes, JTAG RESET, and the data monitor,
    // the register window and the disassembly show the demo running.
    void theReadmesDemoRunsOnAC240Board()
    {
        boardsim::SimC240Board& board = NewBoard();
        WriteIni("Configuration/CPUType", 2);
        CMainFrame* frame = StartApp({.quietStatusPoll = true, .install = [](CVimbrelApp& app) {
                                          InstallBufferWindows(app);
                                          InstallMonitorWindows(app);
                                      }});
        QVERIFY(frame);
        const std::vector<std::uint8_t> coff = boardsim::C240DemoCoff();
        const QString demo = Write("vimbrel-demo-c240.out", QByteArray(reinterpret_cast<const char*>(coff.data()),
                                                                       static_cast<qsizetype>(coff.size())));

        const auto pane = [frame](int id) { return frame->findChild<QLabel*>(QStringLiteral("p%1").arg(id))->text(); };
        QCOMPARE(pane(59143), QStringLiteral("POD2.0 OK"));
        QCOMPARE(pane(59146), QStringLiteral("TMS-240"));

        // The buffer editor is active: the short menu bar.
        QVERIFY(m_app->BufferEditorFrame);
        QCOMPARE(frame->MdiArea()->activeSubWindow(), m_app->BufferEditorFrame.data());
        testsupport::WhenModalOf<QFileDialog>([&demo](QFileDialog* dialog) {
            dialog->selectFile(demo);
            static_cast<QDialog*>(dialog)->accept();
        });
        QVERIFY(Choose(*frame, {"File", "File Open"}));
        QCOMPARE(QString::fromStdString(frame->State().LoadedFile().path), demo);
        QCOMPARE(PromptTexts(), QStringList());
        QCOMPARE(pane(59145), QStringLiteral("size:      4H")); // 18 bytes, counted in 32-bit words

        m_prompts.QueueAnswer(PromptAnswer::Yes);
        QVERIFY(Choose(*frame, {"File", "Flash Write"}));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QCOMPARE(PromptTexts(),
                 (QStringList{"Read then TMS320C240 Inside Flash Write & Verify\n\n Stop Program. Are you Continue?",
                              "Success Program of Flash Rom."}));
        QCOMPARE(board.OnChipFlash(boardsim::kC240DemoCodeAddress), 0x7980);

        // Closing the buffer editor only minimises it; the main menu comes back.
        m_app->BufferEditorFrame->close();
        QCoreApplication::processEvents();
        QVERIFY(Choose(*frame, {"File", "TMS320C240", "JTAG RESET"}));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QVERIFY(board.DemoRunning());

        DemoWindows windows;
        OpenTheDemosWindows(*frame, *m_app, "T1CNT    GP timer 1 counter register", windows);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(ListingOpensWith(windows, 4, "79800040"), qPrintable(windows.listing.join('\n')));

        // The demo runs: each window in turn shows its values go on with the board's clock, the
        // samples the counter times 1 to 4 and the wave a sine.
        VerifyTheCounterRuns(*m_app, windows, *m_clock);
        if (QTest::currentTestFailed())
            return;
        const auto value = [&windows](const QString& name) { return WatchValue(windows, name); };
        QTRY_VERIFY_WITH_TIMEOUT(value("samples[0]") == value("counter"), 30000);
        bool isNumber = false;
        const double wave = value("wave").toDouble(&isNumber);
        QVERIFY2(isNumber && wave >= -1 && wave <= 1, qPrintable(value("wave")));
        VerifyTheTimerRuns(*m_app, windows, *m_clock);
        QCOMPARE(PromptTexts().size(), 2);
    }
};

QTEST_MAIN(C240DemoWindowsTest)
#include "C240DemoWindowsTest.moc"

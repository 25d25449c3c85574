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
        QCOMPARE(pane(59145), QStringLiteral("size:      4H"));  // 18 bytes, counted in 32-bit words

        m_prompts.QueueAnswer(PromptAnswer::Yes);
        QVERIFY(Choose(*frame, {"File", "Flash Write"}));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QCOMPARE(PromptTexts(), (QStringList{"Read then TMS320C240 Inside Flash Write & Verify\n\n Stop Program. Are you Continue?",
                                             "Success Program of Flash Rom."}));
        QCOMPARE(board.OnChipFlash(boardsim::kC240DemoCodeAddress), 0x7980);

        // Closing the buffer editor only minimises it; the main menu comes back.
        m_app->BufferEditorFrame->close();
        QCoreApplication::processEvents();
        QVERIFY(Choose(*frame, {"File", "TMS320C240", "JTAG RESET"}));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->IsBoardBusy(), 60000);
        QVERIFY(board.DemoRunning());

        QVERIFY(Choose(*frame, {"보기(&V)", "데이타 모니터"}));
        auto* monitor = qobject_cast<CCoffFrame*>(m_app->DataMonitorFrame->widget());
        QVERIFY(monitor);
        QVERIFY(monitor->GetData()->isChecked());
        for (const QString name : {"counter", "samples[0]", "wave"}) {
            const int row = RowOf(monitor->Symbols(), 0, name);
            QVERIFY2(row >= 0, qPrintable(name));
            DoubleClickRow(monitor->Symbols(), row);
        }
        QCOMPARE(monitor->Watch()->rowCount(), 3);
        m_app->DataMonitorFrame->showMinimized();
        QCoreApplication::processEvents();

        QVERIFY(Choose(*frame, {"보기(&V)", "레지스터 "}));
        auto* registers = qobject_cast<CRegisterView*>(m_app->RegisterFrame->widget());
        QVERIFY(registers);
        const int timer = RowOf(registers->List(), 1, "T1CNT    GP timer 1 counter register");
        QVERIFY(timer >= 0);
        registers->List()->scrollToItem(registers->List()->item(timer, 0), QAbstractItemView::PositionAtTop);
        m_app->RegisterFrame->showMinimized();
        QCoreApplication::processEvents();

        QVERIFY(Choose(*frame, {"보기(&V)", "디스어셈블"}));
        auto* listing = m_app->DisassemblyFrame->widget()->findChild<QPlainTextEdit*>("c1000");
        QVERIFY(listing);
        const QStringList lines = listing->toPlainText().split('\n');
        QVERIFY2(lines.size() > 4 && lines.mid(0, 4).join('\n').contains("79800040"), qPrintable(listing->toPlainText()));

        // The demo runs: each window in turn, restored from its icon and maximised, shows its values
        // go on with the board's clock.
        m_app->DataMonitorFrame->showMaximized();
        QCoreApplication::processEvents();
        QTableWidget* watch = monitor->Watch();
        const auto value = [watch](const QString& name) {
            const int row = RowOf(watch, 0, name);
            return row < 0 ? QString() : watch->item(row, 1)->text();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!value("counter").isEmpty() && !value("samples[0]").isEmpty() && !value("wave").isEmpty(),
                                 30000);
        const long long counterBefore = value("counter").toLongLong();
        m_clock->Advance(std::chrono::milliseconds(2500));
        QTRY_VERIFY_WITH_TIMEOUT(value("counter").toLongLong() >= counterBefore + 25, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(value("samples[0]") == value("counter"), 30000);
        bool isNumber = false;
        const double wave = value("wave").toDouble(&isNumber);
        QVERIFY2(isNumber && wave >= -1 && wave <= 1, qPrintable(value("wave")));

        m_app->RegisterFrame->showMaximized();
        QCoreApplication::processEvents();
        registers->List()->scrollToItem(registers->List()->item(timer, 0), QAbstractItemView::PositionAtTop);
        const auto timerCount = [registers, timer] { return registers->List()->item(timer, 2)->text(); };
        QTRY_VERIFY_WITH_TIMEOUT(!timerCount().isEmpty(), 30000);
        const QString timerBefore = timerCount();
        m_clock->Advance(std::chrono::milliseconds(1000));
        QTRY_VERIFY_WITH_TIMEOUT(timerCount() != timerBefore, 30000);
        QCOMPARE(PromptTexts().size(), 2);
    }
};

QTEST_MAIN(C240DemoWindowsTest)
#include "C240DemoWindowsTest.moc"

/*
 * Runs the whole application once and looks into two modal charts from the inside. The slots share
 * the application started in initTestCase, so record 5, the event store and the prompt list keep
 * what an earlier slot wrote; the fault slots therefore set the record themselves and clear the
 * prompts first. A modal dialog holds its caller until it is closed, so the checks are handed to
 * WhenModalOf before the call that opens the chart, and `seen` proves that they ran.
 */
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ostrel/charts/widgets/CFaultWaveDlg.h"
#include "ostrel/charts/widgets/CLoadProfileGraphDlg.h"
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

// VIEW of a fault cycle reaches CMainFrame::ShowFaultWave, which opens the chart on the file's
// record (no control connected) or says "Data Empty." when the file does not carry it; the Load
// Profile viewer's Graph opens the load-profile chart of the viewer's copy.
class FaultWaveLaunchTest : public QObject, private ostrel_testing::OstrelAppFixture {
    Q_OBJECT

private:
private slots:
    void initTestCase()
    {
        QVERIFY(SetUpProfile());
        QVERIFY(StartApp());
    }

    void cleanupTestCase()
    {
        // The window is closed while the application object still exists; the reset below then
        // destroys that object.
        if (m_app->MainFrame())
            m_app->MainFrame()->close();
        m_app.reset();
    }

    void missingRecordSaysDataEmpty()
    {
        CMainFrame* frame = m_app->MainFrame();
        QVERIFY(!frame->IsOnline());
        // Zero in the last word is enough to make the record count as absent; the next slot stores
        // kBlockMarkerWord there instead.
        m_app->FileImage().m_apFaultCycleRecord[5][ostrel::kFaultCycleRecordWords - 1] = 0;
        m_prompts.Clear();
        frame->ShowFaultWave(5);
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Data Empty."});
    }

    void storedRecordOpensTheChartUnderTheSummaryRow()
    {
        CMainFrame* frame = m_app->MainFrame();
        auto& record = m_app->FileImage().m_apFaultCycleRecord[5];
        std::fill(record.begin(), record.end(), 0);
        record[ostrel::kFaultCycleRecordWords - 1] = ostrel::kBlockMarkerWord;
        record[22 * 68] = 42; // Ia of stored sample 68: the first shown for position 100, 2 blocks
        frame->Store().m_events.m_nWaveRecord = 2;
        // Rows count from zero: row 2 shows as "No. 3" and as "3" in c1503, and the arrays below
        // are filled at the same index. Position 100 less 2 blocks of 16 samples gives 68, where
        // the 42 was stored.
        frame->Store().m_events.m_nEventRow = 2;
        frame->Store().m_events.m_anWaveStart[2] = 100;
        frame->Store().m_events.m_anWaveBlock[2] = 2;
        frame->Store().m_events.m_anShotCount[2] = 4;
        frame->Store().m_events.m_astrEventTime[2] = "2026/12/17 09:08:07.006";
        frame->Store().m_events.m_astrFaultLocator[2] = "2.5";
        m_prompts.Clear();
        bool seen = false;
        testsupport::WhenModalOf<CFaultWaveDlg>([&](CFaultWaveDlg* dialog) {
            seen = true;
            QCOMPARE(dialog->m_strSubtitle, QStringLiteral("No. 3 Shot Count: 4 Time: 2026/12/17 09:08:07.006"));
            QCOMPARE(dialog->findChild<QWidget*>("c1503")->property("text").toString(), QStringLiteral("3"));
            QCOMPARE(dialog->Model().Subset(0).y[0], 42.0f);
            // Five currents, four voltages and eight digital points make 17.
            QCOMPARE(dialog->Model().SubsetCount(), 17);
            dialog->accept();
        });
        frame->ShowFaultWave(5);
        QVERIFY(seen);
        QVERIFY(m_prompts.Texts().empty());
    }

    void loadProfileGraphChartsTheViewersCopy()
    {
        CMainFrame* frame = m_app->MainFrame();
        auto* viewer = frame->findChild<CLoadProfileDlg*>();
        QVERIFY(viewer);
        // 1024 records of 30 bytes; the newest (record 0) carries Ia = 300 in word 3.
        std::vector<std::uint8_t> block(1024 * 30 + 20, 0xFF);
        // The first byte is the month, and a record without a valid one counts as empty: the 0xFF
        // fill leaves the other 1023 records without data.
        block[0] = 0x09;
        block[1] = 0x00;
        // The twelve channel words are cleared because 0xFFFF left over from the fill would read
        // as -1.
        for (std::size_t w = 3; w < 15; ++w) {
            block[2 * w] = 0x00;
            block[2 * w + 1] = 0x00;
        }
        block[6] = 0x2C; // 300 = 0x012C
        block[7] = 0x01;
        viewer->SetRecords(block);
        bool seen = false;
        testsupport::WhenModalOf<CLoadProfileGraphDlg>([&](CLoadProfileGraphDlg* graph) {
            seen = true;
            QCOMPARE(graph->Chart().ChannelSeries()[0][1023], 300.0f);
            graph->accept();
        });
        QTest::mouseClick(viewer->GraphButton(), Qt::LeftButton);
        QVERIFY(seen);
    }
};

QTEST_MAIN(FaultWaveLaunchTest)
#include "FaultWaveLaunchTest.moc"

// The Fault Cycle Event Summary as Ostrel runs it against the simulated control: the summary
// download opens the viewer, VIEW fetches a row's waveform and colours the row.
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ControlSim.h"
#include "core/PromptService.h"
#include "ostrel/charts/widgets/CFaultWaveDlg.h"
#include "ostrel/records/widgets/CRecordListModel.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/shell/core/CommandStates.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/support/OstrelAppFixture.h"
#include "qt/Profile.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using testsupport::WhenModal;

// Drives the real main frame and its dialogs; the application fixture is a private base that
// supplies the profile, the start and stop of the app and the scripted prompts.
class FaultCycleViewerTest : public QObject, private ostrel_testing::OstrelAppFixture {
    Q_OBJECT

private:
    std::unique_ptr<sim::ControlSim> m_sim;

private slots:
    void initTestCase()
    {
        QVERIFY(SetUpProfile());
        WorkInProfileFolder();
    }

    void cleanupTestCase()
    {
        // The app lets go of the link first, because the simulated control at its other end is
        // destroyed next.
        DisconnectAndStop();
        m_sim.reset();
    }

    void viewFetchesTheRowsWaveformAndColoursIt()
    {
        m_sim = std::make_unique<sim::ControlSim>(*sim::FindProfile("4.60"));
        m_sim->SetPacing(0);
        std::string error;
        QVERIFY2(m_sim->Start(error), error.c_str());
        {
            // The device path is known only once the simulator has started, and it must be in the
            // profile before StartApp. The inner block also ends this Profile object by then.
            platform::Profile ini(IniPath());
            ini.WriteString("Communication", "Device1", QString::fromStdString(m_sim->DevicePath()));
            ini.WriteInt("Communication", "Port", 0);
        }
        CMainFrame* frame = StartApp();
        QVERIFY(frame);
        RegistrationFields fields;
        fields.SetupPosition = "AREA1";
        frame->RdbManager()->AddRegisteredItem(fields);
        // Handlers for modal dialogs are registered ahead, since the trigger below does not return
        // until the dialogs it opens are closed.
        WhenModal("c417", [](QWidget* d) { d->findChild<QPushButton*>("c1")->click(); });
        WhenModal("c324", [](QWidget* d) { d->findChild<QPushButton*>("c1")->click(); });
        frame->Action(cmd::kConnect)->trigger();
        QVERIFY(frame->IsOnline());

        // Removes the traffic of connecting, so the log checked at the end holds only the summary
        // and the waveform.
        m_sim->ClearRequestLog();
        m_prompts.Clear();
        // The checks inside the handler would pass unnoticed if the viewer never opened; this flag
        // shows that it did.
        bool ran = false;
        bool chartShown = false;
        WhenModal("c224", [&](QWidget* w) {
            auto* viewer = qobject_cast<CFaultCycleEventDlg*>(w);
            ran = true;
            QVERIFY(viewer->AllButton()->isEnabled());
            QCOMPARE(viewer->Model()->rowCount(), 16);
            const auto colour = [&](int row) {
                return viewer->Model()->data(viewer->Model()->index(row, 0), Qt::BackgroundRole);
            };
            // A row has no background colour until its waveform has been received.
            QVERIFY(!colour(1).isValid());
            viewer->List()->selectRow(1);
            m_prompts.Clear();
            // VIEW ends in the fault-wave chart of the fetched record.
            testsupport::WhenModalOf<CFaultWaveDlg>([&](CFaultWaveDlg* chart) {
                // The chart opens inside the click on VIEW, so it must be closed from here for
                // mouseClick to return.
                chartShown = true;
                chart->reject();
            });
            QTest::mouseClick(viewer->ViewButton(), Qt::LeftButton);
            QVERIFY(chartShown);
            QCOMPARE(m_prompts.Texts().front(), std::string("Receive 2 nd Cycle event?"));
            QCOMPARE(colour(1).value<QColor>(), CRecordListModel::ReceivedColour());
            // Closing the viewer lets the download command return to the test.
            viewer->reject();
        });
        frame->Action(cmd::kDownloadFaultCycle)->trigger();
        QVERIFY(ran);
        std::vector<int> types;
        for (const auto& r : m_sim->RequestLog())
            types.push_back(r.type);
        // Type 7 fetches the summary; the second request is 16 plus buffer 1, the waveform of the
        // selected row.
        QCOMPARE(types, (std::vector<int>{7, 16 + 1}));
        QVERIFY(frame->Store().Received().HasFaultCycleEvent(1));
        QCOMPARE(frame->Store().m_events.m_nEventRow, -1);
        QCOMPARE(frame->Store().m_events.m_nWaveRecord, 1);
        QCOMPARE(frame->Store().m_events.m_nWaveRecordNo, 1);
        QVERIFY(frame->Store().m_events.m_astrEventTime[1].find("  ") != std::string::npos);
        QCOMPARE(frame->Store().m_events.m_astrFaultLocator[1], std::string("3.6 km"));
        QCOMPARE(frame->Store().m_events.m_anWaveStart[1], 100);
        // Integer division: 39 / 16 gives block 2.
        QCOMPARE(frame->Store().m_events.m_anWaveBlock[1], (239 - 200) / 16);
    }
};

QTEST_MAIN(FaultCycleViewerTest)
#include "FaultCycleViewerTest.moc"

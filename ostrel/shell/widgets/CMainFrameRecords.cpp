// The viewers' ties to the main frame: the connection state and save time their reports print,
// the received colour of the fault-cycle rows, the index the waveform display reads, VIEW and
// ALL through the device link, and the load-profile chart behind Graph.
#include "ostrel/charts/widgets/CLoadProfileGraphDlg.h"
#include "ostrel/records/core/LinkWaveHost.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"

using namespace ostrel;

void CMainFrame::ConnectRecordViewers()
{
    RecordViewerContext context;
    context.isOnline = [this] { return IsOnline(); };
    context.savedTime = [this] { return m_strRdbSavedTime; };
    for (CRecordViewerDlg* viewer : std::initializer_list<CRecordViewerDlg*>{
             m_loadProfileDlg, m_systemStatusDlg, m_faultCycleDlg, m_diagnosticDlg, m_faultTripDlg})
        viewer->SetContext(context);

    // Graph: the chart of the copy the viewer holds, whatever its list shows.
    connect(m_loadProfileDlg, &CLoadProfileDlg::graphRequested, this, [this] {
        CLoadProfileGraphDlg graph(m_loadProfileDlg->Block(), &m_app.Profile(), m_loadProfileDlg);
        graph.exec();
    });

    m_waveHost = std::make_unique<records::LinkWaveHost>(
        m_store, *m_online, [this](int row) { m_store.m_events.m_nEventRow = row; },
        [this] { m_faultCycleDlg->RedrawList(); });
    CFaultCycleEventDlg::Hooks hooks;
    hooks.isOnline = [this] { return IsOnline(); };
    hooks.isEventPresent = [this](int n) {
        if (n < 0 || n >= static_cast<int>(kFaultCycleRecordCount))
            return false;
        if (IsOnline())
            return m_store.Received().HasFaultCycleEvent(static_cast<std::size_t>(n));
        const auto& record = m_store.FileImage().m_apFaultCycleRecord[static_cast<std::size_t>(n)];
        return record[kFaultCycleRecordWords - 1] == kBlockMarkerWord;
    };
    hooks.publishIndex = [this](const records::FaultCycleTable& table) {
        for (std::size_t row = 0; row < records::FaultCycleTable::kRows; ++row) {
            const records::FaultCycleEntry& entry = table.Row(row);
            if (!entry.valid)
                continue;
            FaultCycleEventIndex& events = m_store.m_events;
            events.m_anWaveStart[row] = entry.waveStart;
            events.m_anWaveBlock[row] = entry.waveBlock;
            events.m_astrEventTime[row] = entry.eventTime;
            events.m_astrFaultLocator[row] = entry.faultLocator;
            events.m_anShotCount[row] = entry.shotCount;
        }
    };
    hooks.waveHost = m_waveHost.get();
    m_faultCycleDlg->SetHooks(std::move(hooks));
}

#pragma once
#include <QString>
#include <cstdint>
#include <span>

#include "ostrel/charts/core/FaultWaveChart.h"
#include "ostrel/charts/widgets/CChartDlg.h"

class QLabel;

// What the fault-cycle summary knows of the event on view.
struct FaultWaveEventInfo {
    int waveRecord = 0;         // summary row, shown as "No." row + 1
    int eventRow = -1;          // selected summary row: the row of the digital label table
    std::int64_t waveStart = 0; // summary word 18
    std::int64_t waveBlock = 0; // (239 - summary word 19) / 16
    int shotCount = 0;
    QString time;
    QString locator;
};

// "Fault Wave": one fault-cycle record as a chart of up to nine analogue channels on two axes and
// up to eight digital points on a third, with the event's Information group above it.
class CFaultWaveDlg : public CChartDlg {
    Q_OBJECT
public:
    explicit CFaultWaveDlg(platform::Profile* profile, QWidget* parent = nullptr);

    // "No. %d Shot Count: %s Time: %s"; written before the dialog runs.
    QString m_strSubtitle;

    void SetFamily(ostrel::charts::DigitalFamily family) { m_chart.SetFamily(family); }
    void SetEventInfo(const FaultWaveEventInfo& info);
    // Where the chosen digital names are published per summary row (the dialog keeps its own
    // table when none is given).
    void SetLabelTable(ostrel::charts::DigitalLabelTable* table) { m_chart.SetLabelTable(table); }
    // Decodes the record from the event's ring start; false for a record too short to be one.
    bool LoadFaultRecord(std::span<const std::uint16_t> record);

    ostrel::charts::FaultWaveChart& Chart() { return m_chart; }

protected:
    void OnInitDialog() override;

private:
    ostrel::charts::FaultWaveChart m_chart;
    FaultWaveEventInfo m_info;
    QLabel* m_stcNumber = nullptr;
    QLabel* m_stcTime = nullptr;
    QLabel* m_stcShotCount = nullptr;
    QLabel* m_stcLocator = nullptr;
};

#pragma once
#include <cstdint>
#include <span>

#include "ostrel/charts/core/LoadProfileChart.h"
#include "ostrel/charts/widgets/CChartDlg.h"

// "Load Profile": the 1024 load-profile records as up to twelve current and power traces on two axes.
class CLoadProfileGraphDlg : public CChartDlg {
    Q_OBJECT
public:
    explicit CLoadProfileGraphDlg(platform::Profile* profile, QWidget* parent = nullptr);
    // Straight from the load-profile block the viewers hold (1024 records of 30 bytes first).
    CLoadProfileGraphDlg(std::span<const std::uint8_t> block, platform::Profile* profile, QWidget* parent = nullptr);

    void LoadRecords(std::span<const std::uint8_t> block) { m_chart.LoadRecords(block); }
    ostrel::charts::LoadProfileChart& Chart() { return m_chart; }

protected:
    void OnInitDialog() override;

private:
    ostrel::charts::LoadProfileChart m_chart;
};

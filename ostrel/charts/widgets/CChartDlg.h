#pragma once
#include <QRect>
#include <QString>
#include <vector>

#include "ostrel/charts/core/ChartModel.h"
#include "ostrel/charts/widgets/CAnchorDlg.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class CChartView;

namespace ostrel::charts {
class ChartBuilder;
}

// Control ids of the chart dialogs.
enum ChartControlId : unsigned {
    IDOK_CLOSE = 1,
    IDC_PRINT = 1158,
    IDC_RANGE_GROUP = 1357,
    IDC_MIN_LABEL = 1358,
    IDC_MAX_LABEL = 1359,
    IDC_GRID_GROUP = 1360,
    IDC_GRID_AXIS_LABEL = 1361,
    IDC_GRID_TYPE_LABEL = 1362,
    IDC_WAVE_GROUP = 1363,
    IDC_WAVE_TYPE_LABEL = 1364,
    IDC_ZOOM_INFO = 1365,
    IDC_INFO_GROUP = 1366,
    IDC_GRID_AXIS = 1837,
    IDC_WAVE_TYPE = 1838,
    IDC_MIN = 1840,
    IDC_MAX = 1841,
    IDC_APPLY = 1842,
    IDC_GRID_TYPE = 1843,
    IDC_CONFIG = 1845,
    IDC_CHART = 1848,
};

// Where each control of the right-hand column sits in a chart dialog's template (dialog units).
struct ChartDlgLayout {
    unsigned templateId;
    QString caption;
    QSize templateDlu;
    std::vector<std::pair<unsigned, QRect>> places;
};

// The part both chart dialogs share: the chart view over placeholder 1848 and the Range, Grid,
// Waveform, Info, CONFIG, PRINT and CLOSE controls at the right, anchored to the corner.
class CChartDlg : public CAnchorDlg {
    Q_OBJECT
public:
    CChartDlg(const ChartDlgLayout& layout, ostrel::charts::ChartBuilder& builder, platform::Profile* profile,
              QWidget* parent = nullptr);

    const ostrel::charts::ChartModel& Model() const { return m_model; }
    CChartView* ChartView() const { return m_view; }
    // How many times the chart was built (opening, CONFIG); a resize does not build it.
    int BuildCount() const { return m_buildCount; }

    void OnApply();
    void OnGridAxisChange();
    void OnGridTypeChange();
    void OnWaveTypeChange();
    void OnConfig();
    void OnPrint();

protected:
    // The default combo items without notifications, then the chart.
    void OnInitDialog() override;
    void CreateChart();
    void keyPressEvent(QKeyEvent* event) override;
    // Our fonts are wider than the template's: the column at the right grows to the left until
    // its combo items, edits and buttons show whole, and the chart gives it the room.
    void WidenRightColumn();

    ostrel::charts::ChartBuilder& m_builder;
    ostrel::charts::ChartModel m_model;
    CChartView* m_view = nullptr;
    QLineEdit* m_edtMin = nullptr;
    QLineEdit* m_edtMax = nullptr;
    QComboBox* m_cboGridAxis = nullptr;
    QComboBox* m_cboGridType = nullptr;
    QComboBox* m_cboWaveType = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnConfig = nullptr;
    QPushButton* m_btnPrint = nullptr;
    QPushButton* m_btnClose = nullptr;

private:
    int m_buildCount = 0;
};

/*
 * Supplies the load-profile variant of the chart dialog: a fixed control layout, two ways to
 * construct it, and the start-up that selects the traces. The drawing model is the member m_chart,
 * which is handed to the base class and filled through LoadRecords.
 */
#include "ostrel/charts/widgets/CLoadProfileGraphDlg.h"

using namespace ostrel::charts;

namespace {

const ChartDlgLayout& LoadProfileLayout()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every dialog that uses it.
    static const ChartDlgLayout layout{430,
                                       QStringLiteral("Load Profile"),
                                       QSize(482, 349),
                                       {
                                           {IDC_CHART, QRect(7, 7, 388, 335)},
                                           {IDC_RANGE_GROUP, QRect(399, 169, 76, 49)},
                                           {IDC_MIN_LABEL, QRect(403, 179, 22, 8)},
                                           {IDC_MIN, QRect(430, 178, 40, 12)},
                                           {IDC_MAX_LABEL, QRect(403, 193, 22, 8)},
                                           {IDC_MAX, QRect(430, 191, 40, 12)},
                                           {IDC_APPLY, QRect(430, 206, 40, 10)},
                                           {IDC_GRID_GROUP, QRect(399, 220, 76, 38)},
                                           {IDC_GRID_AXIS_LABEL, QRect(403, 230, 22, 8)},
                                           {IDC_GRID_AXIS, QRect(430, 228, 40, 12)},
                                           {IDC_GRID_TYPE_LABEL, QRect(403, 242, 22, 8)},
                                           {IDC_GRID_TYPE, QRect(430, 241, 40, 12)},
                                           {IDC_WAVE_GROUP, QRect(399, 260, 76, 24)},
                                           {IDC_WAVE_TYPE_LABEL, QRect(403, 271, 22, 8)},
                                           {IDC_WAVE_TYPE, QRect(430, 269, 40, 12)},
                                           {IDC_INFO_GROUP, QRect(399, 286, 76, 20)},
                                           {IDC_ZOOM_INFO, QRect(404, 294, 61, 8)},
                                           {IDC_CONFIG, QRect(435, 309, 40, 10)},
                                           {IDC_PRINT, QRect(435, 321, 40, 10)},
                                           {IDOK_CLOSE, QRect(435, 332, 40, 10)},
                                       }};
    return layout;
}

} // namespace

// The base constructor runs before m_chart is constructed, so it may bind to the object there but
// must not read it.
CLoadProfileGraphDlg::CLoadProfileGraphDlg(platform::Profile* profile, QWidget* parent)
    : CChartDlg(LoadProfileLayout(), m_chart, profile, parent)
{
}

CLoadProfileGraphDlg::CLoadProfileGraphDlg(std::span<const std::uint8_t> block, platform::Profile* profile,
                                           QWidget* parent)
    : CLoadProfileGraphDlg(profile, parent)
{
    // The delegated constructor has finished by now, so m_chart is fully constructed and can take
    // the records.
    LoadRecords(block);
}

void CLoadProfileGraphDlg::OnInitDialog()
{
    // The base set-up runs first, and the default selection is made before CreateChart so that the
    // chart is created with it.
    CChartDlg::OnInitDialog();
    m_chart.SetDefaultSelection();
    CreateChart();
}

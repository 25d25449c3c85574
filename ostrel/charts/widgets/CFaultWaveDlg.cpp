/*
 * Adds the event's Information group and a fault record's data to the shared chart dialog. Before
 * it is shown, the caller supplies the event info, then the record, whose decoding depends on that
 * info, and the subtitle. OnInitDialog then copies the info into the labels and builds the first
 * chart from m_chart, which is also the builder behind the inherited controls.
 */
#include "ostrel/charts/widgets/CFaultWaveDlg.h"

#include <QGroupBox>
#include <QLabel>

using namespace ostrel::charts;

namespace {

const ChartDlgLayout& FaultWaveLayout()
{
    // Built on the first call and kept for later dialogs. The column's right edge is 387 + 76 =
    // 463, which leaves the same margin of 7 units as at the chart's left.
    static const ChartDlgLayout layout{
        429,
        QStringLiteral("Fault Wave"),
        QSize(470, 323),
        {
            {IDC_CHART, QRect(7, 45, 374, 271)},           {IDC_RANGE_GROUP, QRect(387, 142, 76, 49)},
            {IDC_MIN_LABEL, QRect(390, 152, 22, 8)},       {IDC_MIN, QRect(417, 151, 40, 12)},
            {IDC_MAX_LABEL, QRect(390, 166, 22, 8)},       {IDC_MAX, QRect(417, 164, 40, 12)},
            {IDC_APPLY, QRect(417, 179, 40, 10)},          {IDC_GRID_GROUP, QRect(387, 193, 76, 38)},
            {IDC_GRID_AXIS_LABEL, QRect(390, 203, 22, 8)}, {IDC_GRID_AXIS, QRect(417, 201, 40, 12)},
            {IDC_GRID_TYPE_LABEL, QRect(390, 215, 22, 8)}, {IDC_GRID_TYPE, QRect(417, 214, 40, 12)},
            {IDC_WAVE_GROUP, QRect(387, 233, 76, 24)},     {IDC_WAVE_TYPE_LABEL, QRect(390, 243, 22, 8)},
            {IDC_WAVE_TYPE, QRect(417, 241, 40, 12)},      {IDC_INFO_GROUP, QRect(387, 259, 76, 20)},
            {IDC_ZOOM_INFO, QRect(396, 267, 61, 8)},       {IDC_CONFIG, QRect(423, 282, 40, 10)},
            {IDC_PRINT, QRect(423, 294, 40, 10)},          {IDOK_CLOSE, QRect(423, 306, 40, 10)},
        }};
    return layout;
}

QLabel* Static(QWidget* parent, const QString& text, QRect dlu, unsigned id = 0)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(DluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height()));
    if (id != 0)
        label->setObjectName(CAnchorDlg::ControlName(id));
    return label;
}

} // namespace

// The base receives m_chart before that member is constructed. This works because CChartDlg's
// constructor only stores the reference; it must not call the builder.
CFaultWaveDlg::CFaultWaveDlg(platform::Profile* profile, QWidget* parent)
    : CChartDlg(FaultWaveLayout(), m_chart, profile, parent)
{
    auto* group = new QGroupBox(QStringLiteral("Information"), this);
    group->setObjectName(QStringLiteral("information"));
    group->setGeometry(DluRect(32, 7, 211, 32));
    group->lower();
    Static(this, QStringLiteral("No."), QRect(38, 17, 16, 8));
    m_stcNumber = Static(this, {}, QRect(62, 17, 20, 8), 1503);
    Static(this, QStringLiteral("Shot Count"), QRect(83, 17, 39, 8));
    m_stcShotCount = Static(this, {}, QRect(122, 17, 20, 8), 1505);
    Static(this, QStringLiteral("Fault Locator"), QRect(145, 17, 45, 8));
    m_stcLocator = Static(this, {}, QRect(193, 17, 44, 8), 1651);
    Static(this, QStringLiteral("Time"), QRect(38, 28, 20, 8));
    m_stcTime = Static(this, {}, QRect(62, 28, 98, 8), 1504);
}

void CFaultWaveDlg::SetEventInfo(const FaultWaveEventInfo& info)
{
    m_info = info;
    m_chart.SetEventRow(info.eventRow);
}

bool CFaultWaveDlg::LoadFaultRecord(std::span<const std::uint16_t> record)
{
    // SetEventInfo has to come first: until then the start and block are both 0. Every result
    // other than Ok is reported as false.
    return m_chart.LoadFaultRecord(record, m_info.waveStart, m_info.waveBlock) == DecodeResult::Ok;
}

void CFaultWaveDlg::OnInitDialog()
{
    CChartDlg::OnInitDialog();
    m_stcNumber->setText(QString::number(m_info.waveRecord + 1));
    m_stcTime->setText(m_info.time);
    m_stcShotCount->setText(QString::number(m_info.shotCount));
    m_stcLocator->setText(m_info.locator);
    // Channels and subtitle are set before CreateChart so that the first build can use them. The
    // base call above has already chosen the grid type that CreateChart passes on.
    m_chart.SetDefaultChannels();
    m_chart.SetSubtitle(m_strSubtitle.toStdString());
    CreateChart();
}

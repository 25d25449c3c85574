/*
 * Lays out the part the chart dialogs share from a table of control places, and turns the range,
 * grid and waveform controls into calls on m_builder that change m_model, which m_view then
 * repaints. The constructor only creates, places and anchors widgets. OnInitDialog sets the
 * default combo items, after which a derived dialog calls CreateChart once its builder is ready.
 * CreateChart rebuilds the model and drops the zoom, while the other handlers alter the built
 * model in place and keep it.
 */
#include "ostrel/charts/widgets/CChartDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "core/PromptService.h"
#include "ostrel/charts/core/ChartBuilder.h"
#include "ostrel/charts/widgets/CChartView.h"
#include "ostrel/charts/widgets/CGraphConfigDlg.h"
#include "qt/ReportPrinter.h"

using namespace ostrel::charts;

namespace {

QRect PlaceOf(const ChartDlgLayout& layout, unsigned id)
{
    // The first entry for an id wins; an id the layout lacks ends in a null rectangle, so its
    // widget gets no area.
    for (const auto& [control, rect] : layout.places)
        if (control == id)
            return DluRect(rect.x(), rect.y(), rect.width(), rect.height());
    return {};
}

template <typename T>
T* Place(QWidget* parent, const ChartDlgLayout& layout, unsigned id, T* widget)
{
    // CAnchorDlg and WidenRightColumn look controls up by this name among the dialog's children,
    // so the widget must already have its parent.
    widget->setObjectName(CAnchorDlg::ControlName(id));
    widget->setGeometry(PlaceOf(layout, id));
    Q_UNUSED(parent);
    return widget;
}

QPushButton* Button(QWidget* parent, const ChartDlgLayout& layout, unsigned id, const QString& text)
{
    auto* button = Place(parent, layout, id, new QPushButton(text, parent));
    // Qt makes push buttons in a dialog auto-default, so a focused one would take Enter. With that
    // off, Enter goes on to CLOSE, the default button.
    button->setAutoDefault(false);
    return button;
}

QComboBox* Combo(QWidget* parent, const ChartDlgLayout& layout, unsigned id, const QStringList& items)
{
    auto* combo = Place(parent, layout, id, new QComboBox(parent));
    combo->addItems(items);
    return combo;
}

} // namespace

CChartDlg::CChartDlg(const ChartDlgLayout& layout, ChartBuilder& builder, platform::Profile* profile, QWidget* parent)
    : CAnchorDlg(layout.templateId, DluSize(layout.templateDlu.width(), layout.templateDlu.height()), profile, parent),
      m_builder(builder)
{
    setWindowTitle(layout.caption);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);

    // Groups first, so the controls inside them are drawn over them.
    Place(this, layout, IDC_RANGE_GROUP, new QGroupBox(QStringLiteral("Range"), this));
    Place(this, layout, IDC_GRID_GROUP, new QGroupBox(QStringLiteral("Grid"), this));
    Place(this, layout, IDC_WAVE_GROUP, new QGroupBox(QStringLiteral("Waveform"), this));
    Place(this, layout, IDC_INFO_GROUP, new QGroupBox(QStringLiteral("Info."), this));
    Place(this, layout, IDC_MIN_LABEL, new QLabel(QStringLiteral("Min."), this));
    Place(this, layout, IDC_MAX_LABEL, new QLabel(QStringLiteral("Max."), this));
    Place(this, layout, IDC_GRID_AXIS_LABEL, new QLabel(QStringLiteral("Axis"), this));
    Place(this, layout, IDC_GRID_TYPE_LABEL, new QLabel(QStringLiteral("Type"), this));
    Place(this, layout, IDC_WAVE_TYPE_LABEL, new QLabel(QStringLiteral("Type"), this));
    Place(this, layout, IDC_ZOOM_INFO, new QLabel(QStringLiteral("\" Z \" : Undo Zoom"), this));

    m_view = Place(this, layout, IDC_CHART, new CChartView(this));
    m_view->SetModel(&m_model);
    m_edtMin = Place(this, layout, IDC_MIN, new QLineEdit(this));
    m_edtMax = Place(this, layout, IDC_MAX, new QLineEdit(this));
    m_edtMin->setAlignment(Qt::AlignRight);
    m_edtMax->setAlignment(Qt::AlignRight);
    m_btnApply = Button(this, layout, IDC_APPLY, QStringLiteral("APPLY"));
    m_cboGridAxis = Combo(this, layout, IDC_GRID_AXIS, {"NONE", "HORI.", "VERT.", "ALL"});
    m_cboGridType = Combo(this, layout, IDC_GRID_TYPE, {"THIN", "THICK", "DOT", "DASH"});
    m_cboWaveType = Combo(this, layout, IDC_WAVE_TYPE, {"LINE", "LINE+DOT", "CURVE", "CURVE+DOT"});
    m_btnConfig = Button(this, layout, IDC_CONFIG, QStringLiteral("CONFIG"));
    m_btnPrint = Button(this, layout, IDC_PRINT, QStringLiteral("PRINT"));
    m_btnClose = Place(this, layout, IDOK_CLOSE, new QPushButton(QStringLiteral("CLOSE"), this));
    m_btnClose->setDefault(true);

    // Connected only after the combos are filled: addItems selects the first item and emits
    // currentIndexChanged, which would call m_builder during construction, when a builder owned by
    // the derived dialog does not exist yet.
    connect(m_btnApply, &QPushButton::clicked, this, &CChartDlg::OnApply);
    connect(m_cboGridAxis, &QComboBox::currentIndexChanged, this, &CChartDlg::OnGridAxisChange);
    connect(m_cboGridType, &QComboBox::currentIndexChanged, this, &CChartDlg::OnGridTypeChange);
    connect(m_cboWaveType, &QComboBox::currentIndexChanged, this, &CChartDlg::OnWaveTypeChange);
    connect(m_btnConfig, &QPushButton::clicked, this, &CChartDlg::OnConfig);
    connect(m_btnPrint, &QPushButton::clicked, this, &CChartDlg::OnPrint);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    WidenRightColumn();

    // When the dialog grows by 100 by 50 pixels, the chart becomes that much larger and the column
    // shifts 100 right and 50 down, so the gap between them stays.
    AddAnchor(IDC_CHART, ANCHOR_SIZE_X | ANCHOR_SIZE_Y);
    for (unsigned id :
         {IDC_CONFIG, IDC_GRID_TYPE, IDOK_CLOSE, IDC_APPLY, IDC_WAVE_TYPE, IDC_MAX, IDC_MIN, IDC_GRID_AXIS, IDC_PRINT,
          IDC_RANGE_GROUP, IDC_MIN_LABEL, IDC_MAX_LABEL, IDC_GRID_GROUP, IDC_GRID_AXIS_LABEL, IDC_GRID_TYPE_LABEL,
          IDC_WAVE_GROUP, IDC_WAVE_TYPE_LABEL, IDC_INFO_GROUP, IDC_ZOOM_INFO})
        AddAnchor(id, ANCHOR_MOVE_X | ANCHOR_MOVE_Y);
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
}

void CChartDlg::WidenRightColumn()
{
    // the longest combo item, edit or button text the template's widths cannot hold
    int extra = 0;
    // One shortfall serves the whole column, to keep its controls aligned. If a combo is 70 pixels
    // wide and wants 95, and no other control lacks more, extra is 25 and every left edge moves 25
    // pixels left.
    for (QWidget* w : std::initializer_list<QWidget*>{m_cboGridAxis, m_cboGridType, m_cboWaveType, m_edtMin, m_edtMax,
                                                      m_btnApply, m_btnConfig, m_btnPrint, m_btnClose})
        extra = std::max(extra, w->sizeHint().width() - w->width());
    if (extra <= 0)
        return;
    const auto child = [this](unsigned id) { return findChild<QWidget*>(ControlName(id)); };
    // groups, combos, edits and buttons keep their right edge and grow to the left
    for (unsigned id : {IDC_RANGE_GROUP, IDC_GRID_GROUP, IDC_WAVE_GROUP, IDC_INFO_GROUP, IDC_MIN, IDC_MAX, IDC_APPLY,
                        IDC_GRID_AXIS, IDC_GRID_TYPE, IDC_WAVE_TYPE, IDC_CONFIG, IDC_PRINT, IDOK_CLOSE, IDC_ZOOM_INFO})
        if (QWidget* w = child(id))
            w->setGeometry(w->geometry().adjusted(-extra, 0, 0, 0));
    // the labels before them move along
    for (unsigned id : {IDC_MIN_LABEL, IDC_MAX_LABEL, IDC_GRID_AXIS_LABEL, IDC_GRID_TYPE_LABEL, IDC_WAVE_TYPE_LABEL})
        if (QWidget* w = child(id))
            w->move(w->x() - extra, w->y());
    // The chart gives up the same width at its right edge, so the gap to the column stays as in
    // the template.
    m_view->setGeometry(m_view->geometry().adjusted(0, 0, -extra, 0));
}

void CChartDlg::OnInitDialog()
{
    CAnchorDlg::OnInitDialog();
    // The blockers last until the end of this method. Without them setCurrentIndex would run the
    // change handlers on a model that CreateChart has not built yet.
    const QSignalBlocker axis(m_cboGridAxis);
    const QSignalBlocker type(m_cboGridType);
    const QSignalBlocker wave(m_cboWaveType);
    m_cboGridAxis->setCurrentIndex(0);
    m_cboGridType->setCurrentIndex(2);
    m_cboWaveType->setCurrentIndex(0);
}

void CChartDlg::CreateChart()
{
    // The builder gets only the grid type; the grid axis and waveform items are not passed, so a
    // caller that rebuilds later must apply them again. The returned texts overwrite whatever was
    // typed in the range edits.
    const RangeTexts texts = m_builder.Build(m_model, m_cboGridType->currentIndex());
    m_edtMin->setText(QString::fromStdString(texts.min));
    m_edtMax->setText(QString::fromStdString(texts.max));
    ++m_buildCount;
    // Comes after the build because the old zoom windows refer to the X range of the previous
    // chart.
    m_view->ChartRebuilt();
}

void CChartDlg::OnApply()
{
    // The builder names the field it refuses. The user is warned, that edit gets the focus with
    // its text selected for retyping, and the repaint is skipped.
    const RangeField refused =
        m_builder.ApplyRange(m_model, m_edtMin->text().toStdString(), m_edtMax->text().toStdString());
    if (refused != RangeField::None) {
        platform::Prompts().Show(std::string(kWrongRangeText), platform::PromptIcon::Warning);
        QLineEdit* edit = refused == RangeField::Min ? m_edtMin : m_edtMax;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return;
    }
    m_view->update();
}

void CChartDlg::OnGridAxisChange()
{
    m_builder.ApplyGridAxis(m_model, m_cboGridAxis->currentIndex());
    m_view->update();
}

void CChartDlg::OnGridTypeChange()
{
    m_builder.ApplyGridType(m_model, m_cboGridType->currentIndex());
    m_view->update();
}

void CChartDlg::OnWaveTypeChange()
{
    m_builder.ApplyWaveType(m_model, m_cboWaveType->currentIndex());
    m_view->update();
}

void CChartDlg::OnConfig()
{
    // Has to precede the two getters below, whose results fill the configuration dialog.
    m_builder.PrepareConfig();
    CGraphConfigDlg config(m_builder.ConfigMode(), m_builder.Channels(), this);
    if (config.exec() != QDialog::Accepted)
        return;
    m_builder.AcceptConfig(config.Selection());
    CreateChart();
    // A rebuild does not know these two combo choices, so they are applied again to the new model;
    // otherwise the combos and the chart would disagree.
    OnGridAxisChange();
    OnWaveTypeChange();
}

void CChartDlg::OnPrint()
{
    const XWindow zoom = m_view->Zoom();
    platform::ReportPrinter::Print(this, QString::fromStdString(m_model.Title()),
                                   [this, zoom](QPainter& painter, QPrinter& printer) {
                                       // the chart keeps a landscape shape on a portrait page
                                       const double width = printer.width();
                                       // The height is at most three quarters of the width: a page
                                       // of 1000 by 1400 gives a chart of 1000 by 750, and one of
                                       // 1400 by 1000 uses its full height.
                                       const QRectF page(0, 0, width, std::min<double>(printer.height(), width * 0.75));
                                       RenderChart(painter, page, m_model, zoom);
                                   });
}

void CChartDlg::keyPressEvent(QKeyEvent* event)
{
    // Serves Z when the focus is on a control that ignores the key, such as a button. A focused
    // range edit takes the letter as text, and a focused chart view handles it itself.
    if (event->key() == Qt::Key_Z) {
        m_view->UndoZoom();
        return;
    }
    CAnchorDlg::keyPressEvent(event);
}

/*
 * Paints a model it does not own through an optional X window, and lets the mouse narrow that
 * window. An empty m_zoom shows the full range; m_zoomStack holds the windows left behind, oldest
 * first, so undo walks back to the full view. Changes to the model need update() or ChartRebuilt
 * from outside.
 */
#include "ostrel/charts/widgets/CChartView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>

#include "ostrel/charts/core/ChartModel.h"

using namespace ostrel::charts;

CChartView::CChartView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent must cover the whole widget even without a
    // model.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CChartView::SetModel(const ChartModel* model)
{
    m_model = model;
    ChartRebuilt();
}

void CChartView::ChartRebuilt()
{
    m_zoom.reset();
    m_zoomStack.clear();
    update();
}

void CChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_model) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    RenderChart(painter, QRectF(rect()), *m_model, m_zoom);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CChartView::ZoomToPixels(int x1, int x2)
{
    if (!m_model)
        return;
    const QRectF plot = PlotArea(QRectF(rect()), *m_model, this);
    const std::pair<double, double> shown = ShownXRange(*m_model, m_zoom);
    const double low = shown.first; // not a structured binding: clang 14 cannot capture one
    const double high = shown.second;
    const auto toValue = [&](int px) {
        // Positions outside the plot count as its edges. With 0 to 200 shown and a plot starting
        // at pixel 50 and 400 wide, a drag from 150 to 250 gives fractions 0.25 and 0.5, so the
        // window becomes 50 to 100.
        const double f = std::clamp((px - plot.left()) / plot.width(), 0.0, 1.0);
        return low + f * (high - low);
    };
    const double a = toValue(std::min(x1, x2));
    const double b = toValue(std::max(x1, x2));
    // The limit is a thousandth of the shown range. The negated test also turns away NaN, which a
    // plot of zero width can produce.
    if (!(b - a > (high - low) * 1e-3))
        return; // a click, not a rectangle
    m_zoomStack.push_back(m_zoom);
    m_zoom = std::pair{a, b};
    update();
}

void CChartView::UndoZoom()
{
    if (m_zoomStack.empty())
        return;
    m_zoom = m_zoomStack.back();
    m_zoomStack.pop_back();
    update();
}

void CChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_origin = event->position().toPoint();
    if (!m_band)
        m_band = new QRubberBand(QRubberBand::Rectangle, this);
    m_band->setGeometry(QRect(m_origin, QSize()));
    m_band->show();
}

void CChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_band && m_band->isVisible())
        m_band->setGeometry(QRect(m_origin, event->position().toPoint()).normalized());
}

void CChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_band || !m_band->isVisible() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_band->hide();
    ZoomToPixels(m_origin.x(), event->position().toPoint().x());
}

void CChartView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Z) {
        // Returning leaves the event accepted, so it does not travel on to the dialog, whose own Z
        // handling would undo a second zoom.
        UndoZoom();
        return;
    }
    QWidget::keyPressEvent(event);
}

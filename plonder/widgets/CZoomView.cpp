/*
 * Keeps a logical picture size and a scaled device size, and turns zoom requests into scroll
 * ranges and positions. A zoom command sets the scale first, which resizes the device picture and
 * the scroll ranges, then centres on a logical point, and last calls OnZoomChanged so that the
 * hook sees the final position. The two coordinate conversions share ViewportOrigin and the ratio
 * of device to logical size, which makes them inverses of one another.
 */
#include "plonder/widgets/CZoomView.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace plonder {

CZoomView::CZoomView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CZoomView::SetTotalSizes(QSize total)
{
    // At least 1 each way, because ScaleX and ScaleY divide by these sizes.
    m_total = QSize(std::max(1, total.width()), std::max(1, total.height()));
    m_origTotalDev = m_total;
    // the scale is kept: the picture shows at scale 1 until the next zoom command
    m_totalDev = m_total;
    RecalcScrollSizes();
    OnZoomChanged();
}

void CZoomView::RecalcScrollSizes()
{
    const QSize client = viewport()->size();
    // A picture that fits gets the range 0 to 0, which hides the bar under the as-needed policy.
    horizontalScrollBar()->setRange(0, std::max(0, m_totalDev.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_totalDev.height() - client.height()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, m_totalDev.width() / 100));
    verticalScrollBar()->setSingleStep(std::max(1, m_totalDev.height() / 100));
    viewport()->update();
}

void CZoomView::SetScale(float scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return;
    m_zoomScale = std::min(scale, kMaxZoomScale);
    // Computed from the unscaled size, not the present one, so rounding does not build up over
    // repeated zooms.
    m_totalDev = QSize(static_cast<int>(m_origTotalDev.width() * m_zoomScale),
                       static_cast<int>(m_origTotalDev.height() * m_zoomScale));
    RecalcScrollSizes();
}

void CZoomView::ZoomToRect(QRect rect)
{
    rect = rect.normalized();
    const QPointF centre((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
    const QPointF a = LogicalToDevice(rect.topLeft()), b = LogicalToDevice(rect.bottomRight());
    // Under 5 device pixels both ways the drag counts as a click and zooms in by one step.
    if (std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y())) < 5) {
        ZoomInAt(centre, 1.25f);
        return;
    }
    const QSize client = viewport()->size();
    // sides as right - left, like the dragged corners give them
    const int w = rect.right() - rect.left(), h = rect.bottom() - rect.top();
    // The scale is absolute, not a factor on the present one. With a client of 800 by 600 and a
    // rectangle of 200 by 100, sx is 4.005 and sy 6.01; the smaller is taken so both sides fit. A
    // zero side yields the maximum, leaving the choice to the other side.
    const float sx = w > 0 ? float(client.width() + 1) / float(w) : kMaxZoomScale;
    const float sy = h > 0 ? float(client.height() + 1) / float(h) : kMaxZoomScale;
    SetScale(std::min(sx, sy));
    CentreOn(centre);
    OnZoomChanged();
}

void CZoomView::ZoomInAt(QPointF p, float factor)
{
    SetScale(m_zoomScale * factor);
    CentreOn(p);
    OnZoomChanged();
}

void CZoomView::ZoomOutAt(QPointF p, float factor)
{
    SetScale(m_zoomScale / factor);
    CentreOn(p);
    OnZoomChanged();
}

void CZoomView::CentreOn(QPointF logical)
{
    const double dx = logical.x() * ScaleX(), dy = logical.y() * ScaleY();
    // The scroll bar clamps the value to its range, so a point near the picture's edge ends up off
    // centre.
    horizontalScrollBar()->setValue(static_cast<int>(dx - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(static_cast<int>(dy - viewport()->height() / 2.0));
}

double CZoomView::ScaleX() const { return double(m_totalDev.width()) / m_total.width(); }
double CZoomView::ScaleY() const { return double(m_totalDev.height()) / m_total.height(); }

QPointF CZoomView::ViewportOrigin() const
{
    const QSize client = viewport()->size();
    // A picture narrower than the client is centred: 600 in 800 starts at 100. Otherwise the
    // origin is minus the scroll position.
    const double ox = client.width() > m_totalDev.width() ? (client.width() - m_totalDev.width()) / 2
                                                          : -horizontalScrollBar()->value();
    const double oy = client.height() > m_totalDev.height() ? (client.height() - m_totalDev.height()) / 2
                                                            : -verticalScrollBar()->value();
    return {ox, oy};
}

QPointF CZoomView::DeviceToLogical(QPoint device) const
{
    const QPointF o = ViewportOrigin();
    return {(device.x() - o.x()) / ScaleX(), (device.y() - o.y()) / ScaleY()};
}

QPointF CZoomView::LogicalToDevice(QPointF logical) const
{
    const QPointF o = ViewportOrigin();
    return {o.x() + logical.x() * ScaleX(), o.y() + logical.y() * ScaleY()};
}

void CZoomView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcScrollSizes();
}

void CZoomView::scrollContentsBy(int, int) { viewport()->update(); }

} // namespace plonder

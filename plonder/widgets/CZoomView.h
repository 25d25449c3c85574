#pragma once
#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace plonder {

// A scroll view whose logical size is drawn at a zoom scale: point zoom in and out and zoom to
// a dragged rectangle. Logical units map to device pixels anisotropically.
class CZoomView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // No zoom beyond this: a tiny rectangle or many clicks would otherwise grow the view
    // without bound.
    static constexpr float kMaxZoomScale = 32.0f;

    explicit CZoomView(QWidget* parent = nullptr);

    void SetTotalSizes(QSize total);
    QSize TotalLogicalSize() const { return m_total; }
    QSize TotalDeviceSize() const { return m_totalDev; }
    float ZoomScale() const { return m_zoomScale; }
    // The client width the view has without scroll bars: zooming shows and hides them, and
    // that must not change what the diagram size rule sees.
    int ClientWidth() const { return maximumViewportSize().width(); }

    void ZoomToRect(QRect logical);
    void ZoomInAt(QPointF logical, float factor);
    void ZoomOutAt(QPointF logical, float factor);
    void CentreOn(QPointF logical);

    // Device pixel of the viewport to logical units, and back.
    QPointF DeviceToLogical(QPoint device) const;
    QPointF LogicalToDevice(QPointF logical) const;
    // Where logical (0, 0) is in the viewport, and the scale each way.
    QPointF ViewportOrigin() const;
    double ScaleX() const;
    double ScaleY() const;

protected:
    virtual void OnZoomChanged() {}
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetScale(float scale);
    void RecalcScrollSizes();

    QSize m_total{600, 480};
    QSize m_totalDev{600, 480};
    QSize m_origTotalDev{600, 480};
    float m_zoomScale = 1.0f;
};

} // namespace plonder

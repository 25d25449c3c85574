#pragma once
#include <QPoint>
#include <QWidget>
#include <utility>
#include <vector>

#include "ostrel/charts/widgets/ChartRenderer.h"

class QRubberBand;

namespace ostrel::charts {
class ChartModel;
}

// Draws a chart model. Dragging a rectangle zooms into its X range; the key Z undoes the last zoom.
// A resize only repaints: the model is not rebuilt.
class CChartView : public QWidget {
    Q_OBJECT
public:
    explicit CChartView(QWidget* parent = nullptr);

    void SetModel(const ostrel::charts::ChartModel* model);
    // A new chart: zooms are dropped.
    void ChartRebuilt();
    const ostrel::charts::XWindow& Zoom() const { return m_zoom; }
    int ZoomDepth() const { return static_cast<int>(m_zoomStack.size()); }
    // Zooms to the X range between two widget x positions (what a rubber band selects).
    void ZoomToPixels(int x1, int x2);
    void UndoZoom();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const ostrel::charts::ChartModel* m_model = nullptr;
    ostrel::charts::XWindow m_zoom;
    std::vector<ostrel::charts::XWindow> m_zoomStack;
    QRubberBand* m_band = nullptr;
    QPoint m_origin;
};

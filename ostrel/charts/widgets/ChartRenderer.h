#pragma once
#include <QRectF>
#include <optional>
#include <utility>

class QPainter;

namespace ostrel::charts {
class ChartModel;

// The X range shown: the model's, or a zoomed part of it.
using XWindow = std::optional<std::pair<double, double>>;

// Draws a chart model into `area`: titles, legend, the stacked Y axes (axis 0 on top) with their
// labels, grids and subsets (broken at the null value), the reference bands and the X axis.
void RenderChart(QPainter& painter, const QRectF& area, const ChartModel& chart, const XWindow& zoom = {});
// The part of `area` the subsets are drawn in (what a zoom rectangle is measured against).
QRectF PlotArea(const QRectF& area, const ChartModel& chart);
// The X range drawn for the model and zoom.
std::pair<double, double> ShownXRange(const ChartModel& chart, const XWindow& zoom);

} // namespace ostrel::charts

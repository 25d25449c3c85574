#pragma once
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

namespace ostrel::charts {
class ChartModel;

// The X range shown: the model's, or a zoomed part of it.
using XWindow = std::optional<std::pair<double, double>>;

// Draws a chart model into `area`: titles, legend, the stacked Y axes (axis 0 on top) with their
// labels, grids and subsets (broken at the null value), the reference bands and the X axis.
void RenderChart(QPainter& painter, const QRectF& area, const ChartModel& chart, const XWindow& zoom = {});
// The part of `area` the subsets are drawn in (what a zoom rectangle is measured against); texts
// are measured on `device` (the screen when none).
QRectF PlotArea(const QRectF& area, const ChartModel& chart, const QPaintDevice* device = nullptr);
// Where each legend entry (a line in its subset's colour and the subset's label) stands, in subset
// order: row after row under the titles, an entry that would pass the right edge starting the next.
std::vector<QRectF> LegendEntries(const QRectF& area, const ChartModel& chart, const QPaintDevice* device = nullptr);
// The band axis `axis` is drawn in (axis 0 on top).
QRectF AxisBand(const QRectF& area, const ChartModel& chart, int axis, const QPaintDevice* device = nullptr);
// A number at a tick of an axis and the box its text takes.
struct AxisNumber {
    QRectF box;
    QString text;
};
// The numbers the Y axes and the X axis show, texts measured on `device` (the screen when none).
// A number stays beside its tick but within its axis' band, so the end numbers of two stacked
// axes never meet; the end numbers of each axis are placed first, and a number that would come
// closer than a small gap to one already placed is left out.
std::vector<AxisNumber> AxisNumbers(const QRectF& area, const ChartModel& chart, const XWindow& zoom = {},
                                    const QPaintDevice* device = nullptr);
// The room an axis title has beside its band, along the band (width) and across it (height).
QSizeF AxisTitleBox(const QRectF& area, const QRectF& band);
// The font an axis title is drawn with: the chart's 7-point font, smaller where the title,
// broken between words, would not fit `box`.
QFont AxisTitleFont(const QString& title, QSizeF box, const QPaintDevice* device = nullptr);
// How an axis title is broken and placed in its box.
inline constexpr int kAxisTitleFlags = Qt::AlignCenter | Qt::TextWordWrap;
// The X range drawn for the model and zoom.
std::pair<double, double> ShownXRange(const ChartModel& chart, const XWindow& zoom);

} // namespace ostrel::charts

/*
 * Draws a chart model with a QPainter and answers where its parts stand. The geometry functions
 * and RenderChart share the same helpers, so positions asked for from outside match the drawing
 * when area, zoom and device are the same. Titles and legend rows are laid out first, because
 * their height decides where the plot begins; the plot is then split into one band per Y axis, and
 * tick numbers are placed last around the bands. Nothing is kept between calls: each result
 * follows from the area, the model, the zoom and the device whose font metrics are used.
 */
#include "ostrel/charts/widgets/ChartRenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "ostrel/charts/core/ChartModel.h"

namespace ostrel::charts {
namespace {

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToColor(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Pen widths and gaps grow with the page, so a print is not drawn with hairlines.
double Scale(const QRectF& area) { return std::max(1.0, area.width() / 1000.0); }

QFont ChartFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont ChartFont(QPainter&, double points, bool bold = false) { return ChartFont(points, bold); }

// Font sizes are in points, so their pixel height depends on the device's resolution; measuring
// for a printer without passing it would give boxes of the wrong size.
QFontMetricsF MetricsOn(const QFont& font, const QPaintDevice* device)
{
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

// The titles' height from the top of the area, where the legend begins.
double TitlesBottom(const QRectF& area, const ChartModel& chart, const QPaintDevice* device)
{
    // RenderChart steps through the titles with the same offset, fonts and factor 1.1. Change both
    // together, or the legend overlaps the titles or drifts away from them.
    double y = area.top() + 4 * Scale(area);
    y += MetricsOn(ChartFont(11, true), device).height() * 1.1;
    if (!chart.Subtitle().empty())
        y += MetricsOn(ChartFont(9), device).height() * 1.1;
    return y;
}

// The legend rows, and the bottom of the last one.
struct LegendLayout {
    // One box for each subset that has a label; subsets without one leave no gap here.
    std::vector<QRectF> entries;
    double bottom = 0.0;
};

// Walks the labelled subsets from left to right, starting a new row when an entry would pass the
// right margin. The bottom it reports is what pushes the plot down in PlotArea.
LegendLayout LayOutLegend(const QRectF& area, const ChartModel& chart, const QPaintDevice* device)
{
    const double scale = Scale(area);
    const QFontMetricsF small = MetricsOn(ChartFont(8), device);
    const double start = area.left() + 80 * scale;
    const double right = area.right() - 4 * scale;
    LegendLayout layout;
    double x = start;
    double y = TitlesBottom(area, chart, device);
    // With no labelled subset the legend takes no height and ends where the titles end.
    layout.bottom = y;
    for (const ChartSubset& subset : chart.Subsets()) {
        if (subset.label.empty())
            continue;
        // 17 units hold the sample line, 14 long, and the space before the label.
        const double width = 17 * scale + small.horizontalAdvance(QString::fromStdString(subset.label));
        // The test x > start keeps an entry that is wider than a whole row on the current row;
        // without it such an entry would leave an empty row above itself.
        if (x > start && x + width > right) {
            x = start;
            y += small.height();
        }
        layout.entries.emplace_back(x, y, width, small.height());
        layout.bottom = y + small.height();
        x += width + 10 * scale;
    }
    return layout;
}

// A grid type other than thick, dot or dash gives a thin solid line.
QPen GridPen(int gridType, double scale)
{
    QPen pen(QColor(170, 170, 170));
    pen.setWidthF(scale * (gridType == kGridThick ? 2.0 : 1.0));
    if (gridType == kGridDot)
        pen.setStyle(Qt::DotLine);
    else if (gridType == kGridDash)
        pen.setStyle(Qt::DashLine);
    return pen;
}

// Ticks along a Y axis and along the X axis, ends included.
constexpr int kYTicks = 4;
constexpr int kXTicks = 10;
// Past this many decimals a double no longer tells two ticks apart.
constexpr int kMostDecimals = 15;

// A tick's number with at least `least` decimals (one, below a thousand); a number whose decimals
// all read 0 shows none.
QString Number(double v, int least)
{
    // 12.5 with least 0 still gets one decimal and reads 12.5, while 1500 with least 0 is written
    // without any.
    const int decimals = std::fabs(v) >= 1000 ? least : std::max(1, least);
    QString text = QString::number(v, 'f', decimals);
    const qsizetype point = text.indexOf(u'.');
    // 2.0 becomes 2, but 0.10 keeps both decimals because not all of them are 0.
    if (point >= 0 && std::all_of(text.begin() + point + 1, text.end(), [](QChar c) { return c == u'0'; }))
        text.truncate(point);
    // A small negative value such as -0.04 is formatted as -0.0 and cut to -0; it is shown as
    // plain 0.
    return text == u"-0" ? QStringLiteral("0") : text;
}

// The texts of an axis' ticks: as few decimals as tell each tick from its neighbours, chosen from
// the values alone, so the screen and the paper show the same numbers.
std::vector<QString> TickNumbers(double low, double high, int ticks)
{
    std::vector<double> values;
    for (int i = 0; i <= ticks; ++i)
        values.push_back(low + (high - low) * i / ticks);
    std::vector<QString> texts;
    // For 0 to 0.2 in four steps, one decimal shows both 0.05 and 0.1 as 0.1, so the loop goes on
    // to two decimals: 0, 0.05, 0.10, 0.15, 0.20.
    for (int least = 0; least <= kMostDecimals; ++least) {
        texts.clear();
        for (double v : values)
            texts.push_back(Number(v, least));
        bool apart = true;
        // Neighbours with equal values count as told apart, since no number of decimals could
        // separate them.
        for (std::size_t i = 0; i + 1 < values.size(); ++i)
            apart = apart && (values[i] == values[i + 1] || texts[i] != texts[i + 1]);
        if (apart)
            break;
    }
    // If even the last round leaves neighbours alike, the texts of that round are returned.
    return texts;
}
// From the band's left edge to a Y number's right edge, and from the plot's bottom to an X number.
constexpr double kYNumberGap = 6.0;
constexpr double kXNumberGap = 5.0;

// These two must compute the same values as TickNumbers, because texts and tick positions are
// matched by index alone.
double YTickValue(double low, double high, int i) { return low + (high - low) * i / kYTicks; }
double XTickValue(double low, double high, int i) { return low + (high - low) * i / kXTicks; }

QFont TickFont() { return ChartFont(7); }

// Axis 0 on top; stacked axes are kept a little apart.
QRectF BandOf(const QRectF& area, const QRectF& plot, const ChartModel& chart, int axis)
{
    // A chart without axes is treated as having one, which avoids a division by zero. With two
    // axes, a plot 306 high and scale 1, each band is (306 - 6) / 2 = 150 high and the second
    // starts 156 below the plot's top.
    const int axes = std::max(1, chart.AxisCount());
    const double gap = axes > 1 ? 6.0 * Scale(area) : 0.0;
    const double bandHeight = (plot.height() - gap * (axes - 1)) / axes;
    return QRectF(plot.left(), plot.top() + axis * (bandHeight + gap), plot.width(), bandHeight);
}

// More points than pixel columns: each column keeps its first, lowest, highest and last point,
// which draws the same picture with a fraction of the segments.
QPolygonF Decimate(const QPolygonF& run)
{
    // Thinning starts only above two points per pixel: over 400 pixels, 700 points are returned as
    // they are and 1000 are thinned. The width is taken from the first and last point, so the
    // points are expected in X order.
    if (run.size() < 2 || std::fabs(run.back().x() - run.front().x()) * 2 >= run.size())
        return run;
    QPolygonF out;
    out.reserve(static_cast<int>(std::fabs(run.back().x() - run.front().x())) * 4 + 8);
    int i = 0;
    while (i < run.size()) {
        const int column = static_cast<int>(std::floor(run[i].x()));
        QPointF first = run[i];
        QPointF low = first;
        QPointF high = first;
        QPointF last = first;
        int j = i + 1;
        // Collects the consecutive points whose X falls in the same whole pixel.
        for (; j < run.size() && static_cast<int>(std::floor(run[j].x())) == column; ++j) {
            last = run[j];
            // Y grows downwards on the page, so low is the topmost point and high the bottommost.
            if (last.y() < low.y())
                low = last;
            if (last.y() > high.y())
                high = last;
        }
        out << first;
        // With three or more points both extremes are drawn at the first point's X, as one
        // vertical stroke. With two points, first and last are already the extremes. A column
        // therefore yields at most four points.
        if (j - i > 2) {
            out << QPointF(first.x(), low.y()) << QPointF(first.x(), high.y());
        }
        if (j - i > 1)
            out << last;
        i = j;
    }
    return out;
}

// Draws one run of points that are not null, as the axis' plotting method wants it.
void DrawRun(QPainter& painter, const QPolygonF& points, int method, double scale)
{
    if (points.isEmpty())
        return;
    const bool dotsWanted = method == kPlotLineDot || method == kPlotCurveDot;
    // Plots with dots keep every point, because thinning drops points and moves the extremes
    // sideways, which would put dots where there is no sample.
    const QPolygonF run = dotsWanted ? points : Decimate(points);
    const bool curve = method == kPlotCurve || method == kPlotCurveDot;
    const bool dots = method == kPlotLineDot || method == kPlotCurveDot;
    // A polyline needs two points, so a single value between two nulls would vanish without this
    // case.
    if (run.size() == 1) {
        painter.drawPoint(run.front());
    } else if (curve && run.size() > 2) {
        // Catmull-Rom through the points.
        QPainterPath path(run.front());
        // Each segment becomes a cubic Bezier whose control points lie a sixth of the neighbours'
        // distance away. For X values 0, 6, 12, 18 the middle segment gets controls at 6 + 12/6 =
        // 8 and 12 - 12/6 = 10. At either end the missing neighbour is replaced by the end point
        // itself.
        for (int i = 0; i + 1 < run.size(); ++i) {
            const QPointF p0 = run[std::max(0, i - 1)];
            const QPointF p1 = run[i];
            const QPointF p2 = run[i + 1];
            const QPointF p3 = run[std::min<int>(static_cast<int>(run.size()) - 1, i + 2)];
            path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
        }
        painter.drawPath(path);
    } else {
        painter.drawPolyline(run);
    }
    if (dots) {
        const double r = 1.5 * scale;
        for (const QPointF& p : run)
            painter.drawEllipse(p, r, r);
    }
}

} // namespace

// Returns a range whose high end is above its low end, so callers can divide by the span. An empty
// or reversed zoom is ignored in favour of the model's range.
std::pair<double, double> ShownXRange(const ChartModel& chart, const XWindow& zoom)
{
    if (zoom && zoom->second > zoom->first)
        return *zoom;
    auto [low, high] = chart.XRange();
    // Written as a negation so that a NaN end also takes the fallback. Without points the range
    // becomes 0 to 2, with 1024 points 0 to 1025.
    if (!(high > low)) {
        low = 0.0;
        high = std::max(1, chart.PointCount()) + 1.0;
    }
    return {low, high};
}

QRectF PlotArea(const QRectF& area, const ChartModel& chart, const QPaintDevice* device)
{
    const double scale = Scale(area);
    // room for the titles and one legend row, and more for each row a long legend takes
    const double legendBottom = LayOutLegend(area, chart, device).bottom - area.top() + 6.0 * scale;
    // The fixed height is a minimum, so the plot's top moves only when the legend needs more than
    // that. At scale 1 a chart with a subtitle starts at least 66 below the area's top.
    const double top = std::max((chart.Subtitle().empty() ? 48.0 : 66.0) * scale, legendBottom);
    // The margins hold the axis titles and Y numbers on the left and the X numbers below. The
    // minimum of 10 keeps the plot's size positive in a very small area.
    return QRectF(area.left() + 80.0 * scale, area.top() + top, std::max(10.0, area.width() - 100.0 * scale),
                  std::max(10.0, area.height() - top - 36.0 * scale));
}

std::vector<QRectF> LegendEntries(const QRectF& area, const ChartModel& chart, const QPaintDevice* device)
{
    return LayOutLegend(area, chart, device).entries;
}

QRectF AxisBand(const QRectF& area, const ChartModel& chart, int axis, const QPaintDevice* device)
{
    return BandOf(area, PlotArea(area, chart, device), chart, axis);
}

// Collects a candidate box for every tick of every axis, orders them by rank and keeps those that
// have room. The order matters, since a box already placed is never removed for a later one.
std::vector<AxisNumber> AxisNumbers(const QRectF& area, const ChartModel& chart, const XWindow& zoom,
                                    const QPaintDevice* device)
{
    const double scale = Scale(area);
    const QFontMetricsF metrics = MetricsOn(TickFont(), device);
    const double height = metrics.height();
    const QRectF plot = PlotArea(area, chart, device);
    // lower ranks are placed first: the ends of the Y axes, the ends of the X axis, then the rest
    std::vector<std::pair<int, AxisNumber>> candidates;
    for (int a = 0; a < chart.AxisCount(); ++a) {
        const QRectF band = BandOf(area, plot, chart, a);
        const auto [low, high] = chart.YRange(a);
        const std::vector<QString> texts = TickNumbers(low, high, kYTicks);
        for (int i = 0; i <= kYTicks; ++i) {
            const double value = YTickValue(low, high, i);
            // Divides by the axis' span, so YRange has to give two different ends.
            const double y = band.bottom() - (value - low) / (high - low) * band.height();
            const QString& text = texts[static_cast<std::size_t>(i)];
            const double width = metrics.horizontalAdvance(text);
            // Centres the number on its tick, then pushes it inside the band. In a band from 0 to
            // 150 with text 10 high, the bottom number would start at 145 and is moved to 140; the
            // top one moves from -5 to 0.
            const double top = std::max(band.top(), std::min(y - height / 2, band.bottom() - height));
            const bool end = i == 0 || i == kYTicks;
            candidates.push_back(
                {end ? 0 : 2, {QRectF(band.left() - kYNumberGap * scale - width, top, width, height), text}});
        }
    }
    const auto [xLow, xHigh] = ShownXRange(chart, zoom);
    const std::vector<QString> xTexts = TickNumbers(xLow, xHigh, kXTicks);
    for (int i = 0; i <= kXTicks; ++i) {
        const double value = XTickValue(xLow, xHigh, i);
        const double x = plot.left() + (value - xLow) / (xHigh - xLow) * plot.width();
        const QString& text = xTexts[static_cast<std::size_t>(i)];
        const double width = metrics.horizontalAdvance(text);
        const bool end = i == 0 || i == kXTicks;
        candidates.push_back(
            {end ? 1 : 3, {QRectF(x - width / 2, plot.bottom() + kXNumberGap * scale, width, height), text}});
    }
    // The sort is stable, so within a rank the upper axes and the lower ticks keep their
    // precedence.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const double apart = 2 * scale;
    std::vector<AxisNumber> placed;
    for (const auto& [rank, number] : candidates) {
        // Only the new box is widened, by the gap on all sides, which is enough to keep that
        // distance from each box already placed.
        const QRectF room = number.box.adjusted(-apart, -apart, apart, apart);
        if (std::none_of(placed.begin(), placed.end(), [&](const AxisNumber& p) { return p.box.intersects(room); }))
            placed.push_back(number);
    }
    return placed;
}

// The title is drawn turned by 90 degrees, so the band's height is the length available to a line
// of text.
QSizeF AxisTitleBox(const QRectF& area, const QRectF& band)
{
    // between the area's left edge and the tick labels
    return QSizeF(band.height(), std::max(1.0, 28.0 * Scale(area)));
}

QFont AxisTitleFont(const QString& title, QSizeF box, const QPaintDevice* device)
{
    QFont font = ChartFont(7);
    // Tries 7, 6.5 and so on down to 4 points. If nothing fits, the 4-point font is returned and
    // the title may exceed its box.
    for (double points = 7.0; points >= 4.0; points -= 0.5) {
        font.setPointSizeF(points);
        const QRectF needed = MetricsOn(font, device).boundingRect(QRectF(QPointF(), box), kAxisTitleFlags, title);
        // The width has to be checked as well, because wrapping breaks only between words and one
        // long word can stick out.
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
    }
    return font;
}

// Paints from back to front: background, titles and legend, then for each axis its grid, title,
// subsets, reference bands and frame, and finally the X ticks and all numbers. The painter's state
// is saved and restored, so the caller's pen, font and clip survive.
void RenderChart(QPainter& painter, const QRectF& area, const ChartModel& chart, const XWindow& zoom)
{
    const double scale = Scale(area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);

    // Titles and legend.
    double y = area.top() + 4 * scale;
    painter.setPen(Qt::black);
    painter.setFont(ChartFont(painter, 11, true));
    QFontMetricsF titleMetrics(painter.font(), painter.device());
    painter.drawText(QRectF(area.left(), y, area.width(), titleMetrics.height()), Qt::AlignHCenter,
                     QString::fromStdString(chart.Title()));
    y += titleMetrics.height() * 1.1;
    if (!chart.Subtitle().empty()) {
        painter.setFont(ChartFont(painter, 9));
        QFontMetricsF metrics(painter.font(), painter.device());
        painter.drawText(QRectF(area.left(), y, area.width(), metrics.height()), Qt::AlignHCenter,
                         QString::fromStdString(chart.Subtitle()));
        y += metrics.height() * 1.1;
    }
    painter.setFont(ChartFont(painter, 8));
    QFontMetricsF small(painter.font(), painter.device());
    const std::vector<QRectF> entries = LegendEntries(area, chart, painter.device());
    std::size_t entry = 0;
    for (const ChartSubset& subset : chart.Subsets()) {
        // The skip must match the one in LayOutLegend; entry advances only for labelled subsets,
        // which keeps boxes and labels paired.
        if (subset.label.empty() || entry >= entries.size())
            continue;
        const QRectF place = entries[entry++];
        QPen pen(ToColor(subset.colour));
        pen.setWidthF(2 * scale);
        painter.setPen(pen);
        const double mid = place.center().y();
        painter.drawLine(QPointF(place.left(), mid), QPointF(place.left() + 14 * scale, mid));
        painter.setPen(Qt::black);
        // drawText with a point takes the baseline, hence the ascent added to the top of the box.
        painter.drawText(QPointF(place.left() + 17 * scale, place.top() + small.ascent()),
                         QString::fromStdString(subset.label));
    }

    const QRectF plot = PlotArea(area, chart, painter.device());
    const std::pair<double, double> shown = ShownXRange(chart, zoom);
    const double xLow = shown.first; // not a structured binding: clang 14 cannot capture one
    const double xHigh = shown.second;
    const double xSpan = xHigh - xLow;
    // Under a zoom, points outside the window map to positions beyond the plot; the clip set for
    // each band cuts them off.
    const auto toX = [&](double v) { return plot.left() + (v - xLow) / xSpan * plot.width(); };

    const QPen frame(Qt::black, scale);
    const QPen grid = GridPen(chart.GridType(), scale);

    for (int a = 0; a < chart.AxisCount(); ++a) {
        const QRectF band = BandOf(area, plot, chart, a);
        // The index is capped at the last axis slot, while the ranges and bands still use the
        // uncapped number.
        const ChartAxis& axis = chart.Axis(std::min(a, kMaxAxes - 1));
        const auto [yLow, yHigh] = chart.YRange(a);
        const auto toY = [&, yLow = yLow, yHigh = yHigh](double v) {
            return band.bottom() - (v - yLow) / (yHigh - yLow) * band.height();
        };

        // Ticks and grid; the numbers come after the bands.
        for (int i = 0; i <= kYTicks; ++i) {
            const double py = toY(YTickValue(yLow, yHigh, i));
            // The first and last tick lie on the band's frame, so only the inner ones get a grid
            // line.
            if ((axis.gridLines == kGridBoth || axis.gridLines == kGridHorizontal) && i > 0 && i < kYTicks) {
                painter.setPen(grid);
                painter.drawLine(QPointF(band.left(), py), QPointF(band.right(), py));
            }
            painter.setPen(frame);
            painter.drawLine(QPointF(band.left() - 4 * scale, py), QPointF(band.left(), py));
        }
        if (axis.gridLines == kGridBoth || axis.gridLines == kGridVertical) {
            painter.setPen(grid);
            // Lines at tenths of the width meet the X ticks as long as kXTicks is 10.
            for (int i = 1; i < 10; ++i) {
                const double px = band.left() + band.width() * i / 10;
                painter.drawLine(QPointF(px, band.top()), QPointF(px, band.bottom()));
            }
        }
        painter.save();
        // the title reads upwards beside the band, broken over lines and made smaller as needed
        const QSizeF titleBox = AxisTitleBox(area, band);
        const QString title = QString::fromStdString(axis.label);
        // The origin goes to the right edge of the title box at mid-band. After the turn, local X
        // runs up the page and local Y to the right, so a rectangle from minus the height to 0
        // fills the box from its left edge.
        painter.translate(area.left() + 2 * scale + titleBox.height(), band.center().y());
        painter.rotate(-90);
        painter.setPen(Qt::black);
        painter.setFont(AxisTitleFont(title, titleBox, painter.device()));
        painter.drawText(QRectF(-titleBox.width() / 2, -titleBox.height(), titleBox.width(), titleBox.height()),
                         kAxisTitleFlags, title);
        painter.restore();

        // Subsets of this axis, clipped to its band.
        painter.save();
        // Replaces the clip to the whole area until the restore below. The extra pixel keeps lines
        // lying exactly on the range's ends visible.
        painter.setClipRect(band.adjusted(-1, -1, 1, 1));
        for (int s = 0; s < chart.SubsetCount(); ++s) {
            if (chart.AxisOfSubset(s) != a)
                continue;
            const ChartSubset& subset = chart.Subset(s);
            // Whole-pixel pens without antialiasing keep a redraw of thousands of segments fast.
            QPen pen(ToColor(subset.colour));
            pen.setWidth(static_cast<int>(std::round(scale)));
            painter.setPen(pen);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setBrush(Qt::NoBrush);
            QPolygonF run;
            for (std::size_t p = 0; p < subset.y.size(); ++p) {
                const double value = subset.y[p];
                // A null or non-finite value ends the current run, so the trace shows a gap and no
                // line bridges it. Several nulls in a row pass an empty run, which DrawRun
                // ignores.
                if (value == chart.NullValue() || !std::isfinite(value)) {
                    DrawRun(painter, run, axis.plotMethod, scale);
                    run.clear();
                    continue;
                }
                // Indexes x with y's position, so x needs at least as many entries as y.
                run << QPointF(toX(subset.x[p]), toY(value));
            }
            // Draws what follows the last null, or the whole trace if there was none.
            DrawRun(painter, run, axis.plotMethod, scale);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Reference bands of this axis with their texts.
        for (const ChartBand& b : chart.Bands()) {
            if (b.axis != a)
                continue;
            QPen pen(ToColor(b.colour));
            pen.setWidthF(scale * 0.8);
            pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            // Drawn after the subsets, so the reference lines lie over the traces; one outside the
            // axis' range is clipped away.
            const double py = toY(b.y);
            painter.drawLine(QPointF(band.left(), py), QPointF(band.right(), py));
            painter.drawText(QPointF(band.left() + 4 * scale, py - 2 * scale), QString::fromStdString(b.text));
        }
        painter.restore();

        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        // Comes after the restore, so the band's clip no longer trims the frame and it covers the
        // ends of traces and grid lines.
        painter.drawRect(band);
    }

    // X axis ticks under the lowest band, then the numbers of every axis.
    painter.setPen(frame);
    for (int i = 0; i <= kXTicks; ++i) {
        const double px = toX(XTickValue(xLow, xHigh, i));
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4 * scale));
    }
    painter.setFont(TickFont());
    painter.setPen(Qt::black);
    // The painter now has the font the boxes were measured with, and the same device is passed;
    // otherwise the texts would not fit their boxes.
    for (const AxisNumber& number : AxisNumbers(area, chart, zoom, painter.device()))
        painter.drawText(number.box, Qt::AlignCenter, number.text);
    painter.restore();
}

} // namespace ostrel::charts

/*
 * Maps multiples and times to positions on a log-log diagram and back, and supplies the layouts,
 * grid values and texts that go with it. A layout from LayoutForScreen or LayoutForPrinter is
 * passed into each mapping call, so the same formulas serve view and page. Both directions share
 * the logarithms of the axis limits below, which keeps them inverse to each other apart from
 * rounding to whole units.
 */
#include "plonder/core/Diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/NumberText.h"

namespace plonder {
namespace {

const double kLnMinM = std::log(kMinMultiple);
const double kLnSpanM = std::log(kMaxMultiple) - std::log(kMinMultiple);
const double kLnMinT = std::log(kMinSeconds);
const double kLnSpanT = std::log(kMaxSeconds) - std::log(kMinSeconds);

// Truncation toward zero of a position; a value a rounding error short of a whole number counts
// as that number, so the corners of the diagram land on its edges.
int TruncPosition(double v)
{
    // Converting a double outside the range of int is undefined, so the value is bounded before
    // the casts.
    constexpr double kFar = 1e7;
    if (v > kFar)
        v = kFar;
    if (v < -kFar)
        v = -kFar;
    // Without this a corner computed as 299.9999999999 would be cut to 299 instead of 300.
    const double nearest = std::round(v);
    if (std::fabs(v - nearest) < 1e-9)
        return static_cast<int>(nearest);
    return static_cast<int>(std::trunc(v));
}

} // namespace

DiagramLayout LayoutForScreen(int cx, int cy)
{
    // For 800 by 600 the graph starts at x = 49 and is 748 wide, ending one margin before the edge
    // at 797. It is 568 high, so its bottom is at 571, with the tick labels at 574 and the title
    // at 587 below it.
    const int a = kMargin, b = kCharWidth, c = kCharHeight;
    DiagramLayout l;
    l.graphLeft = 5 * b + a + 6;
    l.graphTop = a;
    l.graphWidth = std::max(1, cx - 5 * b - 2 * a - 6);
    l.graphHeight = std::max(1, cy - 2 * c - 2 * a - 6);
    l.xLabelY = cy - 2 * c - a - 3;
    l.yLabelRight = (2 * b + a + 3) + 3 * b;
    l.xTitleY = cy - c - a;
    l.yTitleX = a;
    return l;
}

DiagramLayout LayoutForPrinter()
{
    const int a = kMargin, b = kCharWidth;
    DiagramLayout l;
    l.graphLeft = 3 * b + 170;
    l.graphTop = a;
    l.graphWidth = 1700;
    l.graphHeight = 4200;
    l.xLabelY = 4230;
    l.xTitleY = 4300;
    l.yLabelRight = 150 + 3 * b;
    l.yTitleX = 100;
    return l;
}

GraphSize DiagramSizeFor(int clientWidth)
{
    const int width = clientWidth - 20;
    return {width, static_cast<int>(width * 0.85)};
}

double ExactX(const DiagramLayout& l, double multiple)
{
    // The multiple must be greater than zero. 0.5 lands on graphLeft and 90 on the right edge.
    return l.graphLeft + (std::log(multiple) - kLnMinM) * l.graphWidth / kLnSpanM;
}

double ExactY(const DiagramLayout& l, double seconds, double paperShift)
{
    // y grows downward, so the distance is taken from the bottom edge, where 0.01 s lies. A
    // positive paperShift moves the result up: 0.06 on the printed height of 4200 is about 22
    // units.
    return l.graphTop + l.graphHeight - (std::log(seconds) - kLnMinT + paperShift) * l.graphHeight / kLnSpanT;
}

std::optional<ScreenPoint> CurveToScreen(const DiagramLayout& l, double multiple, double timeMs)
{
    if (!std::isfinite(multiple) || !std::isfinite(timeMs) || multiple <= 0 || timeMs <= 0)
        return std::nullopt;
    return ScreenPoint{TruncPosition(ExactX(l, multiple)), TruncPosition(ExactY(l, timeMs * 0.001))};
}

CurvePoint ScreenToCurve(const DiagramLayout& l, int x, int y)
{
    // Multiplying by the span first makes the whole expression floating point; dividing the two
    // int values on their own would drop the fraction.
    const double multiple = std::exp(kLnMinM + kLnSpanM * (x - l.graphLeft) / l.graphWidth);
    const double seconds = std::exp(kLnMinT + kLnSpanT * (l.graphTop + l.graphHeight - y) / l.graphHeight);
    return {multiple, seconds};
}

CurvePoint ScreenToCurveClamped(const DiagramLayout& l, int x, int y)
{
    CurvePoint p = ScreenToCurve(l, x, y);
    // At and beyond an edge the limit itself is assigned, since exp of a logarithm may miss it by
    // a rounding error.
    if (x <= l.graphLeft)
        p.multiple = kMinMultiple;
    else if (x >= l.graphLeft + l.graphWidth)
        p.multiple = kMaxMultiple;
    if (y <= l.graphTop)
        p.seconds = kMaxSeconds;
    else if (y >= l.graphTop + l.graphHeight)
        p.seconds = kMinSeconds;
    return p;
}

std::string FormatTickLabel(double value)
{
    char text[64];
    // The cast drops any fraction, so from 1 up only whole values are labelled exactly, which
    // holds for those in LabelSeconds.
    if (value >= 1) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        return text;
    }
    // without its leading zero: ".5", ".05"
    return platform::FormatFixed(value, value >= 0.1 ? 1 : 2).substr(1);
}

const std::array<double, 20>& MajorMultiples()
{
    static const std::array<double, 20> v{0.5, 0.6, 0.7, 0.8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 70, 90};
    return v;
}

const std::array<double, 8>& MinorMultiples()
{
    static const std::array<double, 8> v{1.5, 2.5, 3.5, 4.5, 15, 25, 35, 45};
    return v;
}

const std::array<double, 41>& MajorSeconds()
{
    static const std::array<double, 41> v = [] {
        std::array<double, 41> s{};
        std::size_t i = 0;
        // The loops must fill exactly 41 entries: three runs of 9, ten tens and four larger
        // values. Each decade stops at 9 because the next begins with its 10.
        for (int k = 1; k <= 9; ++k)
            s[i++] = k / 100.0;
        for (int k = 1; k <= 9; ++k)
            s[i++] = k / 10.0;
        for (int k = 1; k <= 9; ++k)
            s[i++] = k;
        for (int k = 10; k <= 100; k += 10)
            s[i++] = k;
        for (double k : {250.0, 500.0, 750.0, 1000.0})
            s[i++] = k;
        return s;
    }();
    return v;
}

const std::array<double, 18>& MinorSeconds()
{
    static const std::array<double, 18> v{0.015, 0.025, 0.035, 0.045, 0.15, 0.25, 0.35, 0.45, 1.5,
                                          2.5,   3.5,   4.5,   15,    25,   35,   45,   175,  375};
    return v;
}

const std::array<double, 31>& LabelSeconds()
{
    // Each label sits on a value of MajorSeconds, except 175 and 375, which are in MinorSeconds.
    static const std::array<double, 31> v{0.01, 0.02, 0.03, 0.04, 0.05, 0.07, 0.1, 0.2, 0.3, 0.4, 0.5,
                                          0.7,  1,    2,    3,    4,    5,    7,   10,  20,  30,  40,
                                          50,   70,   90,   175,  250,  375,  500, 750, 1000};
    return v;
}

std::string MouseReadout(const CurvePoint& p)
{
    return "  X : " + platform::FormatFixed(p.multiple, 3) + ",   Y : " + platform::FormatFixed(p.seconds, 3) +
           " [sec]";
}

std::string ZoomRateText(float zoomScale)
{
    char text[64];
    // The percentage is truncated, not rounded: a scale of 0.999 shows 99%.
    std::snprintf(text, sizeof text, "Zoom Rate :  %d%%", static_cast<int>(zoomScale * 100));
    return text;
}

} // namespace plonder

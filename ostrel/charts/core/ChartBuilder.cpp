#include "ostrel/charts/core/ChartBuilder.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ostrel::charts {
namespace {

constexpr std::array<int, 4> kGridAxisValues{kGridNone, kGridHorizontal, kGridVertical, kGridBoth};
constexpr std::array<int, 4> kGridTypeValues{kGridThin, kGridThick, kGridDot, kGridDash};
constexpr std::array<int, 4> kWaveTypeValues{kPlotLine, kPlotLineDot, kPlotCurve, kPlotCurveDot};

bool ValidItem(int item) { return item >= 0 && item < 4; }

} // namespace

double ReadNumber(std::string_view text)
{
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

std::string FormatRange(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

int ChartBuilder::AnalogAxes() const
{
    const int axes = Channels().nAxes;
    return axes < 0 ? 0 : (axes > 2 ? 2 : axes);
}

void ChartBuilder::ApplyGridAxis(ChartModel& chart, int item)
{
    if (ValidItem(item)) {
        for (int i = 0; i < AnalogAxes(); ++i) {
            chart.SetInt(prop::kWorkingAxis, i);
            chart.SetInt(prop::kGridLines, kGridAxisValues[static_cast<std::size_t>(item)]);
        }
    }
    chart.Refresh();
}

void ChartBuilder::ApplyGridType(ChartModel& chart, int item)
{
    if (ValidItem(item))
        chart.SetInt(prop::kGridType, kGridTypeValues[static_cast<std::size_t>(item)]);
    chart.Refresh();
}

void ChartBuilder::ApplyWaveType(ChartModel& chart, int item)
{
    if (ValidItem(item)) {
        for (int i = 0; i < AnalogAxes(); ++i) {
            chart.SetInt(prop::kWorkingAxis, i);
            chart.SetInt(prop::kPlotMethod, kWaveTypeValues[static_cast<std::size_t>(item)]);
        }
    }
    chart.Refresh();
}

void ChartBuilder::ApplyAppearance(ChartModel& chart)
{
    static constexpr std::array<std::pair<int, int>, 30> kSettings{{
        {3057, 0}, {2938, 1}, {2974, 1}, {2973, 0}, {2975, 1}, {3149, 0}, {3046, 0}, {3111, 1},
        {2122, 0}, {2450, 1}, {2490, 1}, {2530, 1}, {3177, 1}, {2435, 1}, {3652, 1}, {2658, 0},
        {3430, 0}, {3432, 0}, {2663, 1}, {2180, 1}, {2175, 1}, {2170, 1}, {2165, 0}, {3431, 0},
        {2702, 0}, {2703, 0}, {2659, 0}, {2660, 0}, {3164, 0}, {3166, 1},
    }};
    for (const auto& [property, value] : kSettings)
        chart.SetInt(property, value);
}

void ChartBuilder::ApplyFixedSettings(ChartModel& chart)
{
    static constexpr std::array<std::pair<int, int>, 7> kSettings{{
        {2617, 3}, {3215, 0}, {2622, 1}, {3210, 1}, {2621, 1}, {2620, 3}, {3152, 1},
    }};
    for (const auto& [property, value] : kSettings)
        chart.SetInt(property, value);
}

} // namespace ostrel::charts

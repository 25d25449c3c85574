/*
 * Turns the choices of a chart dialog into numbered property settings on a ChartModel. Per-axis
 * settings land on the model's working axis, so the methods that make them either select the axis
 * first or rely on the caller having done so. A computed range travels as text through the same
 * ApplyRange as a typed one.
 */
#include "ostrel/charts/core/ChartBuilder.h"

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "core/NumberText.h"

namespace ostrel::charts {
namespace {

// These tables are indexed by combo item, so their order must match the items offered and their
// size the 4 in ValidItem.
constexpr std::array<int, 4> kGridAxisValues{kGridNone, kGridHorizontal, kGridVertical, kGridBoth};
constexpr std::array<int, 4> kGridTypeValues{kGridThin, kGridThick, kGridDot, kGridDash};
constexpr std::array<int, 4> kWaveTypeValues{kPlotLine, kPlotLineDot, kPlotCurve, kPlotCurveDot};

bool ValidItem(int item) { return item >= 0 && item < 4; }

// What the Range edits take: one number, a sign and a point allowed.
constexpr platform::NumberForm kRangeForm{.negative = true, .point = true};

} // namespace

std::string FormatRange(double value) { return platform::FormatFixed(value, 2); }

int ChartBuilder::AnalogAxes() const
{
    // Held to 0 to 2: a count of 3 makes the loops below cover two axes, a negative one none.
    const int axes = Channels().nAxes;
    return axes < 0 ? 0 : (axes > 2 ? 2 : axes);
}

void ChartBuilder::ApplyGridAxis(ChartModel& chart, int item)
{
    if (ValidItem(item)) {
        // The loop leaves the last axis as the working axis, index 1 when there are two. Code that
        // runs later must select its own.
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
        {3057, 0}, {2938, 1}, {2974, 1}, {2973, 0}, {2975, 1}, {3149, 0}, {3046, 0}, {3111, 1}, {2122, 0}, {2450, 1},
        {2490, 1}, {2530, 1}, {3177, 1}, {2435, 1}, {3652, 1}, {2658, 0}, {3430, 0}, {3432, 0}, {2663, 1}, {2180, 1},
        {2175, 1}, {2170, 1}, {2165, 0}, {3431, 0}, {2702, 0}, {2703, 0}, {2659, 0}, {2660, 0}, {3164, 0}, {3166, 1},
    }};
    for (const auto& [property, value] : kSettings)
        chart.SetInt(property, value);
}

void ChartBuilder::ApplyFixedSettings(ChartModel& chart)
{
    static constexpr std::array<std::pair<int, int>, 7> kSettings{{
        {2617, 3},
        {3215, 0},
        {2622, 1},
        {3210, 1},
        {2621, 1},
        {2620, 3},
        {3152, 1},
    }};
    for (const auto& [property, value] : kSettings)
        chart.SetInt(property, value);
}

RangeTexts ChartBuilder::FinishBuild(ChartModel& chart, int gridTypeItem)
{
    chart.SetText(3678, "|.0|");
    ApplyGridType(chart, gridTypeItem);
    // The texts carry two decimals, so the chart gets the same rounded input that APPLY would send
    // from the untouched edits.
    const RangeTexts range = ComputeRange();
    ApplyRange(chart, range.min, range.max);
    ApplyFixedSettings(chart);
    chart.Refresh();
    return range;
}

void ChartBuilder::LabelAnalogAxes(ChartModel& chart, std::string_view title, std::string_view subtitle,
                                   int maxNames) const
{
    const GraphChannelSet& channels = Channels();
    chart.SetInt(2240, 0);
    chart.SetText(prop::kMainTitle, title);
    chart.SetText(prop::kSubtitle, subtitle);
    // Index 1 comes first so that index 0 ends up selected, ready for per-axis settings that
    // follow, such as those of ApplyPlainAxis.
    if (channels.nAxes == 2) {
        chart.SetInt(prop::kWorkingAxis, 1);
        chart.SetText(prop::kAxisLabel, AxisTitle(channels.axis2, maxNames));
        chart.SetInt(prop::kPlotMethod, kPlotLine);
    }
    chart.SetInt(prop::kWorkingAxis, 0);
    chart.SetText(prop::kAxisLabel, AxisTitle(channels.axis1, maxNames));
    chart.SetInt(prop::kPlotMethod, kPlotLine);
}

// Selects no axis itself, so the plot method and grid lines reach just the axis the caller left
// selected.
void ChartBuilder::ApplyPlainAxis(ChartModel& chart)
{
    chart.SetText(prop::kAxisLabelText, "");
    chart.SetInt(2632, 0);
    chart.SetInt(2155, 1);
    chart.SetInt(2574, 1);
    chart.SetInt(prop::kPlotMethod, kPlotLine);
    chart.SetInt(prop::kGridLines, kGridNone);
    chart.SetInt(3282, 3);
    chart.SetInt(3154, 1);
}

void ChartBuilder::LabelSubsets(ChartModel& chart, int count) const
{
    const std::vector<std::string_view> names = AnalogNames(Channels());
    // The subsets must exist already: the model ignores a cell past its last subset, and setting
    // the subset count later wipes the labels.
    for (int s = 0; s < count && s < static_cast<int>(names.size()); ++s)
        chart.SetTextCell(prop::kSubsetLabel, s, names[static_cast<std::size_t>(s)]);
}

std::variant<ChartBuilder::AxisRange, RangeField> ChartBuilder::ReadRange(std::string_view minText,
                                                                          std::string_view maxText)
{
    // Min. is read first, so when both texts are bad, Min. is the one reported.
    const std::optional<double> low = platform::ReadNumber(minText, kRangeForm);
    if (!low || !std::isfinite(*low))
        return RangeField::Min;
    const std::optional<double> typed = platform::ReadNumber(maxText, kRangeForm);
    if (!typed || !std::isfinite(*typed))
        return RangeField::Max;
    // an axis runs upwards; Min. 5 with Max. -5 would be drawn turned over
    if (!(*low < *typed))
        return RangeField::Max;
    // fabs keeps the margin upward for a negative top: 200 becomes 220, and -5 becomes -4.5, where
    // a plain tenth would give -5.5.
    return AxisRange{*low, *typed + 0.1 * std::fabs(*typed)};
}

RangeTexts ChartBuilder::RangeTextsOf(double low, double high)
{
    RangeTexts texts{FormatRange(low), FormatRange(high)};
    // what APPLY reads back from the edits must be a range too
    const std::optional<double> min = platform::ReadNumber(texts.min, kRangeForm);
    const std::optional<double> max = platform::ReadNumber(texts.max, kRangeForm);
    // The test uses the rounded texts, not the doubles: 0.001 and 0.004 both print as "0.00",
    // which leaves no span, so the fallback is returned.
    if (min && max && *min < *max)
        return texts;
    return {FormatRange(-1.0), FormatRange(1.0)};
}

void ChartBuilder::SetAxisRange(ChartModel& chart, int axis, double low, double high)
{
    chart.SetInt(prop::kWorkingAxis, axis);
    chart.SetInt(prop::kRangeMode, 3);
    // The spans point at the parameters, which is enough because SetDoubles copies the value
    // before it returns.
    chart.SetDoubles(prop::kAxisMin, std::span(&low, 1));
    chart.SetDoubles(prop::kAxisMax, std::span(&high, 1));
}

// The x range belongs to the chart and not to one axis, so the working axis stays as it was.
void ChartBuilder::SetXRange(ChartModel& chart, double low, double high)
{
    chart.SetInt(prop::kXRangeMode, 3);
    chart.SetDoubles(prop::kXMin, std::span(&low, 1));
    chart.SetDoubles(prop::kXMax, std::span(&high, 1));
}

} // namespace ostrel::charts

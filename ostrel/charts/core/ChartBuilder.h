#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "ostrel/charts/core/ChartModel.h"
#include "ostrel/charts/core/GraphChannels.h"

namespace ostrel::charts {

// The texts of the Range box's Min. and Max. edits.
struct RangeTexts {
    std::string min;
    std::string max;
};

// Which channels the configuration dialog offers: the fault-wave channels with one of the two
// digital families, or the load-profile channels without digital points.
enum class ChannelMode { FaultLegacy = 0, Fault128 = 1, LoadProfile = 2 };

// Which Range edit holds a text that is not one number, or (Max) a Max. not above the Min.; None
// when both are one number and Min. is below Max. (the range applied).
enum class RangeField { None, Min, Max };
// What a refused Range text shows, as a refused setting field does.
inline constexpr std::string_view kWrongRangeText = "Wrong value, retry again!!";

// "%.2f".
std::string FormatRange(double value);

// What a chart dialog does to its chart, widget-free: the fault-wave and the load-profile chart
// implement it, and the dialogs' Range, Grid, Waveform and CONFIG controls call it.
class ChartBuilder {
public:
    virtual ~ChartBuilder() = default;

    // Builds the whole chart on a fresh model: data, appearance, per-axis subsets, the computed
    // range (applied, and returned for the edits) and the given Grid Type item.
    virtual RangeTexts Build(ChartModel& chart, int gridTypeItem) = 0;
    // APPLY with the two edit texts: each the whole text of one number (a sign and a point
    // allowed, blanks at its ends aside), Min. below Max.; else nothing changes and the first
    // refused is told.
    virtual RangeField ApplyRange(ChartModel& chart, std::string_view minText, std::string_view maxText) = 0;
    // The Min. and Max. texts computed from the chart's data.
    virtual RangeTexts ComputeRange() const = 0;
    // The three combo boxes by item index (0-3); any other index sets nothing. Each refreshes.
    void ApplyGridAxis(ChartModel& chart, int item);
    void ApplyGridType(ChartModel& chart, int item);
    void ApplyWaveType(ChartModel& chart, int item);

    virtual GraphChannelSet& Channels() = 0;
    const GraphChannelSet& Channels() const { return const_cast<ChartBuilder*>(this)->Channels(); }
    virtual ChannelMode ConfigMode() const = 0;
    // CONFIG, before the configuration dialog opens: an empty selection gets its defaults back.
    virtual void PrepareConfig() = 0;
    // CONFIG confirmed: the dialog's selection becomes the chart's.
    virtual void AcceptConfig(const GraphChannelSet& edited) = 0;

    // Integer properties both chart dialogs set after their data (the list is the component's).
    static void ApplyAppearance(ChartModel& chart);
    static void ApplyFixedSettings(ChartModel& chart);

protected:
    int AnalogAxes() const;

    // Build's closing steps, the same for every chart: the value format, the Grid Type item, the
    // computed range (applied, and returned for the edits) and the fixed settings.
    RangeTexts FinishBuild(ChartModel& chart, int gridTypeItem);

    // Titles, then the analogue axes' labels (axis 2 first when there are two), each plotted as
    // lines; axis 1 is left the working axis. An axis with more than `maxNames` names is "NONE".
    void LabelAnalogAxes(ChartModel& chart, std::string_view title, std::string_view subtitle, int maxNames) const;
    // What both charts give the working axis once the axes are labelled: no label text, lines, no grid.
    static void ApplyPlainAxis(ChartModel& chart);
    // The first `count` subsets take the selection's analogue names, in display order.
    void LabelSubsets(ChartModel& chart, int count) const;

    // The Range edits as the axes take them: Max. gets a tenth of its size on top (a negative Max.
    // too: the margin never takes the typed top off the axis).
    struct AxisRange {
        double low = 0.0;
        double high = 0.0;
    };
    // The range the two texts give, or the edit whose text is not one finite number (Max. when
    // it is not above Min.).
    static std::variant<AxisRange, RangeField> ReadRange(std::string_view minText, std::string_view maxText);
    // The Min. and Max. texts of a computed range, "%.2f"; a range of no span (no data but zeros)
    // shows -1.00 to 1.00, around zero as the chart draws it, so APPLY takes the texts it shows.
    static RangeTexts RangeTextsOf(double low, double high);
    // A fixed range (mode 3) on axis `axis`, which is left the working axis.
    static void SetAxisRange(ChartModel& chart, int axis, double low, double high);
    // A fixed range on the x axis.
    static void SetXRange(ChartModel& chart, double low, double high);

    // Min. and Max. texts spanning zero and every value of every series, widened at both ends by a
    // tenth of the highest value.
    template <typename SeriesList>
    static RangeTexts RangeOfSeries(const SeriesList& seriesList)
    {
        double high = 0.0;
        double low = 0.0;
        for (const auto& series : seriesList)
            for (float value : series) {
                high = std::max(high, static_cast<double>(value));
                low = std::min(low, static_cast<double>(value));
            }
        const double margin = 0.1 * high;
        return RangeTextsOf(low - margin, high + margin);
    }
};

} // namespace ostrel::charts

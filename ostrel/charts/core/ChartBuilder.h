#pragma once
#include <string>
#include <string_view>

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

// The leading decimal number of a typed text, 0.0 when there is none (or it is not finite).
double ReadNumber(std::string_view text);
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
    // APPLY with the two edit texts.
    virtual void ApplyRange(ChartModel& chart, std::string_view minText, std::string_view maxText) = 0;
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
};

} // namespace ostrel::charts

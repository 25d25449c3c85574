#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/charts/core/DigitalPoints.h"

namespace ostrel::charts {

inline constexpr int kAxisSlots = 12;
inline constexpr int kDigitalSlots = 8;

// The channels of one analogue axis: the first nCount names are in use, in display order.
struct GraphAxisChannels {
    int nCount = 0;
    std::array<std::string, kAxisSlots> names;
    bool operator==(const GraphAxisChannels&) const = default;
};

struct GraphDigitalChannels {
    int nCount = 0;
    std::array<DigitalChannel, kDigitalSlots> pairs;
    bool operator==(const GraphDigitalChannels&) const = default;
};

// A chart's channel selection, as the chart dialogs keep it and the configuration dialog edits it.
// The fault-wave chart uses 9 name slots per axis and the digital part; the load-profile chart
// uses 12 name slots and no digital part.
struct GraphChannelSet {
    int nAxes = 0;
    int nAnalog = 0;
    GraphAxisChannels axis1;
    GraphAxisChannels axis2;
    GraphDigitalChannels digital;
    bool operator==(const GraphChannelSet&) const = default;
};

// Empties the axis named "AX1", "AX2" or "DX" (any case); any other name changes nothing.
void ClearAxis(GraphChannelSet& set, std::string_view name);
// nAxes and nAnalog 0, then the three axes cleared.
void ResetChannels(GraphChannelSet& set);
// Axis 1 empty with axis 2 filled: axis 2's channels become axis 1's, so the chart is not blank.
// Returns true when it moved anything.
bool PromoteAxis2(GraphChannelSet& set);

// The analogue channel names in display order: axis 1's first nCount (up to the slots), then axis 2's.
// The views point into `set`.
std::vector<std::string_view> AnalogNames(const GraphChannelSet& set);

// Channel names joined with single blanks: empty for a count of 0, "NONE" above `maxCount`.
std::string AxisTitle(const GraphAxisChannels& axis, int maxCount);

} // namespace ostrel::charts

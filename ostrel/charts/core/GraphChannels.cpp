/*
 * Works on a chart's channel selection: it clears axes, moves axis 2 into an empty axis 1, and
 * lists or joins the chosen names. The nCount of an axis decides which of its slots are in use, so
 * clearing sets the count to 0 as well as emptying the slots.
 */
#include "ostrel/charts/core/GraphChannels.h"

#include <algorithm>

#include "core/NumberText.h"

namespace ostrel::charts {
namespace {

void ClearNames(GraphAxisChannels& axis)
{
    axis.nCount = 0;
    for (std::string& name : axis.names)
        name.clear();
}

} // namespace

void ClearAxis(GraphChannelSet& set, std::string_view name)
{
    const std::string upper = platform::AsciiUpper(name);
    if (upper == "AX1") {
        ClearNames(set.axis1);
    } else if (upper == "AX2") {
        ClearNames(set.axis2);
    } else if (upper == "DX") {
        set.digital.nCount = 0;
        for (DigitalChannel& pair : set.digital.pairs)
            pair = {};
    }
}

void ResetChannels(GraphChannelSet& set)
{
    set.nAnalog = 0;
    set.nAxes = 0;
    ClearAxis(set, "AX1");
    ClearAxis(set, "AX2");
    ClearAxis(set, "DX");
}

bool PromoteAxis2(GraphChannelSet& set)
{
    if (set.axis1.nCount != 0 || set.axis2.nCount <= 0)
        return false;
    // The copy must come before the clearing, which would otherwise lose the names. Only one
    // filled axis remains, so both totals follow from axis 1.
    set.axis1 = set.axis2;
    ClearNames(set.axis2);
    set.nAxes = 1;
    set.nAnalog = set.axis1.nCount;
    return true;
}

std::vector<std::string_view> AnalogNames(const GraphChannelSet& set)
{
    std::vector<std::string_view> names;
    for (const GraphAxisChannels* axis : {&set.axis1, &set.axis2})
        for (int i = 0; i < std::min(axis->nCount, kAxisSlots); ++i)
            names.emplace_back(axis->names[static_cast<std::size_t>(i)]);
    return names;
}

std::string AxisTitle(const GraphAxisChannels& axis, int maxCount)
{
    // The loop below indexes names up to nCount, so maxCount must not exceed kAxisSlots.
    if (axis.nCount > maxCount)
        return "NONE";
    std::string title;
    for (int i = 0; i < axis.nCount; ++i) {
        if (i > 0)
            title += ' ';
        title += axis.names[static_cast<std::size_t>(i)];
    }
    return title;
}

} // namespace ostrel::charts

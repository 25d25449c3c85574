#pragma once
#include <array>
#include <span>
#include <string>

#include "ostrel/charts/core/FaultWaveRecord.h"

namespace ostrel::charts {

// One row of a family's point table: the row number is the point number of the decoded record.
struct DigitalPoint {
    const char* name;
    const char* description;
};

// A name and the text shown for it, as a chart's digital selection holds them.
struct DigitalChannel {
    std::string name;
    std::string description;
    bool operator==(const DigitalChannel&) const = default;
};

// "NONE" rows are spare points: never offered, but still matched by name.
inline constexpr const char* kSparePointName = "NONE";

std::span<const DigitalPoint> DigitalPointTable(DigitalFamily family);
// The eight points a fault-wave chart starts with for the family.
std::array<DigitalChannel, 8> DefaultDigitalChannels(DigitalFamily family);

} // namespace ostrel::charts

#pragma once
#include <span>
#include <string>
#include <string_view>

#include "shared/metering/core/ActualValueBlock.h"

namespace metering {

// How a value control shows its word.
enum class ValueFormat {
    Integer,    // "%d"
    Tenths,     // x 0.1, "%.1f"
    Hundredths, // x 0.01, "%.2f"
    TimeStamp,  // three BCD words from `word` on, "%02X/%02X/%02X %02X:%02X:%02X"
};

// One value control of a meter page: control id -> word -> format.
struct MeterField {
    int controlId = 0;
    int word = 0;
    ValueFormat format = ValueFormat::Integer;
};

enum class MeterPageId { Current, Voltage, FrequencySynchro, PowerEnergy, Demand };

// Every value control of a page, in the order the page lists them.
std::span<const MeterField> PageFields(MeterPageId page);

// What every value control shows when there is no record.
inline constexpr std::string_view kNoValue = "-";

// The word sign-extended and scaled by single-precision factors, as the pages print it.
std::string FormatWord(std::int16_t word, ValueFormat format);
// Six bytes, high byte first per word: BCD bytes read as their digits.
std::string FormatTimeStamp(const ActualValueBlock& block, int firstWord);
// The field's text, or "-" without a record.
std::string FormatField(const ActualValueBlock* block, const MeterField& field);

// The Energy group box of the Power / Energy page (control 1831).
inline constexpr int kEnergyGroupId = 1831;
inline constexpr int kEnergyStartWord = 175;
std::string EnergyCaption(const ActualValueBlock* block);

// The six system-status values (words 65-70, x 0.01, "%.2f").
struct StatusField {
    int controlId = 0;
    int word = 0;
    std::string_view label;
    std::string_view unit;
};
std::span<const StatusField> SystemStatusFields();
std::string FormatStatus(const ActualValueBlock* block, const StatusField& field);

} // namespace metering

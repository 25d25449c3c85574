#pragma once

#include "ostrel/model/SettingDescriptors.h"

#include "core/NumberText.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/model/DataLayout.h"

namespace ostrel {

// "No pair row" in the value-text interface.
constexpr int kNoPairRow = 0xFFFF;

constexpr int kDisplayKindNegative = 2;
constexpr int kFirstEnumKind = 10;

// A setting field's number is its whole text as one number of the field's form (platform's
// ReadNumber): ASCII digits, with a '-' at the front only where the field's range holds negative
// values and one decimal point only where the field has decimals.

// truncate((number + 0.0000005) x scale) toward zero, clamped to 0..0xFFFFFFFF so that a
// negative or huge number never converts out of range.
std::uint32_t ScaledInt(double number, double scale);

// "%f", then trailing zeros and then one trailing '.' removed: 5 -> "5", 12.34 -> "12.34".
std::string TrimmedNumber(double value);
// True for an empty text or one of blanks only.
bool IsBlankText(std::string_view text);
// The unit text of a row's unit index, brackets removed.
std::string RowUnitText(const SettingDescriptor& row);

// The display text of a row's value (at most 127 characters); pairWord is the pair row's word
// or null. Enumeration rows give the raw word; an unknown divisor gives an empty text.
std::string FormatValueText(const SettingDescriptor& row, std::uint16_t word, const std::uint16_t* pairWord);

} // namespace ostrel

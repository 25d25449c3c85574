#pragma once

#include "ostrel/model/SettingDescriptors.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/model/DataLayout.h"

namespace ostrel {


// "No pair row" in the value-text interface.
constexpr int kNoPairRow = 0xFFFF;

constexpr int kDisplayKindNegative = 2;
constexpr int kFirstEnumKind = 10;

// The leading number of a text as the C library's atof reads it, independent of the locale:
// leading blanks, a sign, digits with one '.', an exponent; 0 when nothing reads as a number.
double ParseNumber(std::string_view text);

// truncate((number + 0.0000005) x scale) toward zero, clamped to 0..0xFFFFFFFF so that a
// negative or huge text never converts out of range.
std::uint32_t TextToScaledInt(std::string_view text, double scale);

// Fixed notation with the given decimals, locale independent ("%.*f").
std::string FormatFixed(double value, int decimals);
// Scientific notation with the given decimals ("%.*e").
std::string FormatScientific(double value, int decimals);
// "%f", then trailing zeros and then one trailing '.' removed: 5 -> "5", 12.34 -> "12.34".
std::string TrimmedNumber(double value);
// True for an empty text or one of blanks only.
bool IsBlankText(std::string_view text);
// The unit text of a row's unit index, brackets removed.
std::string RowUnitText(const SettingDescriptor& row);

// The display text of a row's value (at most 127 characters); pairWord is the pair row's word
// or null. Enumeration rows give the raw word; an unknown divisor gives an empty text.
std::string FormatValueText(const SettingDescriptor& row, std::uint16_t word,
                            const std::uint16_t* pairWord);

} // namespace ostrel

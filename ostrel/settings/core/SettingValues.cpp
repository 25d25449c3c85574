#include "ostrel/settings/core/SettingValues.h"

#include "ostrel/settings/core/SettingTexts.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

bool IsEndBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

FieldTextState ReadFieldText(std::string_view text, NumberForm form, double* value)
{
    while (!text.empty() && IsEndBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsEndBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || (form.negative && text.front() == '-'))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool digits = false;
    bool point = false;
    bool whole = false; // a digit other than 0 before the point
    for (char c : text) {
        if (IsAsciiDigit(c)) {
            digits = true;
            whole = whole || (!point && c != '0');
        } else if (c == '.' && form.point && !point) {
            point = true;
        } else {
            return FieldTextState::Invalid;
        }
    }
    if (!digits)
        return FieldTextState::Intermediate;
    if (value) {
        double number = 0.0;
        const auto result =
            std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
        if (result.ec == std::errc::result_out_of_range)
            number = whole ? std::numeric_limits<double>::infinity() : 0.0;
        *value = negative ? -number : number;
    }
    return FieldTextState::Acceptable;
}

std::optional<double> FieldNumber(std::string_view text, NumberForm form)
{
    double value = 0.0;
    if (ReadFieldText(text, form, &value) != FieldTextState::Acceptable)
        return std::nullopt;
    return value;
}

bool AcceptsTypedKey(char key, std::string_view typed, NumberForm form)
{
    if (IsAsciiDigit(key))
        return true;
    if (key != '-' && key != '.')
        return false;
    return ReadFieldText(typed, form) != FieldTextState::Invalid;
}

std::uint32_t ScaledInt(double number, double scale)
{
    const double scaled = (number + 0.0000005) * scale;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(scaled);
}

std::string FormatFixed(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

std::string FormatScientific(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, decimals < 0 ? 0 : decimals);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

std::string TrimmedNumber(double value)
{
    std::string text = FormatFixed(value, 6);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

bool IsBlankText(std::string_view text)
{
    for (char c : text) {
        if (c != ' ')
            return false;
    }
    return true;
}

std::string RowUnitText(const SettingDescriptor& row)
{
    std::string unit;
    for (char c : UnitText(row.w9)) {
        if (c != '[' && c != ']')
            unit.push_back(c);
    }
    return unit;
}

std::string FormatValueText(const SettingDescriptor& row, std::uint16_t word,
                            const std::uint16_t* pairWord)
{
    if (row.w3 >= kFirstEnumKind)
        return FormatFixed(word, 0);
    if (word == 0) {
        const std::string_view special = SpecialText(row.w3);
        if (!special.empty())
            return std::string(special);
    }
    const double divisor = row.w7;
    double value = divisor != 0 ? word / divisor : 0.0;
    if (pairWord)
        value += *pairWord;
    std::string text;
    switch (row.w7) {
    case 1: text = FormatFixed(value, 0); break;
    case 10: text = FormatFixed(value, 1); break;
    case 100: text = FormatFixed(value, 2); break;
    case 1000: text = FormatFixed(value, 3); break;
    case 10000: text = FormatFixed(value, 4); break;
    default: break;
    }
    if (text.size() > 127)
        text.resize(127);
    return text;
}

} // namespace ostrel

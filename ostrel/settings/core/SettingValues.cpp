#include "ostrel/settings/core/SettingValues.h"

#include "ostrel/settings/core/SettingTexts.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

double ParseNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own beyond the one read above
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if (first == last || *first == '+' || *first == '-')
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (result.ec != std::errc())
        return 0.0;
    if (std::isnan(value))
        return 0.0;
    return negative ? -value : value;
}

std::uint32_t TextToScaledInt(std::string_view text, double scale)
{
    const double scaled = (ParseNumber(text) + 0.0000005) * scale;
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

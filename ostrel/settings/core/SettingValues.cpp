/*
 * Converts numbers for setting fields into scaled integers or short texts, and a row's stored word
 * into its display text. The functions share no state. In FormatValueText, w3 is tested first for
 * the raw or special text, and only then does w7 set the divisor and the number of decimals.
 */
#include "ostrel/settings/core/SettingValues.h"

#include "ostrel/settings/core/SettingTexts.h"

namespace ostrel {

std::uint32_t ScaledInt(double number, double scale)
{
    // The small addend lifts products that binary fractions leave just short: 0.29 x 100 is
    // 28.999..., which would truncate to 28 instead of 29.
    const double scaled = (number + 0.0000005) * scale;
    // Written as a negated test so that NaN also ends here as 0.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(scaled);
}

std::string TrimmedNumber(double value)
{
    std::string text = platform::FormatFixed(value, 6);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

bool IsBlankText(std::string_view text)
{
    for (char c : text) {
        if (!platform::IsBlank(c))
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

std::string FormatValueText(const SettingDescriptor& row, std::uint16_t word, const std::uint16_t* pairWord)
{
    if (row.w3 >= kFirstEnumKind)
        return platform::FormatFixed(word, 0);
    if (word == 0) {
        const std::string_view special = SpecialText(row.w3);
        if (!special.empty())
            return std::string(special);
    }
    const double divisor = row.w7;
    double value = divisor != 0 ? word / divisor : 0.0;
    // The pair word counts whole units: word 25 with divisor 100 and pair word 3 gives 3.25.
    if (pairWord)
        value += *pairWord;
    std::string text;
    switch (row.w7) {
    case 1: text = platform::FormatFixed(value, 0); break;
    case 10: text = platform::FormatFixed(value, 1); break;
    case 100: text = platform::FormatFixed(value, 2); break;
    case 1000: text = platform::FormatFixed(value, 3); break;
    case 10000: text = platform::FormatFixed(value, 4); break;
    default: break;
    }
    if (text.size() > 127)
        text.resize(127);
    return text;
}

} // namespace ostrel

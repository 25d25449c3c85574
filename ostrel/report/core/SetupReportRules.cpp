#include "ostrel/report/core/SetupReportRules.h"

#include <cstdio>

#include "ostrel/settings/core/SettingValues.h"

namespace ostrel::report {

namespace {

std::uint16_t WordAt(std::span<const std::uint16_t> bank, int word)
{
    return word >= 0 && static_cast<std::size_t>(word) < bank.size() ? bank[static_cast<std::size_t>(word)] : 0;
}

std::string Format(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string MaskText(unsigned index)
{
    const unsigned prefix = 32 - index;
    const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", mask >> 24, (mask >> 16) & 0xFF, (mask >> 8) & 0xFF, mask & 0xFF);
    return text;
}

std::string BareValue(const ValueRule& rule, std::span<const std::uint16_t> bank, int word)
{
    const std::uint16_t w = WordAt(bank, word);
    if (rule.offAtZero && w == 0)
        return "OFF";
    using K = ValueRule::Kind;
    switch (rule.kind) {
    case K::Setting: {
        const SettingDescriptorTable& rows = BuiltSettingDescriptors();
        const SettingDescriptor* row = rule.row;
        if (!row && word >= 0 && static_cast<std::size_t>(word) < rows.size())
            row = &rows[static_cast<std::size_t>(word)];
        if (!row)
            return IntegerValue(w);
        const std::uint16_t whole = WordAt(bank, rule.pairWord);
        return FormatValueText(*row, w, rule.pairWord >= 0 ? &whole : nullptr);
    }
    case K::Enum:
        for (const EnumItem& item : rule.items)
            if (item.value == w)
                return std::string(item.text);
        return std::string(kFailText);
    case K::Curve: return CurveName(w);
    case K::Address: {
        char text[64];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{w}, unsigned{WordAt(bank, word + 1)},
                      unsigned{WordAt(bank, word + 2)}, unsigned{WordAt(bank, word + 3)});
        return text;
    }
    case K::Mask: return w <= 24 ? MaskText(w) : std::string(kFailText);
    case K::Name: return w < rule.names.size() ? std::string(rule.names[w]) : std::string(kFailText);
    case K::Days: return Format("%d day", w);
    }
    return {};
}

ValueTexts LineValues(const ValueRule& rule, const ReportBanks& banks, int word)
{
    const bool colon = rule.kind != ValueRule::Kind::Name;
    const auto withColon = [&](std::string bare) { return colon ? PrimaryText(bare) : bare; };
    ValueTexts texts;
    texts.primary = withColon(BareValue(rule, banks.primary, word));
    texts.alternate = BareValue(rule, banks.alternate, word);
    if (banks.thirdBank) {
        std::string third = BareValue(rule, banks.third, word);
        texts.third = rule.colonThird ? withColon(std::move(third)) : std::move(third);
    }
    return texts;
}

} // namespace ostrel::report

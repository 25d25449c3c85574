/*
 * Applies a line's value rule to the chosen banks and returns the texts to print. LineValues calls
 * BareValue once per bank and adds the colons; BareValue reads the word, branches on the rule's
 * kind and falls back to "FAIL", an empty text or the plain number, depending on the kind. Nothing
 * is kept between calls.
 */
#include "ostrel/report/core/SetupReportRules.h"

#include <cstdio>

#include "ostrel/settings/core/SettingTexts.h"
#include "ostrel/settings/core/SettingValues.h"

namespace ostrel::report {

namespace {

std::uint16_t WordAt(std::span<const std::uint16_t> bank, int word)
{
    // A word outside the bank, negative ones included, reads as 0, so callers can pass a
    // `pairWord` of -1 unchecked.
    return word >= 0 && static_cast<std::size_t>(word) < bank.size() ? bank[static_cast<std::size_t>(word)] : 0;
}

// The item the page shows for `value` by `row`, without its blanks; empty where it shows none.
std::string_view PageItem(const SettingDescriptor& row, std::uint16_t value)
{
    return row.w3 >= kFirstEnumKind ? ComboItemText(EnumText(row.w3, value)) : std::string_view();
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

std::string BareValue(const ValueRule& rule, std::span<const std::uint16_t> bank, int word, SourceRows rows)
{
    const std::uint16_t w = WordAt(bank, word);
    using K = ValueRule::Kind;
    switch (rule.kind) {
    case K::Setting: {
        // Hides the parameter of the same name, so the source's rows play no part here. The rule's
        // own row wins, then the built row at `word`, then the plain integer.
        const SettingDescriptorTable& rows = BuiltSettingDescriptors();
        const SettingDescriptor* row = rule.row;
        if (!row && word >= 0 && static_cast<std::size_t>(word) < rows.size())
            row = &rows[static_cast<std::size_t>(word)];
        if (!row)
            return IntegerValue(w);
        const std::uint16_t whole = WordAt(bank, rule.pairWord);
        return FormatValueText(*row, w, rule.pairWord >= 0 ? &whole : nullptr);
    }
    case K::Enum: {
        if (rows.empty())
            rows = BuiltSettingDescriptors();
        const std::string_view item = word >= 0 && static_cast<std::size_t>(word) < rows.size()
                                          ? PageItem(rows[static_cast<std::size_t>(word)], w)
                                          : std::string_view();
        if (item.empty())
            return std::string(kFailText);
        // The match is exact and comes after the "FAIL" test, so an own word can only replace an
        // item the page does show.
        for (const OwnWord& own : rule.ownWords)
            if (own.item == item)
                return std::string(own.word);
        return std::string(item);
    }
    case K::Curve: return CurveName(w);
    case K::Address: {
        char text[64];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{w}, unsigned{WordAt(bank, word + 1)},
                      unsigned{WordAt(bank, word + 2)}, unsigned{WordAt(bank, word + 3)});
        return text;
    }
    case K::Mask: return w <= 24 ? MaskText(w) : std::string(kFailText);
    case K::Name: return w < rule.names.size() ? std::string(rule.names[w]) : std::string(kFailText);
    }
    return {};
}

ValueTexts LineValues(const ValueRule& rule, const ReportBanks& banks, int word, SourceRows rows)
{
    const bool colon = rule.kind != ValueRule::Kind::Name;
    const auto withColon = [&](std::string bare) { return colon ? PrimaryText(bare) : bare; };
    ValueTexts texts;
    texts.primary = withColon(BareValue(rule, banks.primary, word, rows));
    texts.alternate = BareValue(rule, banks.alternate, word, rows);
    if (banks.thirdBank) {
        std::string third = BareValue(rule, banks.third, word, rows);
        // `withColon` still leaves Name rules bare, even with `colonThird` set.
        texts.third = rule.colonThird ? withColon(std::move(third)) : std::move(third);
    }
    return texts;
}

} // namespace ostrel::report

#pragma once
// The value rules of the setup reports' line tables: how a setting word (or a run of words)
// becomes the three texts of a setting line.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/report/core/SettingReport.h"

namespace ostrel::report {

struct EnumItem {
    std::uint16_t value;
    std::string_view text;
};

struct ValueRule {
    enum class Kind {
        Integer,    // "%d"
        Scaled,     // word x factor in format (third column may have its own format)
        Enum,       // value: text, any other value "FAIL"
        Curve,      // the curve names; an index above 56 the empty text
        UserFactor, // word + next word x 0.0001, "%9.4f"
        ZeroPadded, // "%05d"
        Address,    // four words "%d.%d.%d.%d"
        Mask,       // dotted netmask of prefix 32 - index (0 to 24), else "FAIL"
        Name,       // index into names, no ": " in any column; outside the list "FAIL"
        Days,       // "%d day"
    };
    Kind kind = Kind::Integer;
    bool offAtZero = false;
    float factor = 1.0f;
    const char* format = "%d";
    const char* thirdFormat = nullptr;
    std::span<const EnumItem> items{};
    std::span<const std::string_view> names{};
    bool colonThird = false; // the third column takes the primary's ": "
};

// Shorthands for the tables.
constexpr ValueRule Int(bool offAtZero = false) { return {ValueRule::Kind::Integer, offAtZero}; }
constexpr ValueRule Scaled(float factor, const char* format, bool offAtZero = false, const char* thirdFormat = nullptr)
{
    return {ValueRule::Kind::Scaled, offAtZero, factor, format, thirdFormat};
}
constexpr ValueRule Enum(std::span<const EnumItem> items)
{
    ValueRule rule{ValueRule::Kind::Enum};
    rule.items = items;
    return rule;
}
constexpr ValueRule Named(std::span<const std::string_view> names)
{
    ValueRule rule{ValueRule::Kind::Name};
    rule.names = names;
    return rule;
}
constexpr ValueRule OfKind(ValueRule::Kind kind, bool colonThird = false)
{
    ValueRule rule{kind};
    rule.colonThird = colonThird;
    return rule;
}

// The bare text of `word` (and, for Address and UserFactor, the words after it) in one bank;
// `third` picks the third column's format where the rule has one.
std::string BareValue(const ValueRule& rule, std::span<const std::uint16_t> bank, int word, bool third = false);
// The three texts of a setting line; the third only when the banks carry one.
ValueTexts LineValues(const ValueRule& rule, const ReportBanks& banks, int word);
// "255.255.255.0" for index 8: the netmask of prefix length 32 - index.
std::string MaskText(unsigned index);

} // namespace ostrel::report

#pragma once
// The value rules of the setup reports' line tables: how a setting word (or a run of words)
// becomes the three texts of a setting line.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/report/core/SettingReport.h"

namespace ostrel::report {

// The report's own word for an item of a setting page (the page's text without the blanks
// around it), kept where the report has always spelled the same item another way.
struct OwnWord {
    std::string_view item;
    std::string_view word;
};

// The setting rows the pages of the printed data show it by: the connected control's while one is
// connected, else the opened RDB file's. Empty: the rows as built.
using SourceRows = std::span<const SettingDescriptor>;

struct ValueRule {
    enum class Kind {
        Setting, // the word as its setting row shows it on the setup pages and views
        Enum,    // the item the page shows for the word by its row, in the report's own word where
                 // it has one (ownWords); "FAIL" where the page shows none
        Curve,   // the curve names; an index above 56 the empty text
        Address, // four words "%d.%d.%d.%d"
        Mask,    // dotted netmask of prefix 32 - index (0 to 24), else "FAIL"
        Name,    // index into names, no ": " in any column; outside the list "FAIL"
    };
    Kind kind = Kind::Setting;
    std::span<const OwnWord> ownWords{};
    std::span<const std::string_view> names{};
    bool colonThird = false; // the third column takes the primary's ": "
    // Setting: the row that describes the word whatever the source's table holds (null: the
    // table's row), and the word that holds the whole part of a split value (-1: none).
    const SettingDescriptor* row = nullptr;
    int pairWord = -1;
};

// Shorthands for the tables.
constexpr ValueRule Setting(const SettingDescriptor* row = nullptr)
{
    ValueRule rule{ValueRule::Kind::Setting};
    rule.row = row;
    return rule;
}
constexpr ValueRule SettingWithWholePart(int pairWord)
{
    ValueRule rule{ValueRule::Kind::Setting};
    rule.pairWord = pairWord;
    return rule;
}
constexpr ValueRule Enum(std::span<const OwnWord> ownWords = {})
{
    ValueRule rule{ValueRule::Kind::Enum};
    rule.ownWords = ownWords;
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

// One setting line of a report's table: its label, the word it prints and how.
struct ReportLine {
    std::string_view label;
    int word;
    ValueRule rule;
};

// The bare text of `word` (and, for Address, the words after it) in one bank. A Setting rule
// shows the word by its built row: no source's patch changes how a printed number reads. An Enum
// rule names the item of the word's row in `rows`, which the source's patches (firmware, kind)
// may have given another list than the built row.
std::string BareValue(const ValueRule& rule, std::span<const std::uint16_t> bank, int word, SourceRows rows = {});
// The three texts of a setting line; the third only when the banks carry one.
ValueTexts LineValues(const ValueRule& rule, const ReportBanks& banks, int word, SourceRows rows = {});
// "255.255.255.0" for index 8: the netmask of prefix length 32 - index.
std::string MaskText(unsigned index);

} // namespace ostrel::report

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ostrel {

// One row of the enumeration-text table: the text a setting page shows for (kind, value).
struct SettingEnumEntry {
    std::uint8_t kind;
    std::uint8_t value;
    std::string_view text; // leading blanks are part of the text (right-aligned columns)
};

// One row of the unit table; unit equals the row index.
struct SettingUnitEntry {
    std::uint32_t unit;
    std::string_view text;
};

constexpr std::size_t kSettingEnumRows = 303;
constexpr std::size_t kSettingUnitRows = 24;
constexpr int kLastEnumKind = 59;

// Display kinds whose zero value shows a special text instead of a number.
constexpr int kDisplayKindOff = 1;
constexpr int kDisplayKindInst = 3;
constexpr int kDisplayKindBuff = 4;

// The whole table, ordered by kind and, within a kind, by value.
std::span<const SettingEnumEntry, kSettingEnumRows> SettingEnumTable();
std::span<const SettingUnitEntry, kSettingUnitRows> SettingUnitTable();

// Text of (kind, value); empty when the table has no such row.
std::string_view EnumText(int kind, int value);

// "OFF", "INST" or "BUFF" for display kinds 1, 3 and 4; empty for every other kind.
std::string_view SpecialText(int displayKind);

// The rows of one kind, first value first; empty for a kind the table does not have.
std::span<const SettingEnumEntry> EnumEntries(int kind);

// Number of rows of one kind (the items of its combo box).
std::size_t EnumItemCount(int kind);

// Text of a unit number 0-23; empty for any other number.
std::string_view UnitText(int unit);

// A combo box item shows the table text without its leading and trailing blanks.
std::string_view ComboItemText(std::string_view text);

} // namespace ostrel

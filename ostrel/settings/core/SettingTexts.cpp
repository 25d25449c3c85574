/*
 * Holds the texts of enumerated settings and of units in two constant tables and answers lookups
 * in them. Enumeration rows are found by kind and value, or handed out as the whole run of one
 * kind to fill a combo list; units are found by position. Both tables are checked at compile time,
 * because the lookups rely on their order. Texts come back as views of string literals, with their
 * padding spaces kept until ComboItemText strips them.
 */
#include "ostrel/settings/core/SettingTexts.h"

#include <algorithm>
#include <array>

namespace ostrel {
namespace {

// clang-format off
constexpr std::array<SettingEnumEntry, kSettingEnumRows> kEnumRows{{
    {0, 0, "NULL"},
    {1, 0, "OFF"},
    {2, 0, "-"},
    {3, 0, "INST"},
    {4, 0, "BUFF"},
    {5, 0, "SPARE"},
    {6, 0, "SPARE"},
    {7, 0, "SPARE"},
    {8, 0, "SPARE"},
    {9, 0, "SPARE"},
    {10, 0, "OFF"}, {10, 1, "FOR"}, {10, 2, "REV"},
    {11, 0, "OFF"}, {11, 1, "Q.V"},
    {12, 0, "OFF"}, {12, 1, " ON"},
    {13, 0, "Van"}, {13, 1, "Vbn"}, {13, 2, "Vcn"}, {13, 3, "Vab"}, {13, 4, "Vbc"},
    {14, 0, "  OFF"}, {14, 1, " TRIP"}, {14, 2, "TR&AR"},
    {15, 0, "  ANSI-MI"}, {15, 1, "  ANSI-NI"}, {15, 2, "  ANSI-VI"}, {15, 3, "  ANSI-EI"},
    {15, 4, " ANSI-STI"}, {15, 5, "ANSI-STVI"}, {15, 6, "   IEC-SI"}, {15, 7, "   IEC-VI"},
    {15, 8, "   IEC-EI"}, {15, 9, "  IEC-LTI"}, {15, 10, "  IEC-STI"}, {15, 11, "   ESB-SI"},
    {15, 12, "   ESB-VI"}, {15, 13, " ESB-LTVI"}, {15, 14, "   USER-1"}, {15, 15, "   USER-2"},
    {15, 16, "   USER-3"}, {15, 17, "   USER-4"}, {15, 18, "   DEF-1S"}, {15, 19, "  DEF-10S"},
    {15, 20, "   A(101)"}, {15, 21, "   B(117)"}, {15, 22, "   C(133)"}, {15, 23, "   D(116)"},
    {15, 24, "   E(132)"}, {15, 25, "   F(163)"}, {15, 26, "   H(122)"}, {15, 27, "   J(164)"},
    {15, 28, "  KP(162)"}, {15, 29, "   L(107)"}, {15, 30, "   M(118)"}, {15, 31, "   N(104)"},
    {15, 32, "   P(115)"}, {15, 33, "   R(105)"}, {15, 34, "   T(161)"}, {15, 35, "   V(137)"},
    {15, 36, "   W(138)"}, {15, 37, "   Y(120)"}, {15, 38, "   Z(134)"}, {15, 39, "   1(102)"},
    {15, 40, "   2(135)"}, {15, 41, "   3(140)"}, {15, 42, "   4(106)"}, {15, 43, "   5(114)"},
    {15, 44, "   6(136)"}, {15, 45, "   7(152)"}, {15, 46, "   8(113)"}, {15, 47, "  8*(111)"},
    {15, 48, "   9(131)"}, {15, 49, "  11(141)"}, {15, 50, "  13(142)"}, {15, 51, "  14(119)"},
    {15, 52, "  15(112)"}, {15, 53, "  16(139)"}, {15, 54, "  17(103)"}, {15, 55, "  18(151)"},
    {15, 56, "  KG(165)"},
    {16, 0, "  INST"}, {16, 1, "LINEAR"},
    {17, 0, "  OFF"}, {17, 1, "ALARM"},
    {18, 0, " 5"}, {18, 1, "10"}, {18, 2, "15"}, {18, 3, "20"}, {18, 4, "30"}, {18, 5, "60"},
    {19, 0, " BUS"}, {19, 1, "LINE"},
    {20, 0, " OFF"}, {20, 1, "TRIP"},
    {21, 0, "NONE"}, {21, 1, " SEC"}, {21, 2, " MID"}, {21, 3, " TIE"},
    {22, 0, " OPEN"}, {22, 1, "CLOSE"},
    {23, 0, "1P"}, {23, 1, "2P"}, {23, 2, "3P"},
    {24, 0, "      NONE"}, {24, 1, "      TRIP"}, {24, 2, "     CLOSE"}, {24, 3, "PROTEC E/D"},
    {24, 4, "   GND E/D"}, {24, 5, "   SEF E/D"}, {24, 6, "   REC E/D"}, {24, 7, "C LOCK E/D"},
    {24, 8, "  ALT  E/D"}, {24, 9, "   PG1 E/D"}, {24, 10, "   PG2 E/D"}, {24, 11, "   HLT E/D"},
    {24, 12, "  FI RESET"}, {24, 13, "   BATT LT"}, {24, 14, "OUT1 RESET"}, {24, 15, "OUT2 RESET"},
    {24, 16, "OUT3 RESET"}, {24, 17, "OUT4 RESET"}, {24, 18, "OUT5 RESET"}, {24, 19, "OUT6 RESET"},
    {24, 20, "OUT7 RESET"}, {24, 21, "OUT8 RESET"},
    {25, 0, "      NONE"}, {25, 1, "      TRIP"}, {25, 2, "     CLOSE"}, {25, 3, " FAIL TRIP"},
    {25, 4, "FAIL CLOSE"}, {25, 5, "   FAIL AC"}, {25, 6, " FAIL BATT"}, {25, 7, "        27"},
    {25, 8, "        59"}, {25, 9, "        25"}, {25, 10, "        81"}, {25, 11, "      79RS"},
    {25, 12, "      79CY"}, {25, 13, "      79LO"}, {25, 14, " SELFCHECK"}, {25, 15, "PRO ENABLE"},
    {25, 16, "GND ENABLE"}, {25, 17, "SEF ENABLE"}, {25, 18, "REC ENABLE"}, {25, 19, "CONTR LOCK"},
    {25, 20, "REM ENABLE"}, {25, 21, "ALT ENABLE"}, {25, 22, "PG1 ENABLE"}, {25, 23, "PG2 ENABLE"},
    {25, 24, "HLT ENABLE"}, {25, 25, "FAULT INDI"}, {25, 26, "     ALARM"}, {25, 27, "       52A"},
    {25, 28, "   INPUT01"}, {25, 29, "   INPUT02"}, {25, 30, "   INPUT03"}, {25, 31, "   INPUT04"},
    {25, 32, "   INPUT05"}, {25, 33, "   INPUT06"}, {25, 34, "   INPUT07"}, {25, 35, "   INPUT08"},
    {26, 0, "S/R LATCH"}, {26, 1, "    PULSE"}, {26, 2, "    LATCH"},
    {27, 0, "15"}, {27, 1, "27"}, {27, 2, "38"},
    {28, 0, " TRIP"}, {28, 1, "TR&AR"},
    {29, 0, "R(AB)"}, {29, 1, "S(CB)"}, {29, 2, "    T"}, {29, 3, "  ALL"},
    {30, 0, "PHA"}, {30, 1, "GND"},
    {31, 0, "  AUTO"}, {31, 1, "MANUAL"},
    {32, 0, "RLY 1"}, {32, 1, "RLY 2"}, {32, 2, "RLY 3"}, {32, 3, "RLY 4"}, {32, 4, "RLY 5"},
    {32, 5, "RLY 6"}, {32, 6, "RLY 7"}, {32, 7, "RLY 8"},
    {33, 0, "485LINE"}, {33, 1, "422LINE"},
    {34, 0, "  RTU"}, {34, 1, "ASCII"},
    {35, 0, "NONE"}, {35, 1, " ODD"}, {35, 2, "EVEN"},
    {36, 0, "DNP3.0"}, {36, 1, "MODBUS"}, {36, 2, "60870-5-104"},
    {37, 0, "BANK1"}, {37, 1, "BANK2"}, {37, 2, "BANK3"}, {37, 3, "BANK4"}, {37, 4, "BANK5"},
    {37, 5, "BANK6"},
    {38, 0, "NONE"}, {38, 1, " ODD"}, {38, 2, "EVEN"},
    {39, 0, "   VS"}, {39, 1, "   VL"}, {39, 2, "VS&VL"},
    {40, 0, "    3PN"}, {40, 1, "    3PP"}, {40, 2, " 1PN(A)"}, {40, 3, " 1PN(B)"},
    {40, 4, " 1PN(C)"}, {40, 5, "1PP(AB)"}, {40, 6, "1PP(BC)"}, {40, 7, "1PP(CA)"},
    {41, 0, "3PN(NA)"}, {41, 1, "3PP(NA)"}, {41, 2, " 1PN(A)"}, {41, 3, " 1PN(B)"},
    {41, 4, " 1PN(C)"}, {41, 5, "1PP(AB)"}, {41, 6, "1PP(BC)"}, {41, 7, "1PP(CA)"},
    {42, 0, "    OFF"}, {42, 1, "  ON-VS"}, {42, 2, "  ON-VL"}, {42, 3, "ON-BOTH"},
    {43, 0, "YMD"}, {43, 1, "MDY"},
    {44, 0, " NONE"}, {44, 1, "TYPE1"}, {44, 2, "TYPE2"},
    {45, 0, "DISABLE"}, {45, 1, " ENABLE"},
    {46, 0, "ABC"}, {46, 1, "ACB"},
    {47, 0, " NONE"}, {47, 1, "  WYE"}, {47, 2, "DELTA"}, {47, 3, "CVD-W"}, {47, 4, "CVD-D"},
    {48, 0, " NO"}, {48, 1, "YES"},
    {49, 0, " 1200"}, {49, 1, " 2400"}, {49, 2, " 4800"}, {49, 3, " 9600"}, {49, 4, "19200"},
    {50, 0, "  NO"}, {50, 1, " YES"}, {50, 2, "AUTO"},
    {51, 0, "  NO"}, {51, 1, " YES"}, {51, 2, "SOME"},
    {52, 0, "THM"}, {52, 1, "ROL"},
    {53, 0, "  OFF"}, {53, 1, "   ON"},
    {54, 0, "OFF"}, {54, 1, "1 Day"}, {54, 2, "2 Day"}, {54, 3, "3 Day"}, {54, 4, "4 Day"},
    {54, 5, "5 Day"}, {54, 6, "6 Day"}, {54, 7, "7 Day"},
    {55, 0, "255.255.255.255"}, {55, 1, "255.255.255.254"}, {55, 2, "255.255.255.252"},
    {55, 3, "255.255.255.248"}, {55, 4, "255.255.255.240"}, {55, 5, "255.255.255.224"},
    {55, 6, "255.255.255.192"}, {55, 7, "255.255.255.128"}, {55, 8, "255.255.255.0"},
    {55, 9, "255.255.254.0"}, {55, 10, "255.255.252.0"}, {55, 11, "255.255.248.0"},
    {55, 12, "255.255.240.0"}, {55, 13, "255.255.224.0"}, {55, 14, "255.255.192.0"},
    {55, 15, "255.255.128.0"}, {55, 16, "255.255.0.0"}, {55, 17, "255.254.0.0"},
    {55, 18, "255.252.0.0"}, {55, 19, "255.248.0.0"}, {55, 20, "255.240.0.0"},
    {55, 21, "255.224.0.0"}, {55, 22, "255.192.0.0"}, {55, 23, "255.128.0.0"},
    {55, 24, "255.0.0.0"},
    {56, 0, "PORT2-232"}, {56, 1, "PORT3-485"}, {56, 2, "PORT3-422"},
    {57, 0, "Normal"}, {57, 1, "Reverse"},
    {58, 0, "Dial-up"}, {58, 1, "2 Wire"}, {58, 2, "4 Wire"},
    {59, 2, "2 Wire"}, {59, 4, "4 Wire"},
}};
// clang-format on

// Rows must stay sorted by kind with gap-free values from 0, kind 59 (2 and 4) excepted,
// because EnumEntries hands out contiguous runs and the combo items follow table order.
constexpr bool RowsWellOrdered()
{
    for (std::size_t i = 0; i < kEnumRows.size(); ++i) {
        const SettingEnumEntry& row = kEnumRows[i];
        // A kind above the last known one would be out of reach of code that goes by
        // kLastEnumKind.
        if (row.kind > kLastEnumKind)
            return false;
        const bool firstOfKind = i == 0 || kEnumRows[i - 1].kind != row.kind;
        if (firstOfKind) {
            // Each new kind must be exactly one above the previous: 13 followed by 15 fails, and
            // so does a kind that turns up again later. If the array is larger than its list of
            // rows, the zero-filled rest has kind 0 after kind 59 and fails here too.
            if (i > 0 && kEnumRows[i - 1].kind + 1 != row.kind)
                return false;
            // The first value of a kind is fixed as well, so in all kinds but 59 a row's value
            // equals its position within the run.
            if (row.value != (row.kind == 59 ? 2 : 0))
                return false;
        } else if (row.value != kEnumRows[i - 1].value + (row.kind == 59 ? 2 : 1)) {
            // Reached on a duplicate, a gap or a backward step: after {15, 7} only {15, 8} is
            // accepted, and in kind 59 only 4 may follow 2.
            return false;
        }
    }
    // With both ends fixed and steps of one in between, every kind from 0 to kLastEnumKind is
    // known to have at least one row.
    return kEnumRows.front().kind == 0 && kEnumRows.back().kind == kLastEnumKind;
}
// A misplaced row stops the build here instead of showing up as a wrong list in a dialog.
static_assert(RowsWellOrdered());

// UnitText uses the unit number as an index, so a new unit goes at the end with the next number,
// and kSettingUnitRows grows with it.
constexpr std::array<SettingUnitEntry, kSettingUnitRows> kUnitRows{{
    {0, ""},     {1, "V"},  {2, "sec"},  {3, "ms"},   {4, "min"},   {5, "%"},   {6, "BPS"},    {7, "kA/s"},
    {8, "kA"},   {9, "kV"}, {10, "\""},  {11, "A"},   {12, "Wire"}, {13, "Hz"}, {14, "cycle"}, {15, "day"},
    {16, "deg"}, {17, "s"}, {18, "xCT"}, {19, "xVT"}, {20, "xMTC"}, {21, "km"}, {22, "ohms"},  {23, "xVT2nd"},
}};

constexpr bool UnitsIndexed()
{
    // Row i must carry unit i. A table with fewer rows than its declared size also fails, since
    // the zero-filled rows carry unit 0 at a higher index.
    for (std::size_t i = 0; i < kUnitRows.size(); ++i)
        if (kUnitRows[i].unit != i)
            return false;
    return true;
}
// This is what allows UnitText to index the table without comparing unit numbers.
static_assert(UnitsIndexed());

} // namespace

// The span refers to a constant with static storage, so callers may keep it; the row count is part
// of its type.
std::span<const SettingEnumEntry, kSettingEnumRows> SettingEnumTable() { return kEnumRows; }

std::span<const SettingUnitEntry, kSettingUnitRows> SettingUnitTable() { return kUnitRows; }

// Matches the stored value, not the position in the list: kind 59 with value 4 gives "4 Wire",
// while value 3 has no row and gives an empty view. The padding is kept, so kind 12 with value 1
// gives " ON" with its leading space.
std::string_view EnumText(int kind, int value)
{
    for (const SettingEnumEntry& row : kEnumRows)
        if (row.kind == kind && row.value == value)
            return row.text;
    return {};
}

std::string_view SpecialText(int displayKind)
{
    // Other kinds also have a text for value 0, such as "NONE" in kind 21, but must return nothing
    // here: SettingFloatEditControl::Bind takes any non-empty result as a sign that zero is shown
    // as a word.
    if (displayKind != kDisplayKindOff && displayKind != kDisplayKindInst && displayKind != kDisplayKindBuff)
        return {};
    return EnumText(displayKind, 0);
}

// Finds the first row of the kind and then the first row after it of another kind. The result is
// the complete set only because the table keeps each kind in one run. Kind 12 gives two rows, OFF
// and ON. The position in the run is not always the value: in kind 59 position 0 carries 2, which
// is why combo items store the value as their data.
std::span<const SettingEnumEntry> EnumEntries(int kind)
{
    const auto first = std::find_if(kEnumRows.begin(), kEnumRows.end(),
                                    [kind](const SettingEnumEntry& row) { return row.kind == kind; });
    // The search starts at first, so for an unknown kind both iterators are the table's end and
    // the run is empty.
    const auto last =
        std::find_if(first, kEnumRows.end(), [kind](const SettingEnumEntry& row) { return row.kind != kind; });
    return {first, last};
}

// Kind 15, with values 0 to 56, counts 57; an unknown kind counts 0.
std::size_t EnumItemCount(int kind) { return EnumEntries(kind).size(); }

// Unit 2 gives "sec". Unit 0 has an empty text of its own, so an empty result does not tell a row
// without a unit from a number outside the table.
std::string_view UnitText(int unit)
{
    // The sign is tested before the conversion to an unsigned index, and the upper bound excludes
    // the table size itself.
    if (unit < 0 || static_cast<std::size_t>(unit) >= kUnitRows.size())
        return {};
    return kUnitRows[static_cast<std::size_t>(unit)].text;
}

// Strips the spaces that pad the table texts at either end and leaves inner ones alone: "  ALT
// E/D" becomes "ALT  E/D". The result is a view into the caller's text and lives no longer than
// that text.
std::string_view ComboItemText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // An empty or all-blank text has no first character to start from; without this exit substr
    // would be given npos and throw.
    if (first == std::string_view::npos)
        return {};
    // Both positions are inclusive, hence the + 1: in " TRIP" the first is 1 and the last is 4,
    // which gives a length of 4.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace ostrel

/*
 * Checks the enumeration and unit text tables against copies written out here. The raw text is
 * parsed into Row records, which are compared with SettingEnumTable position by position and then
 * with EnumText over a range wider than the table. Other tests cover value gaps, item counts,
 * special texts, trimming and the units. Because the first comparison goes by position, an entry
 * added to the library's table must be added at the same place in the transcription.
 */
#include "ostrel/settings/core/SettingTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

// A second, independent transcription of the enumeration texts, one kind per line; the
// library's table must match it row for row.
constexpr const char* kTranscription = R"rows(
- 0: 0 "NULL"
- 1: 0 "OFF"
- 2: 0 "-"
- 3: 0 "INST"
- 4: 0 "BUFF"
- 5: 0 "SPARE"
- 6: 0 "SPARE"
- 7: 0 "SPARE"
- 8: 0 "SPARE"
- 9: 0 "SPARE"
- 10 (rows 124, 127, 130, 163): 0 "OFF", 1 "FOR", 2 "REV"
- 11: 0 "OFF", 1 "Q.V"
- 12 (rows 24-26, 121-123, 155, 162, 193, 222): 0 "OFF", 1 " ON"
- 13: 0 "Van", 1 "Vbn", 2 "Vcn", 3 "Vab", 4 "Vbc"
- 14 (rows 64, 71, 78, 85, 92, 95, 100, 105, 110, 115, 133, 138, 142, 167, 195, 258, 263, 276, 283, 290, 295): 0 "  OFF", 1 " TRIP", 2 "TR&AR"
- 15 (rows 66, 73, 80, 87, 278, 285): 0 "  ANSI-MI", 1 "  ANSI-NI", 2 "  ANSI-VI", 3 "  ANSI-EI", 4 " ANSI-STI", 5 "ANSI-STVI", 6 "   IEC-SI", 7 "   IEC-VI", 8 "   IEC-EI", 9 "  IEC-LTI", 10 "  IEC-STI", 11 "   ESB-SI", 12 "   ESB-VI", 13 " ESB-LTVI", 14 "   USER-1", 15 "   USER-2", 16 "   USER-3", 17 "   USER-4", 18 "   DEF-1S", 19 "  DEF-10S", 20 "   A(101)", 21 "   B(117)", 22 "   C(133)", 23 "   D(116)", 24 "   E(132)", 25 "   F(163)", 26 "   H(122)", 27 "   J(164)", 28 "  KP(162)", 29 "   L(107)", 30 "   M(118)", 31 "   N(104)", 32 "   P(115)", 33 "   R(105)", 34 "   T(161)", 35 "   V(137)", 36 "   W(138)", 37 "   Y(120)", 38 "   Z(134)", 39 "   1(102)", 40 "   2(135)", 41 "   3(140)", 42 "   4(106)", 43 "   5(114)", 44 "   6(136)", 45 "   7(152)", 46 "   8(113)", 47 "  8*(111)", 48 "   9(131)", 49 "  11(141)", 50 "  13(142)", 51 "  14(119)", 52 "  15(112)", 53 "  16(139)", 54 "  17(103)", 55 "  18(151)", 56 "  KG(165)"
- 16 (rows 70, 77, 84, 91, 282, 289): 0 "  INST", 1 "LINEAR"
- 17 (rows 175, 179, 183, 204, 208, 231, 237, 246): 0 "  OFF", 1 "ALARM"
- 18 (rows 198-199): 0 " 5", 1 "10", 2 "15", 3 "20", 4 "30", 5 "60"
- 19 (rows 248): 0 " BUS", 1 "LINE"
- 20: 0 " OFF", 1 "TRIP"
- 21 (rows 218): 0 "NONE", 1 " SEC", 2 " MID", 3 " TIE"
- 22: 0 " OPEN", 1 "CLOSE"
- 23 (rows 171-174): 0 "1P", 1 "2P", 2 "3P"
- 24 (rows 300-307): 0 "      NONE", 1 "      TRIP", 2 "     CLOSE", 3 "PROTEC E/D", 4 "   GND E/D", 5 "   SEF E/D", 6 "   REC E/D", 7 "C LOCK E/D", 8 "  ALT  E/D", 9 "   PG1 E/D", 10 "   PG2 E/D", 11 "   HLT E/D", 12 "  FI RESET", 13 "   BATT LT", 14 "OUT1 RESET", 15 "OUT2 RESET", 16 "OUT3 RESET", 17 "OUT4 RESET", 18 "OUT5 RESET", 19 "OUT6 RESET", 20 "OUT7 RESET", 21 "OUT8 RESET"
- 25 (rows 308-315): 0 "      NONE", 1 "      TRIP", 2 "     CLOSE", 3 " FAIL TRIP", 4 "FAIL CLOSE", 5 "   FAIL AC", 6 " FAIL BATT", 7 "        27", 8 "        59", 9 "        25", 10 "        81", 11 "      79RS", 12 "      79CY", 13 "      79LO", 14 " SELFCHECK", 15 "PRO ENABLE", 16 "GND ENABLE", 17 "SEF ENABLE", 18 "REC ENABLE", 19 "CONTR LOCK", 20 "REM ENABLE", 21 "ALT ENABLE", 22 "PG1 ENABLE", 23 "PG2 ENABLE", 24 "HLT ENABLE", 25 "FAULT INDI", 26 "     ALARM", 27 "       52A", 28 "   INPUT01", 29 "   INPUT02", 30 "   INPUT03", 31 "   INPUT04", 32 "   INPUT05", 33 "   INPUT06", 34 "   INPUT07", 35 "   INPUT08"
- 26 (rows 332-339): 0 "S/R LATCH", 1 "    PULSE", 2 "    LATCH"
- 27 (rows 45, 233): 0 "15", 1 "27", 2 "38"
- 28: 0 " TRIP", 1 "TR&AR"
- 29 (rows 267): 0 "R(AB)", 1 "S(CB)", 2 "    T", 3 "  ALL"
- 30 (rows 156): 0 "PHA", 1 "GND"
- 31 (rows 46): 0 "  AUTO", 1 "MANUAL"
- 32: 0 "RLY 1", 1 "RLY 2", 2 "RLY 3", 3 "RLY 4", 4 "RLY 5", 5 "RLY 6", 6 "RLY 7", 7 "RLY 8"
- 33 (rows 152): 0 "485LINE", 1 "422LINE"
- 34 (rows 149): 0 "  RTU", 1 "ASCII"
- 35: 0 "NONE", 1 " ODD", 2 "EVEN"
- 36 (rows 148): 0 "DNP3.0", 1 "MODBUS", 2 "60870-5-104"
- 37: 0 "BANK1", 1 "BANK2", 2 "BANK3", 3 "BANK4", 4 "BANK5", 5 "BANK6"
- 38 (rows 213, 217): 0 "NONE", 1 " ODD", 2 "EVEN"
- 39 (rows 219, 252): 0 "   VS", 1 "   VL", 2 "VS&VL"
- 40 (rows 220): 0 "    3PN", 1 "    3PP", 2 " 1PN(A)", 3 " 1PN(B)", 4 " 1PN(C)", 5 "1PP(AB)", 6 "1PP(BC)", 7 "1PP(CA)"
- 41 (rows 221): 0 "3PN(NA)", 1 "3PP(NA)", 2 " 1PN(A)", 3 " 1PN(B)", 4 " 1PN(C)", 5 "1PP(AB)", 6 "1PP(BC)", 7 "1PP(CA)"
- 42 (rows 253): 0 "    OFF", 1 "  ON-VS", 2 "  ON-VL", 3 "ON-BOTH"
- 43 (rows 27): 0 "YMD", 1 "MDY"
- 44 (rows 214): 0 " NONE", 1 "TYPE1", 2 "TYPE2"
- 45 (rows 7, 17-19, 223-224): 0 "DISABLE", 1 " ENABLE"
- 46 (rows 43): 0 "ABC", 1 "ACB"
- 47 (rows 36, 39): 0 " NONE", 1 "  WYE", 2 "DELTA", 3 "CVD-W", 4 "CVD-D"
- 48 (rows 48, 272-274): 0 " NO", 1 "YES"
- 49 (rows 0, 151): 0 " 1200", 1 " 2400", 2 " 4800", 3 " 9600", 4 "19200"
- 50: 0 "  NO", 1 " YES", 2 "AUTO"
- 51 (rows 2): 0 "  NO", 1 " YES", 2 "SOME"
- 52 (rows 197): 0 "THM", 1 "ROL"
- 53: 0 "  OFF", 1 "   ON"
- 54 (rows 29): 0 "OFF", 1 "1 Day", 2 "2 Day", 3 "3 Day", 4 "4 Day", 5 "5 Day", 6 "6 Day", 7 "7 Day"
- 55: 0 "255.255.255.255", 1 "255.255.255.254", 2 "255.255.255.252", 3 "255.255.255.248", 4 "255.255.255.240", 5 "255.255.255.224", 6 "255.255.255.192", 7 "255.255.255.128", 8 "255.255.255.0", 9 "255.255.254.0", 10 "255.255.252.0", 11 "255.255.248.0", 12 "255.255.240.0", 13 "255.255.224.0", 14 "255.255.192.0", 15 "255.255.128.0", 16 "255.255.0.0", 17 "255.254.0.0", 18 "255.252.0.0", 19 "255.248.0.0", 20 "255.240.0.0", 21 "255.224.0.0", 22 "255.192.0.0", 23 "255.128.0.0", 24 "255.0.0.0"
- 56: 0 "PORT2-232", 1 "PORT3-485", 2 "PORT3-422"
- 57: 0 "Normal", 1 "Reverse"
- 58: 0 "Dial-up", 1 "2 Wire", 2 "4 Wire"
- 59 (rows 1): 2 "2 Wire", 4 "4 Wire"
)rows";

// One value of one kind as read from the transcription. The text keeps its leading blanks, because
// the table has to match them exactly.
struct Row {
    int kind;
    int value;
    std::string text;
};

// Takes the kind from the start of a line and then one Row from each number followed by a quoted
// text. The kind 18 line begins with 0 " 5", 1 "10" and so gives {18, 0, " 5"} and {18, 1, "10"}.
// Rows come out in the order written, which the position check relies on.
std::vector<Row> ParseTranscription()
{
    std::vector<Row> rows;
    // The pattern is anchored to the dash at the start, so the empty first line of the raw string
    // is passed over.
    const std::regex kindPattern(R"(^- (\d+))");
    // The pattern itself contains a closing parenthesis followed by a quote, which would end a
    // plain raw string early, hence the delimiter re. A match takes in the closing quote, so
    // digits inside a text are not read as a value.
    const std::regex itemPattern(R"re((\d+) "([^"]*)")re");
    std::istringstream in(kTranscription);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch kindMatch;
        if (!std::regex_search(line, kindMatch, kindPattern))
            continue;
        const int kind = std::stoi(kindMatch[1]);
        // Cuts off the kind and the row notes before the first colon. The result must be a named
        // string, since the regex iterators below refer to it and do not copy it. In a line
        // without a colon npos + 1 wraps to 0 and the whole line is kept.
        const std::string items = line.substr(line.find(':') + 1);
        for (auto it = std::sregex_iterator(items.begin(), items.end(), itemPattern); it != std::sregex_iterator();
             ++it)
            rows.push_back({kind, std::stoi((*it)[1]), (*it)[2]});
    }
    return rows;
}

TEST(SettingEnumTable, MatchesTranscriptionRowForRow)
{
    const std::vector<Row> expected = ParseTranscription();
    // This must stop the test, because the loop indexes the table up to the size of the parsed
    // list.
    ASSERT_EQ(expected.size(), kSettingEnumRows);
    const auto table = SettingEnumTable();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(table[i].kind, expected[i].kind);
        EXPECT_EQ(table[i].value, expected[i].value);
        EXPECT_EQ(table[i].text, expected[i].text);
    }
}

TEST(SettingEnumTable, LookupAgreesWithTranscriptionOverWholeDomain)
{
    // The key is kind and value together, since the same values recur in many kinds.
    std::map<std::pair<int, int>, std::string> expected;
    for (const Row& row : ParseTranscription())
        expected[{row.kind, row.value}] = row.text;
    // The range runs past 255 in both directions of the lookup, so a kind or value cut down to a
    // byte would be caught by returning the text of another entry. -1 covers the negative side.
    for (int kind = -1; kind <= 300; ++kind) {
        for (int value = -1; value <= 300; ++value) {
            const auto found = expected.find({kind, value});
            // A pair that the transcription lacks must give an empty text, not a neighbour's or a
            // default.
            const std::string want = found == expected.end() ? std::string() : found->second;
            // Stops at the first mismatch, as a broken lookup could otherwise report up to 302 *
            // 302 failures.
            ASSERT_EQ(EnumText(kind, value), want) << "kind " << kind << " value " << value;
        }
    }
}

// Apart from kind 59, the value of an entry equals its position within the kind. Kind 59 lists 2
// and 4 because its words hold the number of wires itself. A new kind with gaps would need its own
// case here.
TEST(SettingEnumTable, ValuesRunFromZeroWithoutGapsExceptKind59)
{
    for (int kind = 0; kind <= kLastEnumKind; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto entries = EnumEntries(kind);
        // Each kind up to kLastEnumKind needs at least one entry, so the numbering of kinds has no
        // holes.
        ASSERT_FALSE(entries.empty());
        std::vector<int> values;
        for (const SettingEnumEntry& entry : entries) {
            EXPECT_EQ(entry.kind, kind);
            values.push_back(entry.value);
        }
        std::vector<int> want;
        if (kind == 59) {
            want = {2, 4};
        } else {
            for (int v = 0; v < static_cast<int>(values.size()); ++v)
                want.push_back(v);
        }
        EXPECT_EQ(values, want);
    }
}

TEST(SettingEnumTable, EdgeCases)
{
    // Picks out the borders: the last value of a kind and the one after it (15 with 56 and 57),
    // the gap at 3 in kind 59, the first unused kind 60, and numbers that would wrap in a byte.
    // Leading and inner blanks, as in "  ALT  E/D", must come back unchanged.
    const struct {
        int kind;
        int value;
        std::string_view text;
        // clang-format off
    } cases[] = {
        {15, 5, "ANSI-STVI"}, {15, 56, "  KG(165)"}, {15, 57, ""},
        // clang-format on
        {59, 4, "4 Wire"},
        {59, 2, "2 Wire"},
        {59, 0, ""},
        {59, 3, ""},
        {36, 2, "60870-5-104"},
        {49, 3, " 9600"},
        {60, 0, ""},
        {255, 0, ""},
        {256, 0, ""},
        {266, 0, ""}, // 266 must not wrap to kind 10
        {10, 256, ""},
        {-1, 0, ""},
        {0, -1, ""},
        {0, 0, "NULL"},
        {2, 0, "-"},
        {58, 2, "4 Wire"},
        {55, 24, "255.0.0.0"},
        {24, 8, "  ALT  E/D"},
        {25, 35, "   INPUT08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnumText(c.kind, c.value), c.text) << "kind " << c.kind << " value " << c.value;
}

TEST(SettingEnumTable, ItemCounts)
{
    // The count and the length of the entry list must agree, and both are 0 for a negative or
    // unknown kind. Kind 59 counts its two entries, not its highest value 4.
    const struct {
        int kind;
        std::size_t count;
    } cases[] = {{0, 1}, {9, 1}, {10, 3}, {15, 57}, {24, 22}, {25, 36}, {55, 25}, {59, 2}, {60, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(EnumItemCount(c.kind), c.count) << "kind " << c.kind;
        EXPECT_EQ(EnumEntries(c.kind).size(), c.count) << "kind " << c.kind;
    }
}

// A special text exists only for display kinds 1, 3 and 4. Kinds 0 and 2 have one table entry each
// as well, yet their "NULL" and "-" must not appear as special texts, so the view stays empty for
// them.
TEST(SettingEnumTable, SpecialTextOnlyForOffInstBuff)
{
    for (int kind = -1; kind <= 60; ++kind) {
        std::string_view want;
        if (kind == 1)
            want = "OFF";
        else if (kind == 3)
            want = "INST";
        else if (kind == 4)
            want = "BUFF";
        EXPECT_EQ(SpecialText(kind), want) << "display kind " << kind;
    }
}

// Combo items lose the padding that lines up the table texts, but blanks within a text stay, as in
// "ALT  E/D". A text of blanks alone becomes empty.
TEST(SettingEnumTable, ComboItemTextDropsOuterBlanksOnly)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  ANSI-MI", "ANSI-MI"}, {" ON", "ON"}, {"TR&AR", "TR&AR"}, {"  ALT  E/D", "ALT  E/D"},
        {"2 Wire", "2 Wire"},     {"ab ", "ab"}, {"   ", ""},        {"", ""},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(ComboItemText(text), want) << '"' << text << '"';
}

TEST(SettingUnitTable, EveryUnitAndOutOfRange)
{
    // The position in this list is the unit number, so the order counts. Units 2 and 17, "sec" and
    // "s", are separate entries and must not be merged.
    const std::string_view expected[kSettingUnitRows] = {
        "",     "V",  "sec",   "ms",  "min", "%", "BPS", "kA/s", "kA",   "kV", "\"",   "A",
        "Wire", "Hz", "cycle", "day", "deg", "s", "xCT", "xVT",  "xMTC", "km", "ohms", "xVT2nd",
    };
    const auto table = SettingUnitTable();
    for (int unit = 0; unit < static_cast<int>(kSettingUnitRows); ++unit) {
        // The stored unit number is unsigned, so the index is cast to avoid comparing signed with
        // unsigned.
        EXPECT_EQ(table[unit].unit, static_cast<std::uint32_t>(unit));
        EXPECT_EQ(table[unit].text, expected[unit]) << "unit " << unit;
        EXPECT_EQ(UnitText(unit), expected[unit]) << "unit " << unit;
    }
    EXPECT_EQ(UnitText(17), "s");
    EXPECT_EQ(UnitText(10), "\"");
    EXPECT_EQ(UnitText(0), "");
    // 24 is the first number past the last unit. It gives an empty text just as unit 0 does, so a
    // caller can't tell an unknown unit from one without a text.
    EXPECT_EQ(UnitText(24), "");
    EXPECT_EQ(UnitText(-1), "");
}

} // namespace
} // namespace ostrel

/*
 * Checks the setting descriptor tables in two stages: the rows as built, compared with a text
 * table parsed here into a map, and the rows as PatchSettingDescriptors rewrites them for a
 * source's version, control type and flag byte. The parsing helpers serve the first built-table
 * test; the patch tests take BuiltSettingDescriptors() as the baseline and spell out the rows a
 * rule touches. The fixture builds the tables in its constructor, and a test sets a source's
 * identity before patching that source. Patches accumulate in a source's table, so several tests
 * patch twice to see which rows go back and which stay.
 */
#include "ostrel/model/Capability.h"
#include "ostrel/model/SettingDescriptors.h"

#include "DescriptorTableText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// ---- parsing the row-group table -------------------------------------------------------------

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    // A cell of nothing but spaces gives npos, and substr would throw on that start position.
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    // Starts behind the leading pipe. A cell is stored only when its closing pipe is met, so "| 5
    // | 0 |" gives "5" and "0", and text after the last pipe is dropped.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell.push_back(line[i]);
        }
    }
    return cells;
}

// stoi stops at the first character that is no digit, so "370 (even)" reads as 370; a text that
// doesn't begin with a number throws.
int LeadingNumber(const std::string& s) { return std::stoi(s); }

// "13-16", "71-77, 78-84", "340, 342, ... 370 (even)", "341, 345, 347"
std::vector<int> ExpandRows(const std::string& cell)
{
    std::vector<int> rows;
    std::stringstream in(cell);
    std::string token;
    // Set while the gap between the last row stored and the next number still has to be filled.
    bool ellipsis = false;
    while (std::getline(in, token, ',')) {
        token = Trim(token);
        // rfind with position 0 can match only at the start, so this is a prefix test. "... 370
        // (even)" becomes "370 (even)".
        if (token.rfind("...", 0) == 0) {
            ellipsis = true;
            token = Trim(token.substr(3));
        }
        const auto dash = token.find('-');
        if (dash != std::string::npos) {
            // Both ends belong to the range: "13-16" gives 13, 14, 15 and 16.
            const int first = LeadingNumber(token.substr(0, dash));
            const int last = LeadingNumber(token.substr(dash + 1));
            for (int r = first; r <= last; ++r)
                rows.push_back(r);
            continue;
        }
        const int value = LeadingNumber(token);
        if (ellipsis) {
            // The step comes from the last two rows stored, so at least two numbers must precede
            // the dots. For "340, 342, ... 370" it is 2: the loop adds 344 to 368, and 370 itself
            // is stored by the common push below.
            const int step = rows[rows.size() - 1] - rows[rows.size() - 2];
            for (int r = rows.back() + step; r < value; r += step)
                rows.push_back(r);
            ellipsis = false;
        }
        rows.push_back(value);
    }
    return rows;
}

std::map<int, SettingDescriptor> ParseExpectedTable()
{
    std::map<int, SettingDescriptor> table;
    std::stringstream in(test::kDescriptorTableText);
    std::string line;
    while (std::getline(in, line)) {
        // Only lines whose first cell starts with a digit right after "| " are data, which skips
        // headings and rulers. The size test comes first because line[2] is read last, and the
        // cast keeps isdigit within its defined range.
        if (line.size() < 3 || line[0] != '|' || !std::isdigit(static_cast<unsigned char>(line[2])))
            continue;
        const auto cells = SplitCells(line);
        EXPECT_EQ(cells.size(), 8u) << line;
        const auto rows = ExpandRows(cells[0]);
        const std::string each = "each as rows ";
        if (cells[1].rfind(each, 0) == 0) {
            const auto source = ExpandRows(cells[1].substr(each.size()));
            // Copies the source rows in order and starts over when they run out: with seven source
            // rows 64-70, the eighth target has k = 7 and takes row 64 again.
            for (std::size_t k = 0; k < rows.size(); ++k) {
                // Source rows must stand earlier in the text, because the map is filled from the
                // top down.
                EXPECT_TRUE(table.count(source[k % source.size()])) << line;
                SettingDescriptor row = table[source[k % source.size()]];
                // w0 carries the row's own number, so it is the one word a copied row may not
                // inherit.
                row.w0 = static_cast<std::uint16_t>(rows[k]);
                // emplace refuses a key that exists, so a row listed twice fails here instead of
                // replacing the first.
                EXPECT_TRUE(table.emplace(rows[k], row).second) << "row twice: " << rows[k];
            }
            continue;
        }
        SettingDescriptor row;
        row.w1 = static_cast<std::uint16_t>(LeadingNumber(cells[1]));
        row.w2 = static_cast<std::uint16_t>(LeadingNumber(cells[2]));
        row.w3 = static_cast<std::uint16_t>(LeadingNumber(cells[3]));
        row.w4 = static_cast<std::uint16_t>(LeadingNumber(cells[4]));
        row.w5 = static_cast<std::uint16_t>(LeadingNumber(cells[5]));
        const auto step = cells[5].find("(step ");
        // The marker "(step " is six characters long, so the number begins at step + 6. "150 (step
        // 10)" gives w5 = 150 and w6 = 10; without a marker w6 is 1.
        row.w6 = static_cast<std::uint16_t>(step == std::string::npos ? 1 : LeadingNumber(cells[5].substr(step + 6)));
        row.w7 = static_cast<std::uint16_t>(LeadingNumber(cells[6]));
        // The text has no column for w8: the seventh cell goes to w7 and the eighth to w9.
        row.w8 = 0;
        row.w9 = static_cast<std::uint16_t>(LeadingNumber(cells[7]));
        for (int r : rows) {
            row.w0 = static_cast<std::uint16_t>(r);
            EXPECT_TRUE(table.emplace(r, row).second) << "row twice: " << r;
        }
    }
    return table;
}

// Comparing rows as text makes a failed expectation print all ten words of both rows.
std::string Describe(const SettingDescriptor& d)
{
    std::ostringstream out;
    out << d.w0 << ": " << d.w1 << ' ' << d.w2 << ' ' << d.w3 << ' ' << d.w4 << ' ' << d.w5 << ' ' << d.w6 << ' '
        << d.w7 << ' ' << d.w8 << ' ' << d.w9;
    return out.str();
}

// w1..w9 of a rewritten row
struct Fields {
    std::uint16_t w1, w2, w3, w4, w5, w6, w7, w8, w9;
};

// The expected w0 is taken from the row number, so a rewrite that loses a row's index fails here
// as well.
void ExpectRow(std::span<const SettingDescriptor, kSettingDescriptorRows> table, int row, Fields f)
{
    const SettingDescriptor expected{
        static_cast<std::uint16_t>(row), f.w1, f.w2, f.w3, f.w4, f.w5, f.w6, f.w7, f.w8, f.w9};
    EXPECT_EQ(Describe(table[row]), Describe(expected));
}

void ExpectIndicesIntact(std::span<const SettingDescriptor, kSettingDescriptorRows> table)
{
    // The assertion leaves only this helper at the first wrong index; the calling test is marked
    // failed but runs on.
    for (std::size_t i = 0; i < table.size(); ++i)
        ASSERT_EQ(table[i].w0, i);
}

// Rows that differ from the built table.
std::set<int> ChangedRows(std::span<const SettingDescriptor, kSettingDescriptorRows> table)
{
    std::set<int> changed;
    const auto& built = BuiltSettingDescriptors();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!(table[i] == built[i]))
            changed.insert(static_cast<int>(i));
    }
    return changed;
}

// ---- fixture ------------------------------------------------------------------------------------

class DescriptorTest : public ::testing::Test {
protected:
    // The lambda reads connected each time it is called, so a test can change the flag after
    // construction. Members are initialized in declaration order, which is why model must stay
    // declared ahead of tables.
    DescriptorTest() : model([this] { return connected; }), tables(model) { tables.BuildSettingDescriptors(); }

    void SetIdentity(IdentitySource source, FirmwareVersion version, const std::string& controlType = {})
    {
        SourceIdentity& id = model.Source(source);
        id.m_identity.nVersion = version;
        // Clearing first keeps the tail of a longer earlier type from surviving behind a shorter
        // new one. The text must fit the field.
        id.m_szControlType.fill('\0');
        std::copy(controlType.begin(), controlType.end(), id.m_szControlType.begin());
    }

    bool connected = false;
    CapabilityModel model;
    SettingDescriptorTables tables;
};

// ---- built table --------------------------------------------------------------------------------

TEST(DescriptorTableBuild, EveryBuiltRowMatchesTheDesignTable)
{
    const auto expected = ParseExpectedTable();
    // Map keys are unique, so a count that matches the span from 0 to 371 leaves no room for a
    // gap. These are assertions because the comparison below means little on an incomplete parse.
    ASSERT_EQ(expected.size(), kSettingDescriptorRows);
    ASSERT_EQ(expected.begin()->first, 0);
    ASSERT_EQ(expected.rbegin()->first, 371);

    CapabilityModel model;
    SettingDescriptorTables tables(model);
    tables.BuildSettingDescriptors();
    // The three sources start from identical rows; they part only when one of them is patched.
    for (IdentitySource source : {kSourceOnline, kSourceRdb, kSourceSys}) {
        const auto table = tables.Table(source);
        for (const auto& [row, want] : expected)
            EXPECT_EQ(Describe(table[row]), Describe(want)) << "source " << source;
    }
}

// Construction alone fills nothing, so BuildSettingDescriptors has to run before the rows are of
// use.
TEST(DescriptorTableBuild, TablesAreZeroUntilBuilt)
{
    CapabilityModel model;
    SettingDescriptorTables tables(model);
    for (IdentitySource source : {kSourceOnline, kSourceRdb, kSourceSys}) {
        for (const auto& row : tables.Table(source))
            ASSERT_EQ(row, SettingDescriptor{});
    }
}

TEST(DescriptorTableBuild, UserCurvePairsAndSteps)
{
    const auto& built = BuiltSettingDescriptors();
    EXPECT_EQ(built[1].w6, 2);
    EXPECT_EQ(built[42].w6, 10);
    for (int row = 340; row <= 370; row += 2) {
        EXPECT_EQ(built[row].w5, 150) << row;
        EXPECT_EQ(built[row + 1].w7, 10000) << row + 1;
        // Rows 343, 351, 359 and 367 open a curve and expect 200. For row 341 the remainder is -2,
        // not zero, so it expects 0 like the others.
        const bool firstOfCurve = (row + 1 - 343) % 8 == 0;
        EXPECT_EQ(built[row + 1].w4, firstOfCurve ? 200 : 0) << row + 1;
    }
}

// ---- kind rule ----------------------------------------------------------------------------------

struct KindCase {
    std::uint8_t flags;
    // Expected w5 of the element and function rows.
    std::uint16_t lastItem;
    // Expected w3 of the alarm rows.
    std::uint16_t alarmKind;
};

class KindRule : public DescriptorTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindRule, ElementFunctionAndAlarmRowsFollowTheKindFlag)
{
    const KindCase c = GetParam();
    // Version 300 lies below 322, 440 and 460, so none of the later version rows come into play.
    SetIdentity(kSourceOnline, 300);
    tables.PatchSettingDescriptors(kSourceOnline, c.flags, "");
    const auto table = tables.Table(kSourceOnline);
    for (int row : {64, 71, 78, 85, 92, 276, 283})
        ExpectRow(table, row, {5, 0, 14, 1, c.lastItem, 1, 1, 0, 0});
    // These rows differ from the group above only in w4, which is 0 instead of 1.
    for (int row : {95, 100, 105, 110, 115, 133, 138, 142, 195, 258, 263, 290, 295})
        ExpectRow(table, row, {5, 0, 14, 0, c.lastItem, 1, 1, 0, 0});
    for (int row : {208, 231, 237})
        ExpectRow(table, row, {5, 0, c.alarmKind, 0, 1, 1, 1, 0, 0});
    ExpectIndicesIntact(table);
}

// The high nibble has no say here: 0x11 acts like 0x01, and 0x10 like 0x00.
INSTANTIATE_TEST_SUITE_P(Flags, KindRule,
                         ::testing::Values(KindCase{0x00, 1, 53}, KindCase{0x01, 2, 17}, KindCase{0x11, 2, 17},
                                           KindCase{0x10, 1, 53},
                                           // only a low nibble of exactly 1 counts
                                           KindCase{0x03, 1, 53}));

TEST_F(DescriptorTest, KindRuleSetsRowsBothWays)
{
    SetIdentity(kSourceSys, 300);
    tables.PatchSettingDescriptors(kSourceSys, kPatchFlagKindS, "");
    // The same table is patched again without the flag, so the rule must write its rows in both
    // cases; writing only when the flag is set would leave 2 and 17 behind.
    tables.PatchSettingDescriptors(kSourceSys, 0, "");
    EXPECT_EQ(tables.Table(kSourceSys)[64].w5, 1);
    EXPECT_EQ(tables.Table(kSourceSys)[208].w3, 53);
    tables.PatchSettingDescriptors(kSourceSys, kPatchFlagKindS, "");
    EXPECT_EQ(tables.Table(kSourceSys)[64].w5, 2);
    EXPECT_EQ(tables.Table(kSourceSys)[208].w3, 17);
}

// ---- network feature rule -----------------------------------------------------------------------

TEST_F(DescriptorTest, NetworkFeatureRowsRewrittenOnlyForExactFlag)
{
    SetIdentity(kSourceOnline, 400);
    // The low nibble of 0x31 satisfies the kind rule, yet rows 148 and 175 to 186 must stay as
    // built.
    tables.PatchSettingDescriptors(kSourceOnline, 0x31, "");
    for (int row = 175; row <= 186; ++row)
        EXPECT_EQ(tables.Table(kSourceOnline)[row], BuiltSettingDescriptors()[row]) << row;
    EXPECT_EQ(tables.Table(kSourceOnline)[148], BuiltSettingDescriptors()[148]);

    tables.PatchSettingDescriptors(kSourceOnline, kPatchFlagIec104, "");
    const auto table = tables.Table(kSourceOnline);
    ExpectRow(table, 148, {7, 0, 36, 0, 2, 1, 1, 0, 0});
    for (int row = 175; row <= 182; ++row)
        ExpectRow(table, row, {3, 0, 0, 0, 255, 1, 1, 1, 0});
    ExpectRow(table, 183, {15, 0, 55, 2, 24, 1, 1, 0, 8});
    ExpectRow(table, 184, {5, 0, 0, 1, 65535, 1, 1, 2404, 0});
    ExpectRow(table, 185, {5, 0, 0, 0, 65535, 1, 1, 1, 0});
    ExpectRow(table, 186, {5, 0, 0, 1, 60000, 1, 1, 60, 2});
    // Row 187 lies just past the rewritten block, so a rewrite that runs one row too far shows up
    // here.
    ExpectRow(table, 187, {4, 2, 0, 0, 200, 1, 100, 0, 0});
    ExpectIndicesIntact(table);

    // a later source without the option keeps the network rows
    tables.PatchSettingDescriptors(kSourceOnline, 0, "");
    ExpectRow(tables.Table(kSourceOnline), 184, {5, 0, 0, 1, 65535, 1, 1, 2404, 0});
}

// ---- pickup minimum -----------------------------------------------------------------------------

class PickupRule : public DescriptorTest, public ::testing::WithParamInterface<std::pair<FirmwareVersion, int>> {};

TEST_P(PickupRule, MinimumFollowsVersionBothWays)
{
    const auto [version, floor] = GetParam();
    // start from the opposite floor so both directions are exercised
    SetIdentity(kSourceRdb, version >= 322 ? 321 : 322);
    tables.PatchSettingDescriptors(kSourceRdb, 1, "");
    SetIdentity(kSourceRdb, version);
    tables.PatchSettingDescriptors(kSourceRdb, 1, "");
    const auto table = tables.Table(kSourceRdb);
    for (int row : {97, 102, 107, 112, 117, 118, 160, 161, 292, 297}) {
        // Starting from the built row and changing w4 alone also proves that the other words are
        // left as they were.
        SettingDescriptor expected = BuiltSettingDescriptors()[row];
        expected.w4 = static_cast<std::uint16_t>(floor);
        EXPECT_EQ(Describe(table[row]), Describe(expected));
    }
}

// 321 and 322 sit on either side of the switch.
INSTANTIATE_TEST_SUITE_P(Versions, PickupRule,
                         ::testing::Values(std::pair<FirmwareVersion, int>{0, 100},
                                           std::pair<FirmwareVersion, int>{321, 100},
                                           std::pair<FirmwareVersion, int>{322, 10},
                                           std::pair<FirmwareVersion, int>{460, 10}));

// ---- version 4.40 and 4.60 rows -----------------------------------------------------------------

TEST_F(DescriptorTest, Version439LeavesOptionAndPortRowsAsBuilt)
{
    // This control type brings in every option row at 440, so here the version alone holds them
    // back.
    SetIdentity(kSourceSys, 439, "ABCDEFGH6000");
    tables.PatchSettingDescriptors(kSourceSys, 1, "");
    for (int row : {1, 167, 168, 169, 170, 248, 249, 250, 251})
        EXPECT_EQ(tables.Table(kSourceSys)[row], BuiltSettingDescriptors()[row]) << row;
}

struct OptionCase {
    const char* controlType;
    // Rows 167, 168 and 170 stand or fall together, while row 169 follows a bit of its own.
    bool rows167168170;
    bool row169;
};

class OptionRows : public DescriptorTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionRows, FeatureBitsChooseTheOptionRows)
{
    const OptionCase c = GetParam();
    SetIdentity(kSourceSys, 440, c.controlType);
    tables.PatchSettingDescriptors(kSourceSys, 1, "");
    const auto table = tables.Table(kSourceSys);
    // Rows 248 to 251 depend on the version only, so they are expected for each control type, even
    // "SHORT".
    for (int row : {248, 249, 250})
        ExpectRow(table, row, {9, 0, 56, 0, 2, 1, 1, 0, 0});
    ExpectRow(table, 251, {5, 0, 0, 0, 65535, 1, 1, 1, 0});
    if (c.rows167168170) {
        ExpectRow(table, 167, {7, 0, 45, 0, 1, 1, 1, 0, 0});
        ExpectRow(table, 168, {3, 0, 0, 10, 180, 1, 1, 0, 2});
        ExpectRow(table, 170, {3, 0, 57, 0, 1, 1, 1, 0, 0});
    } else {
        for (int row : {167, 168, 170})
            EXPECT_EQ(table[row], BuiltSettingDescriptors()[row]) << row;
    }
    if (c.row169)
        ExpectRow(table, 169, {7, 0, 45, 0, 1, 1, 1, 0, 0});
    else
        EXPECT_EQ(table[169], BuiltSettingDescriptors()[169]);
    ExpectIndicesIntact(table);
}

// The digit after the eight letters decides: 2 selects rows 167, 168 and 170, 4 selects row 169, 6
// combines both, and 1 selects neither.
INSTANTIATE_TEST_SUITE_P(
    FeatureWords, OptionRows,
    ::testing::Values(OptionCase{"ABCDEFGH2000", true, false}, OptionCase{"ABCDEFGH4000", false, true},
                      OptionCase{"ABCDEFGH6000", true, true}, OptionCase{"ABCDEFGH1000", false, false},
                      // lower-case digits are no feature word
                      OptionCase{"ABCDEFGH6a00", false, false}, OptionCase{"SHORT", false, false}));

TEST_F(DescriptorTest, Version460OffersDialUpLineType)
{
    // The older version has to go first, since a later patch with a lower version would not bring
    // row 1 back.
    SetIdentity(kSourceOnline, 459);
    tables.PatchSettingDescriptors(kSourceOnline, 0, "");
    EXPECT_EQ(tables.Table(kSourceOnline)[1], BuiltSettingDescriptors()[1]);
    SetIdentity(kSourceOnline, 460);
    tables.PatchSettingDescriptors(kSourceOnline, 0, "");
    ExpectRow(tables.Table(kSourceOnline), 1, {6, 0, 58, 0, 2, 1, 1, 0, 12});
}

TEST_F(DescriptorTest, OlderRdbAfterNewerKeepsVersionRowsAndTouchesNoOtherTable)
{
    SetIdentity(kSourceRdb, 460, "ABCDEFGH6000");
    tables.PatchSettingDescriptors(kSourceRdb, kPatchFlagKindS | kPatchFlagIec104, "");
    // Table exposes the live rows, which the next patch writes to, so the state after 4.60 is
    // copied out.
    const SettingDescriptorTable after460 = [&] {
        SettingDescriptorTable copy;
        std::copy(tables.Table(kSourceRdb).begin(), tables.Table(kSourceRdb).end(), copy.begin());
        return copy;
    }();

    SetIdentity(kSourceRdb, 400, "");
    tables.PatchSettingDescriptors(kSourceRdb, 0, "");
    const auto table = tables.Table(kSourceRdb);
    // Version, option and network rows are only ever switched on, so the patch for 4.00 leaves
    // them as 4.60 set them.
    for (int row : {1, 148, 167, 168, 169, 170, 175, 183, 186, 248, 249, 250, 251})
        EXPECT_EQ(Describe(table[row]), Describe(after460[row])) << row;
    // the kind rule still answers for the 4.00 file
    EXPECT_EQ(table[64].w5, 1);
    EXPECT_EQ(table[208].w3, 53);
    ExpectIndicesIntact(table);

    EXPECT_TRUE(ChangedRows(tables.Table(kSourceOnline)).empty());
    EXPECT_TRUE(ChangedRows(tables.Table(kSourceSys)).empty());
}

TEST_F(DescriptorTest, PatchChangesOnlyTheRowsItsRulesName)
{
    // Collects the rows of all the rules. The check is one-sided: a changed row must be named, but
    // a named row may equal its built value.
    std::set<int> named = {1, 148, 167, 168, 169, 170, 208, 231, 237, 248, 249, 250, 251};
    for (int row : {64,  71,  78,  85,  92,  276, 283, 95,  100, 105, 110, 115, 133, 138, 142,
                    195, 258, 263, 290, 295, 97,  102, 107, 112, 117, 118, 160, 161, 292, 297})
        named.insert(row);
    for (int row = 175; row <= 186; ++row)
        named.insert(row);

    SetIdentity(kSourceSys, 460, "ABCDEFGH6000");
    tables.PatchSettingDescriptors(kSourceSys, kPatchFlagIec104, "");
    const auto changed = ChangedRows(tables.Table(kSourceSys));
    for (int row : changed)
        EXPECT_TRUE(named.count(row)) << "row " << row << " changed";
    ExpectIndicesIntact(tables.Table(kSourceSys));
}

TEST_F(DescriptorTest, FeatureBitsFollowTheConnectedControl)
{
    // an RDB file opened while connected takes its version from the file but the feature bits
    // from the control
    SetIdentity(kSourceOnline, 460, "ABCDEFGH2000");
    // The two identities disagree on purpose: only the control has the bit for row 167, and only
    // the control has reached 460.
    SetIdentity(kSourceRdb, 440, "ABCDEFGH0000");
    connected = true;
    tables.PatchSettingDescriptors(kSourceRdb, 1, "");
    ExpectRow(tables.Table(kSourceRdb), 167, {7, 0, 45, 0, 1, 1, 1, 0, 0});
    // Row 1 needs version 460, and the file's 440 keeps it as built although the control reports
    // 460.
    EXPECT_EQ(tables.Table(kSourceRdb)[1], BuiltSettingDescriptors()[1]);
}

} // namespace
} // namespace ostrel

/*
 * Holds the compile-time tables from which the monitoring, system and communication setting pages
 * are built, and hands them out as spans or by protocol. A page entry points to a cell table and,
 * in the grid layout, to a group table; a cell ties control ids to a settings row and adds label,
 * gate and place. The edit tables and the read-only ones are separate and agree through the row
 * numbers, so a row changed in one has to be changed in the other. Entries are mostly positional,
 * and order matters: cell order is screen order on labelled pages, a cell's group number indexes
 * the group table, and the communication tables are indexed by Protocol.
 */
#include "ostrel/setup/core/SetupPages.h"

namespace ostrel {

namespace {

using C = SettingControl;

// ---- Monitoring Setup ----------------------------------------------------------------------
constexpr SettingCell kSynchro[] = {
    {C::Combo, {1345}, 237, "Function"},
    {C::Digits, {1350, 1353, 1354, 1355}, 238, "Relays(0 ~ 8)", Gate::KindS},
    {C::EditSpin, {1347, 1232}, 239, "D.V. Max(xVT)"},
    {C::EditSpin, {1349, 1234}, 241, "L.V. Min(xVT)"},
    {C::EditSpin, {1007, 1236}, 243, "M.V.D(V)"},
    {C::EditSpin, {1351, 1237}, 244, "M.A.D(Deg)"},
    {C::EditSpin, {1352, 1238}, 245, "M.F.D(Hz)"},
    {C::Combo, {1346}, 267, "Sync Phase"},
};
// In an EditSpin cell the first id is the edit box and the second its spin: "Limit" uses 1033 and
// 1253, both for row 210. A Digits cell names four boxes for a single row. A Combo needs one id,
// and the rest of the array stays 0.
constexpr SettingCell kTripCounter[] = {
    {C::Combo, {1251}, 208, "Function"},       {C::Digits, {1034, 1036, 1037, 1038}, 209, "Relays(0~8)", Gate::KindS},
    {C::EditSpin, {1033, 1253}, 210, "Limit"}, {C::EditSpin, {1035, 1255}, 268, "Counter set"},
    {C::Combo, {1252}, 29, "Battery Test"},
};
// Cells refer to settings by row number, so the rows need not be sorted or contiguous: 275 stands
// between 234 and 269. Id 1037 is the Function combo here and a relay digit box in kTripCounter,
// which works because a page searches only its own children for an id.
constexpr SettingCell kWear[] = {
    {C::Combo, {1037}, 231, "Function"},
    {C::EditSpin, {1043, 1274}, 232, "Pickup(%)"},
    {C::Combo, {1611}, 233, "Rated Volt(kV)"},
    {C::EditSpin, {1045, 1276}, 234, "Interrupt"},
    {C::EditSpin, {1044, 1275}, 275, "No. Max I"},
    {C::EditSpin, {1046, 1277}, 269, "A Wear Set"},
    {C::EditSpin, {1047, 1278}, 270, "B Wear Set"},
    {C::EditSpin, {1048, 1279}, 271, "C Wear Set"},
};
// A gate acts on its own cell: when KindS hides the relay cell, its four boxes and its label
// disappear and the other cells stay. Seven cells are below the limit of ten, so the page runs
// down a single column.
constexpr SettingCell kDemand[] = {
    {C::Combo, {1337}, 195, "Function"},
    {C::Digits, {1033, 1034, 1035, 1036}, 196, "Relays(0 ~ 8)", Gate::KindS},
    {C::Combo, {1025}, 197, "Type"},
    {C::Combo, {1342}, 198, "Time Constant(m)"},
    {C::EditSpin, {1029, 1338}, 200, "PHA PU(xCT)"},
    {C::EditSpin, {1030, 1339}, 201, "GND PU(xCT)"},
    {C::EditSpin, {1032, 1341}, 202, "NEG PU(xCT)"},
};
// "Function" comes first although its row, 193, is higher than the 188 to 192 that follow. On a
// labelled page the position in the table decides the line on the screen, and the row number
// decides only which setting is bound.
constexpr SettingCell kFaultLocator[] = {
    {C::Combo, {1668}, 193, "Function"},
    {C::EditSpin, {1656, 1657}, 188, "Length(km)"},
    {C::EditSpin, {1658, 1659}, 189, "Z1 (RES)"},
    {C::EditSpin, {1660, 1661}, 190, "Z1 (IND)"},
    {C::EditSpin, {1662, 1663}, 191, "Z0 (RES)"},
    {C::EditSpin, {1664, 1665}, 192, "Z0 (IND)"},
    {C::Combo, {1669}, 169, "Gas Low Auto Lock", Gate::GasLow},
};

// The page replaces "%d" with the current bank number when it initialises, so for bank 1 the title
// reads "Monitoring Setup [BANK 1]".
constexpr std::string_view kMonitoringTitle = "Monitoring Setup [BANK %d]";
// After the caption come the template id and the three bank selector ids. The relay note goes with
// the three tables that contain a Digits cell; the other two pass an empty note, for which no
// label is built. The cells come last, and the layout fields after them keep their defaults.
constexpr SettingPageData kMonitoring[] = {
    {"Demand", 193, 1288, 1289, 1845, false, false, Gate::Always, kMonitoringTitle, kRelayNote, kDemand},
    {"Synchro Check", 190, 1282, 1283, 1845, false, false, Gate::Always, kMonitoringTitle, kRelayNote, kSynchro},
    {"Trip Counter / Battery Test", 191, 1284, 1285, 1845, false, false, Gate::Always, kMonitoringTitle, kRelayNote,
     kTripCounter},
    {"Recloser Wear", 192, 1286, 1287, 1845, false, false, Gate::Always, kMonitoringTitle, {}, kWear},
    {"Fault Locator", 242, 1666, 1667, 1845, false, false, Gate::Always, kMonitoringTitle, {}, kFaultLocator},
};

// The last number of each entry is the settings row and repeats a row of the matching edit table;
// the 35 entries cover the 35 cells of the five monitoring tables. The number before it is the
// view's own id, so the two sides must be matched by row: 1669 is "Function" of the fault locator
// here but the "Gas Low Auto Lock" combo on the edit page.
constexpr ViewText kMonitoringView[] = {
    {"Demand", "Function", 1474, 195},
    {"Demand", "Relays(0 ~ 8)", 1475, 196},
    {"Demand", "Type", 1476, 197},
    {"Demand", "Time\n  Constant(m)", 1477, 198},
    {"Demand", "PHA PU(xCT)", 1479, 200},
    {"Demand", "GND PU(xCT)", 1480, 201},
    {"Demand", "NEG PU(xCT)", 1481, 202},
    {"Synchro Check", "Function", 1492, 237},
    {"Synchro Check", "Relays(0 ~ 8)", 1493, 238},
    {"Synchro Check", "D.V. Max(xVT)", 1494, 239},
    {"Synchro Check", "L.V. Min(xVT)", 1495, 241},
    {"Synchro Check", "M.V.D", 1496, 243},
    {"Synchro Check", "M.A.D", 1497, 244},
    {"Synchro Check", "M.F.D", 1498, 245},
    {"Synchro Check", "Sync Phase", 1505, 267},
    {"Trip Counter / Batt. Test", "Function", 1482, 208},
    {"Trip Counter / Batt. Test", "Relays(0 ~ 8)", 1483, 209},
    {"Trip Counter / Batt. Test", "Limit", 1484, 210},
    {"Trip Counter / Batt. Test", "Counter Set", 1486, 268},
    {"Trip Counter / Batt. Test", "Battery Test", 1485, 29},
    {"Recloser Wear", "Function", 1488, 231},
    {"Recloser Wear", "Pickup(%)", 1489, 232},
    {"Recloser Wear", "Rated   \nVolt(kV)", 1491, 233},
    {"Recloser Wear", "Interrupt", 1490, 234},
    {"Recloser Wear", "A Wear Set", 1502, 269},
    {"Recloser Wear", "B Wear Set", 1503, 270},
    {"Recloser Wear", "C Wear Set", 1504, 271},
    {"Recloser Wear", "No. Max I", 1501, 275},
    {"Fault Locator", "Function", 1669, 193},
    {"Fault Locator", "Length(Km)", 1487, 188},
    {"Fault Locator", "Z1 (RES)", 1506, 189},
    {"Fault Locator", "Z1 (IND)", 1507, 190},
    {"Fault Locator", "Z0 (RES)", 1508, 191},
    {"Fault Locator", "Z0 (IND)", 1509, 192},
    {"Gas Low Auto Lock", "Gas Low Auto Lock", 1510, 169, Gate::GasLow},
};

// ---- System Setup --------------------------------------------------------------------------
// Page 1 in the template's boxes; the install direction stands outside them. A cell's label is
// its line's, so the two "Connect Type" lines read by their box.
constexpr SettingGroup kSystem1Groups[] = {
    {"Current Sensing", "Current Sensing", {}, {}, {}, 0, 0, 1, 1},
    {"Line VT Sensing", "Line VT Sensing", {}, {}, {}, 1, 0, 1, 1},
    {"Line VL Sensing", "Line VL Sensing", {}, {}, {}, 2, 0, 1, 1},
    {"System Power", "System Power", {}, {}, {}, 0, 1, 1, 1},
    {"Panel Sleep Time", "Panel Sleep Time", {}, {}, {}, 1, 1, 1, 1},
    {{}, {}, {}, {}, {}, 2, 1, 1, 1},
    {"Auto Setting Change Group", "Auto Setting Change Group", {}, {}, {}, 3, 1, 1, 1, 1903},
};

constexpr SettingCell kSystem1[] = {
    {C::EditSpin, {1210, 1207}, 33, "PHA CT Ratio", Gate::Always, -1, 0, 0, 0},
    {C::EditSpin, {1211, 1208}, 34, "GND CT Ratio", Gate::Always, -1, 0, 1, 0},
    {C::EditSpin, {1212, 1209}, 35, "SEF CT Ratio", Gate::Always, -1, 0, 2, 0},
    {C::Combo, {1213}, 36, "Connect Type", Gate::Always, -1, 1, 0, 0},
    {C::EditSpin, {1214, 1217}, 37, "VT 2nd(V)", Gate::Always, -1, 1, 1, 0},
    {C::EditSpin, {1215, 1218}, 38, "VT Ratio", Gate::Always, -1, 1, 2, 0},
    {C::Combo, {1219}, 39, "Connect Type", Gate::Always, -1, 2, 0, 0},
    {C::EditSpin, {1220, 1223}, 40, "VL 2nd(V)", Gate::Always, -1, 2, 1, 0},
    {C::EditSpin, {1221, 1224}, 41, "VL Ratio", Gate::Always, -1, 2, 2, 0},
    {C::EditSpin, {1225, 1226}, 42, "Frequency", Gate::Always, -1, 3, 0, 0},
    {C::Combo, {1227}, 43, "Phase Rotation", Gate::Always, -1, 3, 1, 0},
    {C::EditSpin, {1216, 1222}, 44, "Interval(m)", Gate::Always, -1, 4, 0, 0},
    {C::Combo, {1231}, 170, "Install Direction", Gate::Feature8000, -1, 5, 0, 0},
    {C::Combo, {1228}, 167, "Function", Gate::Feature2000, -1, 6, 0, 0},
    {C::EditSpin, {1229, 1230}, 168, "Time", Gate::Feature2000, -1, 6, 1, 0},
};

// Page 2: the eight inputs and the eight outputs, one line each under their column headings.
constexpr std::string_view kInputLines[] = {"Input 1", "Input 2", "Input 3", "Input 4",
                                            "Input 5", "Input 6", "Input 7", "Input 8"};
// Heading n stands beside the cells that MakeSystem2 gives line n - 1, so the number and order of
// the headings must follow its loops.
constexpr std::string_view kOutputLines[] = {"Output 1", "Output 2", "Output 3", "Output 4",
                                             "Output 5", "Output 6", "Output 7", "Output 8"};
// Heading c belongs to the cells of column c, so "Debounce Time" stands above the cells with
// column 1.
constexpr std::string_view kInputColumns[] = {"Function", "Debounce Time"};
constexpr std::string_view kOutputColumns[] = {"Function", "Type", "Pulse T"};
// The line names are given twice, once for the page and once for its twin form. The read-only page
// 2 uses this same group table, so a change here shows in both dialogs.
constexpr SettingGroup kSystem2Groups[] = {
    {"OPTO Input Set", "OPTO Input Set", kInputColumns, kInputLines, kInputLines, 0, 0, 1, 1},
    {"Output Relay Set", "Output Relay Set", kOutputColumns, kOutputLines, kOutputLines, 0, 1, 1, 1},
};

constexpr std::array<SettingCell, 40> MakeSystem2()
{
    // Five loops of eight fill exactly 40 cells. A further loop needs a larger array; since the
    // result initialises a constexpr variable, writing past the end would fail to compile.
    std::array<SettingCell, 40> cells{};
    std::size_t k = 0;
    // The label stays empty on purpose: the grid builder then places the cell under the column
    // headings instead of giving it a label of its own.
    const auto cell = [](C kind, std::array<int, 4> ids, int row, int group, int line, int column) {
        return SettingCell{kind, ids, row, {}, Gate::Always, -1, group, line, column};
    };
    // Input functions: n = 1 gives id 1511 on row 300, and n = 8 gives id 1518 on row 307.
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(C::Combo, {1510 + n}, 299 + n, 0, n - 1, 0);
    // The first spin is an exception, because 1526 + 1 = 1527 is already the edit box of input 8.
    // So n = 1 uses edit 1520 with spin 1519, n = 2 uses 1521 with 1528, and n = 8 uses 1527 with
    // 1534. The rows run from 316 to 323.
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(C::EditSpin, {1519 + n, n == 1 ? 1519 : 1526 + n}, 315 + n, 0, n - 1, 1);
    // Output functions take rows 308 to 315, between the two input blocks. The loops follow the
    // screen columns, so the rows do not rise from one loop to the next.
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(C::Combo, {1534 + n}, 307 + n, 1, n - 1, 0);
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(C::Combo, {1542 + n}, 331 + n, 1, n - 1, 1);
    // Here the last spin is the exception, because 1550 + 8 = 1558 is already the edit box of
    // output 1. So n = 7 uses edit 1564 with spin 1557, and n = 8 uses 1565 with 1566. The rows
    // run from 324 to 331, below those of the "Type" loop above.
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(C::EditSpin, {1557 + n, n <= 7 ? 1550 + n : 1566}, 323 + n, 1, n - 1, 2);
    return cells;
}
// Built at compile time with static storage, so the span in the page table can point to it for the
// whole run.
constexpr auto kSystem2 = MakeSystem2();

// Page 3: one "Loop Control" box, the choices in the first column and the times in the second.
constexpr SettingGroup kSystem3Groups[] = {
    {"Loop Control", "Loop Control", {}, {}, {}, 0, 0, 1, 1},
};
// Column 1 puts a label in grid column 2 and its control in column 3, so "OT Both DL(s)" stands on
// the same line as "Type Select". Line numbers restart at 0 for the second column, and a pair of
// line and column must not be used twice, or two controls would overlap.
constexpr SettingCell kSystem3[] = {
    {C::Combo, {1865}, 218, "Type Select", Gate::Always, -1, 0, 0, 0},
    {C::Combo, {1012}, 219, "VRS - S/M", Gate::Always, -1, 0, 1, 0},
    {C::Combo, {1015}, 252, "VRS - Tie", Gate::Always, -1, 0, 2, 0},
    {C::Combo, {1013}, 220, "VS Wire", Gate::Always, -1, 0, 3, 0},
    {C::Combo, {1014}, 221, "VL Wire", Gate::Always, -1, 0, 4, 0},
    {C::Combo, {1016}, 222, "Cng Alt - Mid", Gate::Always, -1, 0, 5, 0},
    {C::Combo, {1017}, 253, "Cng Alt - Tie", Gate::Always, -1, 0, 6, 0},
    {C::Combo, {1018}, 223, "LC After CL", Gate::Always, -1, 0, 7, 0},
    {C::Combo, {1019}, 224, "LC After OP", Gate::Always, -1, 0, 8, 0},
    {C::EditSpin, {1871, 1872}, 225, "OT Both DL(s)", Gate::Always, -1, 0, 0, 1},
    {C::EditSpin, {1873, 1874}, 226, "Auto Rest' T(s)", Gate::Always, -1, 0, 1, 1},
    {C::EditSpin, {1875, 1876}, 227, "DL V Max(%)", Gate::Always, -1, 0, 2, 1},
    {C::EditSpin, {1006, 1877}, 228, "LL V Min(%)", Gate::Always, -1, 0, 3, 1},
    {C::EditSpin, {1869, 1863}, 229, "DL Pickup T(s)", Gate::Always, -1, 0, 4, 1},
    {C::EditSpin, {1870, 1864}, 230, "LL Regain T(s)", Gate::Always, -1, 0, 5, 1},
    {C::EditSpin, {1878, 1866}, 236, "DL Reset T(s)", Gate::Always, -1, 0, 6, 1},
    {C::EditSpin, {1879, 1867}, 235, "NRT After LCA(s)", Gate::Always, -1, 0, 7, 1},
};

// Fixes what the system pages have in common: the grid layout, no note, and a bank selector that
// is switched off from a certain firmware version on. The cells and groups passed in must belong
// together, because a cell's group number is an index into the groups.
constexpr SettingPageData SystemPage(std::string_view caption, int templateId, int primaryId, int alternateId,
                                     int othersId, bool allBanks, Gate pageGate, std::string_view binderTitle,
                                     std::span<const SettingCell> cells, std::span<const SettingGroup> groups)
{
    // Fields not named here, such as the twin's template id and caption, keep their defaults. The
    // read-only system pages therefore have entries of their own in kSystemView.
    return {.caption = caption,
            .templateId = templateId,
            .primaryId = primaryId,
            .alternateId = alternateId,
            .othersId = othersId,
            .allBanks = allBanks,
            .disableBanksAt441 = true,
            .pageGate = pageGate,
            .binderTitle = binderTitle,
            .note = {},
            .cells = cells,
            .layout = PageLayout::Grid,
            .groups = groups};
}

constexpr std::string_view kSystemTitle = "System Setup [BANK %d]";
// The gates on pages 2 and 3 apply to the page as a whole: a closed one greys out the cells and
// the bank selector but leaves them visible. The view's entries use Gate::Always, so they are not
// restricted this way.
constexpr SettingPageData kSystem[] = {
    SystemPage("System Setup", 183, 1260, 1261, 1258, true, Gate::Always, kSystemTitle, kSystem1, kSystem1Groups),
    SystemPage("Opto Input Set / Output Relay Set", 231, 1567, 1568, 1843, true, Gate::KindS, kSystemTitle, kSystem2,
               kSystem2Groups),
    SystemPage("Loop Control", 305, 1856, 1857, 1843, true, Gate::LineL, kSystemTitle, kSystem3, kSystem3Groups),
};

// The view's pages: the same places, read-only texts, and on page 1 the view's own box captions.
constexpr SettingCell kSystemView1[] = {
    {C::Static, {1382}, 33, "PHA CT Ratio", Gate::Always, -1, 0, 0, 0},
    {C::Static, {1383}, 34, "GND CT Ratio", Gate::Always, -1, 0, 1, 0},
    {C::Static, {1384}, 35, "SEF CT Ratio", Gate::Always, -1, 0, 2, 0},
    {C::Static, {1385}, 36, "Connect Type", Gate::Always, -1, 1, 0, 0},
    {C::Static, {1386}, 37, "VT 2nd(V)", Gate::Always, -1, 1, 1, 0},
    {C::Static, {1388}, 38, "VT Ratio", Gate::Always, -1, 1, 2, 0},
    {C::Static, {1389}, 39, "Connect Type", Gate::Always, -1, 2, 0, 0},
    {C::Static, {1390}, 40, "VL 2nd(V)", Gate::Always, -1, 2, 1, 0},
    {C::Static, {1391}, 41, "LV Ratio", Gate::Always, -1, 2, 2, 0},
    {C::Static, {1392}, 42, "Frequency", Gate::Always, -1, 3, 0, 0},
    {C::Static, {1393}, 43, "Phase Rotation", Gate::Always, -1, 3, 1, 0},
    {C::Static, {1395}, 44, "Interval(m)", Gate::Always, -1, 4, 0, 0},
    {C::Static, {1399}, 170, "Install Direction", Gate::Feature8000, -1, 5, 0, 0},
    {C::Static, {1396}, 167, "Function", Gate::Feature2000, -1, 6, 0, 0},
    {C::Static, {1397}, 168, "Time", Gate::Feature2000, -1, 6, 1, 0},
};
// The view needs its own table for the captions "Power System" and "Panel Sleep". The order, the
// places and the id 1903 repeat kSystem1Groups, so a group number means the same box in both cell
// tables.
constexpr SettingGroup kSystemView1Groups[] = {
    {"Current Sensing", "Current Sensing", {}, {}, {}, 0, 0, 1, 1},
    {"Line VT Sensing", "Line VT Sensing", {}, {}, {}, 1, 0, 1, 1},
    {"Line VL Sensing", "Line VL Sensing", {}, {}, {}, 2, 0, 1, 1},
    {"Power System", "Power System", {}, {}, {}, 0, 1, 1, 1},
    {"Panel Sleep", "Panel Sleep", {}, {}, {}, 1, 1, 1, 1},
    {{}, {}, {}, {}, {}, 2, 1, 1, 1},
    {"Auto Setting Change Group", "Auto Setting Change Group", {}, {}, {}, 3, 1, 1, 1, 1903},
};
// Uses the same row formulas, groups, lines and columns as MakeSystem2, so each text stands where
// its editable counterpart does. The two functions have to be changed together.
constexpr std::array<SettingCell, 40> MakeSystemView2()
{
    std::array<SettingCell, 40> cells{};
    std::size_t k = 0;
    const auto cell = [](int id, int row, int group, int line, int column) {
        // A display needs one id, so there is no spin id and no exception at either end of a loop.
        return SettingCell{C::Static, {id}, row, {}, Gate::Always, -1, group, line, column};
    };
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(1568 + n, 299 + n, 0, n - 1, 0);
    // The ids do not follow the loop order: 1585 to 1592 are used here and 1577 to 1584 by the
    // next loop. All five loops together cover 1569 to 1608 without a gap, just below the selector
    // ids 1609 and 1610 of this page.
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(1584 + n, 315 + n, 0, n - 1, 1);
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(1576 + n, 307 + n, 1, n - 1, 0);
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(1600 + n, 331 + n, 1, n - 1, 1);
    for (int n = 1; n <= 8; ++n)
        cells[k++] = cell(1592 + n, 323 + n, 1, n - 1, 2);
    return cells;
}
constexpr auto kSystemView2 = MakeSystemView2();
// Ids 1569 to 1585 also occur in kSystemView2. The two tables belong to different pages, and a
// control is looked up only within its page.
constexpr SettingCell kSystemView3[] = {
    {C::Static, {1569}, 218, "Type Select", Gate::Always, -1, 0, 0, 0},
    {C::Static, {1570}, 219, "VRS - S/M", Gate::Always, -1, 0, 1, 0},
    {C::Static, {1571}, 252, "VRS - Tie", Gate::Always, -1, 0, 2, 0},
    {C::Static, {1572}, 220, "VS Wire", Gate::Always, -1, 0, 3, 0},
    {C::Static, {1573}, 221, "VL Wire", Gate::Always, -1, 0, 4, 0},
    {C::Static, {1574}, 222, "Cng Alt - Mid", Gate::Always, -1, 0, 5, 0},
    {C::Static, {1575}, 253, "Cng Alt - Tie", Gate::Always, -1, 0, 6, 0},
    {C::Static, {1576}, 223, "LC After CL", Gate::Always, -1, 0, 7, 0},
    {C::Static, {1577}, 224, "LC After OP", Gate::Always, -1, 0, 8, 0},
    {C::Static, {1578}, 225, "OT Both DL(s)", Gate::Always, -1, 0, 0, 1},
    {C::Static, {1579}, 226, "Auto Rest' T(s)", Gate::Always, -1, 0, 1, 1},
    {C::Static, {1580}, 227, "DL V Max(%)", Gate::Always, -1, 0, 2, 1},
    {C::Static, {1581}, 228, "LL V Min(%)", Gate::Always, -1, 0, 3, 1},
    {C::Static, {1582}, 229, "DL Pickup T(s)", Gate::Always, -1, 0, 4, 1},
    {C::Static, {1583}, 230, "LL Regain T(s)", Gate::Always, -1, 0, 5, 1},
    {C::Static, {1584}, 236, "DL Rest T(s)", Gate::Always, -1, 0, 6, 1},
    {C::Static, {1585}, 235, "NRT After LCA(s)", Gate::Always, -1, 0, 7, 1},
};
constexpr std::string_view kSystemViewTitle = "System Setup View [BANK %d]";
// Every cell in these tables is Static, and the first one is enough for IsReadOnly to report the
// page as read-only. Pages 2 and 3 share their group tables with the edit dialog.
constexpr SettingPageData kSystemView[] = {
    SystemPage("System Setup View", 207, 1387, 1394, 1847, false, Gate::Always, kSystemViewTitle, kSystemView1,
               kSystemView1Groups),
    SystemPage("Opto Input Set / Output Relay Set", 233, 1609, 1610, 1847, false, Gate::Always, kSystemViewTitle,
               kSystemView2, kSystem2Groups),
    SystemPage("Loop Control", 307, 1871, 1872, 1847, false, Gate::Always, kSystemViewTitle, kSystemView3,
               kSystem3Groups),
};

// ---- communication pages -------------------------------------------------------------------
constexpr SettingCell kDnp3[] = {
    {C::Combo, {1168}, 0, "Line Speed"},
    {C::Combo, {1167}, 1, "Line Type"},
    {C::Combo, {1169}, 2, "D/L Confirm"},
    {C::Combo, {1170}, 3, "D/L Retries"},
    {C::EditSpin, {1172, 1174}, 4, "D/L Timeout(s)"},
    {C::Combo, {1171}, 5, "A/L Retries"},
    {C::EditSpin, {1175, 1176}, 6, "A/L Timeout(s)"},
    {C::Combo, {1177}, 7, "Unsol MSG"},
    {C::EditSpin, {1178, 1179}, 8, "Unsol time(s)"},
    {C::EditSpin, {1182, 1183}, 10, "SBO Time(s)"},
    {C::EditSpin, {1180, 1181}, 9, "Master Addr."},
    {C::EditSpin, {1184, 1185}, 11, "DNP Addr."},
    {C::EditSpin, {1186, 1187}, 12, "TX Delay(s)"},
    {C::EditSpin, {1188, 1189}, 13, "Multi Inter(s)"},
    {C::EditSpin, {1190, 1191}, 14, "CTS Chk Out"},
    {C::EditSpin, {1192, 1193}, 15, "RTS Off Delay(s)"},
    {C::EditSpin, {1194, 1195}, 16, "DCD Timeout(s)"},
    {C::Combo, {1173}, 17, "Class 1"},
    {C::Combo, {1196}, 18, "Class 2"},
    {C::Combo, {1197}, 19, "Class 3"},
    {C::EditSpin, {1201, 1202}, 20, "VOC Lev1(%)"},
    {C::EditSpin, {1203, 1204}, 21, "VOC Min1(xCT)"},
    {C::EditSpin, {1723, 1205}, 22, "VOC Lev2(%)"},
    {C::EditSpin, {1206, 1207}, 23, "VOC Min2(xVT)"},
    {C::EditSpin, {1724, 1208}, 30, "VOC Lev3(%)"},
    {C::EditSpin, {1209, 1210}, 31, "VOC Min3"},
    {C::EditSpin, {1211, 1212}, 32, "Time Req(m)"},
    {C::Combo, {1213}, 248, "Use Port", Gate::UsePort},
};
// The order is that of the screen, not of the rows: "Line Speed" on row 151 is followed by rows
// 217, 215 and 216. Eight cells stay in one column.
constexpr SettingCell kModbus[] = {
    {C::Combo, {1724}, 151, "Line Speed"},  {C::Combo, {1725}, 217, "Parity Check"},
    {C::Combo, {1726}, 215, "Data Bit"},    {C::Combo, {1727}, 216, "Stop Bit"},
    {C::Combo, {1728}, 149, "MODBUS Type"}, {C::EditSpin, {1729, 1730}, 150, "Slave Address"},
    {C::Combo, {1731}, 152, "Line Type"},   {C::EditSpin, {1732, 1733}, 153, "TX Delay(s)"},
};
// An address field is registered with its first row only: 175 for the IP address and 179 for the
// gateway. The view lists the four rows of each address separately, 175 to 178 and 179 to 182,
// which is why the next free row here is 183.
constexpr SettingCell kIec104[] = {
    {C::IpAddress, {1890}, 175, "IP Adress: "},
    {C::Combo, {1897}, 183, "Subnet Mask: "},
    {C::IpAddress, {1889}, 179, "Gateway: "},
    {C::EditSpin, {1895, 1896}, 184, "TCP Port: "},
    {C::EditSpin, {1893, 1894}, 185, "ASDU Common Addr.: "},
    {C::EditSpin, {1891, 1892}, 186, "Cyclic period: "},
};
// The 28 cells are split into two columns of 14, so "CTS Chk Out" at index 14 starts the second
// one. The order differs from kDnp3 in one place: row 9 comes before row 10 here and after it
// there. "Use Port" is registered only when its gate shows it.
constexpr SettingCell kDnp3View[] = {
    {C::Static, {1356}, 0, "Line Speed"},      {C::Static, {1357}, 1, "Line Type"},
    {C::Static, {1358}, 2, "D/L Confirm"},     {C::Static, {1359}, 3, "D/L Retries"},
    {C::Static, {1360}, 4, "D/L Timeout(s)"},  {C::Static, {1361}, 5, "A/L Retries"},
    {C::Static, {1362}, 6, "A/L Timeout(s)"},  {C::Static, {1363}, 7, "Unsol MSG"},
    {C::Static, {1364}, 8, "Unsol time(s)"},   {C::Static, {1366}, 9, "Master Addr."},
    {C::Static, {1365}, 10, "SBO Time(s)"},    {C::Static, {1367}, 11, "DNP Addr."},
    {C::Static, {1368}, 12, "TX Delay(s)"},    {C::Static, {1369}, 13, "Multi Inter(s)"},
    {C::Static, {1370}, 14, "CTS Chk Out"},    {C::Static, {1371}, 15, "RTS Off Delay(s)"},
    {C::Static, {1372}, 16, "DCD Timeout(s)"}, {C::Static, {1373}, 17, "Class 1"},
    {C::Static, {1374}, 18, "Class 2"},        {C::Static, {1375}, 19, "Class 3"},
    {C::Static, {1379}, 20, "VOC Level1(%)"},  {C::Static, {1382}, 21, "VOC Min1(xCT)"},
    {C::Static, {1385}, 22, "VOC Level2(%)"},  {C::Static, {1386}, 23, "VOC Min2(xVT)"},
    {C::Static, {1387}, 30, "VOC Level3(%)"},  {C::Static, {1388}, 31, "VOC Min3"},
    {C::Static, {1389}, 32, "Time Req(m)"},    {C::Static, {1377}, 248, "Use Port", Gate::UsePort},
};
// Same rows in the same order as kModbus, but with ids of the view: 1731 is "Line Speed" here and
// the "Line Type" combo on the edit page.
constexpr SettingCell kModbusView[] = {
    {C::Static, {1731}, 151, "Line Speed"},  {C::Static, {1732}, 217, "Parity Check"},
    {C::Static, {1733}, 215, "Data Bit"},    {C::Static, {1734}, 216, "Stop Bit"},
    {C::Static, {1735}, 149, "MODBUS Type"}, {C::Static, {1736}, 150, "Slave Address"},
    {C::Static, {1737}, 152, "Line Type"},   {C::Static, {1738}, 153, "TX Delay(s)"},
};
// The view shows the IEC 60870-5-104 words by the rows the edit page and the report read them
// with, whatever the opened file's descriptor table holds: each address as four texts on one line.
constexpr SettingCell IecText(int id, int row, std::string_view label, int line, int column)
{
    // The last field is the fixed row, which the page binds to the display after the normal
    // registration. The cell is in group 0, the only group of this view, and the 0 before the
    // fixed row leaves the field in between unset.
    return {C::Static, {id}, row, label, Gate::Always, -1, 0, line, column, 0, Iec104SettingRow(row)};
}
// A single group without a title, so the page places the texts without a box around them; without
// column headings the first line is grid row 0.
constexpr SettingGroup kIec104ViewGroups[] = {{{}, {}, {}, {}, {}, 0, 0, 1, 1}};
constexpr SettingCell kIec104View[] = {
    IecText(1906, 175, "IP Address", 0, 0),
    IecText(1907, 176, ".", 0, 1),
    IecText(1908, 177, ".", 0, 2),
    IecText(1909, 178, ".", 0, 3),
    IecText(1910, 179, "Gateway", 1, 0),
    IecText(1911, 180, ".", 1, 1),
    IecText(1912, 181, ".", 1, 2),
    IecText(1913, 182, ".", 1, 3),
    IecText(1902, 183, "Subnet Mask", 2, 0),
    IecText(1903, 184, "TCP Port", 3, 0),
    IecText(1904, 185, "ASDU Common Addr.", 4, 0),
    IecText(1905, 186, "Cyclic period", 5, 0),
};

// clang-format off
constexpr SettingPageData kComm[] = {
    {"DNP3.0 Setup", 180, 0, 0, 0, true, false, Gate::Always, "DNP3.0 Communication", {}, kDnp3, PageLayout::Labelled, {}, true},
    {"MODBUS Setup", 275, 0, 0, 0, true, false, Gate::Always, "MODBUS Communication", {}, kModbus},
    {"IEC60870-5-104 Setup", 279, 0, 0, 0, true, false, Gate::Always, "IE60870-5-104 Communication", {}, kIec104},
};
// The entries must stay in the order of the Protocol values, as in kComm. Selector ids of 0 mean
// that no bank selector is built. The DNP3 entry spells out the layout and empty groups only
// because the fields are positional and it sets the flag behind them.
constexpr SettingPageData kCommView[] = {
    {"DNP3.0 Setting View", 336, 0, 0, 0, false, false, Gate::Always, "DNP3.0 Communication", {}, kDnp3View, PageLayout::Labelled, {},
     true},
    {"MODBUS Setting View", 278, 0, 0, 0, false, false, Gate::Always, "MODBUS Communication", {}, kModbusView},
    {"IEC60870-5-104 Setting View", 281, 0, 0, 0, false, false, Gate::Always, "IE60870-5-104 Communication", {},
     kIec104View, PageLayout::Grid, kIec104ViewGroups},
};
// clang-format on

} // namespace

// The span refers to a table with static storage, so callers may keep it, or references into it,
// without copying.
std::span<const SettingPageData> MonitoringPages() { return kMonitoring; }
std::span<const ViewText> MonitoringViewTexts() { return kMonitoringView; }
std::span<const SettingPageData> SystemPages() { return kSystem; }
std::span<const SettingPageData> SystemViewPages() { return kSystemView; }
// The protocol value is used directly as the index without a range check, so it must be one of the
// three protocols.
const SettingPageData& CommunicationPage(Protocol protocol) { return kComm[static_cast<int>(protocol)]; }
const SettingPageData& CommunicationViewPage(Protocol protocol) { return kCommView[static_cast<int>(protocol)]; }
// Taken from the edit table, but valid for both sides, since the view entries carry the same
// binder titles.
std::string_view CommunicationTitle(Protocol protocol) { return kComm[static_cast<int>(protocol)].binderTitle; }

// Collects the protocols whose feature bit is set, packed from slot 0 in the fixed order DNP3,
// MODBUS, IEC 104. With only the MODBUS and IEC 104 bits set, those two take slots 0 and 1 and the
// count is 2; with none set the count stays 0.
ProtocolPages PagesOfFlags(std::uint8_t flags)
{
    ProtocolPages pages;
    for (Protocol p : {Protocol::Dnp3, Protocol::Modbus, Protocol::Iec104})
        if (flags & ProtocolFlag(static_cast<int>(p)))
            pages.protocols[static_cast<std::size_t>(pages.count++)] = p;
    return pages;
}

// The index is the numeric Protocol value, so these cases must agree with the order of kComm and
// kCommView.
std::uint8_t ProtocolFlag(int protocolIndex)
{
    switch (protocolIndex) {
    case 0: return kFeatureDnp3;
    case 1: return kFeatureModbus;
    case 2: return kFeatureIec104;
    // An unknown index gives no bit, so a test against any set of flags fails and the protocol
    // counts as absent.
    default: return 0;
    }
}

} // namespace ostrel

/*
 * Describes the six protection setting pages as constant data built at compile time. Small helpers
 * build the cells, each tying control ids to a descriptor row and to a place in a group's grid;
 * every page has one array of groups and one of cells. Page joins these with captions, template
 * ids and bank button ids, and ProtectionPage hands out the finished entry by page number. The
 * entries refer to the arrays through spans, so the arrays must stay static, and cells find their
 * group and headings by position.
 */
#include "ostrel/settings/core/ProtectionBindings.h"

namespace ostrel {

namespace {

using K = SettingControl;
using SV = std::string_view;

// Turns the flag of the cell helpers into a gate, so that a table line needs only a trailing true
// to carry Gate::KindS.
constexpr Gate KindGate(bool kindTested) { return kindTested ? Gate::KindS : Gate::Always; }

constexpr SettingCell C(int group, int line, int column, int id, int row, int viewId, bool kindTested = false)
{
    // Unused id slots are 0, and -1 means there is no pair row. The values are given by position
    // and must follow the member order of SettingCell.
    return {K::Combo, {id, 0, 0, 0}, row, {}, KindGate(kindTested), -1, group, line, column, viewId};
}

// Builds an edit with its spin, both on one row. The label is for groups without line headings,
// such as the intervals of page 1; elsewhere it stays empty.
constexpr SettingCell E(int group, int line, int column, int edit, int spin, int row, int viewId, SV label = {})
{
    return {K::EditSpin, {edit, spin, 0, 0}, row, label, Gate::Always, -1, group, line, column, viewId};
}

// Four boxes share one row because the word holds a four-digit number, one decimal place to a box;
// CSettingBinder::WriteDigit changes a single place and keeps the others.
constexpr SettingCell R(int group, int line, int column, std::array<int, 4> ids, int row, int viewId,
                        bool kindTested = false)
{
    return {K::Digits, ids, row, {}, KindGate(kindTested), -1, group, line, column, viewId};
}

// user curve k, factor f: the fraction row with its whole-part pair row before it
constexpr SettingCell U(int k, int f)
{
    // Numbers the 16 factors in order, each taking two control ids, two rows and one view id.
    // Curve 1, factor 2 gives n = 6: edit 1625, spin 1626, row 353, pair row 352, view id 1655.
    // Over all factors the rows run from 340 to 371 and the control ids from 1613 to 1644, just
    // below the bank buttons of page 6 at 1645.
    const int n = 4 * k + f;
    return {K::EditSpin, {1613 + 2 * n, 1614 + 2 * n, 0, 0}, 341 + 2 * n, {}, Gate::Always, 340 + 2 * n, 0, k, f,
            1649 + n};
}

// Page 1: Operation Setup
constexpr SV kP1OpColumns[] = {"Lockout", "Fast Curve", "Pickup (xCT)"};
// A cell's line and column are indexes into these heading lists, so a heading inserted in the
// middle moves the meaning of the cells after it.
constexpr SV kP1OpLines[] = {"Phase", "Ground", "Negative Seq.", "SEF"};
// A cell's first number is the index of its group here, so the order must not change without the
// cells. The intervals have no headings of their own; their cells bring labels instead.
constexpr SettingGroup kP1Groups[] = {
    {"Operations", "Operation", kP1OpColumns, kP1OpLines, kP1OpLines, 0, 0, 1, 1},
    {"Intervals(sec)", "Intervals(sec)", {}, {}, {}, 1, 0, 1, 1},
};
constexpr SettingCell kP1Cells[] = {
    C(0, 0, 0, 1296, 49, 1395),
    C(0, 1, 0, 1297, 50, 1396),
    C(0, 2, 0, 1013, 157, 1410),
    C(0, 3, 0, 1014, 51, 1397),
    C(0, 0, 1, 1298, 52, 1398),
    C(0, 1, 1, 1299, 53, 1399),
    C(0, 2, 1, 1015, 158, 1411),
    E(0, 0, 2, 1312, 1313, 61, 1407),
    E(0, 1, 2, 1314, 1315, 62, 1408),
    E(0, 2, 2, 1316, 1317, 159, 1412),
    E(0, 3, 2, 1318, 1319, 63, 1409),
    E(1, 0, 0, 1300, 1301, 54, 1400, "Reclose1"),
    E(1, 1, 0, 1302, 1303, 55, 1401, "Reclose2"),
    E(1, 2, 0, 1304, 1305, 56, 1402, "Reclose3"),
    E(1, 3, 0, 1306, 1307, 57, 1403, "Reclose4"),
    E(1, 0, 1, 1005, 1308, 58, 1404, "Reset T(AR)"),
    E(1, 1, 1, 1006, 1309, 59, 1405, "Reset T(LO)"),
    E(1, 2, 1, 1310, 1311, 60, 1406, "C/P Wait"),
};

// Page 2: Phase/GND/SEF/Negative
constexpr SV kP2PgColumns[] = {"Phase\nFast", "Phase\nDelay", "Ground\nFast", "Ground\nDelay"};
constexpr SV kP2NegColumns[] = {"Fast", "Delay"};
// The setup page and its view have separate heading lists but share the cells' line numbers. Both
// lists therefore need the same count and order; here they differ only in the line break of the
// last heading.
constexpr SV kP2Lines[] = {"Function",      "Relays(0 ~ 8)", "Curve",           "Time Dial",
                           "Time Adder(s)", "M.R.T(s)",      "Reset   \nMethod"};
constexpr SV kP2ViewLines[] = {"Function",      "Relays(0 ~ 8)", "Curve",       "Time Dial",
                               "Time Adder(s)", "M.R.T(s)",      "Reset Method"};
// SEF has no curve, so it gets a short list of its own instead of the seven phase and ground
// lines.
constexpr SV kP2SefLines[] = {"Function", "Relays(0 ~ 8)", "Time Delay(s)"};
// The negative group reuses the phase and ground headings, so a change to those lines affects both
// groups.
constexpr SettingGroup kP2Groups[] = {
    {"Phase / Ground", "Phase / Ground", kP2PgColumns, kP2Lines, kP2ViewLines, 0, 0, 1, 2},
    {"Negative", "Negative", kP2NegColumns, kP2Lines, kP2ViewLines, 1, 0, 1, 1},
    {"SEF", "SEF", {}, kP2SefLines, kP2SefLines, 1, 1, 1, 1},
};
// Each phase, ground and negative column takes seven consecutive rows in line order: 64 to 70 for
// the first, 71 to 77 for the next, and so on; the negative ones start at 276. The function combos
// and the relay digits are the cells that carry the kind gate. View ids 1434 and 1435 are left out
// because the view's bank buttons use them.
constexpr SettingCell kP2Cells[] = {
    C(0, 0, 0, 1270, 64, 1396, true),
    R(0, 1, 0, {1049, 1057, 1058, 1062}, 65, 1397, true),
    C(0, 2, 0, 1285, 66, 1398),
    E(0, 3, 0, 1048, 1297, 67, 1399),
    E(0, 4, 0, 1059, 1299, 68, 1400),
    E(0, 5, 0, 1061, 1301, 69, 1401),
    C(0, 6, 0, 1273, 70, 1402),
    C(0, 0, 1, 1277, 71, 1403, true),
    R(0, 1, 1, {1056, 1063, 1064, 1065}, 72, 1404, true),
    C(0, 2, 1, 1292, 73, 1405),
    E(0, 3, 1, 1055, 1298, 74, 1406),
    E(0, 4, 1, 1060, 1300, 75, 1407),
    E(0, 5, 1, 1314, 1305, 76, 1408),
    C(0, 6, 1, 1286, 77, 1409),
    C(0, 0, 2, 1253, 78, 1410, true),
    R(0, 1, 2, {1041, 1066, 1067, 1068}, 79, 1411, true),
    C(0, 2, 2, 1265, 80, 1412),
    E(0, 3, 2, 1037, 1316, 81, 1413),
    E(0, 4, 2, 1044, 1280, 82, 1414),
    E(0, 5, 2, 1051, 1287, 83, 1415),
    C(0, 6, 2, 1258, 84, 1416),
    C(0, 0, 3, 1254, 85, 1417, true),
    R(0, 1, 3, {1042, 1070, 1071, 1072}, 86, 1418, true),
    C(0, 2, 3, 1266, 87, 1419),
    E(0, 3, 3, 1038, 1274, 88, 1420),
    E(0, 4, 3, 1045, 1281, 89, 1421),
    E(0, 5, 3, 1052, 1288, 90, 1422),
    C(0, 6, 3, 1259, 91, 1423),
    C(1, 0, 0, 1255, 276, 1427, true),
    R(1, 1, 0, {1043, 1073, 1074, 1075}, 277, 1428, true),
    C(1, 2, 0, 1267, 278, 1429),
    E(1, 3, 0, 1039, 1275, 279, 1430),
    E(1, 4, 0, 1046, 1282, 280, 1431),
    E(1, 5, 0, 1053, 1289, 281, 1432),
    C(1, 6, 0, 1260, 282, 1433),
    C(1, 0, 1, 1256, 283, 1441, true),
    R(1, 1, 1, {1050, 1077, 1078, 1079}, 284, 1442, true),
    C(1, 2, 1, 1268, 285, 1443),
    E(1, 3, 1, 1040, 1276, 286, 1444),
    E(1, 4, 1, 1047, 1283, 287, 1445),
    E(1, 5, 1, 1054, 1290, 288, 1446),
    C(1, 6, 1, 1261, 289, 1447),
    C(2, 0, 0, 1257, 92, 1424, true),
    R(2, 1, 0, {1069, 1080, 1081, 1082}, 93, 1425, true),
    E(2, 2, 0, 1076, 1312, 94, 1426),
};

// Page 3: High Current
constexpr SV kP3Columns[] = {"Phase", "Ground", "Negative"};
constexpr SV kP3Lines[] = {"Function", "Relays(0 ~ 8)", "Pickup(xCT)", "Time Delay(s)", "Active Trip"};
// Trip and Lockout share both heading lists, so their cells differ in group number, ids and rows
// but have the same shape.
constexpr SettingGroup kP3Groups[] = {
    {"Trip", "Trip", kP3Columns, kP3Lines, kP3Lines, 0, 0, 1, 1},
    {"Lockout", "Lockout", kP3Columns, kP3Lines, kP3Lines, 1, 0, 1, 1},
};
// Five consecutive rows to a column, with the negative columns apart at 290 to 299. Unlike on page
// 2, only the relay digits carry the kind gate here and the function combos do not. Control ids
// need to be unique only within a page: 1270 also appears on page 2.
constexpr SettingCell kP3Cells[] = {
    C(0, 0, 0, 1270, 95, 1436),
    R(0, 1, 0, {1043, 1045, 1046, 1047}, 96, 1437, true),
    E(0, 2, 0, 1041, 1306, 97, 1438),
    E(0, 3, 0, 1062, 1313, 98, 1439),
    E(0, 4, 0, 1071, 1319, 99, 1440),
    C(0, 0, 1, 1277, 100, 1441),
    R(0, 1, 1, {1050, 1052, 1053, 1054}, 101, 1442, true),
    E(0, 2, 1, 1048, 1307, 102, 1443),
    E(0, 3, 1, 1063, 1314, 103, 1444),
    E(0, 4, 1, 1072, 1320, 104, 1445),
    C(0, 0, 2, 1284, 290, 1446),
    R(0, 1, 2, {1057, 1059, 1060, 1061}, 291, 1447, true),
    E(0, 2, 2, 1055, 1308, 292, 1448),
    E(0, 3, 2, 1064, 1315, 293, 1449),
    E(0, 4, 2, 1073, 1321, 294, 1450),
    C(1, 0, 0, 1271, 105, 1456),
    R(1, 1, 0, {1044, 1068, 1069, 1070}, 106, 1457, true),
    E(1, 2, 0, 1042, 1309, 107, 1458),
    E(1, 3, 0, 1065, 1316, 108, 1459),
    E(1, 4, 0, 1074, 1322, 109, 1460),
    C(1, 0, 1, 1278, 110, 1461),
    R(1, 1, 1, {1051, 1077, 1078, 1079}, 111, 1462, true),
    E(1, 2, 1, 1049, 1310, 112, 1463),
    E(1, 3, 1, 1066, 1317, 113, 1464),
    E(1, 4, 1, 1075, 1323, 114, 1465),
    C(1, 0, 2, 1285, 295, 1451),
    R(1, 1, 2, {1058, 1080, 1081, 1082}, 296, 1452, true),
    E(1, 2, 2, 1056, 1311, 297, 1453),
    E(1, 3, 2, 1067, 1318, 298, 1454),
    E(1, 4, 2, 1076, 1324, 299, 1455),
};

// Page 4: Cold Load PickUp / Direction Element
constexpr SV kP4ColdLines[] = {"Function",    "Relays(0 ~ 8)",  "PHA(xCT)",     "GND(xCT)",    "SEF(xCT)",
                               "NEQ(xCT)",    "Outage Time(s)", "RMT Time(s)",  "RMT F - PHA", "RMT F - GND",
                               "RMT F - SEF", "RMT F - NEQ",    "Reset Time(s)"};
constexpr SV kP4DirColumns[] = {"Type", "M.T.A", "M.P.V", "Block OC"};
constexpr SV kP4DirLines[] = {"Phase", "Ground", "Negative", "SEF"};
// The cold load group is a single column of 13 lines and has no column headings, so its cells all
// use column 0.
constexpr SettingGroup kP4Groups[] = {
    {"Cold Load Pickup", "Cold Load Pickup", {}, kP4ColdLines, kP4ColdLines, 0, 0, 2, 1},
    {"Direction Element", "Direction Element", kP4DirColumns, kP4DirLines, kP4DirLines, 0, 1, 1, 1},
};
// Rows do not follow the line order here: the PHA and GND pickups are on 117 and 118, SEF and NEQ
// on 160 and 161. Look up the row of each cell instead of counting on from its neighbour. No cell
// on this page carries the kind gate, the relay digits included.
constexpr SettingCell kP4Cells[] = {
    C(0, 0, 0, 1325, 115, 1439),        R(0, 1, 0, {1097, 1101, 1102, 1103}, 116, 1440),
    E(0, 2, 0, 1096, 1342, 117, 1441),  E(0, 3, 0, 1078, 1327, 118, 1442),
    E(0, 4, 0, 1079, 1328, 160, 1448),  E(0, 5, 0, 1080, 1329, 161, 1449),
    E(0, 6, 0, 1081, 1330, 119, 1443),  E(0, 7, 0, 1082, 1331, 120, 1444),
    C(0, 8, 0, 1036, 121, 1445),        C(0, 9, 0, 1034, 122, 1446),
    C(0, 10, 0, 1084, 123, 1447),       C(0, 11, 0, 1085, 162, 1450),
    E(0, 12, 0, 1098, 1344, 166, 1451), C(1, 0, 0, 1333, 124, 1452),
    E(1, 0, 1, 1088, 1334, 125, 1453),  E(1, 0, 2, 1092, 1338, 126, 1454),
    C(1, 0, 3, 1345, 272, 1653),        C(1, 1, 0, 1035, 127, 1455),
    E(1, 1, 1, 1089, 1335, 128, 1456),  E(1, 1, 2, 1093, 1339, 129, 1457),
    C(1, 1, 3, 1037, 273, 1654),        C(1, 2, 0, 1086, 163, 1461),
    E(1, 2, 1, 1090, 1336, 164, 1462),  E(1, 2, 2, 1094, 1340, 165, 1463),
    C(1, 2, 3, 1099, 48, 1469), // the Negative Block OC lives in word 48, not 275
    C(1, 3, 0, 1087, 130, 1458),        E(1, 3, 1, 1091, 1337, 131, 1459),
    E(1, 3, 2, 1095, 1341, 132, 1460),  C(1, 3, 3, 1100, 274, 1655),
};

// Page 5: Voltage / Frequency / Other View
constexpr SV kP5VoltColumns[] = {"Under\nVoltage1", "Under\nVoltage2", "Over\nVoltage1", "Over\nVoltage2"};
constexpr SV kP5VoltLines[] = {"Function",    "Relays(0 ~ 8)", "Pickup type",
                               "Pickup(xVT)", "Time Delay(s)", "Min. Volt(xVT)"};
constexpr SV kP5FreqLines[] = {"Function",      "Relays(0 ~ 8)",  "Pickup(Hz)",
                               "Time Delay(s)", "Min. Volt(xVT)", "Min. Current(xCT)"};
// Differs from the setup list only in the spelling of one heading; the line order has to stay the
// same for both.
constexpr SV kP5FreqViewLines[] = {"Function",      "Relays(0 ~ 8)",  "Pickup(Hz)",
                                   "Time delay(s)", "Min. Volt(xVT)", "Min. Current(xCT)"};
constexpr SV kP5OtherLines[] = {"Seq' Coordi'", "L .O Priority", "F/I Reset", "D/T M-Close(s)"};
constexpr SV kP5OtherViewLines[] = {"Seq' Coordi'", "L . O Priority", "F/I Reset", "D/T M-Close(s)"};
// The voltage group uses one heading list for setup and view, while the other two groups have a
// separate list for the view.
constexpr SettingGroup kP5Groups[] = {
    {"Voltage", "Voltage", kP5VoltColumns, kP5VoltLines, kP5VoltLines, 0, 0, 1, 2},
    {"Under Frequency", "Under Frequency", {}, kP5FreqLines, kP5FreqViewLines, 1, 0, 1, 1},
    {"Other Element", "Other Element", {}, kP5OtherLines, kP5OtherViewLines, 1, 1, 1, 1},
};
constexpr SettingCell kP5Cells[] = {
    C(0, 0, 0, 1355, 133, 1466),
    R(0, 1, 0, {1037, 1041, 1042, 1043}, 134, 1467),
    C(0, 2, 0, 1012, 171, 1471),
    E(0, 3, 0, 1020, 1250, 135, 1468),
    E(0, 4, 0, 1029, 1254, 136, 1469),
    E(0, 5, 0, 1033, 1258, 137, 1470),
    C(0, 0, 1, 1013, 258, 1488),
    R(0, 1, 1, {1038, 1044, 1045, 1046}, 259, 1489),
    C(0, 2, 1, 1014, 172, 1493),
    E(0, 3, 1, 1021, 1251, 260, 1490),
    E(0, 4, 1, 1030, 1255, 261, 1491),
    E(0, 5, 1, 1034, 1259, 262, 1492),
    C(0, 0, 2, 1015, 138, 1483),
    R(0, 1, 2, {1039, 1047, 1048, 1049}, 139, 1484),
    C(0, 2, 2, 1016, 173, 1487),
    E(0, 3, 2, 1022, 1252, 140, 1485),
    E(0, 4, 2, 1031, 1256, 141, 1486),
    C(0, 0, 3, 1017, 263, 1494),
    R(0, 1, 3, {1040, 1050, 1051, 1052}, 264, 1495),
    C(0, 2, 3, 1019, 174, 1498),
    E(0, 3, 3, 1028, 1253, 265, 1496),
    E(0, 4, 3, 1032, 1257, 266, 1497),
    C(1, 0, 0, 1023, 142, 1499),
    R(1, 1, 0, {1011, 1024, 1053, 1054}, 143, 1500),
    E(1, 2, 0, 1008, 1245, 144, 1501),
    E(1, 3, 0, 1009, 1246, 145, 1502),
    E(1, 4, 0, 1018, 1248, 146, 1504),
    E(1, 5, 0, 1025, 1249, 147, 1505),
    C(2, 0, 0, 1026, 155, 1506),
    C(2, 1, 0, 1027, 156, 1507),
    C(2, 2, 0, 1035, 46, 1508),
    E(2, 3, 0, 1036, 1260, 47, 1509),
};

// Page 6: User Curve
constexpr SV kP6Columns[] = {"Factor a", "Factor b", "Factor r", "Factor rt"};
constexpr SV kP6Lines[] = {"User Curve 1", "User Curve 2", "User Curve 3", "User Curve 4"};
constexpr SettingGroup kP6Groups[] = {
    {"User Curve Set", "User Curve Set", kP6Columns, kP6Lines, kP6Lines, 0, 0, 1, 1},
};
// Lines are curves and columns are factors. Each cell has a pair row, so CSettingBinder::WriteEdit
// splits a typed value: the whole part goes to the pair row's word and the fraction to the row's
// own.
constexpr SettingCell kP6Cells[] = {
    U(0, 0), U(0, 1), U(0, 2), U(0, 3), U(1, 0), U(1, 1), U(1, 2), U(1, 3),
    U(2, 0), U(2, 1), U(2, 2), U(2, 3), U(3, 0), U(3, 1), U(3, 2), U(3, 3),
};

// The %d in both titles is the place of the bank number; a changed text must keep exactly one.
constexpr SV kTitle = "Protection Setup [BANK %d]";
constexpr SV kViewTitle = "Protection Setup View [BANK %d]";

// Fills in what the six pages have in common, so the table below lists only their differences. The
// template and button ids are neighbouring ints, setup before view in each pair, and the compiler
// cannot notice a swap.
constexpr SettingPageData Page(int page, SV caption, SV viewCaption, int templateId, int viewTemplateId, int primaryId,
                               int alternateId, int viewPrimaryId, int viewAlternateId, bool relayNote,
                               std::span<const SettingGroup> groups, std::span<const SettingCell> cells)
{
    // Designated initializers must follow the declaration order of SettingPageData, so a member
    // moved there has to be moved here as well. The spans only point at the arrays above and copy
    // nothing.
    return {.caption = caption,
            .templateId = templateId,
            .primaryId = primaryId,
            .alternateId = alternateId,
            .othersId = kOthersRadioId,
            .allBanks = false,
            .disableBanksAt441 = false,
            .pageGate = Gate::Always,
            .binderTitle = kTitle,
            .note = relayNote ? kRelayNote : SV{},
            .cells = cells,
            .layout = PageLayout::Grid,
            .groups = groups,
            .dialling = false,
            .page = page,
            .viewCaption = viewCaption,
            .viewTemplateId = viewTemplateId,
            .viewPrimaryId = viewPrimaryId,
            .viewAlternateId = viewAlternateId,
            .viewBinderTitle = kViewTitle};
}

// The entry for page n must stand at index n - 1, and its first argument must repeat n. The relay
// note is on for pages 2 to 5, the ones with relay digit cells. Page 1 uses the same bank button
// ids in setup and view, the others use different ones, and on pages 2 and 3 the primary id is the
// higher of the setup pair, so the alternate id cannot be derived from it.
constexpr SettingPageData kPages[kProtectionPageCount] = {
    Page(1, "Operation Setup", "Operation Setup View", 185, 208, 1264, 1265, 1264, 1265, false, kP1Groups, kP1Cells),
    Page(2, "Phase/GND/SEF/Negative", "Phase/GND/SEF/Negative View", 186, 210, 1272, 1271, 1434, 1435, true, kP2Groups,
         kP2Cells),
    Page(3, "High Current", "High Current View", 187, 212, 1275, 1273, 1397, 1398, true, kP3Groups, kP3Cells),
    Page(4, "Cold Load PickUp / Direction Element", "Cold Load PickUp / Direction Element View", 188, 214, 1280, 1281,
         1464, 1465, true, kP4Groups, kP4Cells),
    Page(5, "Voltage / Frequency / Other View", "Voltage / Frequency / Other View", 189, 216, 1353, 1354, 1472, 1473,
         true, kP5Groups, kP5Cells),
    Page(6, "User Curve", "User Curve", 234, 235, 1645, 1646, 1647, 1648, false, kP6Groups, kP6Cells),
};

} // namespace

// Pages count from 1. A number outside the range, such as 0, gives page 1 instead of an error, so
// a caller cannot tell a wrong number from a request for the first page. The reference points to
// constant data and stays valid for the whole run.
const SettingPageData& ProtectionPage(int page)
{
    if (page < 1 || page > kProtectionPageCount)
        page = 1;
    return kPages[page - 1];
}

} // namespace ostrel

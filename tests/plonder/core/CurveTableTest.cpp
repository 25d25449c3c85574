// The built-in table against its formulas (exact fractions where the exponent is whole) and the
// given values of the tabulated rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "plonder/core/CurveTable.h"
#include "support/ScopedLocale.h"

using namespace plonder;

namespace {

// t = A / (M^p - 1) + B with M = n / 10 and a whole p, in milliseconds, as an exact fraction
// rounded half up. A and B are given in 1/100000 s.
std::int64_t ExactMs(std::int64_t a5, std::int64_t b5, int p, int n)
{
    // Handles exponents 1 and 2 only: a p other than 1 is taken as 2. n must be above 10, or the
    // fraction has a zero or negative denominator. At n = 15 and p = 2 this is 225 - 100 = 125,
    // for 1.5^2 - 1 = 1.25.
    const std::int64_t num = p == 1 ? n - 10 : n * n - 100; // M^p - 1 = num / 10^p
    const std::int64_t scale = p == 1 ? 10 : 100;
    // ms = (a5 * scale / num + b5) / 100
    const std::int64_t top = a5 * scale + b5 * num; // over num * 100
    const std::int64_t den = num * 100;
    // Adds one half and cuts off, all in integers, which rounds half up because the values are not
    // negative. ANSI-EI at 1.5 has top 59531250 and den 12500, which is 4762.5; (119062500 +
    // 12500) / 25000 gives 4763.
    return (2 * top + den) / (2 * den);
}

// One table row with its constants in the unit ExactMs takes: an a5 of 595000 is 5.95 s.
struct WholeRow {
    int row;
    std::int64_t a5, b5;
    int p;
};

} // namespace

TEST(CurveTable, RowsWithWholeExponentsAreTheExactFormulaRoundedHalfUp)
{
    const WholeRow rows[] = {
        {1, 595000, 18000, 2}, {2, 398500, 9500, 2}, {3, 591000, 3450, 2}, {5, 199260, 4750, 2},
        {7, 1350000, 0, 1},    {8, 8000000, 0, 2},   {9, 13500000, 0, 1},
    };
    const auto& table = BuiltInCurveTable::Instance();
    // Column k belongs to the multiple (11 + k) / 10, so column 0 is 1.1 and ExactMs gets n = 11 +
    // k.
    for (const WholeRow& r : rows)
        for (int k = 0; k < kCurveTableColumns; ++k)
            ASSERT_EQ(table[r.row][static_cast<std::size_t>(k)], ExactMs(r.a5, r.b5, r.p, 11 + k))
                << CurveNames()[static_cast<std::size_t>(r.row)] << " at column " << k;
}

TEST(CurveTable, HalfMillisecondCellsRoundUp)
{
    // Both half cells lie above an even number, 4762 and 2812, so rounding halves to even would
    // give a different result in each.
    const auto& table = BuiltInCurveTable::Instance();
    EXPECT_EQ(table[3][4], 4763);    // ANSI-EI at 1.5: 4762.5
    EXPECT_EQ(table[7][47], 2813);   // IEC-VI at 5.8: 2812.5
    EXPECT_EQ(table[7][9], 13500);   // IEC-VI at 2.0
    EXPECT_EQ(table[7][0], 135000);  // IEC-VI at 1.1
    EXPECT_EQ(table[9][0], 1350000); // IEC-LTI uses 135
}

TEST(CurveTable, RowsWithFractionalExponentsFollowTheFormula)
{
    const auto& table = BuiltInCurveTable::Instance();
    // These exponents are not whole, so ExactMs cannot serve and the check works in double
    // arithmetic.
    for (int row : {0, 4, 6, 10, 11, 12, 13}) {
        const CurveFormula f = FormulaRows()[static_cast<std::size_t>(row)];
        for (int k = 0; k < kCurveTableColumns; ++k) {
            const double m = (11 + k) / 10.0;
            // The formula gives seconds; the table holds milliseconds.
            const double ms = (f.a / (std::pow(m, f.p) - 1) + f.b) * 1000;
            // Within a millionth of a half, a tiny error in pow could tip the rounding either way.
            // Leaving those cells out lets the rest be compared exactly.
            if (std::fabs(ms - std::floor(ms) - 0.5) < 1e-6)
                continue; // a half that double arithmetic cannot decide
            ASSERT_EQ(table[row][static_cast<std::size_t>(k)], static_cast<std::int32_t>(std::floor(ms + 0.5)))
                << CurveNames()[static_cast<std::size_t>(row)] << " at column " << k;
        }
    }
}

// A definite time does not depend on the multiple: 1 s in row 14 and 10 s in row 15, across all
// columns.
TEST(CurveTable, DefiniteTimeRowsAreFlat)
{
    const auto& table = BuiltInCurveTable::Instance();
    for (int k = 0; k < kCurveTableColumns; ++k) {
        EXPECT_EQ(table[14][static_cast<std::size_t>(k)], 1000);
        EXPECT_EQ(table[15][static_cast<std::size_t>(k)], 10000);
    }
}

namespace {

// In milliseconds. Line r here is table row 16 + r, so the order must follow the table's; the 37
// lines after the 16 rows before them make up the 53 names.
const std::int32_t kGiven[37][8] = {
    {142, 104, 82, 62, 48, 45, 45, 45},
    {5053, 2643, 1501, 707, 300, 119, 69, 59},
    {11512, 5495, 3034, 1413, 583, 215, 107, 84},
    {4843, 2124, 1118, 498, 203, 79, 46, 40},
    {11596, 5288, 2681, 1079, 371, 116, 62, 54},
    {19516, 3341, 1433, 579, 235, 104, 72, 66},
    {8167, 4431, 2630, 1162, 104, 44, 44, 44},
    {63591, 15125, 6145, 2076, 608, 158, 78, 66},
    {21468, 8532, 3919, 1417, 470, 172, 77, 53},
    {1009, 602, 350, 142, 60, 45, 45, 45},
    {5492, 2545, 1335, 581, 238, 112, 69, 57},
    {462, 266, 172, 104, 51, 45, 45, 45},
    {627, 416, 292, 185, 112, 65, 45, 39},
    {4395, 1764, 808, 297, 102, 46, 45, 45},
    {8817, 3721, 1818, 737, 297, 130, 89, 81},
    {17733, 9571, 6166, 3536, 1656, 798, 664, 635},
    {18127, 9510, 5762, 3244, 1364, 457, 217, 170},
    {6981, 3530, 1995, 960, 453, 218, 151, 136},
    {11652, 4890, 2478, 1152, 590, 450, 450, 450},
    {240, 137, 94, 64, 50, 48, 46, 45},
    {11902, 6280, 3780, 1978, 1104, 691, 590, 590},
    {17702, 9201, 5573, 3096, 1766, 1120, 980, 980},
    {864, 432, 246, 119, 53, 45, 45, 45},
    {4570, 2211, 1288, 687, 292, 46, 45, 45},
    {12320, 4552, 2473, 1286, 533, 91, 45, 45},
    {57742, 43892, 37619, 32918, 29969, 29806, 29600, 29480},
    {2326, 1200, 735, 426, 265, 212, 196, 192},
    {2178, 1137, 673, 348, 171, 84, 58, 51},
    {10588, 8288, 7143, 6223, 5600, 5250, 5250, 5250},
    {20409, 15816, 13638, 11949, 10848, 10500, 10500, 10500},
    {28189, 15643, 8985, 3643, 914, 279, 127, 82},
    {5134, 2496, 1495, 899, 617, 495, 454, 439},
    {1984, 1016, 595, 301, 144, 89, 71, 66},
    {13521, 4582, 2587, 1391, 657, 246, 97, 59},
    {335, 177, 123, 86, 63, 47, 39, 35},
    {41686, 11214, 5825, 2570, 1146, 635, 528, 511},
    {132740, 37712, 13890, 3722, 976, 297, 107, 67},
};
// A column is ten times the multiple minus 11, so a multiple of 5 is column 39.
const int kGivenColumns[8] = {0, 4, 9, 19, 39, 89, 189, 289}; // 1.1, 1.5, 2, 3, 5, 10, 20, 30

} // namespace

// Only eight cells of a row are known exactly. The cells between are held to bounds instead: no
// value outside its two neighbouring given values, and no rise where those do not rise.
TEST(CurveTable, TabulatedRowsHoldTheGivenValuesAndStayBetweenThem)
{
    const auto& table = BuiltInCurveTable::Instance();
    for (int r = 0; r < 37; ++r) {
        const auto& row = table[16 + r];
        for (int a = 0; a < 8; ++a)
            ASSERT_EQ(row[static_cast<std::size_t>(kGivenColumns[a])], kGiven[r][a])
                << CurveNames()[16 + static_cast<std::size_t>(r)];
        for (int a = 0; a + 1 < 8; ++a) {
            // Where two given values are equal, lo and hi meet and pin the cells between them: the
            // first line must stay at 45 from multiple 10 to 20.
            const std::int32_t hi = std::max(kGiven[r][a], kGiven[r][a + 1]);
            const std::int32_t lo = std::min(kGiven[r][a], kGiven[r][a + 1]);
            // Stops before the right-hand given column, so k + 1 below reaches that column at
            // most, and the last pair does not read past column 289.
            for (int k = kGivenColumns[a]; k < kGivenColumns[a + 1]; ++k) {
                const std::int32_t v = row[static_cast<std::size_t>(k)];
                ASSERT_GE(v, lo) << CurveNames()[16 + static_cast<std::size_t>(r)] << " column " << k;
                ASSERT_LE(v, hi) << CurveNames()[16 + static_cast<std::size_t>(r)] << " column " << k;
                if (kGiven[r][a] >= kGiven[r][a + 1]) {
                    ASSERT_LE(row[static_cast<std::size_t>(k + 1)], v) << "rises at column " << k;
                }
            }
        }
    }
}

// A text matches a name that begins with it, and the lowest row wins. A short text can therefore
// find an earlier row than the full name does: "8" gives 42, "8*(111)" gives 43.
TEST(CurveTable, NamesFindByCaseInsensitivePrefix)
{
    EXPECT_EQ(FindCurveName("ANSI-MI"), 0);
    EXPECT_EQ(FindCurveName("iec-vi"), 7);
    EXPECT_EQ(FindCurveName("kg(165)"), 52);
    EXPECT_EQ(FindCurveName("8*(111)"), 43);
    EXPECT_EQ(FindCurveName("8"), 42); // the first name that starts so
    EXPECT_EQ(FindCurveName(""), std::nullopt);
    EXPECT_EQ(FindCurveName("USER-1"), std::nullopt);
    // The row numbers used across these tests rest on this count; 52 is the last valid one.
    EXPECT_EQ(CurveNames().size(), 53u);
}

// A Turkish desktop's upper case of 'i' is a dotted capital; names still compare by ASCII's.
TEST(CurveTable, NamesFindByAsciiCaseOnATurkishDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kTurkishLocale);
    // Without that locale the test would prove nothing, so it is skipped rather than passed or
    // failed.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    // Under Turkish rules the upper case of "iec-vi" would not equal "IEC-VI", so a comparison
    // that follows the locale would miss row 7.
    EXPECT_EQ(FindCurveName("iec-vi"), 7);
    EXPECT_EQ(FindCurveName("ansi-mi"), 0);
}

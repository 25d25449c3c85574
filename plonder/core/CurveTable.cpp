/*
 * Builds a table of clearing times in whole milliseconds, one row per curve name and one column
 * per multiple, and finds a row by the start of its name. Rows 0 to 13 come from constants through
 * FormulaMs, rows 14 and 15 are flat, and the rest are interpolated from eight tabulated points
 * each. The whole table is filled once, when Instance is first called, and is only read after
 * that. The row number ties everything together: the position of a name in kNames must match the
 * row the constructor fills for it.
 */
#include "plonder/core/CurveTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/NumberText.h"

namespace plonder {
namespace {

// The position here is the row number. The order also settles prefix searches, because the first
// match wins: "d" finds "DEF-1S" at 14, not "D(116)" at 19, and "8" finds "8(113)" before
// "8*(111)".
constexpr std::array<std::string_view, kBuiltInCurveCount> kNames{
    "ANSI-MI", "ANSI-NI", "ANSI-VI", "ANSI-EI", "ANSI-STI", "ANSI-STVI", "IEC-SI",  "IEC-VI",  "IEC-EI",
    "IEC-LTI", "IEC-STI", "ESB-SI",  "ESB-VI",  "ESB-LTVI", "DEF-1S",    "DEF-10S", "A(101)",  "B(117)",
    "C(133)",  "D(116)",  "E(132)",  "F(163)",  "H(122)",   "J(164)",    "KP(162)", "L(107)",  "M(118)",
    "N(104)",  "P(115)",  "R(105)",  "T(161)",  "V(137)",   "W(138)",    "Y(120)",  "Z(134)",  "1(102)",
    "2(135)",  "3(140)",  "4(106)",  "5(114)",  "6(136)",   "7(152)",    "8(113)",  "8*(111)", "9(131)",
    "11(141)", "13(142)", "14(119)", "15(112)", "16(139)",  "17(103)",   "18(151)", "KG(165)",
};

// clang-format off
constexpr std::array<CurveFormula, 14> kFormulas{{
    {0.0107, 0.0231, 0.02}, {5.95, 0.18, 2},     {3.985, 0.095, 2},   {5.91, 0.0345, 2},
    {0.00356, 0.0195, 0.02}, {1.9926, 0.0475, 2}, {0.14, 0, 0.02},     {13.5, 0, 1},
    {80, 0, 2},              {135, 0, 1},         {0.05, 0, 0.04},     {0.011, 0.042, 0.02},
    {3.985, 0.1084, 1.95},   {15.94, 0.4336, 1.95},
}};
// clang-format on

// Rows 16-52 at multiples 1.1, 1.5, 2, 3, 5, 10, 20 and 30.
constexpr std::array<std::array<std::int32_t, 8>, 37> kAnchors{{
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
}};

// Multiple of column k as a decimal fraction, so 1.5 is exactly (15)/10.
long double ColumnMultiple(int k) { return static_cast<long double>(11 + k) / 10.0L; }

// The smallest multiple is 1.1, so M^p - 1 stays above zero for the positive exponents in
// kFormulas. Row 7 (13.5, 0, 1) at k = 9 has M = 2 and gives 13.5 / (2 - 1) = 13.5 s, stored as
// 13500.
std::int32_t FormulaMs(const CurveFormula& f, int k)
{
    const long double m = ColumnMultiple(k);
    const long double ms = (static_cast<long double>(f.a) / (std::pow(m, static_cast<long double>(f.p)) - 1.0L) +
                            static_cast<long double>(f.b)) *
                           1000.0L;
    // exact halves round up (4762.5 -> 4763); the margin keeps a half computed a hair low a half
    return static_cast<std::int32_t>(std::floor(ms + 0.5L + 1e-7L));
}

// Monotone piecewise cubic (Fritsch-Carlson) through the anchors in log-log space: exact at the
// anchors, flat where two neighbouring anchors are equal, never rising where they fall.
BuiltInCurveTable::Row Interpolate(const std::array<std::int32_t, 8>& anchors)
{
    constexpr auto& cols = BuiltInCurveTable::kAnchorColumns;
    constexpr std::size_t n = cols.size();
    std::array<double, n> x{}, y{}, d{}, m{};
    // The curve is fitted on logarithms of both axes, so every anchor must be greater than zero.
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::log(static_cast<double>(ColumnMultiple(cols[i])));
        y[i] = std::log(static_cast<double>(anchors[i]));
    }
    // Slope of each segment between neighbouring anchors. The anchor columns rise strictly, so the
    // divisor is never zero.
    for (std::size_t i = 0; i + 1 < n; ++i)
        d[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
    // The two end points touch a single segment and take its slope as their tangent.
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    // An inner anchor gets the mean of its two slopes, or a level tangent where the direction
    // turns or one side is flat; otherwise the curve could overshoot the anchor.
    for (std::size_t i = 1; i + 1 < n; ++i)
        m[i] = (d[i - 1] * d[i] <= 0) ? 0.0 : (d[i - 1] + d[i]) / 2;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Equal neighbours need level tangents at both ends to keep the segment constant, as
        // between the trailing 45s of row 16. Skipping on also avoids dividing by the zero slope
        // below.
        if (d[i] == 0) {
            m[i] = m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / d[i], b = m[i + 1] / d[i];
        const double s = a * a + b * b;
        // Tangents too steep for their segment would make the cubic swing past its anchors, so the
        // pair (a, b) is scaled back to length 3. With a = 4 and b = 3, s is 25 and tau 0.6,
        // giving 2.4 and 1.8. The changed m[i + 1] is what the next segment starts from.
        if (s > 9) {
            const double tau = 3 / std::sqrt(s);
            m[i] = tau * a * d[i];
            m[i + 1] = tau * b * d[i];
        }
    }
    BuiltInCurveTable::Row row{};
    std::size_t seg = 0;
    for (int k = 0; k < kCurveTableColumns; ++k) {
        // seg only moves forward because k rises. The bound seg + 2 < n keeps seg + 1 a valid
        // index in the last segment.
        while (seg + 2 < n && k > cols[seg + 1])
            ++seg;
        // Anchor columns are copied as given, so no rounding through log and exp can alter them.
        if (std::find(cols.begin(), cols.end(), k) != cols.end()) {
            row[static_cast<std::size_t>(k)] =
                anchors[static_cast<std::size_t>(std::find(cols.begin(), cols.end(), k) - cols.begin())];
            continue;
        }
        const double h = x[seg + 1] - x[seg];
        // t is the position within the segment, 0 to 1, measured in log multiple: k = 14 (multiple
        // 2.5) between 2 and 3 gives ln 1.25 / ln 1.5, about 0.55.
        const double t = (std::log(static_cast<double>(ColumnMultiple(k))) - x[seg]) / h;
        const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
        const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
        // The tangents are slopes per unit of x, so they are multiplied by the segment's width h.
        const double v = h00 * y[seg] + h10 * h * m[seg] + h01 * y[seg + 1] + h11 * h * m[seg + 1];
        row[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(std::lround(std::exp(v)));
    }
    return row;
}

} // namespace

const std::array<std::string_view, kBuiltInCurveCount>& CurveNames() { return kNames; }
const std::array<CurveFormula, 14>& FormulaRows() { return kFormulas; }

std::optional<int> FindCurveName(std::string_view text)
{
    // An empty text would pass the compare loop without a single test and match row 0.
    if (text.empty())
        return std::nullopt;
    for (int i = 0; i < kBuiltInCurveCount; ++i) {
        const std::string_view name = kNames[static_cast<std::size_t>(i)];
        // Names shorter than the text cannot match, and skipping them keeps name[c] in range.
        if (name.size() < text.size())
            continue;
        bool same = true;
        for (std::size_t c = 0; c < text.size() && same; ++c)
            same = platform::AsciiUpper(name[c]) == platform::AsciiUpper(text[c]);
        if (same)
            return i;
    }
    return std::nullopt;
}

const BuiltInCurveTable& BuiltInCurveTable::Instance()
{
    // A function-local static is constructed on the first call, and the language guarantees this
    // happens once even when threads race for it.
    static const BuiltInCurveTable table;
    return table;
}

BuiltInCurveTable::BuiltInCurveTable()
{
    for (std::size_t r = 0; r < kFormulas.size(); ++r)
        for (int k = 0; k < kCurveTableColumns; ++k)
            m_rows[r][static_cast<std::size_t>(k)] = FormulaMs(kFormulas[r], k);
    // Rows 14 and 15 have the same time at every multiple, 1 s and 10 s. With 14 formula rows
    // before them and 37 anchor rows after, the 53 rows are filled exactly.
    m_rows[14].fill(1000);
    m_rows[15].fill(10000);
    for (std::size_t r = 0; r < kAnchors.size(); ++r)
        m_rows[16 + r] = Interpolate(kAnchors[r]);
}

} // namespace plonder

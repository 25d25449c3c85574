/*
 * Turns a listed parameter set into the points of its curve, and works out the colours, texts and
 * boxes of the legends. ComputeCurve takes times from the built-in table or from the user's
 * constants, limits them where required, lays the instantaneous steps over them and then drops
 * what cannot be drawn. For the legends, LegendWidening decides how far the boxes shift, and its
 * result is handed to LegendBoxFor for each kind so that they stay side by side. The functions
 * keep no state between calls.
 */
#include "plonder/core/Curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/NumberText.h"
#include "plonder/core/CurveTable.h"

namespace plonder {
namespace {

constexpr std::array<Rgb, 39> kDefinedColours{{
    {0, 0, 255},     {0, 255, 255},   {255, 0, 0},     {255, 0, 255},   {255, 255, 0}, {0, 0, 128},    {0, 128, 0},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {0, 0, 192},     {0, 192, 192}, {192, 0, 0},    {192, 0, 192},
    {192, 192, 0},   {0, 0, 64},      {0, 64, 0},      {64, 0, 0},      {64, 0, 64},   {64, 64, 0},    {0, 128, 255},
    {128, 255, 255}, {255, 128, 0},   {255, 128, 255}, {255, 255, 128}, {0, 192, 128}, {0, 128, 192},  {128, 192, 0},
    {128, 192, 128}, {128, 128, 192}, {0, 64, 192},    {64, 192, 192},  {192, 64, 0},  {192, 64, 192}, {192, 192, 64},
    {0, 255, 64},    {255, 64, 0},    {64, 255, 0},    {64, 255, 64},
}};
// clang-format off
constexpr std::array<Rgb, 10> kIecColours{{
    {0, 64, 128}, {0, 128, 64}, {128, 64, 0}, {128, 64, 128}, {128, 128, 64},
    {0, 255, 192}, {255, 192, 192}, {192, 255, 0}, {192, 255, 192}, {192, 192, 255},
}};
constexpr std::array<Rgb, 10> kAnsiColours{{
    {0, 0, 255}, {0, 128, 0}, {192, 0, 0}, {64, 0, 64}, {255, 255, 128},
    {128, 192, 128}, {192, 64, 0}, {255, 64, 0}, {0, 255, 64}, {255, 255, 0},
}};
// clang-format on

double Limited(double t, double mrt)
{
    // t is in milliseconds and mrt in seconds: t = 200 with mrt = 0.5 gives 500. Infinity ends up
    // at the upper limit, while NaN fails every comparison and is returned unchanged, to be
    // dropped later by ComputeCurve.
    if (t > 1000000)
        return 1000000;
    if (t < 45)
        return 45;
    if (t < mrt * 1000)
        return mrt * 1000;
    return t;
}

// The diagram's time axis is logarithmic and has no place for zero or negative times.
bool Drawable(double ms) { return std::isfinite(ms) && ms > 0; }

} // namespace

// Defined curves use up their own 39 colours first and then cycle through the user IEC ones: slot
// 39 gets kIecColours[0] and slot 51 gets kIecColours[2]. User kinds repeat after ten slots, and a
// negative slot counts as 0.
Rgb CurveColour(CurveKind kind, int slot)
{
    if (slot < 0)
        slot = 0;
    switch (kind) {
    case CurveKind::Defined:
        if (slot < 39)
            return kDefinedColours[static_cast<std::size_t>(slot)];
        return kIecColours[static_cast<std::size_t>((slot - 39) % 10)];
    case CurveKind::UserIec: return kIecColours[static_cast<std::size_t>(slot % 10)];
    case CurveKind::UserAnsi: return kAnsiColours[static_cast<std::size_t>(slot % 10)];
    }
    return {0, 0, 0};
}

std::vector<CurveSample> ComputeCurve(CurveKind kind, const CurveParameterSet& s, bool paper)
{
    std::vector<CurveSample> points;
    points.reserve(289);
    if (kind == CurveKind::Defined) {
        // This also catches the -1 of an empty slot, which yields no points.
        if (s.nameIndex < 0 || s.nameIndex >= kBuiltInCurveCount)
            return points;
        const auto& row = BuiltInCurveTable::Instance()[s.nameIndex];
        for (int k = 0; k <= 288; ++k) {
            // Here the adder is not scaled by the time dial: 10000 ms at dial 0.5 with an adder of
            // 0.1 s gives 5000 + 100 = 5100 ms.
            double t = row[static_cast<std::size_t>(k)] * s.timeDial + s.timeAdder * 1000;
            if (paper)
                t = Limited(t, s.mrt);
            points.push_back({(k + 1) * 0.1 + 1.0, t});
        }
    } else {
        // Gamma has an effect on user ANSI curves only; an IEC set that carries one is computed
        // without it.
        const double gamma = kind == CurveKind::UserAnsi ? s.gamma : 0.0;
        for (int i = 1; i <= 288; ++i) {
            const double x = i * 0.1 + 1.0;
            // Unlike for built-in curves, the dial scales the adder too. Alpha 13.5, beta 1, gamma
            // 0, dial 0.5 and adder 0.2 at x = 2 give 6750 + 100 = 6850 ms. Beta 0 makes the
            // divisor zero: the infinity from a positive alpha is capped by Limited, while 0/0
            // becomes NaN.
            const double t =
                (s.alpha / (std::pow(x, s.beta) - 1) + gamma) * s.timeDial * 1000 + s.timeAdder * 1000 * s.timeDial;
            points.push_back({x, Limited(t, s.mrt)});
        }
    }
    // The steps go in before the undrawable points are removed, because a step overwrites the
    // time. A point whose formula gave NaN is still drawn when it lies at or beyond m1.
    ApplyInstantaneous(points, s);
    std::erase_if(points, [](const CurveSample& p) { return !Drawable(p.ms); });
    return points;
}

void ApplyInstantaneous(std::vector<CurveSample>& points, const CurveParameterSet& s)
{
    double m1 = s.m1, d1 = s.d1, m2 = s.m2, d2 = s.d2;
    // Zero means off, so only a nonzero multiple is raised to 1.1, where the curves begin.
    if (m1 != 0 && m1 <= 1.1)
        m1 = 1.1;
    bool active1 = false, active2 = false;
    // The points must come in rising multiple, since a step holds for all later points once it
    // starts. With m1 = 2, d1 = 0.1, m2 = 5 and d2 = 0.02, points from 2 up get 100 ms and those
    // from 5 up get 45 ms, as d2 is raised to 0.045.
    for (CurveSample& p : points) {
        if (!active1) {
            if (m1 >= 1.1 && p.multiple >= m1) {
                active1 = true;
                if (d1 <= 0.045)
                    d1 = 0.045;
                p.ms = d1 * 1000;
            }
        } else if (!active2) {
            // The second step can only follow the first: it has no effect while m1 is off, or when
            // m2 is below m1.
            if (p.multiple >= m2 && m2 >= m1) {
                active2 = true;
                if (d2 <= 0.045)
                    d2 = 0.045;
                p.ms = d2 * 1000;
            } else {
                p.ms = d1 * 1000;
            }
        } else {
            p.ms = d2 * 1000;
        }
    }
}

std::string LegendText(CurveKind kind, const CurveParameterSet& s, int row)
{
    char text[256];
    switch (kind) {
    case CurveKind::Defined: {
        // the adder's own sign ("+" written before a negative one made "+-"); + 0.0 makes -0 plain 0
        const std::string adder = platform::FormatFixed(s.timeAdder + 0.0, 2);
        return "(" + s.name + (adder.starts_with('-') ? "" : "+") + adder + ")*" +
               platform::FormatFixed(s.timeDial, 2) + ":" + platform::FormatFixed(s.mrt, 2);
    }
    case CurveKind::UserIec: std::snprintf(text, sizeof text, "IEC%d", row); break;
    case CurveKind::UserAnsi: std::snprintf(text, sizeof text, "Ansi%d", row); break;
    }
    return text;
}

int LegendRowsShown(const DiagramLayout& l, int n, bool paper)
{
    // the same test on paper, whose rows are further apart
    const int top = l.graphTop + kMargin + (paper ? 340 : 0);
    // A row takes 12 units. On screen with graphTop 3 and graphHeight 100, top is 6 and seven rows
    // fit, because 6 + 84 + 2 = 92 is below 103 and an eighth row would reach 104.
    int shown = 0;
    while (shown < n && top + (shown + 1) * (kCharHeight + 2) + 2 < l.graphTop + l.graphHeight)
        ++shown;
    return shown;
}

int LegendTextLeft(CurveKind kind, const LegendBox& box)
{
    return box.left + (kind == CurveKind::Defined ? 7 : 4) * kCharWidth + 2;
}

int LegendTextRoom(CurveKind kind, const LegendBox& box) { return box.right - kMargin - LegendTextLeft(kind, box); }

namespace {

// A box where its kind's place puts it, `widening` units left of the graph's right edge; on a
// narrow graph it may reach past the left edge.
LegendBox PlacedBox(CurveKind kind, const DiagramLayout& l, int count, bool paper, int widening)
{
    const int a = kMargin, b = kCharWidth, c = kCharHeight;
    // Moving this reference edge shifts every box by the widening.
    const int right = l.graphLeft + l.graphWidth - widening;
    const int n = LegendRowsShown(l, count, paper);
    LegendBox box{};
    if (!paper) {
        box.top = l.graphTop + a;
        box.bottom = box.top + n * (c + 2) + 4;
        switch (kind) {
        case CurveKind::Defined:
            box.left = right - a - 25 * b - 4;
            // Adding the widening back pins the right edge in place, so the defined box grows or
            // shrinks on its left side while the user boxes move as a whole.
            box.right = right + widening - a;
            break;
        case CurveKind::UserIec:
            box.left = right - 2 * a - 35 * b - 4;
            box.right = box.left + 10 * b + 4;
            break;
        case CurveKind::UserAnsi:
            box.left = right - 2 * a - 46 * b - 4;
            box.right = box.left + 10 * b + 4;
            break;
        }
    } else {
        box.top = l.graphTop + a + 340;
        // Paper rows are 72 units apart: three rows make a box 220 high.
        box.bottom = box.top + 72 * n + 4;
        switch (kind) {
        case CurveKind::Defined:
            box.left = right - a - 479;
            box.right = box.left + 479 + widening;
            break;
        case CurveKind::UserIec:
            box.left = right - 2 * a - 669;
            box.right = box.left + 194;
            break;
        case CurveKind::UserAnsi:
            box.left = right - 2 * a - 878;
            box.right = box.left + 194;
            break;
        }
    }
    return box;
}

// How much narrower than its own width the defined box may become: down to a user box's width.
int MostNarrowing(bool paper) { return paper ? 479 - 194 : 15 * kCharWidth; }

} // namespace

int LegendWidening(const DiagramLayout& l, bool paper, int definedTextWidth, int iecCount, int ansiCount)
{
    // The boxes run from right to left as defined, IEC, ANSI, so the leftmost one in use decides
    // how much room is left.
    const CurveKind leftmost = ansiCount > 0  ? CurveKind::UserAnsi
                               : iecCount > 0 ? CurveKind::UserIec
                                              : CurveKind::Defined;
    // A count of 1 will do, since only the box's height depends on it. With an ANSI box on a
    // screen graph 300 wide, left lies 378 before the right edge and room is -78.
    const int room = PlacedBox(leftmost, l, 1, paper, 0).left - l.graphLeft;
    // A graph too narrow for the boxes side by side: the defined box gives up width (its text is
    // cut shorter) and the boxes left of it move right by as much.
    if (room < 0)
        return std::max(room, -MostNarrowing(paper));
    // On screen an unwidened defined box has room for 143 units of text, so a text of 180 asks for
    // 37 more, granted as far as room allows.
    const int wanted =
        definedTextWidth - LegendTextRoom(CurveKind::Defined, PlacedBox(CurveKind::Defined, l, 1, paper, 0));
    if (wanted <= 0)
        return 0;
    return std::min(wanted, room);
}

LegendBox LegendBoxFor(CurveKind kind, const DiagramLayout& l, int count, bool paper, int widening)
{
    LegendBox box = PlacedBox(kind, l, count, paper, widening);
    // what is still too wide for the graph is cut at its left edge: no box covers the axis labels
    box.left = std::max(box.left, l.graphLeft);
    // A box lying wholly beyond the left edge collapses to zero width instead of getting a right
    // side smaller than its left.
    box.right = std::max(box.right, box.left);
    return box;
}

} // namespace plonder

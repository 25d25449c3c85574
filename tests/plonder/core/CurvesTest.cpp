// Listed curves: the user formulas, limits, instantaneous steps, colours and legends.
#include <gtest/gtest.h>

#include <cmath>

#include "plonder/core/CurveTable.h"
#include "plonder/core/Curves.h"
#include "support/ScopedLocale.h"

using namespace plonder;

namespace {

CurveParameterSet Defined(int row)
{
    CurveParameterSet s;
    s.name = std::string(CurveNames()[static_cast<std::size_t>(row)]);
    s.nameIndex = row;
    return s;
}

CurveParameterSet User(double alpha, double beta, double gamma = 0)
{
    CurveParameterSet s;
    s.alpha = alpha;
    s.beta = beta;
    s.gamma = gamma;
    return s;
}

double At(const std::vector<CurveSample>& points, double multiple)
{
    for (const CurveSample& p : points)
        if (std::fabs(p.multiple - multiple) < 1e-9)
            return p.ms;
    ADD_FAILURE() << "no point at " << multiple;
    return NAN;
}

} // namespace

TEST(Curves, DefinedCurveTakesTheTableTimesDialPlusAdder)
{
    CurveParameterSet s = Defined(7); // IEC-VI
    const auto plain = ComputeCurve(CurveKind::Defined, s, false);
    ASSERT_EQ(plain.size(), 289u);
    EXPECT_DOUBLE_EQ(plain.front().multiple, 1.1);
    EXPECT_DOUBLE_EQ(At(plain, 2.0), 13500);
    EXPECT_DOUBLE_EQ(At(plain, 1.1), 135000);
    s.timeDial = 0.5;
    s.timeAdder = 0.1;
    const auto scaled = ComputeCurve(CurveKind::Defined, s, false);
    const auto& row = BuiltInCurveTable::Instance()[7];
    for (std::size_t k = 0; k < scaled.size(); ++k)
        ASSERT_DOUBLE_EQ(scaled[k].ms, row[k] * 0.5 + 100);
}

TEST(Curves, UserCurvesFollowTheStandardFormulas)
{
    const struct {
        CurveKind kind;
        double alpha, beta, gamma, dial, adder;
    } cases[] = {
        {CurveKind::UserIec, 0.14, 0.02, 0, 1, 0},
        {CurveKind::UserIec, 13.5, 1, 0, 0.5, 0.1},
        {CurveKind::UserIec, 80, 2, 0, 2, 0},
        {CurveKind::UserAnsi, 6.285, 2, 0.025, 1, 0},
        {CurveKind::UserAnsi, 0.0515, 0.02, 0.114, 3, 0.05},
        {CurveKind::UserAnsi, 28.2, 2, 0.1217, 0.7, 0},
    };
    for (const auto& c : cases) {
        CurveParameterSet s = User(c.alpha, c.beta, c.gamma);
        s.timeDial = c.dial;
        s.timeAdder = c.adder;
        const auto points = ComputeCurve(c.kind, s, false);
        ASSERT_EQ(points.size(), 288u);
        EXPECT_DOUBLE_EQ(points.back().multiple, 29.8);
        for (double m : {1.1, 1.5, 2.0, 4.0, 10.0, 25.0}) {
            double t = (c.alpha / (std::pow(m, c.beta) - 1) + c.gamma) * c.dial * 1000 + c.adder * 1000 * c.dial;
            t = std::min(1e6, std::max(45.0, t));
            EXPECT_NEAR(At(points, m), t, 1e-6 * t) << c.alpha << " at " << m;
        }
    }
}

TEST(Curves, UserIecWithIecSiConstantsLiesOnIecSi)
{
    const auto points = ComputeCurve(CurveKind::UserIec, User(0.14, 0.02), false);
    const auto& row = BuiltInCurveTable::Instance()[6];
    for (const CurveSample& p : points) {
        const auto k = static_cast<std::size_t>(std::lround((p.multiple - 1.1) * 10));
        ASSERT_NEAR(p.ms, row[k], 0.5 + 1e-9);
    }
}

TEST(Curves, MinimumResponseFlattensTheUserCurve)
{
    CurveParameterSet s = User(0.14, 0.02);
    s.mrt = 30;
    for (const CurveSample& p : ComputeCurve(CurveKind::UserIec, s, false))
        ASSERT_GE(p.ms, 30000);
    EXPECT_DOUBLE_EQ(ComputeCurve(CurveKind::UserIec, s, false).back().ms, 30000);
}

TEST(Curves, BuiltInCurvesAreLimitedOnPaperOnly)
{
    CurveParameterSet s = Defined(8); // IEC-EI
    s.timeDial = 0.1;
    const auto screen = ComputeCurve(CurveKind::Defined, s, false);
    const auto paper = ComputeCurve(CurveKind::Defined, s, true);
    EXPECT_LT(screen.back().ms, 10); // below the 0.01 s line
    EXPECT_DOUBLE_EQ(paper.back().ms, 45);
    // below 45 ms the 45 ms floor wins over the minimum response
    s.mrt = 2;
    EXPECT_DOUBLE_EQ(ComputeCurve(CurveKind::Defined, s, true).back().ms, 45);
    s.timeDial = 1;
    EXPECT_DOUBLE_EQ(ComputeCurve(CurveKind::Defined, s, true).back().ms, 2000);
}

TEST(Curves, InstantaneousSteps)
{
    const struct {
        double m1, d1, m2, d2;
        double at, expected; // ms at a multiple
    } cases[] = {
        {0.5, 0.2, 0, 0, 1.1, 200},                                    // 50-1 at or below 1.1 steps at the first point
        {-3, 0.2, 0, 0, 1.1, 200},                                     // negative counts as 1.1
        {3, 0.01, 0, 0, 3.0, 45},                                      // delay floored at 0.045 s
        {3, 0.01, 0, 0, 2.9, 2000.0 * 0},                              // before the step: the curve (checked below)
        {3, 0.2, 6, 0.1, 4.0, 200},                                    // between the steps: 50-1 delay
        {3, 0.2, 6, 0.1, 6.0, 100},                                    // from 50-2 on: 50-2 delay
        {3, 0.2, 6, 0.1, 29.9, 100},      {5, 0.2, 2, 0.1, 10.0, 200}, // a 50-2 multiple below 50-1 never steps
        {0, 0.2, 2, 0.1, 10.0, 0},                                     // 50-1 off: no steps at all
    };
    const auto curve = ComputeCurve(CurveKind::Defined, Defined(7), false);
    for (const auto& c : cases) {
        CurveParameterSet s = Defined(7);
        s.m1 = c.m1;
        s.d1 = c.d1;
        s.m2 = c.m2;
        s.d2 = c.d2;
        const auto points = ComputeCurve(CurveKind::Defined, s, false);
        const double expected = c.expected == 0 ? At(curve, c.at) : c.expected;
        EXPECT_DOUBLE_EQ(At(points, c.at), expected) << c.m1 << "/" << c.m2 << " at " << c.at;
    }
}

TEST(Curves, NonFiniteOrNonPositiveTimesAreLeftOut)
{
    CurveParameterSet zeroDial = Defined(7);
    zeroDial.timeDial = 0;
    EXPECT_TRUE(ComputeCurve(CurveKind::Defined, zeroDial, false).empty());
    CurveParameterSet negative = Defined(7);
    negative.timeDial = -1;
    EXPECT_TRUE(ComputeCurve(CurveKind::Defined, negative, false).empty());
    for (const CurveSample& p : ComputeCurve(CurveKind::UserIec, User(0, 0), false))
        ASSERT_TRUE(std::isfinite(p.ms) && p.ms > 0);
    for (const CurveSample& p : ComputeCurve(CurveKind::UserAnsi, User(NAN, 2, 0.1), false))
        ASSERT_TRUE(std::isfinite(p.ms) && p.ms > 0);
    CurveParameterSet nanDelay = Defined(7);
    nanDelay.m1 = 2;
    nanDelay.d1 = NAN;
    for (const CurveSample& p : ComputeCurve(CurveKind::Defined, nanDelay, false))
        ASSERT_TRUE(std::isfinite(p.ms) && p.ms > 0);
}

TEST(Curves, ColoursBySlot)
{
    EXPECT_EQ(CurveColour(CurveKind::Defined, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(CurveColour(CurveKind::Defined, 38), (Rgb{64, 255, 64}));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(CurveColour(CurveKind::Defined, 39 + i), CurveColour(CurveKind::UserIec, i));
    EXPECT_EQ(CurveColour(CurveKind::UserIec, 9), (Rgb{192, 192, 255}));
    EXPECT_EQ(CurveColour(CurveKind::UserAnsi, 9), (Rgb{255, 255, 0}));
}

TEST(Curves, LegendKeepsItsPointsOnACommaDecimalDesktop)
{
    CurveParameterSet s = Defined(0);
    s.timeAdder = 0.1;
    s.timeDial = 0.5;
    s.mrt = 0.02;
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(LegendText(CurveKind::Defined, s, 1), "(ANSI-MI+0.10)*0.50:0.02");
}

TEST(Curves, LegendTextsAndBoxes)
{
    CurveParameterSet s = Defined(0);
    s.timeAdder = 0.1;
    s.timeDial = 0.5;
    s.mrt = 0.02;
    EXPECT_EQ(LegendText(CurveKind::Defined, s, 1), "(ANSI-MI+0.10)*0.50:0.02");
    EXPECT_EQ(LegendText(CurveKind::UserIec, s, 3), "IEC3");
    EXPECT_EQ(LegendText(CurveKind::UserAnsi, s, 2), "Ansi2");
    const DiagramLayout l = LayoutForScreen(600, 480);
    const LegendBox d = LegendBoxFor(CurveKind::Defined, l, 2, false);
    const int right = l.graphLeft + l.graphWidth;
    EXPECT_EQ(d.left, right - 3 - 200 - 4);
    EXPECT_EQ(d.top, 6);
    EXPECT_EQ(d.right, right - 3);
    EXPECT_EQ(d.bottom, 6 + 24 + 4);
    const LegendBox p = LegendBoxFor(CurveKind::UserAnsi, LayoutForPrinter(), 3, true);
    EXPECT_EQ(p.left, 194 + 1700 - 6 - 878);
    EXPECT_EQ(p.top, 346);
    EXPECT_EQ(p.right, p.left + 194);
    EXPECT_EQ(p.bottom, 346 + 216 + 4);
}

// The adder carries its own sign: "+" before a negative one wrote "+-".
TEST(Curves, LegendTextsWriteOneSignBeforeTheAdder)
{
    const struct {
        double adder;
        const char* text;
    } cases[] = {
        {0.0, "(IEC-VI+0.00)*1.00:0.00"},  {-0.0, "(IEC-VI+0.00)*1.00:0.00"},
        {0.25, "(IEC-VI+0.25)*1.00:0.00"}, {-0.0001, "(IEC-VI-0.00)*1.00:0.00"},
        {-0.5, "(IEC-VI-0.50)*1.00:0.00"}, {-123456, "(IEC-VI-123456.00)*1.00:0.00"},
    };
    for (const auto& c : cases) {
        CurveParameterSet s = Defined(7);
        s.timeAdder = c.adder;
        EXPECT_EQ(LegendText(CurveKind::Defined, s, 1), c.text) << c.adder;
    }
}

// A defined legend text too wide for its box moves the boxes left, the defined box growing by as
// much, as far as the leftmost box shown stays inside the graph.
TEST(Curves, LegendsWidenToTheLeftAndStayInsideTheGraph)
{
    const DiagramLayout screen = LayoutForScreen(781, 663); // graph 49 .. 778
    const DiagramLayout paper = LayoutForPrinter();         // graph 194 .. 1894
    const DiagramLayout small = LayoutForScreen(300, 255);  // graph 49 .. 297
    const struct {
        const DiagramLayout* layout;
        bool paper;
        int textWidth, iec, ansi;
        int widening;
    } cases[] = {
        {&screen, false, 100, 0, 0, 0},
        {&screen, false, 143, 0, 0, 0}, // the text's room: 775 - 3 - (571 + 58)
        {&screen, false, 144, 0, 0, 1},
        {&screen, false, 240, 3, 2, 97},
        {&screen, false, 10000, 0, 0, 571 - 49},
        {&screen, false, 10000, 1, 0, 488 - 49},
        {&screen, false, 10000, 0, 1, 400 - 49},
        {&paper, true, 418, 0, 0, 0},
        {&paper, true, 500, 1, 1, 82},
        {&paper, true, 5000, 0, 4, 1010 - 194},
        {&small, false, 10000, 0, 0, 90 - 49},
        // the user boxes reach past the graph: the defined box narrows to a user box's width
        {&small, false, 10000, 0, 1, -120},
        {&small, false, 100, 1, 0, -(49 - (297 - 290))},
    };
    for (const auto& c : cases) {
        const int widening = LegendWidening(*c.layout, c.paper, c.textWidth, c.iec, c.ansi);
        EXPECT_EQ(widening, c.widening) << c.textWidth << " " << c.iec << " " << c.ansi;
        const LegendBox base = LegendBoxFor(CurveKind::Defined, *c.layout, 1, c.paper);
        const LegendBox wide = LegendBoxFor(CurveKind::Defined, *c.layout, 1, c.paper, widening);
        EXPECT_EQ(wide.right, base.right);
        EXPECT_EQ(wide.left, base.left - widening);
        EXPECT_EQ(LegendTextRoom(CurveKind::Defined, wide), LegendTextRoom(CurveKind::Defined, base) + widening);
        EXPECT_LE(wide.right, c.layout->graphLeft + c.layout->graphWidth);
        for (CurveKind user : {CurveKind::UserIec, CurveKind::UserAnsi}) {
            // the boxes shown move with the defined box's left edge
            if ((user == CurveKind::UserIec ? c.iec : c.ansi) == 0 || c.widening < 0)
                continue;
            const LegendBox moved = LegendBoxFor(user, *c.layout, 1, c.paper, widening);
            const LegendBox at = LegendBoxFor(user, *c.layout, 1, c.paper);
            EXPECT_EQ(moved.left, at.left - widening);
            EXPECT_EQ(moved.right, at.right - widening);
        }
    }
    // the three boxes keep their order and do not overlap more than the base layout does
    const int widening = LegendWidening(screen, false, 240, 1, 1);
    const LegendBox d = LegendBoxFor(CurveKind::Defined, screen, 1, false, widening);
    const LegendBox i = LegendBoxFor(CurveKind::UserIec, screen, 1, false, widening);
    const LegendBox a = LegendBoxFor(CurveKind::UserAnsi, screen, 1, false, widening);
    EXPECT_LE(a.right, i.left);
    EXPECT_LE(i.right, d.left + 1);
    EXPECT_GE(a.left, screen.graphLeft);
}

// On a graph too narrow for the three boxes side by side none reaches over the axis labels: the
// defined box narrows, down to a user box's width, and the boxes left of it move right; a graph
// narrower still cuts the leftmost box at its edge. The boxes keep their order and never overlap.
TEST(Curves, LegendBoxesStayInsideANarrowGraph)
{
    const struct {
        int cx; // the diagram's width: the graph runs from 49 to cx - 3
        int iec, ansi;
        int widening;
        LegendBox defined, userIec, userAnsi; // as drawn (the kinds not listed are not drawn)
    } cases[] = {
        // wide enough: as before
        {600, 1, 1, 0, {390, 6, 594, 22}, {307, 6, 391, 22}, {219, 6, 303, 22}},
        {480, 1, 1, 0, {270, 6, 474, 22}, {187, 6, 271, 22}, {99, 6, 183, 22}},
        {430, 1, 1, 0, {220, 6, 424, 22}, {137, 6, 221, 22}, {49, 6, 133, 22}},
        // the ANSI box would start left of the graph
        {429, 1, 1, -1, {220, 6, 423, 22}, {137, 6, 221, 22}, {49, 6, 133, 22}},
        {400, 1, 1, -30, {220, 6, 394, 22}, {137, 6, 221, 22}, {49, 6, 133, 22}},
        {400, 0, 1, -30, {220, 6, 394, 22}, {}, {49, 6, 133, 22}},
        {340, 1, 0, -2, {132, 6, 334, 22}, {49, 6, 133, 22}, {}},
        {310, 1, 1, -120, {220, 6, 304, 22}, {137, 6, 221, 22}, {49, 6, 133, 22}},
        // narrower than the three at their narrowest: the ANSI box is cut at the graph's edge
        {290, 1, 1, -120, {200, 6, 284, 22}, {117, 6, 201, 22}, {49, 6, 113, 22}},
        // the defined box alone, on a graph narrower than it
        {250, 0, 0, -(49 - 40), {49, 6, 244, 22}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " " << c.iec << " " << c.ansi);
        const DiagramLayout l = LayoutForScreen(c.cx, 480);
        ASSERT_EQ(l.graphLeft + l.graphWidth, c.cx - 3);
        const int widening = LegendWidening(l, false, 100, c.iec, c.ansi);
        EXPECT_EQ(widening, c.widening);
        const auto same = [](const LegendBox& a, const LegendBox& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        const LegendBox d = LegendBoxFor(CurveKind::Defined, l, 1, false, widening);
        EXPECT_TRUE(same(d, c.defined)) << d.left << " " << d.right;
        std::vector<LegendBox> shown{d};
        if (c.iec > 0) {
            const LegendBox i = LegendBoxFor(CurveKind::UserIec, l, 1, false, widening);
            EXPECT_TRUE(same(i, c.userIec)) << i.left << " " << i.right;
            shown.push_back(i);
        }
        if (c.ansi > 0) {
            const LegendBox a = LegendBoxFor(CurveKind::UserAnsi, l, 1, false, widening);
            EXPECT_TRUE(same(a, c.userAnsi)) << a.left << " " << a.right;
            shown.push_back(a);
        }
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_GE(shown[k].left, l.graphLeft);
            EXPECT_LE(shown[k].right, l.graphLeft + l.graphWidth);
            // right to left: each box ends where the one right of it begins, or before
            if (k > 0) {
                EXPECT_LE(shown[k].right, shown[k - 1].left + 1);
            }
        }
    }
}

// A legend box is as tall as the rows shown, which stop above the graph's bottom.
TEST(Curves, LegendBoxesEndAboveTheGraphsBottom)
{
    const DiagramLayout l = LayoutForScreen(600, 300); // graph bottom 271, rows 12 apart from 6
    const struct {
        int count, shown;
    } cases[] = {{1, 1}, {5, 5}, {21, 21}, {22, 21}, {46, 21}};
    for (const auto& c : cases) {
        EXPECT_EQ(LegendRowsShown(l, c.count, false), c.shown) << c.count;
        const LegendBox box = LegendBoxFor(CurveKind::Defined, l, c.count, false);
        EXPECT_EQ(box.bottom, 6 + c.shown * 12 + 4) << c.count;
        EXPECT_LE(box.bottom, l.graphTop + l.graphHeight);
    }
    // on paper 46 rows, 72 units apart, end far above the graph's bottom
    EXPECT_EQ(LegendRowsShown(LayoutForPrinter(), 46, true), 46);
    EXPECT_EQ(LegendBoxFor(CurveKind::Defined, LayoutForPrinter(), 46, true).bottom, 346 + 72 * 46 + 4);
}

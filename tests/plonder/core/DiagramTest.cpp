// The log-log mapping both ways, the clamped read-out, tick labels and the size rule.
#include <gtest/gtest.h>

#include <cmath>

#include "plonder/core/Diagram.h"
#include "support/ScopedLocale.h"

using namespace plonder;

// The graph is the window's size less fixed margins: 49 units on the left and 3 on the right make
// the 52, 3 above and 29 below make the 32. For 781 x 663 that is a graph of 729 x 631 whose
// bottom edge lies at 634, with the tick labels at 637 and the axis title at 650.
TEST(Diagram, ScreenLayoutFollowsTheTotalSize)
{
    const DiagramLayout l = LayoutForScreen(781, 663);
    EXPECT_EQ(l.graphLeft, 49);
    EXPECT_EQ(l.graphTop, 3);
    EXPECT_EQ(l.graphWidth, 781 - 52);
    EXPECT_EQ(l.graphHeight, 663 - 32);
    EXPECT_EQ(l.xLabelY, 663 - 26);
    EXPECT_EQ(l.yLabelRight, 46);
    EXPECT_EQ(l.xTitleY, 663 - 13);
    EXPECT_EQ(l.yTitleX, 3);
    // a window too small for a diagram still maps without dividing by zero
    const DiagramLayout tiny = LayoutForScreen(10, 10);
    EXPECT_GE(tiny.graphWidth, 1);
    EXPECT_GE(tiny.graphHeight, 1);
}

TEST(Diagram, CornersMapToTheGraphEdges)
{
    for (const DiagramLayout& l :
         {LayoutForScreen(600, 480), LayoutForScreen(781, 663), LayoutForScreen(1901, 1598), LayoutForPrinter()}) {
        // CurveToScreen takes milliseconds and y grows downwards: 10 ms, the 0.01 s line, lands on
        // the bottom edge and 1000000 ms, 1000 s, on the top one.
        EXPECT_EQ(CurveToScreen(l, 0.5, 10), (ScreenPoint{l.graphLeft, l.graphTop + l.graphHeight}));
        EXPECT_EQ(CurveToScreen(l, 90, 1000000), (ScreenPoint{l.graphLeft + l.graphWidth, l.graphTop}));
    }
}

TEST(Diagram, MappingRoundTripsWithinAUnit)
{
    const DiagramLayout l = LayoutForScreen(781, 663);
    for (double m : {0.7, 1.0, 3.3, 17.0, 60.0})
        for (double s : {0.02, 0.5, 4.0, 300.0}) {
            const auto p = CurveToScreen(l, m, s * 1000);
            ASSERT_TRUE(p);
            const CurvePoint back = ScreenToCurve(l, p->x, p->y);
            // One unit right and one down brackets the exact place: the multiple lies from back up
            // to, but not including, next, and the time lies above next and up to back, since
            // lower on the screen means less time.
            const CurvePoint next = ScreenToCurve(l, p->x + 1, p->y + 1);
            // truncation puts the point at or before its exact place: left of it, and above it
            EXPECT_LE(back.multiple, m * (1 + 1e-12));
            EXPECT_GT(next.multiple, m);
            EXPECT_GE(back.seconds, s * (1 - 1e-12));
            EXPECT_LT(next.seconds, s);
        }
}

TEST(Diagram, PointsThatCannotBeDrawnAreRefused)
{
    const DiagramLayout l = LayoutForScreen(600, 480);
    EXPECT_FALSE(CurveToScreen(l, 2, 0));
    EXPECT_FALSE(CurveToScreen(l, 2, -5));
    EXPECT_FALSE(CurveToScreen(l, 0, 100));
    EXPECT_FALSE(CurveToScreen(l, 2, std::nan("")));
    EXPECT_FALSE(CurveToScreen(l, 2, INFINITY));
    // far outside but finite: held, not overflowed
    const auto far = CurveToScreen(l, 2, 1e300);
    // On a logarithmic scale 1e300 is only some 300 decades up, so the result stays finite and
    // lands above the window with a negative y.
    ASSERT_TRUE(far);
    EXPECT_LT(far->y, 0);
}

TEST(Diagram, ClampedReadoutOutsideTheGrid)
{
    const DiagramLayout l = LayoutForScreen(600, 480);
    const CurvePoint left = ScreenToCurveClamped(l, l.graphLeft - 5, -40);
    EXPECT_EQ(MouseReadout(left), "  X : 0.500,   Y : 1000.000 [sec]");
    const CurvePoint right = ScreenToCurveClamped(l, l.graphLeft + l.graphWidth + 9, l.graphTop + l.graphHeight + 3);
    EXPECT_EQ(MouseReadout(right), "  X : 90.000,   Y : 0.010 [sec]");
    // One unit inside the lower left corner nothing is clamped, so both values are already above
    // the grid's smallest, 0.5 and 0.01.
    const CurvePoint inside = ScreenToCurveClamped(l, l.graphLeft + 1, l.graphTop + l.graphHeight - 1);
    EXPECT_GT(inside.multiple, 0.5);
    EXPECT_GT(inside.seconds, 0.01);
}

TEST(Diagram, TickLabels)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.5, ".5"},   {0.6, ".6"},   {0.8, ".8"}, {1, "1"},     {90, "90"},    {0.01, ".01"},
                 {0.05, ".05"}, {0.07, ".07"}, {0.1, ".1"}, {175, "175"}, {1000, "1000"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatTickLabel(c.value), c.text) << c.value;
    EXPECT_EQ(FormatTickLabel(MajorMultiples().front()), ".5");
    EXPECT_EQ(FormatTickLabel(MajorMultiples().back()), "90");
    EXPECT_EQ(FormatTickLabel(LabelSeconds().front()), ".01");
    EXPECT_EQ(FormatTickLabel(LabelSeconds().back()), "1000");
}

TEST(Diagram, TextsKeepTheirPointOnACommaDecimalDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(MouseReadout({2.25, 0.5}), "  X : 2.250,   Y : 0.500 [sec]");
    EXPECT_EQ(FormatTickLabel(0.5), ".5");
    EXPECT_EQ(FormatTickLabel(0.05), ".05");
}

TEST(Diagram, SizeRule)
{
    // The width is the client's less 20, the height 0.85 of that with the fraction dropped: 801
    // gives 781 and 663.85, kept as 663. A client of 20 leaves nothing, 0 by 0.
    const struct {
        int client;
        int width, height;
    } cases[] = {{801, 781, 663}, {201, 181, 153}, {620, 600, 510}, {20, 0, 0}};
    for (const auto& c : cases) {
        const GraphSize s = DiagramSizeFor(c.client);
        EXPECT_EQ(s.width, c.width) << c.client;
        EXPECT_EQ(s.height, c.height) << c.client;
    }
}

TEST(Diagram, ZoomRateText)
{
    EXPECT_EQ(ZoomRateText(1.0f), "Zoom Rate :  100%");
    EXPECT_EQ(ZoomRateText(1.25f), "Zoom Rate :  125%");
}

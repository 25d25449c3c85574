// The drawn curve: the 100-point limit, insert positions, hit tolerances and resampling.
#include <gtest/gtest.h>

#include <cmath>

#include "plonder/core/DrawnCurve.h"
#include "support/ScopedLocale.h"

using namespace plonder;

TEST(DrawnCurve, HoldsAtMostOneHundredPoints)
{
    DrawnCurve curve;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(curve.Append(1 + i * 0.1, 1000));
    EXPECT_FALSE(curve.Append(20, 100));
    EXPECT_FALSE(curve.Insert(5.05, 100)); // the insert path is held to the same limit
    EXPECT_EQ(curve.Count(), 100);
    std::vector<CurveSample> many(150, CurveSample{2, 100});
    curve.Assign(many);
    EXPECT_EQ(curve.Count(), 100);
}

TEST(DrawnCurve, InsertPositions)
{
    const struct {
        double multiple;
        int index;
    } cases[] = {{1.0, 0}, {2.0, 1}, {3.0, 1}, {5.0, 2}, {6.0, 2}, {8.0, 3}, {9.0, 3}};
    for (const auto& c : cases) {
        DrawnCurve curve;
        for (double m : {2.0, 5.0, 8.0})
            curve.Append(m, 1000);
        ASSERT_TRUE(curve.Insert(c.multiple, 7)) << c.multiple;
        ASSERT_EQ(curve.Count(), 4);
        EXPECT_EQ(curve.Points()[static_cast<std::size_t>(c.index)].ms, 7) << c.multiple;
    }
    DrawnCurve empty;
    EXPECT_TRUE(empty.Insert(3, 300));
    EXPECT_EQ(empty.Count(), 1);
}

TEST(DrawnCurve, HitToleranceByMousePosition)
{
    const struct {
        double pm, pms; // the point
        double mm, ms;  // the mouse: multiple, seconds
        bool hit;
    } cases[] = {
        {12, 2000, 13, 2.5, true}, // both differences exactly at the tolerance
        {12, 2000, 13.0625, 2.5, false}, {12, 2000, 13, 2.5625, false},
        {0.8, 50, 0.8375, 0.0625, true}, // 0.04 and 20 ms
        {0.8, 50, 0.85, 0.05, false},    {2.5, 500, 2.625, 0.59375, true},
        {2.5, 500, 2.75, 0.5, false},    {40, 400000, 42, 390, true}, // 2.0 and 10 s
        {40, 400000, 42.5, 400, false},
    };
    for (const auto& c : cases) {
        DrawnCurve curve;
        curve.Append(0.6, 20); // not near any mouse position
        curve.Append(c.pm, c.pms);
        const auto hit = curve.HitTest(c.mm, c.ms);
        EXPECT_EQ(hit.has_value(), c.hit) << c.pm << " vs " << c.mm;
        if (c.hit) {
            EXPECT_EQ(*hit, 1);
        }
    }
}

TEST(DrawnCurve, OneRisingSegmentAcrossTheRangeGives190Samples)
{
    const DiagramLayout l = LayoutForScreen(781, 663);
    const auto samples = ResampleDrawnCurve({{0.8, 5000}, {25, 100}}, l);
    ASSERT_EQ(samples.size(), 190u);
    EXPECT_DOUBLE_EQ(samples.front().multiple, 1.0);
    EXPECT_NEAR(samples.back().multiple, 19.9, 1e-9);
    for (std::size_t i = 1; i < samples.size(); ++i)
        ASSERT_LE(samples[i].ms, samples[i - 1].ms); // falls along the line
    // on the straight line of the diagram within a logical unit
    const auto a = CurveToScreen(l, 0.8, 5000), b = CurveToScreen(l, 25, 100);
    for (const CurveSample& s : samples) {
        const auto p = CurveToScreen(l, s.multiple, s.ms);
        const double lineY = a->y + (b->y - a->y) * double(p->x - a->x) / (b->x - a->x);
        ASSERT_NEAR(p->y, lineY, 1.5) << s.multiple;
    }
}

TEST(DrawnCurve, ResamplingCases)
{
    const DiagramLayout l = LayoutForScreen(781, 663);
    // right to left: nothing
    EXPECT_TRUE(ResampleDrawnCurve({{5, 100}, {2, 1000}}, l).empty());
    // level: exactly that time; 1.5 plus 25 steps of 0.1 ends a hair above 4.0, so 4.0 is not taken
    const auto level = ResampleDrawnCurve({{1.5, 300}, {4, 300}}, l);
    ASSERT_EQ(level.size(), 25u);
    for (const CurveSample& s : level)
        EXPECT_EQ(s.ms, 300);
    // two segments: the first ends at its end, 2.0 (taken as 1.2 ... 1.9), the second starts 0.1 after it
    const auto two = ResampleDrawnCurve({{1.2, 3000}, {2, 1000}, {3, 900}}, l);
    ASSERT_EQ(two.size(), 17u);
    EXPECT_NEAR(two[7].multiple, 1.9, 1e-9);
    EXPECT_NEAR(two[8].multiple, 2.1, 1e-9);
    // a single point: nothing
    EXPECT_TRUE(ResampleDrawnCurve({{2, 100}}, l).empty());
}

// The first segment's sampling starts on the tenth its first point shows as ("%.1f"; 1.0 below
// it) and a segment's sampling ends on the tenth its last point shows as (20 above it), on every
// desktop. (0.1 steps add up a hair above a tenth, so the sample on the end tenth itself is
// sometimes not taken.)
TEST(DrawnCurve, SamplingStartsAndEndsOnTheTenthsOfItsEnds)
{
    const DiagramLayout l = LayoutForScreen(781, 663);
    const struct {
        double x1, x2;
        std::size_t count;
        double first;
    } cases[] = {
        {1.46, 2.04, 5, 1.5}, // 1.5 ... 1.9
        {1.46, 2.14, 6, 1.5}, // 1.5 ... 2.0
        {1.24, 2.14, 9, 1.2}, // 1.2 ... 2.0
        {0.7, 1.54, 5, 1.0},  // 1.0 ... 1.4
        {19.52, 25, 5, 19.5}, // 19.5 ... 19.9: past 20 the end is 20
    };
    const auto check = [&] {
        for (const auto& c : cases) {
            const auto samples = ResampleDrawnCurve({{c.x1, 300}, {c.x2, 300}}, l);
            ASSERT_EQ(samples.size(), c.count) << c.x1 << " " << c.x2;
            EXPECT_NEAR(samples.front().multiple, c.first, 1e-9) << c.x1;
        }
    };
    check();
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    check();
}

TEST(DrawnCurve, SegmentsStandingInOneColumnAreSkipped)
{
    const DiagramLayout l = LayoutForScreen(600, 480);
    // 2.0 and 2.0001 fall into one logical column: no slope, no samples from that segment
    const auto samples = ResampleDrawnCurve({{2.0, 1000}, {2.0001, 100}, {5, 50}}, l);
    ASSERT_FALSE(samples.empty());
    EXPECT_NEAR(samples.front().multiple, 2.0, 1e-9);
    for (const CurveSample& s : samples)
        ASSERT_TRUE(std::isfinite(s.ms) && s.ms > 0);
    // a backwards first segment: the first rising one starts the sampling
    const auto later = ResampleDrawnCurve({{5, 100}, {2, 1000}, {3, 500}}, l);
    EXPECT_EQ(later.size(), 10u); // 2.0 ... 2.9
}

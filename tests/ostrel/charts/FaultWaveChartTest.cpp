/*
 * Checks the fault wave chart from raw record to drawn model, then the typed range rules it shares
 * with the load profile chart. FixtureRecord makes a synthetic record, DefaultChart loads it into
 * a chart with the default channels, and most tests change that chart's selection or record before
 * Build fills a ChartModel for the assertions. The Apply calls work on the axes of a model, so
 * each test builds the model first. Expected values follow from the fixture's arithmetic, so
 * changing its multipliers or layout shifts numbers in several tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ostrel/charts/core/FaultWaveChart.h"
#include "ostrel/charts/core/LoadProfileChart.h"
#include "support/ScopedLocale.h"

namespace {

using namespace ostrel::charts;

// A record whose analogue channel c holds (c + 1) x sample at every stored sample, and whose
// default digital points are all set.
std::vector<std::uint16_t> FixtureRecord(DigitalFamily family)
{
    // Each 16-bit element carries just one byte of the record, so a 16-bit reading takes two
    // neighbouring elements, low byte first.
    std::vector<std::uint16_t> record(kFaultWaveWords, 0);
    // Byte offsets inside a 22-byte sample, in the order Ia, Ib, Ic, Ig, Isef, Va, Vb, Vc, Vl. The
    // steps are uneven: bytes 10-11 and 20-21 are not written here and stay zero.
    const std::size_t offsets[9] = {0, 2, 4, 6, 8, 12, 14, 16, 18};
    for (std::size_t q = 0; q < 240; ++q) {
        for (std::size_t c = 0; c < 9; ++c) {
            // The modulo keeps readings small: the largest is 9 x 9 = 81, so the high byte stays
            // 0. Sample 13 of channel 2 gives 3 x 3 = 9.
            const auto v = static_cast<std::uint16_t>((c + 1) * (q % 10));
            record[22 * q + offsets[c]] = v & 0xFF;
            record[22 * q + offsets[c] + 1] = v >> 8;
        }
        // The digital block follows the analogue one, 240 x 22 = 5280 bytes in, with 40 bytes per
        // sample; sample 2 starts at 5360.
        const std::size_t d = 5280 + 40 * q;
        // In this family point p is bit p % 8 of byte p / 8, so 41 is bit 1 of byte 5. Points 41
        // and 47 share that byte, which is why the bits are OR-ed in. The other family needs
        // literal bytes: its words at bytes 4, 6, 8 and 10 start at points 18, 34, 50 and 66, so
        // dividing by 8 would miss them.
        if (family == DigitalFamily::Points128) {
            // 51G1 41, 51G1TO 47, 51G2TO 48, 51P1 39, 51P1TO 45, 52A 103, CLOSE 89, TRIP 104
            for (int p : {41, 47, 48, 39, 45, 103, 89, 104})
                record[d + static_cast<std::size_t>(p / 8)] |= static_cast<std::uint16_t>(1u << (p % 8));
        } else {
            record[d + 1] = 0x03;  // TRIP 8, CLOSE 9
            record[d + 4] = 0x05;  // 51P1 18, 51G1 20: bits 0 and 2 of the word at bytes 4-5
            record[d + 6] = 0x80;  // 52A 41: bit 7 of the word at bytes 6-7
            record[d + 8] = 0x18;  // LED19 53, LED20 54
            record[d + 10] = 0x02; // EFTRIP 67
        }
    }
    return record;
}

// Returns a chart that is loaded and has its channels chosen but is not yet built, so a test can
// still alter the selection or event row before the first Build.
FaultWaveChart DefaultChart(DigitalFamily family)
{
    FaultWaveChart chart;
    // The family is set first because the record loaded below is laid out for it.
    chart.SetFamily(family);
    chart.SetEventRow(2);
    // EXPECT rather than ASSERT, because the fatal macros only compile in functions returning
    // void. A failed load is therefore reported while the test carries on.
    EXPECT_EQ(chart.LoadFaultRecord(FixtureRecord(family), 0, 0), DecodeResult::Ok);
    chart.SetDefaultChannels();
    chart.SetSubtitle("No. 3 Shot Count: 2 Time: 2026/12/17 10:00:00");
    return chart;
}

// Carries no state of its own; the parameter picks the digital layout, so one body of assertions
// covers both.
class FaultWaveChartFamilies : public ::testing::TestWithParam<DigitalFamily> {};

// The default selection is 5 currents, 4 voltages and 8 digital points, 17 subsets in that order.
// Analogue subsets are thus 0 to 8 and digital ones start at 9.
TEST_P(FaultWaveChartFamilies, DefaultSelectionDrawsSeventeenSubsetsOnThreeAxes)
{
    FaultWaveChart chart = DefaultChart(GetParam());
    ChartModel model;
    chart.Build(model, 2);

    // Fatal on a mismatch, since the loops below index subsets up to 16.
    ASSERT_EQ(model.SubsetCount(), 17);
    EXPECT_EQ(model.PointCount(), 240);
    EXPECT_EQ(model.Title(), "Fault Waveform");
    EXPECT_EQ(model.Subtitle(), "No. 3 Shot Count: 2 Time: 2026/12/17 10:00:00");
    EXPECT_EQ(model.SubsetsPerAxis(), (std::vector<int>{5, 4, 8}));
    EXPECT_EQ(model.Axis(0).label, "Ia Ib Ic Ig Isef");
    EXPECT_EQ(model.Axis(1).label, "Va Vb Vc Vl");
    EXPECT_EQ(model.Axis(2).label, "Digital");
    EXPECT_EQ(model.GridType(), kGridDot);

    const std::uint32_t nine[9] = {Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),
                                   Rgb(255, 0, 255), Rgb(255, 255, 0), Rgb(198, 0, 0),
                                   Rgb(0, 198, 198), Rgb(198, 0, 198), Rgb(198, 198, 0)};
    const char* labels[9] = {"Ia", "Ib", "Ic", "Ig", "Isef", "Va", "Vb", "Vc", "Vl"};
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(model.Subset(s).colour, nine[s]) << s;
        EXPECT_EQ(model.Subset(s).styleA, 0);
        EXPECT_EQ(model.Subset(s).styleB, s == 8 ? 94 : s);
        EXPECT_EQ(model.Subset(s).label, labels[s]);
        EXPECT_EQ(model.Subset(s).index, s);
        // channel s holds (s + 1) x (sample % 10)
        EXPECT_EQ(model.Subset(s).y[13], static_cast<float>((s + 1) * 3)) << s;
        // The x values count from 1, so index 13 is drawn at 14.
        EXPECT_EQ(model.Subset(s).x[13], 14.0f);
    }
    // Style numbers for the eight digital traces, in selection order; they are not one continuous
    // run, so they are listed rather than computed.
    const int styleB[8] = {8, 9, 10, 11, 72, 73, 92, 93};
    for (int k = 0; k < 8; ++k) {
        // Each digital trace has its own height, 15 - 2k: the first lies at 15 and the last at 1.
        // Every default point is set in the fixture, so the traces stay flat at that height.
        const ChartSubset& digital = model.Subset(9 + k);
        EXPECT_EQ(digital.colour, Rgb(0, 0, 255));
        EXPECT_EQ(digital.styleA, 5);
        EXPECT_EQ(digital.styleB, styleB[k]);
        EXPECT_EQ(digital.index, -1);
        EXPECT_EQ(model.AxisOfSubset(9 + k), 2);
        for (int t : {0, 100, 239})
            EXPECT_EQ(digital.y[static_cast<std::size_t>(t)], static_cast<float>(15 - 2 * k)) << "channel " << k;
    }

    // Names come from the chosen family's own defaults, so the band texts are checked without a
    // separate list for each layout.
    const auto defaults = DefaultDigitalChannels(GetParam());
    ASSERT_EQ(model.Bands().size(), 8u);
    for (int k = 0; k < 8; ++k) {
        const ChartBand& band = model.Bands()[static_cast<std::size_t>(k)];
        EXPECT_EQ(band.y, 15.0 - 2 * k);
        EXPECT_EQ(band.text, defaults[static_cast<std::size_t>(k)].name);
        EXPECT_EQ(band.axis, 2);
        EXPECT_EQ(band.colour, 0x00FF0000u);
        EXPECT_EQ(band.lineType, 0);
    }
    EXPECT_EQ(model.Int(3244), 80);
    EXPECT_EQ(model.Int(3290), 1);
    // the label row of the event on view holds the chosen pairs
    EXPECT_EQ(chart.Labels()[2][4], defaults[4]);
    // The next row must stay empty, which shows that Build wrote to the selected event's row
    // alone.
    EXPECT_TRUE(chart.Labels()[3][4].name.empty());
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, FaultWaveChartFamilies,
                         ::testing::Values(DigitalFamily::Points128, DigitalFamily::Legacy68));

// Separates two cases: a known point that is clear yields the null value, while a name the chart
// cannot find yields 0. Both still get a subset and a band.
TEST(FaultWaveChart, ClearPointsAreNullAndUnknownNamesDrawAtZero)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    auto& digital = chart.Channels().digital;
    // Cuts the selection to three pairs; pair 0 keeps its default, 51G1, which is set and so draws
    // at 15.
    digital.nCount = 3;
    digital.pairs[1] = {"27A1", "A Phase: Under Voltage 1 - Pickup"}; // never set in the fixture
    digital.pairs[2] = {"NOPE", ""};
    ChartModel model;
    chart.Build(model, 2);
    ASSERT_EQ(model.SubsetCount(), 12);
    EXPECT_EQ(model.Subset(9).y[5], 15.0f);
    EXPECT_EQ(model.Subset(10).y[5], kNullValue);
    EXPECT_EQ(model.Subset(11).y[5], 0.0f);
    EXPECT_EQ(model.Bands().size(), 3u);
}

// A channel's colour depends on how many are selected, not just on its position: the fifth of five
// is dark red, whereas the fifth of nine is yellow.
TEST(FaultWaveChart, AnalogueColoursFollowTheChannelCount)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    auto& set = chart.Channels();
    // The counts are kept in step by hand: nAnalog is the sum of both axis counts, and nAxes
    // covers the analogue axes without the digital one.
    set.axis2.nCount = 0;
    set.nAxes = 1;
    set.nAnalog = 5;
    set.digital.nCount = 0;
    ChartModel model;
    chart.Build(model, 2);
    const std::uint32_t five[5] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 0, 255), Rgb(198, 0, 0)};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(model.Subset(s).colour, five[s]);
    EXPECT_EQ(model.SubsetsPerAxis(), (std::vector<int>{5}));
    EXPECT_TRUE(model.Bands().empty());

    // With four channels the colours are those that the last four of nine receive. Building into
    // the same model again replaces the earlier subsets.
    set.axis1.nCount = 4;
    set.nAnalog = 4;
    chart.Build(model, 2);
    EXPECT_EQ(model.Subset(0).colour, Rgb(198, 0, 0));
    EXPECT_EQ(model.Subset(3).colour, Rgb(198, 198, 0));
}

// Display rows follow the selection, axis 1 first and then axis 2, whatever the order in the
// record. An unknown name keeps its row and leaves it at zero, so Ib still lands in row 3 instead
// of moving up.
TEST(FaultWaveChart, SelectionOrderFillsTheDisplaySeries)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    auto& set = chart.Channels();
    set.axis1.nCount = 1;
    set.axis1.names[0] = "Vl";
    set.axis2.nCount = 3;
    set.axis2.names = {"Ia", "bogus", "Ib"};
    set.nAnalog = 4;
    chart.SelectSeries();
    EXPECT_EQ(chart.Display()[0][3], 27.0f); // Vl = 9 x 3
    EXPECT_EQ(chart.Display()[1][3], 3.0f);
    EXPECT_EQ(chart.Display()[2][3], 0.0f);
    EXPECT_EQ(chart.Display()[3][3], 6.0f);
}

// When only axis 2 has channels, Build draws them on the first axis, leaving no empty one ahead of
// it. The digital axis then moves from index 2 to index 1, and its bands must follow.
TEST(FaultWaveChart, AxisTwoAloneIsPromotedToAxisOne)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    auto& set = chart.Channels();
    set.axis1 = {};
    set.axis2.nCount = 2;
    set.axis2.names[0] = "Va";
    set.axis2.names[1] = "Vb";
    set.nAxes = 1;
    set.nAnalog = 2;
    set.digital.nCount = 1;
    ChartModel model;
    chart.Build(model, 2);
    EXPECT_EQ(model.SubsetsPerAxis(), (std::vector<int>{2, 1}));
    EXPECT_EQ(model.Axis(0).label, "Va Vb");
    EXPECT_EQ(model.Subset(0).y[3], 18.0f); // Va = 6 x 3
    EXPECT_EQ(model.Subset(1).label, "Vb");
    EXPECT_EQ(model.Bands().at(0).axis, 1);
}

TEST(FaultWaveChart, RangeTextsAndApply)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    ChartModel model;

    std::vector<std::uint16_t> record(kFaultWaveWords, 0);
    record[0] = 100; // Ia of stored sample 0: maximum 100
    // Only the data is replaced; the default channels stay selected, so both analogue axes are
    // still drawn.
    chart.LoadFaultRecord(record, 0, 0);
    RangeTexts texts = chart.Build(model, 2);
    // The margin is a tenth of the maximum: 0 - 10 and 100 + 10.
    EXPECT_EQ(texts.min, "-10.00");
    EXPECT_EQ(texts.max, "110.00");
    for (int axis : {0, 1}) {
        EXPECT_DOUBLE_EQ(model.Axis(axis).min, -10.0);
        // The axis top gets a further tenth above the text shown, 110 x 1.1 = 121, while the
        // bottom is used as it is.
        EXPECT_NEAR(model.Axis(axis).max, 121.0, 1e-9);
    }
    EXPECT_EQ(model.Axis(2).min, 0.0);
    EXPECT_EQ(model.Axis(2).max, 17.0);
    // The samples run from x = 1 to 240, with room left at both ends.
    EXPECT_EQ(model.XRange(), (std::pair<double, double>{-10.0, 250.0}));

    // typed texts, APPLY
    EXPECT_EQ(chart.ApplyRange(model, "-50", "100"), RangeField::None);
    EXPECT_EQ(model.Axis(0).min, -50.0);
    EXPECT_EQ(model.Axis(0).max, 110.0);
    EXPECT_EQ(chart.ApplyRange(model, "20", "10"), RangeField::Max); // turned over: refused
    EXPECT_EQ(model.Axis(0).min, -50.0);
    EXPECT_EQ(model.Axis(0).max, 110.0);

    // all zero: a range of no span would be refused when applied again; the edits show the one
    // the chart draws around zero
    std::fill(record.begin(), record.end(), 0);
    chart.LoadFaultRecord(record, 0, 0);
    texts = chart.Build(model, 2);
    EXPECT_EQ(texts.min, "-1.00");
    EXPECT_EQ(texts.max, "1.00");
    EXPECT_EQ(model.Axis(0).min, -1.0);
    EXPECT_NEAR(model.Axis(0).max, 1.1, 1e-12);
    EXPECT_EQ(chart.ApplyRange(model, texts.min, texts.max), RangeField::None);

    // all negative: no margin
    for (std::size_t q = 0; q < 240; ++q) {
        // Low byte F6 and high byte FF make FFF6, which is -10 as a signed 16-bit value.
        record[22 * q] = 0xF6; // -10
        record[22 * q + 1] = 0xFF;
    }
    chart.LoadFaultRecord(record, 0, 0);
    texts = chart.Build(model, 2);
    EXPECT_EQ(texts.min, "-10.00");
    // The other channels are zero, so the maximum is 0 and a tenth of it adds nothing at either
    // end.
    EXPECT_EQ(texts.max, "0.00");
}

// Under a comma locale the C library's formatting would write -10,00, and its parsing would stop
// at the point in 7.25. Both directions are checked, as the texts shown by Build may be handed
// back to ApplyRange.
TEST(FaultWaveChart, RangesKeepTheirPointOnACommaDecimalDesktop)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    ChartModel model;
    std::vector<std::uint16_t> record(kFaultWaveWords, 0);
    record[0] = 100;
    chart.LoadFaultRecord(record, 0, 0);
    // Switched after the chart is loaded, so Build and ApplyRange are what run under the comma
    // locale. Where it is not installed the test is skipped, not failed.
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    const RangeTexts texts = chart.Build(model, 2);
    EXPECT_EQ(texts.min, "-10.00");
    EXPECT_EQ(texts.max, "110.00");
    EXPECT_EQ(chart.ApplyRange(model, "-2.5", "7.25"), RangeField::None);
    EXPECT_EQ(model.Axis(0).min, -2.5);
    EXPECT_NEAR(model.Axis(0).max, 7.25 * 1.1, 1e-9); // the typed top and a tenth above it
}

// Combo positions map to settings by index. Grid lines go to the two analogue axes, and the
// digital axis keeps none.
TEST(FaultWaveChart, ComboItemsSetTheAnalogueAxes)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    ChartModel model;
    chart.Build(model, 2);
    chart.ApplyGridAxis(model, 2); // VERT.
    EXPECT_EQ(model.Axis(0).gridLines, kGridVertical);
    EXPECT_EQ(model.Axis(1).gridLines, kGridVertical);
    EXPECT_EQ(model.Axis(2).gridLines, kGridNone);
    chart.ApplyGridType(model, 3);
    EXPECT_EQ(model.GridType(), kGridDash);
    chart.ApplyWaveType(model, 2);
    EXPECT_EQ(model.Axis(1).plotMethod, kPlotCurve);
    // The revision is compared with its earlier value, not a fixed number, because the calls above
    // have already moved it.
    const unsigned before = model.Revision();
    chart.ApplyWaveType(model, -1); // nothing selected: nothing set, still refreshed
    EXPECT_EQ(model.Axis(1).plotMethod, kPlotCurve);
    EXPECT_GT(model.Revision(), before);
}

// The table has rows 0 to 15. With an event row outside that range no label is stored, yet bands
// and traces are still drawn from the selection.
TEST(FaultWaveChart, LabelRowIsCheckedBeforeItIsWritten)
{
    FaultWaveChart chart = DefaultChart(DigitalFamily::Points128);
    chart.SetEventRow(-1);
    ChartModel model;
    chart.Build(model, 2);
    for (const auto& row : chart.Labels())
        EXPECT_TRUE(row[0].name.empty());
    EXPECT_EQ(model.Bands().at(0).text, "51G1");
    EXPECT_EQ(model.Subset(9).y[0], 15.0f);

    // on the heap as the chart keeps its own (clang 14 crashes on `DigitalLabelTable t{};`)
    const auto shared = std::make_unique<DigitalLabelTable>();
    // Only a raw pointer is passed, so ownership stays with this test and the table has to outlive
    // the builds that write to it.
    chart.SetLabelTable(shared.get());
    chart.SetEventRow(15);
    chart.Build(model, 2);
    EXPECT_EQ((*shared)[15][7].name, "TRIP");
    // One past the last row: the write must be skipped, and the band text still comes from the
    // selected pairs.
    chart.SetEventRow(16);
    chart.Build(model, 2);
    EXPECT_EQ(model.Bands().at(7).text, "TRIP");
}

TEST(FaultWaveChart, ClearAxisTakesNamesInAnyCase)
{
    GraphChannelSet set;
    set.axis2.nCount = 2;
    set.axis2.names[0] = "Va";
    ClearAxis(set, "ax2");
    EXPECT_EQ(set.axis2.nCount, 0);
    EXPECT_TRUE(set.axis2.names[0].empty());
    set.digital.nCount = 3;
    // This name leaves the digital selection as it was, so its count stays at 3.
    ClearAxis(set, "AX3");
    EXPECT_EQ(set.digital.nCount, 3);
}

// The Range texts of both charts: each one whole number, a sign and a point allowed, blanks at
// its ends aside; anything else is refused, naming its edit, and the axes stay as they were.
TEST(ChartRange, TypedTextsAreWholeNumbersOrRefused)
{
    struct Case {
        const char* min;
        const char* max;
        // The edit expected to be named, or None when the range is applied. Min. is judged first,
        // so a pair with both texts bad names Min.; in rows that are refused, low and high are not
        // used.
        RangeField refused;
        double low; // when applied
        // The axis top after the margin, a tenth of the typed value's size added upwards: 20 gives
        // 22 and -10 gives -9.
        double high;
    };
    const Case cases[] = {
        {"-5.5", "20", RangeField::None, -5.5, 22.0},
        {" 12 ", "\t+30.", RangeField::None, 12.0, 33.0},
        {"-20", "-10", RangeField::None, -20.0, -9.0}, // the margin above a negative top too
        {"0.001", "0.002", RangeField::None, 0.001, 0.0022},
        {"0", "-10", RangeField::Max, 0, 0}, // Min. not below Max.
        {"5", "-5", RangeField::Max, 0, 0},
        {"5", "5", RangeField::Max, 0, 0},
        {"-5.2", "-5.2", RangeField::Max, 0, 0},
        {"1", "9-9", RangeField::Max, 0, 0},
        {"1", "2e3", RangeField::Max, 0, 0},
        {"abc", "5", RangeField::Min, 0, 0},
        {"", "5", RangeField::Min, 0, 0},
        {"1", "0x10", RangeField::Max, 0, 0},
        {"1.5.7", "5", RangeField::Min, 0, 0},
        {"-", "5", RangeField::Min, 0, 0},
        {"1", "1e999", RangeField::Max, 0, 0},
        {"nan", "inf", RangeField::Min, 0, 0},
    };
    FaultWaveChart wave = DefaultChart(DigitalFamily::Points128);
    LoadProfileChart profile;
    // No records are needed: range handling is checked on an empty profile as well.
    profile.LoadRecords({});
    profile.SetDefaultSelection();
    // The casts give both pointers the one type that the braced list needs, and the calls then go
    // through the shared base.
    for (ChartBuilder* chart : {static_cast<ChartBuilder*>(&wave), static_cast<ChartBuilder*>(&profile)}) {
        ChartModel model;
        chart->Build(model, 2);
        for (const Case& c : cases) {
            // Puts a known range back before each case. A refusal must then leave exactly -1 to
            // 11, the typed 10 plus its tenth, and cannot pass on values left by the case before.
            ASSERT_EQ(chart->ApplyRange(model, "-1", "10"), RangeField::None);
            EXPECT_EQ(chart->ApplyRange(model, c.min, c.max), c.refused) << c.min << " / " << c.max;
            const double low = c.refused == RangeField::None ? c.low : -1.0;
            const double high = c.refused == RangeField::None ? c.high : 11.0;
            // Both analogue axes take the same range, so each case is checked on the two of them.
            for (int axis : {0, 1}) {
                EXPECT_DOUBLE_EQ(model.Axis(axis).min, low) << c.min << " / " << c.max;
                EXPECT_DOUBLE_EQ(model.Axis(axis).max, high) << c.min << " / " << c.max;
            }
        }
    }
}

} // namespace

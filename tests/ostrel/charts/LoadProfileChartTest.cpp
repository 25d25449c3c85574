/*
 * Checks the way from a load-profile block to a finished chart. LoadRecords turns the stored
 * records, newest first, into twelve series with the newest last; a selection of names per axis
 * then picks series for display, and Build fills a ChartModel and returns the range as text. The
 * order matters: records, then selection, then Build. Words that are never written keep the 0xFF
 * fill and read as -1 in a record with a valid month.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ostrel/charts/core/LoadProfileChart.h"

namespace {

using namespace ostrel::charts;

// 1024 records of 30 bytes take 30720 bytes; the last 36 lie behind the records.
constexpr std::size_t kBlock = 30756;

// Words are stored low byte first, 15 to a record. Word 0 carries the month in its low byte, and
// channel c is word 3 + c.
void PutWord(std::vector<std::uint8_t>& block, std::size_t record, std::size_t word, std::uint16_t value)
{
    block[30 * record + 2 * word] = value & 0xFF;
    block[30 * record + 2 * word + 1] = value >> 8;
}

TEST(LoadProfileChart, RecordsBecomeTwelveSeriesNewestLast)
{
    std::vector<std::uint8_t> block(kBlock, 0xFF); // empty slots
    struct Case {
        std::uint8_t month;
        bool data;
    };
    // The month is binary-coded decimal from 0x01 to 0x12: 0x10 is October, while 0x0A is no valid
    // digit pair. A record with an invalid month gives zeros even though its channel words are
    // filled.
    const Case months[] = {{0x09, true}, {0x10, true}, {0x12, true}, {0x0A, false}, {0x00, false}, {0x13, false}};
    for (std::size_t r = 0; r < std::size(months); ++r) {
        PutWord(block, r, 0, months[r].month);
        for (std::size_t w = 3; w < 15; ++w)
            PutWord(block, r, w, 0x0100);
    }
    PutWord(block, 0, 3, 0xFFFF);  // Ia -1
    PutWord(block, 0, 7, 0x8000);  // Real PA -327.68
    PutWord(block, 0, 14, 0x7FFF); // Reac P3P 327.67
    PutWord(block, 1023, 0, 0x01);
    PutWord(block, 1023, 4, 7);

    LoadProfileChart chart;
    chart.LoadRecords(block);
    const auto& series = chart.ChannelSeries();
    EXPECT_EQ(series[0][1023], -1.0f);
    EXPECT_FLOAT_EQ(series[4][1023], -327.68f);
    EXPECT_FLOAT_EQ(series[11][1023], 327.67f);
    EXPECT_EQ(series[1][0], 7.0f); // the last record is the first point
    for (std::size_t r = 1; r < std::size(months); ++r) {
        const std::size_t p = 1023 - r;
        // Record r lands on point 1023 - r. The word 0x0100 is 256 in the four currents and 2.56
        // in the eight powers, which are stored in hundredths.
        for (std::size_t c = 0; c < 12; ++c)
            EXPECT_EQ(series[c][p], months[r].data ? (c < 4 ? 256.0f : 2.56f) : 0.0f)
                << "month " << int(months[r].month);
    }
    EXPECT_EQ(series[0][500], 0.0f); // an all-0xFF slot
}

TEST(LoadProfileChart, AShortBlockGivesZerosWhereRecordsAreMissing)
{
    std::vector<std::uint8_t> block(30 * 2, 0);
    PutWord(block, 0, 0, 0x05);
    PutWord(block, 0, 3, 42);
    LoadProfileChart chart;
    chart.LoadRecords(block);
    EXPECT_EQ(chart.ChannelSeries()[0][1023], 42.0f);
    EXPECT_EQ(chart.ChannelSeries()[0][0], 0.0f);
    // An empty block must wipe the earlier values, or the 42 would remain on the chart.
    chart.LoadRecords({});
    EXPECT_EQ(chart.ChannelSeries()[0][1023], 0.0f);
}

TEST(LoadProfileChart, DefaultSelectionAndRange)
{
    std::vector<std::uint8_t> block(kBlock, 0xFF);
    for (std::size_t r = 0; r < 1024; ++r) {
        PutWord(block, r, 0, 0x06);
        for (std::size_t w = 3; w < 7; ++w)
            PutWord(block, r, w,
                    static_cast<std::uint16_t>(static_cast<std::int16_t>(-30 + static_cast<int>(r % 180))));
    }
    LoadProfileChart chart;
    chart.LoadRecords(block);
    chart.SetDefaultSelection();
    ChartModel model;
    const RangeTexts texts = chart.Build(model, 2);

    ASSERT_EQ(model.SubsetCount(), 12);
    EXPECT_EQ(model.PointCount(), 1024);
    EXPECT_EQ(model.Title(), "Load Profile");
    EXPECT_EQ(model.SubsetsPerAxis(), (std::vector<int>{4, 8}));
    EXPECT_EQ(model.Axis(0).label, "Ia Ib Ic Ig");
    EXPECT_EQ(model.Axis(1).label, "Real PA Real PB Real PC Real P3P Reac PA Reac PB Reac PC Reac P3P");
    // The currents run from -30 to 149, and a tenth of 149 is added on both sides: -30 - 14.9 =
    // -44.9 and 149 + 14.9 = 163.9. The axis top gets another tenth, 163.9 + 16.39 = 180.29. Both
    // axes share these limits, although the powers are only -0.01.
    EXPECT_EQ(texts.min, "-44.90");
    EXPECT_EQ(texts.max, "163.90");
    for (int axis : {0, 1}) {
        // The tolerance is far below the 0.0001 raise of the display values, so the limits have to
        // come from the unraised ones.
        EXPECT_NEAR(model.Axis(axis).min, -44.9, 1e-9);
        EXPECT_NEAR(model.Axis(axis).max, 180.29, 1e-9);
    }
    EXPECT_EQ(model.XRange(), (std::pair<double, double>{-10.0, 1034.0}));
    const std::uint32_t colours[12] = {0x0000C6, 0xC6C600, 0xC600C6, 0x00C6C6, 0x00C600, 0xC60000,
                                       0xC6C6C6, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    const int styleB[12] = {3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 73};
    for (int s = 0; s < 12; ++s) {
        EXPECT_EQ(model.Subset(s).colour, colours[s]);
        EXPECT_EQ(model.Subset(s).styleB, styleB[s]);
        EXPECT_EQ(model.Subset(s).label, kLoadProfileChannelNames[static_cast<std::size_t>(s)]);
        EXPECT_EQ(model.Subset(s).x[1023], 1024.0f);
    }
    // the display values carry the 0.0001 raise
    EXPECT_FLOAT_EQ(model.Subset(0).y[1023], -30.0f + 0.0001f);
    EXPECT_FLOAT_EQ(model.Subset(5).y[0], -0.01f + 0.0001f); // power words 0xFFFF
}

TEST(LoadProfileChart, SelectionRules)
{
    std::vector<std::uint8_t> block(kBlock, 0xFF);
    for (std::size_t r = 0; r < 1024; ++r) {
        PutWord(block, r, 0, 0x06);
        PutWord(block, r, 3, 1); // Ia
        PutWord(block, r, 4, 2); // Ib
    }
    LoadProfileChart chart;
    chart.LoadRecords(block);
    auto& set = chart.Channels();
    chart.ResetSelection();
    set.axis1.nCount = 2;
    set.axis1.names[0] = "Ia";
    set.axis1.names[1] = "ia";
    set.axis2.nCount = 1;
    set.axis2.names[0] = "Ib";
    chart.SelectSeries();
    EXPECT_EQ(chart.Display()[0][9], 1.0f);
    // "ia" shows zeros but keeps its row, so axis 2 starts at row 2, behind both names of axis 1.
    EXPECT_EQ(chart.Display()[1][9], 0.0f);
    EXPECT_EQ(chart.Display()[2][9], 2.0f);

    set.axis1.nCount = 5;
    // 5 + 9 = 14 rows would not fit; "Ib" would otherwise have appeared in row 5, directly after
    // axis 1.
    set.axis2.nCount = 9; // more than 12 in all: axis 2 adds nothing
    chart.SelectSeries();
    EXPECT_EQ(chart.Display()[5][9], 0.0f);

    // axis 2 alone is promoted when the chart is built
    chart.ResetSelection();
    set.axis2.nCount = 1;
    set.axis2.names[0] = "Ib";
    set.nAxes = 1;
    set.nAnalog = 1;
    ChartModel model;
    chart.Build(model, 2);
    EXPECT_EQ(model.SubsetsPerAxis(), (std::vector<int>{1}));
    EXPECT_EQ(model.Axis(0).label, "Ib");
    EXPECT_FLOAT_EQ(model.Subset(0).y[3], 2.0001f);
}

TEST(LoadProfileChart, EmptyProfileGivesAZeroRangeDrawnWidened)
{
    LoadProfileChart chart;
    chart.LoadRecords(std::vector<std::uint8_t>(kBlock, 0xFF));
    chart.SetDefaultSelection();
    ChartModel model;
    const RangeTexts texts = chart.Build(model, 2);
    // All values are 0, so the range would have no height; it is widened to -1..1, which keeps the
    // two ends of the axis apart.
    EXPECT_EQ(texts.min, "-1.00");
    EXPECT_EQ(texts.max, "1.00");
    const auto [low, high] = model.YRange(0);
    EXPECT_LT(low, high);
}

} // namespace

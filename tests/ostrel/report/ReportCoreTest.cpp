// The page header, the value rules and the setting line, checked as drawn text.
#include <algorithm>
#include <gtest/gtest.h>

#include "ostrel/report/core/Report.h"
#include "ostrel/report/core/SettingReport.h"

using namespace ostrel::report;

namespace {

PageMetrics Page2400() { return PageMetrics{0, 0, 2400, 3300, 25, 40}; }

TEST(PageHeader, PositionsOnAPageOf2400)
{
    RecordingCanvas canvas;
    const std::string date = PrintedLine({2009, 3, 5, 12, 5, 7});
    DrawPageHeader(canvas, Page2400(), "Diagnostic Event Report", date, 1, 2);
    // 23 characters: 1200 - (25 x 23) / 2
    EXPECT_EQ(canvas.Items()[0], (DrawnText{1, 1200 - 575 / 2, 120, "Diagnostic Event Report"}));
    EXPECT_EQ(canvas.Items()[1], (DrawnText{1, 50, 160, "Printed 2009/3/5  PM 0:5:07"}));
    // 15 characters: 2400 - (int)(1.5 x 25 x 15)
    EXPECT_EQ(canvas.Items()[2], (DrawnText{1, 2400 - 562, 160, "Page 1 / Page 2"}));
}

TEST(PageHeader, DateLines)
{
    const struct {
        LocalTime time;
        const char* line;
    } cases[] = {
        {{2009, 3, 5, 12, 5, 7}, "Printed 2009/3/5  PM 0:5:07"},
        {{2009, 3, 5, 0, 30, 0}, "Printed 2009/3/5  AM 0:30:00"},
        {{2010, 12, 31, 23, 59, 59}, "Printed 2010/12/31  PM 11:59:59"},
        {{2010, 1, 2, 11, 0, 9}, "Printed 2010/1/2  AM 11:0:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedLine(c.time), c.line);
    EXPECT_EQ(SavedLine("2009/03/05 08:07:06"), "Saved 2009/03/05 08:07:06");
}

TEST(PageHeader, CentringCountsCharactersNotBytes)
{
    const PageMetrics m = Page2400();
    EXPECT_EQ(CharCount("고장"), 2);
    EXPECT_EQ(CentredX(m, "고장"), 1200 - 25);
    EXPECT_EQ(RightX(m, "ab"), 2400 - 75);
}

TEST(ValueRules, Texts)
{
    const struct {
        std::string got;
        const char* expected;
    } cases[] = {
        {IntegerValue(0), "0"},
        {IntegerValue(65535), "65535"},
        {PrimaryText(IntegerValue(7)), ": 7"},
        // the product goes to the format unrounded: 25 x 0.00999999978 is below 0.25
        {ScaledValue(25, 0.01f, "%.1f"), "0.2"},
        {ScaledValue(55, 0.01f, "%.1f"), "0.5"},
        {ScaledValue(5, 0.1f, "%.1f"), "0.5"},
        {ScaledValue(12345, 0.0001f, "%9.4f"), "   1.2345"},
        {ScaledValue(65535, 0.01f, "%.2f"), "655.35"},
        {OffOr(0, "12"), "OFF"},
        {OffOr(3, "3"), "3"},
        {PrimaryText(OffOr(0, "")), ": OFF"},
        {PrimaryText(std::string(kFailText)), ": FAIL"},
        {CurveName(0), "ANSI-MI"},
        {CurveName(19), "DEF-10S"},
        {CurveName(47), "8*(111)"},
        {CurveName(56), "KG(165)"},
        {CurveName(57), ""},
        {CurveName(65535), ""},
        {PrimaryText(CurveName(57)), ": "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(ValueRules, CurveNamesAreDistinct)
{
    for (std::uint16_t a = 0; a < 57; ++a) {
        ASSERT_FALSE(CurveName(a).empty()) << a;
        for (std::uint16_t b = a + 1; b < 57; ++b)
            ASSERT_NE(CurveName(a), CurveName(b)) << a << " " << b;
    }
}

TEST(SettingLine, ColumnsAtPageWidth2400)
{
    RecordingCanvas canvas;
    int line = 8;
    DrawSettingLine(canvas, Page2400(), kProtectionColumns, "Pickup", {": 1", "2", std::string("3")}, line);
    EXPECT_EQ(line, 9);
    EXPECT_EQ(canvas.Lines(1), (std::vector<std::string>{"50,320 Pickup", "1490,320 : 1", "1730,320 2", "1970,320 3"}));

    RecordingCanvas twoBanks;
    DrawValueLine(twoBanks, Page2400(), kSystemColumns, {": 1", "2", std::nullopt}, line);
    EXPECT_EQ(twoBanks.Lines(1), (std::vector<std::string>{"1010,360 : 1", "1370,360 2"}));
    EXPECT_EQ(line, 10);
}

TEST(SectionTitle, TextsAndPlace)
{
    EXPECT_EQ(SectionTitle("Phase", 1), "<< Phase(Primary,Alternate,Bank1) >>");
    EXPECT_EQ(SectionTitle("Phase", std::nullopt), "<< Phase(Primary,Alternate) >>");
    EXPECT_EQ(SectionTitle("DNP", 6, "(Primary,Alternate, "), "<< DNP(Primary,Alternate, Bank6) >>");
    RecordingCanvas canvas;
    int line = 6;
    DrawSectionTitle(canvas, Page2400(), "<< A >>", line);
    EXPECT_EQ(line, 8);
    EXPECT_EQ(canvas.Items()[0], (DrawnText{1, 1200 - 175 / 2, 240, "<< A >>"}));
}

TEST(Banks, MaskAndChoice)
{
    for (int bank = 1; bank <= 6; ++bank) {
        EXPECT_EQ(BankNumberOfMask(MaskOfBank(bank)), bank);
        EXPECT_EQ(BankName(bank), "Bank" + std::to_string(bank));
    }
    for (const std::uint8_t bad : {0x00, 0x01, 0x03, 0x80, 0xFF})
        EXPECT_FALSE(BankNumberOfMask(bad)) << int(bad);

    std::vector<std::uint16_t> six(6 * 384);
    for (std::size_t i = 0; i < six.size(); ++i)
        six[i] = static_cast<std::uint16_t>(i / 384 + 1); // every word names its bank
    // bank 1 is both the primary and the third
    const auto chosen = ChooseBanks(six, true, 0, 3, kDefaultPrintBankMask);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->primary[0], 1);
    EXPECT_EQ(chosen->alternate[0], 4);
    EXPECT_EQ(chosen->third[0], 1);
    EXPECT_EQ(chosen->thirdBank, 1);
    EXPECT_EQ(ChooseBanks(six, true, 0, 1, 0x40)->third[383], 6);

    const auto two = ChooseBanks(std::span(six).first(768), false, 4, 5, 0x40);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->primary[0], 1);
    EXPECT_EQ(two->alternate[0], 2);
    EXPECT_TRUE(two->third.empty());
    EXPECT_FALSE(two->thirdBank);
    EXPECT_FALSE(ChooseBanks(six, true, 6, 1, 0x02)); // an index past the copy
    EXPECT_FALSE(ChooseBanks(six, true, 0, 1, 0x03));
}

// Ten units a character; a gap of 5.
int TenPerCharacter(std::string_view text) { return 10 * static_cast<int>(text.size()); }

TEST(SpreadColumns, ColumnsStartAfterTheWidestTextBeforeThem)
{
    // clang-format off
    std::vector<DrawnText> items{
        {1, 500, 10, "Centred title"}, // alone on its line
        {1, 0, 20, "No."},    {1, 100, 20, "Target"},   {1, 300, 20, "Time"},
        {1, 0, 30, "1"},      {1, 100, 30, "long target text"}, {1, 250, 30, "2009/12/31"}, {1, 300, 30, "23:59"},
        {2, 0, 30, "36"},     {2, 100, 30, "short"},    {2, 250, 30, "2009/12/31"}, {2, 300, 30, "23:59"},
    };
    // clang-format on
    const int right = SpreadColumns(items, TenPerCharacter, 5);
    const auto at = [&items](int page, int y, std::string_view text) {
        for (const DrawnText& item : items)
            if (item.page == page && item.y == y && item.text == text)
                return item.x;
        return -1;
    };
    EXPECT_EQ(at(1, 10, "Centred title"), 500);
    EXPECT_EQ(at(1, 20, "Target"), 100); // fits where it was drawn
    // the date column starts after the longest target on any line, on every page
    EXPECT_EQ(at(1, 30, "2009/12/31"), 100 + 160 + 5);
    EXPECT_EQ(at(2, 30, "2009/12/31"), 100 + 160 + 5);
    // the time cells after the date, and the heading drawn at their x with them
    EXPECT_EQ(at(1, 30, "23:59"), 265 + 100 + 5);
    EXPECT_EQ(at(2, 30, "23:59"), 370);
    EXPECT_EQ(at(1, 20, "Time"), 370);
    EXPECT_EQ(right, std::max(370 + 50, 500 + 130));
}

// A heading drawn between the date and time columns stays between them when they move right, and
// the page number on a line of its own stays where it was.
TEST(SpreadColumns, AHeadingBetweenTwoColumnsMovesWithThem)
{
    std::vector<DrawnText> items{
        {1, 400, 10, "Page 1"},     {1, 0, 20, "No."},     {1, 100, 20, "Target"},
        {1, 280, 20, "Time"},       {1, 0, 30, "1"},       {1, 100, 30, "long target text"},
        {1, 250, 30, "2009/12/31"}, {1, 350, 30, "23:59"},
    };
    SpreadColumns(items, TenPerCharacter, 5);
    EXPECT_EQ(items[0].x, 400);
    EXPECT_EQ(items[6].x, 265); // the date after the target
    EXPECT_EQ(items[7].x, 265 + 100 + 5);
    // three tenths of the way from the date to the time, as it was drawn
    EXPECT_EQ(items[3].x, 265 + 30 * (370 - 265) / 100);
}

TEST(SpreadColumns, TextsThatFitKeepTheirPlaces)
{
    std::vector<DrawnText> items{{1, 0, 20, "ab"}, {1, 100, 20, "cd"}, {1, 200, 20, "ef"}};
    const std::vector<DrawnText> before = items;
    EXPECT_EQ(SpreadColumns(items, TenPerCharacter, 5), 220);
    EXPECT_EQ(items, before);
}

} // namespace

// The date fields, the whole-date search, the fault-cycle table and the printed list reports.
#include <gtest/gtest.h>

#include "ostrel/records/core/DateSearch.h"
#include "ostrel/records/core/FaultCycleTable.h"
#include "ostrel/records/core/ListReport.h"

using namespace ostrel;
using namespace ostrel::records;
using ostrel::report::PageMetrics;
using ostrel::report::RecordingCanvas;

namespace {

// Ten cells in the layout shared by the diagnostic and system status lists: the date stands in
// cells 3 to 5 and the time in cells 6 to 9. The date parts go in as given, so a test can pass a
// month such as "1A".
ListRow EventRow(int number, const std::string& year, const std::string& month, const std::string& day)
{
    return {std::to_string(number), "AC FAIL", "HI/ASSERT", year, month, day, "01", "02", "03", "004"};
}

ListRow DashRow(int number)
{
    ListRow row(10, "-");
    row[0] = std::to_string(number);
    return row;
}

std::vector<std::string> Numbers(const std::vector<ListRow>& rows)
{
    std::vector<std::string> numbers;
    for (const ListRow& row : rows)
        numbers.push_back(row[0]);
    return numbers;
}

// From opens on the same day one month back, cut to the length of that month: 31 May gives 30
// April, and 15 January 2009 gives 15 December 2008. 29, 30 and 31 March 2009 all give 2009/2/29,
// so code that takes a From date must not count on it being a calendar day.
TEST(DateFields, InitialRange)
{
    const struct {
        ListDate today;
        ListDate from;
    } cases[] = {
        {{2009, 3, 31}, {2009, 2, 29}},   {{2009, 3, 30}, {2009, 2, 29}},  {{2009, 3, 29}, {2009, 2, 29}},
        {{2009, 3, 28}, {2009, 2, 28}},   {{2009, 1, 15}, {2008, 12, 15}}, {{2009, 5, 31}, {2009, 4, 30}},
        {{2009, 12, 31}, {2009, 11, 30}}, {{2009, 8, 31}, {2009, 7, 31}},
    };
    for (const auto& c : cases) {
        const DateFields fields = InitialDateFields(c.today);
        EXPECT_EQ(fields.from, c.from) << c.today.year << "/" << c.today.month << "/" << c.today.day;
        EXPECT_EQ(fields.to, c.today);
        ASSERT_EQ(fields.years.size(), 11u);
        EXPECT_EQ(fields.years.front(), c.today.year - 5);
        EXPECT_EQ(fields.years.back(), c.today.year + 5);
    }
}

TEST(DateSearch, ComparesWholeDates)
{
    const ViewerSpec& spec = Spec(ViewerKind::Diagnostic);
    // Rows 2 and 3 are a day apart at 2008/11/20 and rows 5 and 6 at 2009/02/10, so a bound taken
    // one day off changes the result. Row 9 has a month that is not decimal and counts as undated,
    // like row 8.
    const std::vector<ListRow> rows{
        EventRow(1, "2008", "02", "15"), EventRow(2, "2008", "11", "19"),
        EventRow(3, "2008", "11", "20"), EventRow(4, "2009", "01", "31"),
        EventRow(5, "2009", "02", "10"), EventRow(6, "2009", "02", "11"),
        EventRow(7, "2009", "11", "25"), DashRow(8),
        EventRow(9, "2009", "1A", "01"),
    };
    const struct {
        ListDate from;
        ListDate to;
        std::vector<std::string> kept;
    } cases[] = {
        // a filter of year, month and day apart would keep February 2008 and November 2009
        {{2008, 11, 20}, {2009, 2, 10}, {"3", "4", "5"}},
        {{2009, 2, 10}, {2009, 2, 10}, {"5"}},
        {{2009, 2, 29}, {2009, 3, 31}, {}},
        // From after To wraps: up to To and from From on; rows without a date never match
        {{2009, 2, 11}, {2008, 11, 19}, {"1", "2", "6", "7"}},
        {{2000, 1, 1}, {2099, 12, 31}, {"1", "2", "3", "4", "5", "6", "7"}},
    };
    // Both bounds belong to the range: From and To on 2009/2/10 keep row 5. In the wrapped case,
    // 2009/2/11 to 2008/11/19, rows 1 and 2 are at or before To and rows 6 and 7 at or after From,
    // while 3, 4 and 5 fall in the gap.
    for (const auto& c : cases)
        EXPECT_EQ(Numbers(SearchByDate(rows, spec, c.from, c.to)), c.kept);
    EXPECT_EQ(NoDataText({2009, 3, 5}, {2010, 11, 20}), "No data exist from 2009/03/05 to 2010/11/20.");
}

TEST(DateSearch, EachViewerReadsItsOwnDateColumns)
{
    // The date starts at cell 9 of a fault trip row and at cell 13 of a load profile row. The "0"
    // in the other cells cannot match a range in March 2009, so reading from the wrong place loses
    // the row.
    ListRow trip(16, "0");
    trip[9] = "2009";
    trip[10] = "03";
    trip[11] = "05";
    EXPECT_EQ(SearchByDate({trip}, Spec(ViewerKind::FaultTrip), {2009, 3, 5}, {2009, 3, 5}).size(), 1u);
    ListRow profile(19, "0");
    profile[13] = "2009";
    profile[14] = "03";
    profile[15] = "06";
    EXPECT_EQ(SearchByDate({profile}, Spec(ViewerKind::LoadProfile), {2009, 3, 5}, {2009, 3, 5}).size(), 0u);
    EXPECT_EQ(SearchByDate({profile}, Spec(ViewerKind::LoadProfile), {2009, 3, 6}, {2009, 3, 6}).size(), 1u);
}

// ---- fault-cycle table ----

std::vector<std::uint8_t>
Summary(const std::vector<std::pair<std::size_t, std::vector<std::pair<int, std::uint16_t>>>>& records)
{
    // Sixteen records of 42 bytes take 672 of the 680 bytes. Records that the argument does not
    // name stay zero, and a zero month makes a row invalid.
    std::vector<std::uint8_t> block(680, 0);
    for (const auto& [index, words] : records)
        for (const auto& [w, value] : words) {
            // Words are stored low byte first. For record 1, word 18 and value 700 (0x02BC), byte
            // 42 + 36 = 78 gets 0xBC and byte 79 gets 0x02.
            block[index * 42 + 2 * static_cast<std::size_t>(w)] = static_cast<std::uint8_t>(value);
            block[index * 42 + 2 * static_cast<std::size_t>(w) + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    return block;
}

// Words 0 to 5 are the BCD date and time 2008/12/31 23:59:06, and word 6 is the milliseconds. The
// arguments fill the fault distance in tenths of a km (word 8), the wave start (18), the word
// behind the wave block (19) and the buffer number (20).
std::vector<std::pair<int, std::uint16_t>> ValidWords(std::uint16_t w8, std::uint16_t w18, std::uint16_t w19,
                                                      std::uint16_t buffer)
{
    return {{0, 0x08}, {1, 0x12}, {2, 0x31}, {3, 0x23}, {4, 0x59}, {5, 0x06},
            {6, 123},  {8, w8},   {9, 4},    {18, w18}, {19, w19}, {20, buffer}};
}

TEST(FaultCycleTable, IndexOfValidRows)
{
    FaultCycleTable table;
    table.Fill(
        Summary({{0, ValidWords(123, 17, 250, 5)}, {1, ValidWords(0, 700, 255, 6)}, {2, ValidWords(1, 239, 0, 7)}}));
    // The start of 700 wraps to 700 - 2 * 240 = 220, while 239 stays. A distance of 123 reads 12.3
    // km, and 0 shows as "- km". Word 19 values of 250, 255 and 0 give wave blocks 0, -1 and 14.
    const struct {
        std::size_t row;
        int waveStart;
        int waveBlock;
        const char* locator;
        int buffer;
    } cases[] = {{0, 17, 0, "12.3 km", 5}, {1, 700 % 240, -1, "- km", 6}, {2, 239, 14, "0.1 km", 7}};
    for (const auto& c : cases) {
        const FaultCycleEntry& e = table.Row(c.row);
        EXPECT_TRUE(e.valid);
        EXPECT_EQ(e.waveStart, c.waveStart);
        EXPECT_LT(e.waveStart, kWaveSamples);
        EXPECT_EQ(e.waveBlock, c.waveBlock);
        EXPECT_EQ(e.faultLocator, c.locator);
        EXPECT_EQ(e.eventTime, "2008/12/31  23:59:06:123");
        EXPECT_EQ(e.shotCount, 4);
        EXPECT_EQ(e.BufferNumber(), c.buffer);
    }
    // Record 3 was left zero, and -1 and 16 lie outside the sixteen rows. IsValid answers false
    // for those too, so a caller need not check the range first.
    EXPECT_FALSE(table.IsValid(3));
    EXPECT_FALSE(table.IsValid(-1));
    EXPECT_FALSE(table.IsValid(16));
}

TEST(FaultCycleTable, InvalidRowsKeepTheFormerIndexAndLoseTheirFlag)
{
    FaultCycleTable table;
    table.Fill(Summary({{0, ValidWords(123, 17, 250, 5)}}));
    auto words = ValidWords(50, 18, 0, 24); // buffer 24 must never be requested
    // This record has a good date and a distance of 50, which would read 5.0 km, but its buffer
    // number rejects it. The flag is cleared and the former 12.3 km stays in the entry, so IsValid
    // has to be asked before Row is used.
    table.Fill(Summary({{0, words}}));
    EXPECT_FALSE(table.IsValid(0));
    EXPECT_EQ(table.Row(0).faultLocator, "12.3 km");
    EXPECT_EQ(table.ListRows()[0][1], "-");
}

// Records what VIEW and ALL ask of the main frame and the link.
class RecordingWaveHost final : public FaultCycleWaveHost {
public:
    void SetEventRow(int row) override { log.push_back("row:" + std::to_string(row)); }
    void SetWaveRecord(int row) override { log.push_back("record:" + std::to_string(row)); }
    void SetWaveRecordNo(int buffer) override { log.push_back("no:" + std::to_string(buffer)); }
    void ViewFaultCycleEvent() override { log.push_back("view"); }
    bool ReceiveFaultCycleEvent() override
    {
        log.push_back("receive");
        return ++received != cancelAt;
    }
    void RedrawList() override { log.push_back("redraw"); }
    std::vector<std::string> log;
    int received = 0;
    int cancelAt = -1;
};

TEST(FaultCycleTable, ViewWalksTheSelectedValidRows)
{
    FaultCycleTable table;
    table.Fill(Summary({{0, ValidWords(1, 0, 0, 9)}, {3, ValidWords(1, 0, 0, 2)}}));
    RecordingWaveHost host;
    // Row 1 is selected but not valid: it is announced with SetEventRow and then skipped, with no
    // record, view or redraw. For a valid row the record and the buffer number are set before the
    // view is asked for, and the walk ends by setting the event row to -1.
    ViewSelectedRows(table, {0, 1, 3}, host);
    EXPECT_EQ(host.log, (std::vector<std::string>{"row:0", "record:0", "no:9", "view", "redraw", "row:1", "row:3",
                                                  "record:3", "no:2", "view", "redraw", "row:-1"}));
}

// ---- printed reports ----

PageMetrics Page() { return PageMetrics{0, 0, 2400, 3300, 25, 40}; }

std::string Date() { return "Printed 2009/3/5  PM 0:5:07"; }

TEST(ListReport, EmptyReportIsOnePageOfOne)
{
    RecordingCanvas canvas;
    DrawListReport(canvas, Page(), Spec(ViewerKind::Diagnostic), {DashRow(1)}, Date);
    EXPECT_EQ(canvas.Pages(), 1);
    EXPECT_TRUE(canvas.Find("Page 1 / Page 1"));
    EXPECT_EQ(canvas.Items().size(), 3u + 4u); // header and headings only
    EXPECT_EQ(*canvas.Find("Status"), (report::DrawnText{1, 50 + 6 * 120, 240, "Status"}));
}

TEST(ListReport, ThirtySixRowsMakeTwoPages)
{
    std::vector<ListRow> rows;
    for (int i = 1; i <= 36; ++i)
        rows.push_back(EventRow(i, "2009", "12", "31"));
    RecordingCanvas canvas;
    DrawListReport(canvas, Page(), Spec(ViewerKind::Diagnostic), rows, Date);
    EXPECT_EQ(canvas.Pages(), 2);
    EXPECT_TRUE(canvas.Find("Page 1 / Page 2", 1));
    EXPECT_TRUE(canvas.Find("Page 2 / Page 2", 2));
    EXPECT_EQ(*canvas.Find("35", 1), (report::DrawnText{1, 50, 41 * 40, "35"}));
    EXPECT_EQ(*canvas.Find("36", 2), (report::DrawnText{2, 50, 7 * 40, "36"}));
    EXPECT_EQ(*canvas.Find("2009/12/31", 2), (report::DrawnText{2, 50 + 10 * 120, 280, "2009/12/31"}));
    EXPECT_EQ(*canvas.Find("01:02:03:004", 2), (report::DrawnText{2, 50 + 1500, 280, "01:02:03:004"}));
    EXPECT_TRUE(canvas.Find("Type", 2));
}

// The paper holds the rows as the list shows them, from the first to the last dated one, the "-"
// rows among them included, on all five lists; a dated row may show "-" in other cells (a type
// without a text, no fault locator). Rows after the last dated one are left off.
TEST(ListReport, PrintsEveryRowUpToTheLastDatedOne)
{
    for (const ViewerKind kind : {ViewerKind::LoadProfile, ViewerKind::FaultCycle, ViewerKind::Diagnostic,
                                  ViewerKind::FaultTrip, ViewerKind::SystemStatus}) {
        const ViewerSpec& spec = Spec(kind);
        std::vector<ListRow> rows;
        for (int i = 0; i < 12; ++i) {
            const bool dated = i == 0 || i == 2 || i == 3 || i == 7;
            ListRow row(spec.columns.size(), dated ? "07" : "-");
            row[0] = std::to_string(i + 1);
            rows.push_back(row);
        }
        // Row 8 is the last dated one and now lacks two cells outside its date. A report that took
        // any "-" for an undated row would stop at row 4.
        rows[7][1] = rows[7][2] = "-";
        RecordingCanvas canvas;
        DrawListReport(canvas, Page(), spec, rows, Date);
        std::vector<std::string> numbers; // what stands in the No. column, line by line
        for (const auto& item : canvas.Items())
            if (item.x == 50 && item.y >= 7 * 40)
                numbers.push_back(std::to_string(item.y / 40) + ":" + item.text);
        EXPECT_EQ(numbers, (std::vector<std::string>{"7:1", "8:2", "9:3", "10:4", "11:5", "12:6", "13:7", "14:8"}))
            << spec.title;
        EXPECT_TRUE(canvas.Find("Page 1 / Page 1")) << spec.title;
    }
}

TEST(ListReport, HeadingsThatMoveAfterPageOne)
{
    std::vector<ListRow> status;
    for (int i = 1; i <= 36; ++i)
        status.push_back(EventRow(i, "2009", "01", "02"));
    RecordingCanvas canvas;
    DrawListReport(canvas, Page(), Spec(ViewerKind::SystemStatus), status, Date);
    EXPECT_EQ(canvas.Find("Time", 1)->x, 50 + 10 * 120);
    EXPECT_EQ(canvas.Find("Time", 2)->x, 50 + 11 * 120);

    std::vector<ListRow> profile;
    for (int i = 1; i <= 40; ++i)
        profile.push_back({std::to_string(i), "1", "2", "3", "4", "0.01", "0.02", "0.03", "0.04", "0.05", "0.06",
                           "0.07", "0.08", "2008", "12", "31", "23", "59", "06"});
    // The undated rows after number 40 are not printed, so 1024 rows give two pages here instead
    // of thirty.
    for (int i = 41; i <= 1024; ++i) {
        ListRow row(19, "-");
        row[0] = std::to_string(i);
        profile.push_back(row);
    }
    RecordingCanvas lp;
    DrawListReport(lp, Page(), Spec(ViewerKind::LoadProfile), profile, Date);
    EXPECT_EQ(lp.Pages(), 2);
    const std::string legend = "* RlP : Real Power[MW], RcP : Reac. Power[MVar]";
    EXPECT_EQ(*lp.Find(legend, 1), (report::DrawnText{1, report::RightX(Page(), legend), 200, legend}));
    EXPECT_EQ(lp.Find("RlP.B", 1)->x, 50 + static_cast<int>(6.2 * 120));
    EXPECT_EQ(lp.Find("RlP.B", 2)->x, 50 + static_cast<int>(6.4 * 120));
    EXPECT_EQ(lp.Find("RlP.C", 2)->x, 50 + static_cast<int>(7.8 * 120));
    EXPECT_EQ(lp.Find("40", 2)->y, 11 * 40);
    EXPECT_EQ(lp.Find("23:59", 2)->x, 50 + 18 * 120);
    EXPECT_EQ(lp.Find("2008/12/31", 2)->x, 50 + static_cast<int>(15.6 * 120));
}

TEST(ListReport, FaultCycleLegendAndCheckColumn)
{
    FaultCycleTable table;
    table.Fill(Summary({{0, ValidWords(123, 0, 0, 3)}}));
    RecordingCanvas canvas;
    DrawListReport(canvas, Page(), Spec(ViewerKind::FaultCycle), table.ListRows(), Date);
    EXPECT_TRUE(canvas.Find("* F/L : Fault Locator, T/C : Trip Counter"));
    // Find compares whole texts: "1" is found as the row number and not inside "Page 1 / Page 1",
    // and "2" is not found although the printed date contains it.
    EXPECT_EQ(canvas.Find("1")->y, 7 * 40); // the only valid row, numbered 1: one row printed
    EXPECT_EQ(canvas.Find("1")->x, 50);
    EXPECT_FALSE(canvas.Find("2"));
    EXPECT_EQ(canvas.Find("12.3")->x, 50 + static_cast<int>(3.5 * 120));
    EXPECT_EQ(canvas.Find("23:59:06:123")->x, 50 + static_cast<int>(16.8 * 120));
}

} // namespace

/*
 * Covers the watch list from symbol table to displayed text, then the monitor log and the symbol
 * sort. SymbolRows turns a program's symbols into rows; WatchList takes them through Add, opens
 * and closes arrays with ToggleArray, and follows a newly loaded program through Reconcile. Rows()
 * hands out the list itself, so tests can put in rows that Add would not allow. MonitorLog needs
 * Start before Row and gives no row once its limit is reached.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/ScopedLocale.h"
#include "vimbrel/monitor/core/MonitorLog.h"
#include "vimbrel/monitor/core/WatchList.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace {

using namespace vimbrel::monitor;
using vimbrel::CpuType;
using vimbrel::buffer::CoffSymbol;
using vimbrel::buffer::SymbolTable;

// Gives the names in row order, so one comparison checks both which rows are present and where
// they stand.
std::vector<std::string> Names(const WatchList& list)
{
    std::vector<std::string> names;
    for (const WatchRow& row : list.Rows())
        names.push_back(row.name);
    return names;
}

// Builds a small program whose first three symbols move by shift while _wave stays put. With
// 0x100, _counter lands on 0x809900, where __twice was before, so rows matched by address instead
// of name would be mixed up. The single array length belongs to _buf, the only array.
SymbolTable Program(std::uint32_t shift)
{
    SymbolTable table;
    table.symbols = {{0x809800 + shift, "_counter", "int", "external"},
                     {0x809810 + shift, "_buf[0]", "array of float", "external"},
                     {0x809900 + shift, "__twice", "u_int", "static"},
                     {0x809901, "_wave", "float", "external"}};
    table.arrayLengths = {5};
    return table;
}

TEST(WatchList, SymbolRowsDropOneUnderscoreAndCarryArraySizes)
{
    const std::vector<SymbolRow> rows = SymbolRows(Program(0));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "counter");
    EXPECT_EQ(rows[0].address, "0x809800");
    EXPECT_EQ(rows[1].name, "buf[0]");
    EXPECT_EQ(rows[1].arraySize, "5");
    // Only the first underscore goes, so __twice keeps one.
    EXPECT_EQ(rows[2].name, "_twice");
    EXPECT_EQ(rows[2].arraySize, "");
}

TEST(WatchList, AddsOnceAndTheFiftyFirstPushesTheFirstOut)
{
    WatchList list(CpuType::C32);
    const std::vector<SymbolRow> rows = SymbolRows(Program(0));
    EXPECT_TRUE(list.Add(rows[0]));
    list.SetDisplay({0}, WatchDisplay::Hex32, "hex");
    // A second Add of the same symbol is refused and must not reset the display the user chose.
    EXPECT_FALSE(list.Add(rows[0]));
    EXPECT_EQ(list.Rows()[0].display, WatchDisplay::Hex32); // nothing re-derived
    EXPECT_TRUE(list.Add(rows[3]));
    EXPECT_EQ(list.Rows()[0].display, WatchDisplay::Hex32); // "hex" type text gives hex
    EXPECT_EQ(list.Rows()[1].display, WatchDisplay::Float);
    // Two rows plus these 48 fill the list to its limit of 50.
    for (int i = 0; i < 48; ++i)
        list.Add({"v" + std::to_string(i), "0x000001", "int", "external", ""});
    EXPECT_EQ(list.Rows().size(), 50u);
    list.Add({"last", "0x000002", "int", "external", ""});
    EXPECT_EQ(list.Rows().size(), 50u);
    // The oldest row, counter, made room for the new one.
    EXPECT_EQ(list.Rows().front().name, "wave");
    EXPECT_EQ(list.Rows().back().name, "last");
}

TEST(WatchList, DisplayTypesFollowTheTypeTextByCpu)
{
    EXPECT_EQ(DisplayOfType(CpuType::C32, "int"), WatchDisplay::Int32);
    EXPECT_EQ(DisplayOfType(CpuType::C240, "int"), WatchDisplay::Int16);
    // The element type decides, not the words in front of it, and the CPU sets the width: a plain
    // int is 16 bits on C240 and 32 on C32.
    EXPECT_EQ(DisplayOfType(CpuType::C240, "array of u_l_int"), WatchDisplay::UInt32);
    EXPECT_EQ(DisplayOfType(CpuType::C240, "l_d_float"), WatchDisplay::Hex16);
    EXPECT_EQ(DisplayOfType(CpuType::C31C33, "pointer of char"), WatchDisplay::Hex32);
}

TEST(WatchList, ValuesByDisplayType)
{
    EXPECT_EQ(FormatWatchValue(CpuType::C240, WatchDisplay::Int16, 0xFFFE), "-2");
    EXPECT_EQ(FormatWatchValue(CpuType::C240, WatchDisplay::UInt16, 0xFFFE), "65534");
    EXPECT_EQ(FormatWatchValue(CpuType::C240, WatchDisplay::Hex16, 0xFFFE), "0xFFFE");
    // The value is cut to 16 bits before printing; otherwise -1 would show eight digits.
    EXPECT_EQ(FormatWatchValue(CpuType::C240, WatchDisplay::Hex16, -1), "0xFFFF");
    // The low word comes before the high word: 0x0001 * 65536 + 0x1170 = 65536 + 4464 = 70000.
    EXPECT_EQ(FormatWatchValue(CpuType::C240, WatchDisplay::UInt32, 0x1170, 0x0001), "70000");
    EXPECT_EQ(FormatWatchValue(CpuType::C240, WatchDisplay::Float, 0x0000, 0x3FC0), "1.5");
    // In the C3x layout the top byte is a signed exponent, here -1, and the set sign bit with no
    // fraction stands for -2, so the value is -2 * 0.5 = -1. Read as IEEE, the same bits would be
    // minus infinity.
    EXPECT_EQ(FormatWatchValue(CpuType::C32, WatchDisplay::Float, 0xFF800000), "-1");
    // Exponent -128 is how the C3x writes zero.
    EXPECT_EQ(FormatWatchValue(CpuType::C32, WatchDisplay::Float, 0x80000000), "0");
    EXPECT_EQ(FormatWatchValue(CpuType::C32, WatchDisplay::Int32, 0xFFFFFFFF), "-1");
}

TEST(WatchList, FloatsKeepTheirPointOnACommaDecimalDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(FormatWatchValue(CpuType::C240, WatchDisplay::Float, 0x0000, 0x3FC0), "1.5");
    EXPECT_EQ(FormatWatchValue(CpuType::C32, WatchDisplay::Float, vimbrel::views::CC3xFloat::FloatToC3x(-0.75f)),
              "-0.75");
}

TEST(WatchList, ArraysExpandByTheirStrideAndCollapseOnlyTheirElements)
{
    WatchList c3x(CpuType::C32);
    c3x.Add(SymbolRows(Program(0))[1]);
    c3x.Add(SymbolRows(Program(0))[0]);
    // The row itself is element 0, so an array of five adds four rows directly below it and pushes
    // counter down.
    EXPECT_EQ(c3x.ToggleArray(0), WatchList::ArrayResult::Expanded);
    EXPECT_EQ(Names(c3x), (std::vector<std::string>{"buf[0]", "buf[1]", "buf[2]", "buf[3]", "buf[4]", "counter"}));
    // A C3x float fills one word, so element 2 lies at 0x809810 + 2.
    EXPECT_EQ(c3x.Rows()[2].address, "0x809812");
    EXPECT_EQ(c3x.Rows()[2].display, WatchDisplay::Float);
    c3x.Delete({2}); // buf[2] by hand
    // Closing must cope with a gap: buf[2] is already gone, the other elements still go, and
    // counter stays.
    EXPECT_EQ(c3x.ToggleArray(0), WatchList::ArrayResult::Collapsed);
    EXPECT_EQ(Names(c3x), (std::vector<std::string>{"buf[0]", "counter"}));
    EXPECT_EQ(c3x.ToggleArray(1), WatchList::ArrayResult::NotArray);

    WatchList c240(CpuType::C240);
    c240.Add({"buf[0]", "0x000300", "array of l_hex", "external", "100"});
    EXPECT_EQ(c240.ToggleArray(0), WatchList::ArrayResult::Expanded);
    // The array has 100 elements, but expansion stops when the list holds 50 rows.
    ASSERT_EQ(c240.Rows().size(), 50u);
    // An l_hex takes two 16-bit words on C240, so addresses rise by 2, and they are rewritten with
    // four digits.
    EXPECT_EQ(c240.Rows()[1].address, "0x0302");
    EXPECT_EQ(c240.Rows()[2].address, "0x0304");
    EXPECT_EQ(c240.WordCount(1), 2);
    // Pushing straight into Rows() passes by the limit in Add and brings the list to 200 rows, so
    // that opening the next array has to be turned down.
    for (int i = 0; i < 150; ++i)
        c240.Rows().push_back({"x" + std::to_string(i), {}, "int", "0x0001", {}, WatchDisplay::Int16});
    c240.Rows().push_back({"big[0]", {}, "int", "0x0100", "10", WatchDisplay::Int16});
    EXPECT_EQ(c240.ToggleArray(c240.Rows().size() - 1), WatchList::ArrayResult::TooMany);
}

TEST(WatchList, TheReconcileMovesRowsAndDropsRowsWithoutASymbolExpandedElementsToo)
{
    WatchList list(CpuType::C32);
    for (const SymbolRow& row : SymbolRows(Program(0)))
        list.Add(row);
    // The result tells whether anything changed; the same program leaves every row as it was.
    EXPECT_FALSE(list.Reconcile(SymbolRows(Program(0)))); // nothing to do
    list.ToggleArray(1);
    // Four symbols and the four extra elements of buf.
    ASSERT_EQ(list.Rows().size(), 8u);
    list.Rows().push_back({"gone", {}, "int", "0x000001", {}, WatchDisplay::Int32});
    SymbolTable second = Program(0x100);
    second.symbols.pop_back(); // _wave is not in the new file
    // Rows are matched by name. gone and wave have no symbol, and buf[1] to buf[4] have none
    // either because the table lists only buf[0], so three of nine rows remain.
    EXPECT_TRUE(list.Reconcile(SymbolRows(second)));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"counter", "buf[0]", "_twice"}));
    EXPECT_EQ(list.Rows()[0].address, "0x809900");
    EXPECT_EQ(list.Rows()[1].address, "0x809910");
    EXPECT_EQ(list.Rows()[1].display, WatchDisplay::Float);
    // Expanded again, the next reconcile with the same file takes the elements away.
    list.ToggleArray(1);
    EXPECT_EQ(list.Rows().size(), 7u);
    EXPECT_TRUE(list.Reconcile(SymbolRows(second)));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"counter", "buf[0]", "_twice"}));
}

TEST(WatchList, SortsKeepEachRowsDisplayType)
{
    WatchList list(CpuType::C32);
    list.Rows() = {{"b", {}, "int", "0x2", "3", WatchDisplay::Int32},
                   {"A", {}, "float", "0x1", "", WatchDisplay::Float},
                   {"c", {}, "hex", "0x3", "10", WatchDisplay::Hex32}};
    list.Sort(0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(list.Rows()[0].display, WatchDisplay::Float);
    // Array sizes sort as numbers, largest first: 10 comes before 3, which a descending text order
    // would reverse, and the row without a size goes last.
    list.Sort(4);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "b", "A"}));
    EXPECT_EQ(list.Rows()[0].display, WatchDisplay::Hex32);
    // Column 1 is blank in all three rows, so the previous order stands.
    list.Sort(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "b", "A"}));
}

TEST(MonitorLog, HeaderAndRowsWithIntervalsOnTheMonotonicClock)
{
    MonitorLog log;
    log.Start({"counter", "wave"}, 3);
    EXPECT_EQ(log.Header(), "Line   Time                  TimeInterval    counter             wave                ");
    // The clock starts at five hours, not zero, so an interval of 0 in the first row shows that a
    // start time was subtracted.
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(5);
    // The first row at New Year's Eve, the next ones after midnight and in the next month.
    auto row = log.Row({12, 31, 23, 59, 59, 900}, t0, {"1", "0.5"});
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, "1      12,31,23:59,59.900    0               1                   0.5                 \r\n");
    row = log.Row({1, 1, 0, 0, 0, 150}, t0 + std::chrono::milliseconds(250), {"2", "-1"});
    EXPECT_EQ(row->substr(0, 45), "2      01,01,00:00,00.150    250" + std::string(13, ' '));
    // The interval counts from the first row, not the previous one: 31 days are 2678400000 ms,
    // plus 250. That is more than a signed 32-bit integer holds. It comes from the steady clock,
    // so the change of month and year in the calendar fields has no effect.
    row = log.Row({2, 1, 0, 0, 0, 150}, t0 + std::chrono::hours(24 * 31) + std::chrono::milliseconds(250), {"3", "1"});
    EXPECT_EQ(row->substr(29, 17), "2678400250" + std::string(7, ' '));
    // The limit given to Start was 3, so the fourth row is refused and the log is no longer
    // running.
    EXPECT_FALSE(log.Row({2, 1, 0, 0, 1, 0}, t0 + std::chrono::hours(800), {}));
    EXPECT_FALSE(log.Running());

    log.Start({"a"}, 0); // a limit of 0 writes the header only
    EXPECT_FALSE(log.Row({}, t0, {"1"}));
    EXPECT_EQ(ParseLineLimit("0X10"), 16);
    EXPECT_EQ(ParseLineLimit("10h"), 16);
    EXPECT_EQ(ParseLineLimit(" 3 "), 3);
    // The parser does not apply the log's own maximum; the caller gets the number as typed and has
    // to compare it with kMaxLines.
    EXPECT_EQ(ParseLineLimit("10001"), 10001);
    EXPECT_GT(*ParseLineLimit("10001"), MonitorLog::kMaxLines);
    // The whole text or nothing: not the 3 in front of "3 0", not 0 for a text without digits.
    for (const char* refused : {"", "3 0", "abc", "-1", "1.5", "0X1G", "99999999999"})
        EXPECT_EQ(ParseLineLimit(refused), std::nullopt) << refused;
}

} // namespace

TEST(SymbolSort, TextColumnsAscendAndArraySizesDescend)
{
    using vimbrel::monitor::SymbolRow;
    const std::vector<SymbolRow> rows{{"wave", "0x809801", "float", "external", ""},
                                      {"Buf[0]", "0x809810", "int", "static", "3"},
                                      {"counter", "0x809800", "int", "external", ""},
                                      {"big[0]", "0x809900", "char", "external", "40"}};
    struct Case {
        int column;
        std::vector<std::string> names;
    };
    // Rows with equal keys keep their input order, as Buf[0] and counter do under type int. Names
    // ignore case, so big[0] precedes Buf[0], although a capital B sorts first in plain ASCII.
    // Column 7 does not exist and leaves the rows alone.
    const Case cases[] = {{0, {"big[0]", "Buf[0]", "counter", "wave"}}, {1, {"counter", "wave", "Buf[0]", "big[0]"}},
                          {2, {"big[0]", "wave", "Buf[0]", "counter"}}, {3, {"wave", "counter", "big[0]", "Buf[0]"}},
                          {4, {"big[0]", "Buf[0]", "wave", "counter"}}, {7, {"wave", "Buf[0]", "counter", "big[0]"}}};
    for (const Case& c : cases) {
        // Each case sorts a new copy, since the order of ties depends on the order before the
        // sort.
        std::vector<SymbolRow> sorted = rows;
        vimbrel::monitor::SortSymbolRows(sorted, c.column);
        std::vector<std::string> names;
        for (const SymbolRow& row : sorted)
            names.push_back(row.name);
        EXPECT_EQ(names, c.names) << "column " << c.column;
    }
}

// A Turkish desktop lowers 'I' to a dotless i: names still sort by ASCII's case rules.
TEST(SymbolSort, NamesIgnoreAsciiCaseOnATurkishDesktop)
{
    using vimbrel::monitor::SymbolRow;
    std::vector<SymbolRow> rows{{"Init", "0x809800", "int", "external", ""},
                                {"index", "0x809801", "int", "external", ""}};
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kTurkishLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    vimbrel::monitor::SortSymbolRows(rows, 0);
    EXPECT_EQ(rows[0].name, "index");
    EXPECT_EQ(rows[1].name, "Init");
}

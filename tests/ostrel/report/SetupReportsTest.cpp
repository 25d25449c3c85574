// The four setup reports drawn on a recording canvas: the line rules that matter on paper and a
// golden text per report and capability (one drawn text a line: page, x, y, text).
// MOLT4K_UPDATE_GOLDEN=1 rewrites the files after a deliberate change.
#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "ostrel/model/Capability.h"
#include "ostrel/report/core/SetupReportRules.h"
#include "ostrel/report/core/SetupReports.h"
#include "ostrel/support/GoldenText.h"
#include "support/ScopedLocale.h"

using namespace ostrel::report;

namespace {

// Draws the setup reports from made-up setting words and checks the recorded texts and their
// places on the page. A Fixture owns the words of six banks, each test overwrites the few it cares
// about, and the ReportBanks passed to a draw function are views into that same storage, so the
// fixture has to outlive the drawing. ValuesOf and LineOf then find a label on the canvas and read
// back its values or its line number. The parameterised tests at the end turn the whole canvas
// into text instead, and compare it with a stored file and with a second drawing under another
// locale.
constexpr std::size_t kBank = 384;
// Fixed measures keep positions independent of any printer or font; LineOf divides by the line
// height given here.
const PageMetrics kPage{0, 0, 2400, 3300, 20, 30};

// A fixture bank set: every word differs by bank and index and stays within most lists.
struct Fixture {
    // The banks lie one after another, 384 words each, so word i of bank b is at b * 384 + i.
    std::array<std::uint16_t, 6 * kBank> words{};
    Fixture()
    {
        // Bank 0 gets only 0 to 4 because the second term is zero there. Later banks add steps of
        // 100 * b: word 4 of bank 2 is (28 + 6) % 5 + 1 * 200 = 204. The largest value is 1004, in
        // bank 5.
        for (std::size_t b = 0; b < 6; ++b)
            for (std::size_t i = 0; i < kBank; ++i)
                words[b * kBank + i] = static_cast<std::uint16_t>((i * 7 + b * 3) % 5 + (i % 3) * 100 * b);
    }
    // The index counts from zero and is not checked. Writing through the span changes the fixture,
    // and so also what ReportBanks made earlier will show.
    std::span<std::uint16_t> Bank(int index)
    {
        return std::span(words).subspan(static_cast<std::size_t>(index) * kBank, kBank);
    }
    // `third` is the bank number as printed, counted from 1, so Six(5) takes its words from
    // Bank(4) and titles them Bank5.
    ReportBanks Six(int third = 3) { return {Bank(0), Bank(1), Bank(third - 1), third}; }
    // An empty span together with no bank number makes the reports print two values a line and
    // leave the third bank out of their headings.
    ReportBanks Two() { return {Bank(0), Bank(1), {}, std::nullopt}; }
    // the same word in the three printed banks
    void Set(int word, std::uint16_t p, std::uint16_t a, std::uint16_t t, int third = 3)
    {
        // `third` must be the number given to Six, or the third value lands in a bank that is not
        // drawn. Both default to 3.
        Bank(0)[word] = p;
        Bank(1)[word] = a;
        Bank(third - 1)[word] = t;
    }
};

// The texts of the line whose label is `label` (on `page`), in x order after the label.
std::vector<std::string> ValuesOf(const RecordingCanvas& canvas, std::string_view label, int page = 0)
{
    // Page 0 does not tie the search to one page; the values are then read from the page the label
    // was found on.
    const auto at = canvas.Find(label, page);
    // The marker tells a missing label apart from a line that is there but has no values, which
    // gives an empty list.
    if (!at)
        return {"<no line>"};
    std::vector<std::string> values;
    for (const auto& item : canvas.OnPage(at->page))
        if (item.y == at->y && item.x > at->x)
            values.push_back(item.text);
    return values;
}

// Turns the y position into a line number by whole division. A text that is not found gives -1,
// which no expected line equals.
int LineOf(const RecordingCanvas& canvas, std::string_view text, int page = 0)
{
    const auto at = canvas.Find(text, page);
    return at ? at->y / kPage.h : -1;
}

// A text and the line it stands on, on its page.
struct LineAt {
    std::string_view text;
    int page;
    int line;
};

// Uses EXPECT rather than ASSERT, so one run reports each misplaced text by name; a missing one
// shows as line -1.
void ExpectLines(const RecordingCanvas& canvas, std::initializer_list<LineAt> lines)
{
    for (const LineAt& at : lines)
        EXPECT_EQ(LineOf(canvas, at.text, at.page), at.line) << at.text;
}

using V = std::vector<std::string>;
// The reports ask for their date line through a function. A constant one keeps the drawn text the
// same from run to run, which the golden files depend on.
const DateLineSource kSaved = [] { return std::string("Saved 2009/03/05 08:07:06"); };

TEST(ProtectionReport, SixPagesOf170LinesWithTheirRules)
{
    Fixture f;
    // Hundredths with zero as OFF: 0, 150 and 5 print as OFF, 1.50 and 0.05. In the expected lists
    // the first value also carries the colon that follows the label.
    f.Set(61, 0, 150, 5);
    f.Set(63, 25, 160, 0); // SEF pickup, thousandths
    f.Set(65, 1234, 0, 1);
    // 56 is still a curve and prints KG(165), while 57 is past the list and prints an empty text,
    // not the FAIL that other lists give.
    f.Set(66, 20, 56, 57);     // curve names
    f.Set(126, 125, 125, 125); // two decimals, as its setting row has
    f.Set(340, 2, 0, 65535);
    // This word and the next form one split value, whole part first and ten-thousandths second: 2
    // and 5000 print as 2.5000, 0 and 1 as 0.0001.
    f.Set(341, 5000, 1, 0);
    f.Set(64, 3, 2, 1); // a function value outside its list
    RecordingCanvas canvas;
    DrawProtectionReport(canvas, kPage, f.Six(), kSaved);
    EXPECT_EQ(canvas.Pages(), 6);
    EXPECT_EQ(ValuesOf(canvas, "Pickup current-phase (xCT)"), (V{": OFF", "1.50", "0.05"}));
    EXPECT_EQ(ValuesOf(canvas, "Pickup current-SEF (xCT"), (V{": 0.025", "0.160", "OFF"}));
    EXPECT_EQ(ValuesOf(canvas, "Select the output relays-Phase fast"), (V{": 1234", "OFF", "1"}));
    EXPECT_EQ(ValuesOf(canvas, "Operation curve-Phase fast"), (V{": A(101)", "KG(165)", ""}));
    EXPECT_EQ(ValuesOf(canvas, "Minimum polarizing voltage - phase (xVT)"), (V{": 1.25", "1.25", "1.25"}));
    EXPECT_EQ(ValuesOf(canvas, "User Curve 1 - Factor a"), (V{": 2.5000", "0.0001", "65535.0000"}));
    EXPECT_EQ(ValuesOf(canvas, "Phase fast protection function"), (V{": FAIL", "TRP&ALM", "TRIP"}));
    for (int p = 1; p <= 6; ++p) {
        const auto page = canvas.OnPage(p);
        // The page count is the third text drawn on each page, so this check also fixes the order
        // in which the header is drawn.
        EXPECT_EQ(page[2].text, "Page " + std::to_string(p) + " / Page 6");
    }
    ExpectLines(canvas, {{"<< Phase / GND / SEF / Negative Setting (Primary,Alternate,Bank3) >>", 2, 5},
                         {"Phase fast protection function", 2, 7},
                         {"Time Dial-SEF", 2, 51},
                         {"User Curve 4 - Factor rt", 6, 23}});
    // the lines that named the wrong element or unit say what their words hold
    EXPECT_EQ(LineOf(canvas, "High current lockout - phase function", 3), 23);
    EXPECT_EQ(LineOf(canvas, "Time delay - H/C Lockout NEG (sec)", 3), 36);
    // A missing label gives -1, so this only asks that the line exists below the top of the page,
    // not where it stands.
    EXPECT_GT(LineOf(canvas, "Pickup frequency - Under Frequency (Hz)", 5), 0);
    EXPECT_GT(LineOf(canvas, "Minimum current - Under Frequency (xCT)", 5), 0);
    // Setting labels start two character widths in. The limit on y keeps out header texts that
    // start in the same column.
    std::size_t settingLines = 0;
    for (const auto& item : canvas.Items())
        if (item.x == 2 * kPage.w && item.y > 4 * kPage.h)
            ++settingLines;
    EXPECT_EQ(settingLines, 170u);

    RecordingCanvas two;
    DrawProtectionReport(two, kPage, f.Two(), kSaved);
    // With two banks the heading loses its third name and each line its third value, while the
    // report keeps its six pages.
    EXPECT_EQ(LineOf(two, "<< User Curve Setting (Primary,Alternate) >>", 6), 6);
    EXPECT_EQ(ValuesOf(two, "Pickup current-phase (xCT)").size(), 2u);
}

TEST(MonitoringReport, AlarmOrOnByKindAndFailOutsideTheLists)
{
    Fixture f;
    f.Set(237, 1, 1, 0);
    // 3 is just past the end of this list and prints FAIL, while 2 still names TR&AR. In the same
    // way, 6 is past the end of the time intervals and 5 is the last of them, 60.
    f.Set(195, 3, 0, 2);
    f.Set(198, 6, 5, 0);
    f.Set(29, 7, 7, 0);
    f.Set(200, 125, 5, 0);
    RecordingCanvas s;
    DrawMonitoringReport(s, kPage, f.Six(), kSaved, {true});
    EXPECT_EQ(s.Pages(), 2);
    EXPECT_EQ(ValuesOf(s, "Synchrocheck function"), (V{": ALARM", "ALARM", "OFF"}));
    EXPECT_EQ(ValuesOf(s, "Monitoring demand function"), (V{": FAIL", "OFF", "TR&AR"}));
    EXPECT_EQ(ValuesOf(s, "Time interval (m)"), (V{": FAIL", "60", "5"}));
    EXPECT_EQ(ValuesOf(s, "Self battery test interval"), (V{": 7 day", "7 day", "OFF"}));
    EXPECT_EQ(ValuesOf(s, "Current demand pickup - phase (xCT)"), (V{": 1.25", "0.05", "OFF"}));
    ExpectLines(s, {{"<< Fault Locator (Primary,Alternate,Bank3) >>", 2, 28},
                    {"Fault Locator", 2, 30},
                    {"Pickup wear level (%)", 2, 16}});
    // a kind-X control's rows list ON where kind S lists ALARM
    ostrel::CapabilityModel model{[] { return false; }};
    ostrel::SettingDescriptorTables tables{model};
    // The rows have to be built before they are patched. Flags of 0 leave out the kind-S flag, so
    // the patched rows offer ON in place of ALARM.
    tables.BuildSettingDescriptors();
    tables.PatchSettingDescriptors(ostrel::kSourceRdb, 0, "");
    ReportCapability kindX{false};
    // The report takes its item names from these rows, so the same words 1, 1, 0 that printed
    // ALARM, ALARM, OFF above now print ON, ON, OFF. The tables stay alive until the drawing is
    // done.
    kindX.rows = tables.Table(ostrel::kSourceRdb);
    RecordingCanvas x;
    DrawMonitoringReport(x, kPage, f.Six(), kSaved, kindX);
    EXPECT_EQ(ValuesOf(x, "Synchrocheck function"), (V{": ON", "ON", "OFF"}));
}

TEST(RelayReport, PagesFollowTheProtocolFlagsAndCountThemselves)
{
    Fixture f;
    f.Set(12, 9016, 8323, 0); // hundredths, OFF at zero, as its setting row and page have
    f.Set(153, 111, 500, 0);  // thousandths
    f.Set(11, 3, 3, 3);
    f.Set(183, 8, 0, 24);
    f.Set(184, 2404, 2404, 2404);
    f.Set(148, 2, 7, 0);
    // Zero in the primary bank keeps the "Use Port" line off the DNP3 page until the last drawing
    // of this test sets it.
    f.Set(251, 0, 0, 0);
    // Draws for a kind-S control without line L, at version 4.40 or later, so that only the
    // protocol flags and the banks differ between the drawings.
    const auto draw = [&](std::uint8_t flags, ReportBanks banks) {
        RecordingCanvas canvas;
        DrawRelayReport(canvas, kPage, banks, kSaved, {true, false, true, flags});
        return canvas;
    };
    RecordingCanvas dnp = draw(0x01, f.Six());
    EXPECT_EQ(dnp.Pages(), 2);
    ExpectLines(dnp, {{"DNP Line Speed", 1, 11},
                      {"Enable unsolicited class 3", 1, 37},
                      {"Page 2 / Page 2", 2, 3},
                      {"<< Event Recoder Setting Report (Primary,Alternate,Bank3) >>", 2, 6},
                      {"Load profile save interval", 2, 11},
                      {"<< Time Display Type (Primary,Alternate, Bank3) >>", 2, 13},
                      {"Remote Method", 2, 19}});
    EXPECT_EQ(ValuesOf(dnp, "Transmission time delay (sec)"), (V{": 90.16", "83.23", "OFF"}));
    EXPECT_EQ(ValuesOf(dnp, "DNP address"), (V{": 3", "3", "3"}));
    EXPECT_EQ(ValuesOf(dnp, "Remote Method"), (V{"60870-5-104", "FAIL", "DNP3.0"}));
    EXPECT_EQ(ValuesOf(dnp, "Page 1 / Page 2", 1).size(), 0u);

    // Bits 0x01 and 0x02 together add a second protocol page. The event recorder section moves to
    // page 3 and each page shows the new total.
    RecordingCanvas three = draw(0x03, f.Six());
    EXPECT_EQ(three.Pages(), 3);
    EXPECT_TRUE(three.Find("Page 1 / Page 3", 1));
    EXPECT_TRUE(three.Find("Page 2 / Page 3", 2));
    EXPECT_TRUE(three.Find("Page 3 / Page 3", 3));
    ExpectLines(three, {{"Line Speed", 2, 7},
                        {"TX Delay", 2, 14},
                        {"<< Event Recoder Setting Report (Primary,Alternate,Bank3) >>", 3, 6}});
    // Zero prints as 0.000 here, unlike the DNP3 transmission delay above, which prints OFF for
    // it.
    EXPECT_EQ(ValuesOf(three, "TX Delay", 2), (V{": 0.111", "0.500", "0.000"}));

    RecordingCanvas iec = draw(0x10, f.Six());
    EXPECT_EQ(iec.Pages(), 2);
    EXPECT_EQ(LineOf(iec, "<< IEC60870-5-104 Communication (Primary,Alternate,Bank3) >>", 1), 10);
    EXPECT_EQ(LineOf(iec, "Cyclic Data Period", 1), 17);
    EXPECT_EQ(ValuesOf(iec, "Subnet Mask"), (V{": 255.255.255.0", "255.255.255.255", "255.0.0.0"}));
    EXPECT_EQ(ValuesOf(iec, "tcp port"), (V{": 2404", "2404", ": 2404"}));

    RecordingCanvas none = draw(0x04, f.Two());
    EXPECT_EQ(none.Pages(), 1);
    EXPECT_TRUE(none.Find("Page 1 / Page 1"));
    EXPECT_EQ(LineOf(none, "<< Event Recoder Setting Report (Primary,Alternate) >>"), 10);
    EXPECT_FALSE(none.Find("Time Display Type"));
    EXPECT_TRUE(none.Find("<< Remote Method (Primary,Alternate) >>"));

    // Only the primary bank is changed. That is enough to print the line, and the values of all
    // three banks appear on it.
    f.Bank(0)[251] = 1;
    f.Set(248, 9, 0, 2); // the primary's outside the port list
    RecordingCanvas port = draw(0x01, f.Six());
    EXPECT_EQ(LineOf(port, "Use Port", 1), 11);
    EXPECT_EQ(ValuesOf(port, "Use Port"), (V{"FAIL", "PORT2-232", "PORT3-422"}));
}

TEST(RelayReport, AddressAndMaskRules)
{
    std::array<std::uint16_t, kBank> bank{};
    // An address takes four words in a row, one for each part. Words 176 and 177 stay zero, which
    // gives 10.0.0.200.
    bank[175] = 10;
    bank[178] = 200;
    EXPECT_EQ(BareValue(OfKind(ValueRule::Kind::Address), bank, 175), "10.0.0.200");
    EXPECT_EQ(MaskText(0), "255.255.255.255");
    EXPECT_EQ(MaskText(1), "255.255.255.254");
    EXPECT_EQ(MaskText(24), "255.0.0.0");
    bank[183] = 33; // a shift past the word would be undefined: FAIL instead
    EXPECT_EQ(BareValue(OfKind(ValueRule::Kind::Mask), bank, 183), "FAIL");
}

TEST(SystemReport, PagesByKindAndLoopControlByLine)
{
    Fixture f;
    // Tenths: 700 prints as 70.0.
    f.Set(228, 700, 700, 700);
    f.Set(333, 3, 2, 0);
    f.Set(36, 3, 4, 0);
    f.Set(44, 0, 0, 0);
    RecordingCanvas sl;
    // Kind S gives the second page with the inputs and output relays; together with line L it also
    // puts the loop control section on page 1.
    DrawSystemReport(sl, kPage, f.Six(), kSaved, {true, true});
    EXPECT_EQ(sl.Pages(), 2);
    ExpectLines(sl, {{"<< System Setup Report (Primary,Alternate,Bank3) >>", 1, 4},
                     {"Page 1 / Page 2", 1, 5},
                     {"Display panel sleep time", 1, 20}});
    EXPECT_EQ(ValuesOf(sl, "Display panel sleep time"), (V{": OFF", "OFF", "OFF"}));
    EXPECT_EQ(LineOf(sl, "<< Loop Control Set (Primary,Alternate,Bank3) >>", 1), 22);
    EXPECT_EQ(LineOf(sl, "Non reclose time after LC action", 1), 40);
    EXPECT_EQ(ValuesOf(sl, "Live bus minimum voltage"), (V{": 70.0", "70.0", "70.0"}));
    // the connect types as the page lists them, CVD-W and CVD-D apart
    EXPECT_EQ(ValuesOf(sl, "Line VT connect type"), (V{": CVD-W", "CVD-D", "NONE"}));
    EXPECT_EQ(ValuesOf(sl, "Output relay 2 output type", 2), (V{": FAIL", "LATCH", "S/R LATCH"}));
    ExpectLines(
        sl, {{"Opto input 1 function", 2, 8}, {"Output relay 8 pulse output time", 2, 47}, {"Page 2 / Page 2", 2, 4}});

    RecordingCanvas x;
    // The line flag is still set here, which shows that it does not bring the loop control section
    // on its own. Without kind S the second page is gone too.
    DrawSystemReport(x, kPage, f.Two(), kSaved, {false, true});
    EXPECT_EQ(x.Pages(), 1);
    EXPECT_TRUE(x.Find("Page 1 / Page 1"));
    EXPECT_TRUE(x.Find("<< System Setup Report (Primary,Alternate) >>"));
    EXPECT_FALSE(x.Find("Select recloser type")); // no loop control below 4.00
}

struct GoldenCase {
    // Serves both as the golden file's name and as the test's name, so it must be unique and use
    // only letters, digits and underscores.
    const char* name;
    int report; // 0 protection, 1 monitoring, 2 relay, 3 system
    bool six;
    // Not used for the protection report, which DrawnText draws without a capability.
    ReportCapability capability;
};

class SetupReportGolden : public testing::TestWithParam<GoldenCase> {};

std::string DrawnText(const GoldenCase& c)
{
    Fixture f;
    // Bank 5 as the third bank differs from the default of 3 used elsewhere, so a fixed bank
    // number in a heading or a value would show up.
    const ReportBanks banks = c.six ? f.Six(5) : f.Two();
    RecordingCanvas canvas;
    switch (c.report) {
    case 0: DrawProtectionReport(canvas, kPage, banks, kSaved); break;
    case 1: DrawMonitoringReport(canvas, kPage, banks, kSaved, c.capability); break;
    case 2: DrawRelayReport(canvas, kPage, banks, kSaved, c.capability); break;
    // Takes 3 and any other number, so a mistyped report number would draw the system report
    // rather than fail.
    default: DrawSystemReport(canvas, kPage, banks, kSaved, c.capability); break;
    }
    return ostrel_testing::CanvasText(canvas);
}

TEST_P(SetupReportGolden, MatchesItsGoldenText)
{
    const GoldenCase c = GetParam();
    const std::string drawn = DrawnText(c);
    const std::string path = std::string(MOLT4K_GOLDEN_DIR) + "/" + c.name + ".txt";
    // A run that rewrites the file has nothing left to compare, so it is reported as skipped and
    // not as passed.
    if (ostrel_testing::RewroteGolden(path, drawn))
        GTEST_SKIP() << "rewrote " << path;
    const std::optional<std::string> golden = ostrel_testing::ReadGolden(path);
    // Stops the test when the golden file cannot be read, since the next line dereferences the
    // optional.
    ASSERT_TRUE(golden) << path;
    EXPECT_EQ(drawn, *golden);
}

// A desktop whose numbers have a decimal comma prints every report as the C locale does.
TEST_P(SetupReportGolden, IsTheSameOnACommaDecimalDesktop)
{
    const GoldenCase c = GetParam();
    const std::string inC = DrawnText(c);
    // Without a decimal number in the text the comparison below would hold under any locale and
    // prove nothing.
    ASSERT_TRUE(std::regex_search(inC, std::regex(R"([0-9]\.[0-9])"))) << "no decimal number to compare";
    // Switched only after the first text is drawn and kept alive through the second drawing. Where
    // the locale is not installed, the test is skipped instead of comparing two drawings under the
    // same locale.
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(DrawnText(c), inC);
}

// Seven cases run through both parameterised tests, fourteen tests in all. The flags 0x13 combine
// 0x01, 0x02 and 0x10, so that one relay report contains each protocol's section.
INSTANTIATE_TEST_SUITE_P(Reports, SetupReportGolden,
                         testing::Values(GoldenCase{"protection_six", 0, true, {}},
                                         GoldenCase{"protection_two", 0, false, {}},
                                         GoldenCase{"monitoring_kind_s", 1, true, {true}},
                                         GoldenCase{"relay_dnp3_modbus_iec", 2, true, {true, false, true, 0x13}},
                                         GoldenCase{"relay_iec_two_banks", 2, false, {true, false, false, 0x10}},
                                         GoldenCase{"system_kind_s_loop", 3, true, {true, true}},
                                         GoldenCase{"system_kind_x", 3, false, {false, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The Monitoring Setup Report: two pages, six sections.
#include "ostrel/report/core/SetupReportRules.h"
#include "ostrel/report/core/SetupReports.h"

namespace ostrel::report {

namespace {

// The report's own words for the items of the synchrocheck phases and the battery test intervals.
constexpr OwnWord kPhase[] = {{"R(AB)", "R"}, {"S(CB)", "S"}};
constexpr OwnWord kDays[] = {{"1 Day", "1 day"}, {"2 Day", "2 day"}, {"3 Day", "3 day"}, {"4 Day", "4 day"},
                             {"5 Day", "5 day"}, {"6 Day", "6 day"}, {"7 Day", "7 day"}};

// Every other list value as the page names its item; the three monitor functions are "ALARM" or
// "ON" as their rows are for the control's kind.
constexpr ValueRule kItem = Enum();

// One printed row: its line on the page, its label, the setting word its value is read from and
// the rule that words the value. Titles carry an empty rule that goes unused, because both loops
// test the word first.
struct Line {
    int line;
    std::string_view label;
    int word; // -1: a section title
    ValueRule rule;
};

// Line numbers are absolute and start again on each page. Gaps are blank lines, such as 7 and 15
// around the section titles, so inserting a row means renumbering those below it.
const Line kPage1[] = {
    {6, "Demand", -1, {}},
    {8, "Monitoring demand function", 195, kItem},
    {9, "Select the output relays", 196, Setting()},
    {10, "Demand method", 197, kItem},
    {11, "Time interval (m)", 198, kItem},
    {12, "Current demand pickup - phase (xCT)", 200, Setting()},
    {13, "Current demand pickup - ground (xCT)", 201, Setting()},
    {14, "Current demand pickup - NEG (xCT)", 202, Setting()},
    {16, "Synchro Check", -1, {}},
    {18, "Synchrocheck function", 237, kItem},
    {19, "Select the output relays", 238, Setting()},
    {20, "Dead line maximum voltage (xVT)", 239, Setting()},
    {21, "Live line minimum voltage (xVT)", 241, Setting()},
    {22, "Maximum voltage difference (xVT)", 243, Setting()},
    {23, "Maximum angle difference (deg)", 244, Setting()},
    {24, "Maximum frequency difference (Hz)", 245, Setting()},
    {25, "Synchrocheck phase", 267, Enum(kPhase)},
};

// Words follow the page's layout and not their own order: 29 stands between 271 and 193. "Fault
// Locator" is both a title and a setting label, told apart only by the word.
const Line kPage2[] = {
    {6, "Trip Counter", -1, {}},
    {8, "Monitoring trip counter function", 208, kItem},
    {9, "Select the output relays", 209, Setting()},
    {10, "Counter for ALARM", 210, Setting()},
    {11, "Trip counter set when clearing mode", 268, Setting()},
    {13, "Recloser Wear", -1, {}},
    {15, "Recloser wear monitor function", 231, kItem},
    {16, "Pickup wear level (%)", 232, Setting()},
    {17, "Recloser rated voltage (kV)", 233, kItem},
    {18, "Interrupt rating (kA)", 234, Setting()},
    {19, "Number of operation under Maximum interrupt rating", 275, Setting()},
    {20, "Recloser Wear set - A phase when clearing mode (%)", 269, Setting()},
    {21, "Recloser Wear set - B phase when clearing mode (%)", 270, Setting()},
    {22, "Recloser Wear set - C phase when clearing mode (%)", 271, Setting()},
    {24, "Battery Test", -1, {}},
    {26, "Self battery test interval", 29, Enum(kDays)},
    {28, "Fault Locator", -1, {}},
    {30, "Fault Locator", 193, kItem},
    {31, "Length of Feeder (km)", 188, Setting()},
    {32, "Real impedance of the feeder positive sequence (ohms)", 189, Setting()},
    {33, "Imaginary impedance of the feeder positive sequence (ohms)", 190, Setting()},
    {34, "Real impedance of the feeder zero sequence (ohms)", 191, Setting()},
    {35, "Imaginary impedance of the feeder zero sequence (ohms)", 192, Setting()},
};

void DrawPage(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks, std::span<const Line> lines,
              const ReportCapability& capability)
{
    for (const Line& l : lines) {
        // A fresh copy for each row, so whatever the draw calls do with it, the next row starts at
        // its own table number.
        int line = l.line;
        if (l.word < 0) {
            DrawSectionTitle(canvas, m, SectionTitle(std::string(l.label) + " ", banks.thirdBank), line);
            continue;
        }
        DrawSettingLine(canvas, m, kProtectionColumns, l.label, LineValues(l.rule, banks, l.word, capability.rows),
                        line);
    }
}

} // namespace

// Flattens both pages into one list in printing order, without the titles: 15 of the 17 entries of
// page one and 19 of the 23 of page two, 34 in all. It reads the same tables as the drawing, so a
// new row shows up in both.
std::vector<ReportLine> MonitoringReportLines()
{
    std::vector<ReportLine> lines;
    // The two arrays differ in length and so in type; as spans they fit one initializer list.
    for (std::span<const Line> page : {std::span<const Line>(kPage1), std::span<const Line>(kPage2)})
        for (const Line& l : page)
            if (l.word >= 0)
                lines.push_back({l.label, l.word, l.rule});
    return lines;
}

void DrawMonitoringReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                          const DateLineSource& dateLine, const ReportCapability& capability)
{
    // The date line is asked for again on each page, and an empty source leaves it blank. The page
    // count of 2 is written into both headers, so another page means changing both.
    DrawPageHeader(canvas, m, "Monitoring Setup Report", dateLine ? dateLine() : std::string(), 1, 2);
    DrawPage(canvas, m, banks, kPage1, capability);
    // Called only between the pages: page one goes onto the page the canvas already has open.
    canvas.NewPage();
    DrawPageHeader(canvas, m, "Monitoring Setup Report", dateLine ? dateLine() : std::string(), 2, 2);
    DrawPage(canvas, m, banks, kPage2, capability);
}

} // namespace ostrel::report

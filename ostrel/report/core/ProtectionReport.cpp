// The Protection Setup Report: six pages, one section a page, 170 setting lines.
#include <array>

#include "ostrel/report/core/SetupReportRules.h"
#include "ostrel/report/core/SetupReports.h"

namespace ostrel::report {

namespace {

// The report's own words for the items of the element functions (the third, which only kind-S
// controls with their alarm outputs list), the pickup types and the lockout priority.
constexpr OwnWord kFN[] = {{"TR&AR", "TRP&ALM"}};
// The item's name stands first and the word printed for it second, so an item named 1P comes out
// as 1Phase.
constexpr OwnWord kPT[] = {{"1P", "1Phase"}, {"2P", "2Phase"}, {"3P", "3Phase"}};
constexpr OwnWord kLP[] = {{"PHA", "PHASE"}, {"GND", "GROUND"}};

// Every number as its setting row shows it: the SEF pickup in thousandths of the CT rating,
// the polarizing voltages with two decimals. Every list value as the page names its item.
constexpr ValueRule N = Setting();
// FN serves the function lines of pages two to five, so an own word added to kFN applies to all of
// them at once.
constexpr ValueRule FN = Enum(kFN);
// RM, OO, DR, YN and FR all hold the same rule, Enum() without own words. The name tells a reader
// of the tables what kind of list to expect, but swapping one for another changes nothing on the
// page: the items have to be found through the line's word number.
constexpr ValueRule RM = Enum();
constexpr ValueRule OO = Enum();
constexpr ValueRule DR = Enum();
constexpr ValueRule YN = Enum();
constexpr ValueRule PT = Enum(kPT);
constexpr ValueRule LP = Enum(kLP);
constexpr ValueRule FR = Enum();
// Operation curves have a rule kind of their own instead of Enum(). It serves six lines, words 66,
// 73, 80, 87, 278 and 285; SEF has no curve line.
constexpr ValueRule CV = OfKind(ValueRule::Kind::Curve);

// An entry is the label, the word number in the setting banks and the rule that turns the word
// into text. Entries print in table order, not word order, which is why the NEG words 157 to 159
// stand between words of the fifties and sixties.
constexpr ReportLine kPage1[] = {
    {"Operation to lockout-phase (Times)", 49, N},
    {"Operation to lockout-ground (Times)", 50, N},
    {"Operation to lockout-NEG", 157, N},
    {"Operation to lockout-SEF", 51, N},
    {"Operation-phase fast curve (Times)", 52, N},
    {"Operation-ground fast curve (Times)", 53, N},
    {"Operation-NEG fast curve", 158, N},
    {"Pickup current-phase (xCT)", 61, N},
    {"Pickup current-ground (xCT)", 62, N},
    {"Pickup current-NEG (xCT)", 159, N},
    {"Pickup current-SEF (xCT", 63, N},
    {"Reclosing Time 1 (sec)", 54, N},
    {"Reclosing Time 2 (sec)", 55, N},
    {"Reclosing Time 3 (sec)", 56, N},
    {"Reclosing Time 4 (sec)", 57, N},
    {"Reset time from autoreclose cycle (sec)", 58, N},
    {"Reset time from lockout (sec)", 59, N},
    {"Limit time to waiting closing power (sec)", 60, N},
};

// Six blocks of seven lines, in the order function, output relays, curve, time dial, time adder,
// minimum response time, reset method. The phase and ground blocks start at 64 + 7n, so ground
// fast, the third, starts at 64 + 14 = 78 and its curve is word 80. The negative blocks start at
// 276 and 283. SEF ends the page with three lines, words 92 to 94. Keep this pattern when moving a
// line, since a wrong word still prints a plausible value under the wrong label.
constexpr ReportLine kPage2[] = {
    {"Phase fast protection function", 64, FN},
    {"Select the output relays-Phase fast", 65, N},
    {"Operation curve-Phase fast", 66, CV},
    {"Time Dial-Phase fast", 67, N},
    {"Constant time adder-Phase fast", 68, N},
    {"Minimum response time-Phase fast", 69, N},
    {"Select reset method-Phase fast", 70, RM},
    {"Phase delay protection function", 71, FN},
    {"Select the output relays-Phase delay", 72, N},
    {"Operation curve-Phase delay", 73, CV},
    {"Time Dial-Phase delay", 74, N},
    {"Constant time adder-Phase delay", 75, N},
    {"Minimum response time-Phase delay", 76, N},
    {"Select reset method-Phase delay", 77, RM},
    {"Ground fast protection function", 78, FN},
    {"Select the output relays-Ground fast", 79, N},
    {"Operation curve-Ground fast", 80, CV},
    {"Time Dial-Ground fast", 81, N},
    {"Constant time adder-Ground fast", 82, N},
    {"Minimum response time-Ground fast", 83, N},
    {"Select reset method-Ground fast", 84, RM},
    {"Ground delay protection function", 85, FN},
    {"Select the output relays-Ground delay", 86, N},
    {"Operation curve-Ground delay", 87, CV},
    {"Time Dial-Ground delay", 88, N},
    {"Constant time adder-Ground delay", 89, N},
    {"Minimum response time-Ground delay", 90, N},
    {"Select reset method-Ground delay", 91, RM},
    {"Negative fast protection function", 276, FN},
    {"Select the output relays-Negative fast", 277, N},
    {"Operation curve-Negative fast", 278, CV},
    {"Time Dial-Negative fast", 279, N},
    {"Constant time adder-Negative fast", 280, N},
    {"Minimum response time-Negative fast", 281, N},
    {"Select reset method-Negative fast", 282, RM},
    {"Negative delay protection function", 283, FN},
    {"Select the output relays-Negative delay", 284, N},
    {"Operation curve-Negative delay", 285, CV},
    {"Time Dial-Negative delay", 286, N},
    {"Constant time adder-Negative delay", 287, N},
    {"Minimum response time-Negative delay", 288, N},
    {"Select reset method-Negative delay", 289, RM},
    {"SEF protection function", 92, FN},
    {"Select the output relays-SEF", 93, N},
    {"Time Dial-SEF", 94, N},
};

// Words 105-109 are the phase lockout and 295-299 the NEG lockout, as their setting rows are.
constexpr ReportLine kPage3[] = {
    {"High current trip - phase function", 95, FN},
    {"Select the output relays-H/C Trip phase", 96, N},
    {"Pickup current - phase (xCT)", 97, N},
    {"Time delay - H/C Trip phase (sec)", 98, N},
    {"Active Trip-H/C Trip phase", 99, N},
    {"High current trip - ground function", 100, FN},
    {"Select the output relays-H/C Trip ground", 101, N},
    {"Pickup current - ground (xCT)", 102, N},
    {"Time delay - H/C Trip ground (sec)", 103, N},
    {"Active Trip-H/C Trip ground", 104, N},
    {"High current trip - NEG function", 290, FN},
    {"Select the output relays-H/C Trip NEG", 291, N},
    {"Pickup current - Negative (xCT)", 292, N},
    {"Time delay - H/C Trip Negative (sec)", 293, N},
    {"Active Trip-H/C Trip Negative", 294, N},
    {"High current lockout - phase function", 105, FN},
    {"Select the output relays-H/C Lockout phase", 106, N},
    {"Pickup current - Lockout phase (xCT)", 107, N},
    {"Time delay - H/C Lockout phase (sec)", 108, N},
    {"Active Trip-H/C Lockout phase", 109, N},
    {"High current lockout - Ground function", 110, FN},
    {"Select the output relays-H/C Lockout Ground", 111, N},
    {"Pickup current - Lockout ground (xCT)", 112, N},
    {"Time delay - H/C Lockout ground", 113, N},
    {"Active Trip-H/C Lockout ground", 114, N},
    {"High current lockout - NEG function", 295, FN},
    {"Select the output relays-H/C Lockout NEG", 296, N},
    {"Pickup current - Lockout NEG (xCT)", 297, N},
    {"Time delay - H/C Lockout NEG (sec)", 298, N},
    {"Active Trip-H/C Lockout NEG", 299, N},
};

// The word numbers can't be derived from the position here. The four direction blocks run phase,
// ground, NEG, SEF, while the SEF words 130 to 132 follow the ground words and NEG has 163 to 165.
// The blocking words lie apart from their blocks as well: 272, 273, 48 and 274.
constexpr ReportLine kPage4[] = {
    {"Cold load pickup function", 115, FN},
    {"Select the output relays-CLPU", 116, N},
    {"Pickup current - CLPU phase (xCT)", 117, N},
    {"Pickup current - CLPU ground (xCT)", 118, N},
    {"Pickup current - CLPU SEF (xCT)", 160, N},
    {"Pickup current - CLPU NEG (xCT)", 161, N},
    {"Outage Time - CLPU (sec)", 119, N},
    {"Restore minimum trip current time limit - CLPU (sec)", 120, N},
    {"Restore minimum trip -phase", 121, OO},
    {"Restore minimum trip -ground", 122, OO},
    {"Restore minimum trip - SEF", 123, OO},
    {"Restore minimum trip - NEG", 162, OO},
    {"Cold load pickup function reset time (sec)", 166, N},
    {"Direction of current flow - phase", 124, DR},
    {"Maximum torque angle - phase (deg)", 125, N},
    {"Minimum polarizing voltage - phase (xVT)", 126, N},
    {"Block overcurrent under minimum polarizing voltage - phase", 272, YN},
    {"Direction of current flow - ground", 127, DR},
    {"Maximum torque angle - ground (deg)", 128, N},
    {"Minimum polarizing voltage - ground (xVT)", 129, N},
    {"Block overcurrent under minimum polarizing voltage - ground", 273, YN},
    {"Direction of current flow - NEG", 163, DR},
    {"Maximum torque angle - NEG (deg)", 164, N},
    {"Minimum polarizing voltage - NEG (xVT)", 165, N},
    {"Block overcurrent under minimum polarizing voltage - NEG", 48, YN},
    {"Direction of current flow - SEF", 130, DR},
    {"Maximum torque angle - SEF (deg)", 131, N},
    {"Minimum polarizing voltage - SEF (xVT)", 132, N},
    {"Block overcurrent under minimum polarizing voltage - SEF", 274, YN},
};

// Lines 147 and 150 carry the units of their setting rows (Hz and xCT).
constexpr ReportLine kPage5[] = {
    {"Function - Under Voltage1", 133, FN},
    {"Select the output relays - Under Voltage1", 134, N},
    {"Pickup type - Under Voltage1", 171, PT},
    {"Pickup voltage - Under Voltage1 (xVT)", 135, N},
    {"Time delay - Under Voltage1 (sec)", 136, N},
    {"Minimum voltage - Under Voltage1 (xVT)", 137, N},
    {"Function - Under Voltage2", 258, FN},
    {"Select the output relays - Under Voltage2", 259, N},
    {"Pickup type - Under Voltage2", 172, PT},
    {"Pickup voltage - Under Voltage2 (xVT)", 260, N},
    {"Time delay - Under Voltage2 (sec)", 261, N},
    {"Minimum voltage - Under Voltage2 (xVT)", 262, N},
    {"Function - Over Voltage1", 138, FN},
    {"Pickup type - Over Voltage1", 173, PT},
    {"Select the output relays - Over Voltage1", 139, N},
    {"Pickup voltage - Over Voltage1 (xVT)", 140, N},
    {"Time delay - Over Voltage1 (sec)", 141, N},
    {"Function - Over Voltage2", 263, FN},
    {"Pickup type - Over Voltage2", 174, PT},
    {"Select the output relays - Over Voltage2", 264, N},
    {"Pickup voltage - Over Voltage2 (xVT)", 265, N},
    {"Time delay - Over Voltage2 (sec)", 266, N},
    {"Function - Under Frequency", 142, FN},
    {"Select the output relays - Under Frequency", 143, N},
    {"Pickup frequency - Under Frequency (Hz)", 144, N},
    {"Time delay - Under Frequency (sec)", 145, N},
    {"Minimum voltage - Under Frequency (xVT)", 146, N},
    {"Minimum current - Under Frequency (xCT)", 147, N},
    {"Sequence coordination function", 155, OO},
    {"Lockout priority", 156, LP},
    {"Fault indicator reset method", 46, FR},
    {"D/T M-Close (sec)", 47, N},
};

// Builds the sixteen user curve lines, four factors for each of four curves. A factor takes two
// neighbouring words, the whole part at 340 + 2i and the fraction at 341 + 2i, and the line is
// listed under the fraction word. For "User Curve 3 - Factor b", i is 9, so the line has word 359
// and takes its whole part from word 358.
constexpr std::array<ReportLine, 16> MakeUserCurves()
{
    // The array is local, but the views in it point at string literals, which live as long as the
    // program, so the returned lines may keep them.
    constexpr std::string_view labels[] = {
        "User Curve 1 - Factor a", "User Curve 1 - Factor b", "User Curve 1 - Factor r", "User Curve 1 - Factor rt",
        "User Curve 2 - Factor a", "User Curve 2 - Factor b", "User Curve 2 - Factor r", "User Curve 2 - Factor rt",
        "User Curve 3 - Factor a", "User Curve 3 - Factor b", "User Curve 3 - Factor r", "User Curve 3 - Factor rt",
        "User Curve 4 - Factor a", "User Curve 4 - Factor b", "User Curve 4 - Factor r", "User Curve 4 - Factor rt",
    };
    std::array<ReportLine, 16> lines{};
    // The bound, the size of the returned array and the number of labels must stay equal; the
    // labels must also keep the order a, b, r, rt within a curve, as the word comes from the index
    // alone.
    for (int i = 0; i < 16; ++i)
        // shown as the views show it: the fraction word by its row, with the whole part before it
        lines[static_cast<std::size_t>(i)] = {labels[i], 341 + 2 * i, SettingWithWholePart(340 + 2 * i)};
    return lines;
}
// Needs static storage, because kPages keeps a span over it and not a copy.
constexpr auto kPage6 = MakeUserCurves();

// A page owns nothing: the span and the section name refer to the constant tables and literals
// above. titleLine is where the section title goes, and the settings follow from there.
struct Page {
    std::string_view section;
    int titleLine;
    std::span<const ReportLine> lines;
};

// The order here is the page order. The second page, the longest with 45 lines, starts one line
// higher than the others.
constexpr Page kPages[] = {
    {"Operation / Intervals Setting", 6, kPage1},
    {"Phase / GND / SEF / Negative Setting", 5, kPage2},
    {"High Current Trip / High Current Lockout Setting", 6, kPage3},
    {"Cold Load Pickup / Direction Element Setting", 6, kPage4},
    {"Voltage / Under Frequency / Other Element Setting", 6, kPage5},
    {"User Curve Setting", 6, kPage6},
};

} // namespace

// Lists the lines of all pages in print order without titles or page breaks. The first page gives
// indexes 0 to 17, the second starts at 18 and the third at 63. It reads the same tables as
// DrawProtectionReport, so the list and the drawn report can't drift apart.
std::vector<ReportLine> ProtectionReportLines()
{
    std::vector<ReportLine> lines;
    for (const Page& page : kPages)
        lines.insert(lines.end(), page.lines.begin(), page.lines.end());
    return lines;
}

// Draws the pages one after another: header, section title, then the setting lines, with a single
// line counter running down the page.
void DrawProtectionReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                          const DateLineSource& dateLine, const ReportCapability& capability)
{
    // Must equal the number of entries in kPages. A larger number would index past the end of the
    // table, a smaller one would drop the last pages, and the page text shows it as the total.
    constexpr int pageCount = 6;
    for (int p = 1; p <= pageCount; ++p) {
        // The canvas already stands on its first page, so a break comes before pages two to six
        // and none follows the last; six pages take five calls.
        if (p > 1)
            canvas.NewPage();
        // Calling an empty std::function throws, so an unset date source gives an empty text
        // instead. The source is asked again on every page.
        DrawPageHeader(canvas, m, "Protection Setup Report", dateLine ? dateLine() : std::string(), p, pageCount);
        const Page& page = kPages[p - 1];
        // Starts afresh on each page. The loop below never changes it itself: DrawSettingLine has
        // to move it on, or all settings would land on one line.
        int line = page.titleLine;
        DrawSectionTitle(canvas, m, SectionTitle(std::string(page.section) + " ", banks.thirdBank), line);
        for (const ReportLine& l : page.lines)
            DrawSettingLine(canvas, m, kProtectionColumns, l.label, LineValues(l.rule, banks, l.word, capability.rows),
                            line);
    }
}

} // namespace ostrel::report

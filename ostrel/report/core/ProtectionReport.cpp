// The Protection Setup Report: six pages, one section a page, 170 setting lines.
#include <array>

#include "ostrel/report/core/SetupReportRules.h"
#include "ostrel/report/core/SetupReports.h"

namespace ostrel::report {

namespace {

constexpr EnumItem kFN[] = {{0, "OFF"}, {1, "TRIP"}, {2, "TRP&ALM"}};
constexpr EnumItem kRM[] = {{0, "INST"}, {1, "LINEAR"}};
constexpr EnumItem kOO[] = {{0, "OFF"}, {1, "ON"}};
constexpr EnumItem kDR[] = {{0, "OFF"}, {1, "FOR"}, {2, "REV"}};
constexpr EnumItem kYN[] = {{0, "NO"}, {1, "YES"}};
constexpr EnumItem kPT[] = {{0, "1Phase"}, {1, "2Phase"}, {2, "3Phase"}};
constexpr EnumItem kLP[] = {{0, "PHASE"}, {1, "GROUND"}};
constexpr EnumItem kFR[] = {{0, "AUTO"}, {1, "MANUAL"}};

constexpr ValueRule D = Int();
constexpr ValueRule D0 = Int(true);
constexpr ValueRule P2 = Scaled(0.01f, "%.2f");
constexpr ValueRule P2_0 = Scaled(0.01f, "%.2f", true);
// The SEF pickup is held in thousandths of the CT rating, as its setting pages show it.
constexpr ValueRule P3_0 = Scaled(0.001f, "%.3f", true);
constexpr ValueRule P1 = Scaled(0.01f, "%.1f");
constexpr ValueRule FN = Enum(kFN);
constexpr ValueRule RM = Enum(kRM);
constexpr ValueRule OO = Enum(kOO);
constexpr ValueRule DR = Enum(kDR);
constexpr ValueRule YN = Enum(kYN);
constexpr ValueRule PT = Enum(kPT);
constexpr ValueRule LP = Enum(kLP);
constexpr ValueRule FR = Enum(kFR);
constexpr ValueRule CV = OfKind(ValueRule::Kind::Curve);
constexpr ValueRule UF = OfKind(ValueRule::Kind::UserFactor);

struct Line {
    std::string_view label;
    int word;
    ValueRule rule;
};

constexpr Line kPage1[] = {
    {"Operation to lockout-phase (Times)", 49, D},
    {"Operation to lockout-ground (Times)", 50, D},
    {"Operation to lockout-NEG", 157, D},
    {"Operation to lockout-SEF", 51, D},
    {"Operation-phase fast curve (Times)", 52, D},
    {"Operation-ground fast curve (Times)", 53, D},
    {"Operation-NEG fast curve", 158, D},
    {"Pickup current-phase (xCT)", 61, P2_0},
    {"Pickup current-ground (xCT)", 62, P2_0},
    {"Pickup current-NEG (xCT)", 159, P2_0},
    {"Pickup current-SEF (xCT", 63, P3_0},
    {"Reclosing Time 1 (sec)", 54, P2},
    {"Reclosing Time 2 (sec)", 55, P2},
    {"Reclosing Time 3 (sec)", 56, P2},
    {"Reclosing Time 4 (sec)", 57, P2},
    {"Reset time from autoreclose cycle (sec)", 58, P2},
    {"Reset time from lockout (sec)", 59, P2},
    {"Limit time to waiting closing power (sec)", 60, P2},
};

constexpr Line kPage2[] = {
    {"Phase fast protection function", 64, FN},
    {"Select the output relays-Phase fast", 65, D0},
    {"Operation curve-Phase fast", 66, CV},
    {"Time Dial-Phase fast", 67, P2},
    {"Constant time adder-Phase fast", 68, P2},
    {"Minimum response time-Phase fast", 69, P2},
    {"Select reset method-Phase fast", 70, RM},
    {"Phase delay protection function", 71, FN},
    {"Select the output relays-Phase delay", 72, D0},
    {"Operation curve-Phase delay", 73, CV},
    {"Time Dial-Phase delay", 74, P2},
    {"Constant time adder-Phase delay", 75, P2},
    {"Minimum response time-Phase delay", 76, P2},
    {"Select reset method-Phase delay", 77, RM},
    {"Ground fast protection function", 78, FN},
    {"Select the output relays-Ground fast", 79, D0},
    {"Operation curve-Ground fast", 80, CV},
    {"Time Dial-Ground fast", 81, P2},
    {"Constant time adder-Ground fast", 82, P2},
    {"Minimum response time-Ground fast", 83, P2},
    {"Select reset method-Ground fast", 84, RM},
    {"Ground delay protection function", 85, FN},
    {"Select the output relays-Ground delay", 86, D0},
    {"Operation curve-Ground delay", 87, CV},
    {"Time Dial-Ground delay", 88, P2},
    {"Constant time adder-Ground delay", 89, P2},
    {"Minimum response time-Ground delay", 90, P2},
    {"Select reset method-Ground delay", 91, RM},
    {"Negative fast protection function", 276, FN},
    {"Select the output relays-Negative fast", 277, D0},
    {"Operation curve-Negative fast", 278, CV},
    {"Time Dial-Negative fast", 279, P2},
    {"Constant time adder-Negative fast", 280, P2},
    {"Minimum response time-Negative fast", 281, P2},
    {"Select reset method-Negative fast", 282, RM},
    {"Negative delay protection function", 283, FN},
    {"Select the output relays-Negative delay", 284, D0},
    {"Operation curve-Negative delay", 285, CV},
    {"Time Dial-Negative delay", 286, P2},
    {"Constant time adder-Negative delay", 287, P2},
    {"Minimum response time-Negative delay", 288, P2},
    {"Select reset method-Negative delay", 289, RM},
    {"SEF protection function", 92, FN},
    {"Select the output relays-SEF", 93, D0},
    {"Time Dial-SEF", 94, P2},
};

// Words 105-109 are the phase lockout and 295-299 the NEG lockout, as their setting rows are.
constexpr Line kPage3[] = {
    {"High current trip - phase function", 95, FN},
    {"Select the output relays-H/C Trip phase", 96, D0},
    {"Pickup current - phase (xCT)", 97, P2},
    {"Time delay - H/C Trip phase (sec)", 98, P2},
    {"Active Trip-H/C Trip phase", 99, D0},
    {"High current trip - ground function", 100, FN},
    {"Select the output relays-H/C Trip ground", 101, D0},
    {"Pickup current - ground (xCT)", 102, P2},
    {"Time delay - H/C Trip ground (sec)", 103, P2},
    {"Active Trip-H/C Trip ground", 104, D0},
    {"High current trip - NEG function", 290, FN},
    {"Select the output relays-H/C Trip NEG", 291, D0},
    {"Pickup current - Negative (xCT)", 292, P2},
    {"Time delay - H/C Trip Negative (sec)", 293, P2},
    {"Active Trip-H/C Trip Negative", 294, D0},
    {"High current lockout - phase function", 105, FN},
    {"Select the output relays-H/C Lockout phase", 106, D0},
    {"Pickup current - Lockout phase (xCT)", 107, P2},
    {"Time delay - H/C Lockout phase (sec)", 108, P2},
    {"Active Trip-H/C Lockout phase", 109, D0},
    {"High current lockout - Ground function", 110, FN},
    {"Select the output relays-H/C Lockout Ground", 111, D0},
    {"Pickup current - Lockout ground (xCT)", 112, P2},
    {"Time delay - H/C Lockout ground", 113, P2},
    {"Active Trip-H/C Lockout ground", 114, D0},
    {"High current lockout - NEG function", 295, FN},
    {"Select the output relays-H/C Lockout NEG", 296, D0},
    {"Pickup current - Lockout NEG (xCT)", 297, P2},
    {"Time delay - H/C Lockout NEG (sec)", 298, P2},
    {"Active Trip-H/C Lockout NEG", 299, D0},
};

constexpr Line kPage4[] = {
    {"Cold load pickup function", 115, FN},
    {"Select the output relays-CLPU", 116, D0},
    {"Pickup current - CLPU phase (xCT)", 117, P2},
    {"Pickup current - CLPU ground (xCT)", 118, P2},
    {"Pickup current - CLPU SEF (xCT)", 160, P2},
    {"Pickup current - CLPU NEG (xCT)", 161, P2},
    {"Outage Time - CLPU (sec)", 119, P2},
    {"Restore minimum trip current time limit - CLPU (sec)", 120, P2},
    {"Restore minimum trip -phase", 121, OO},
    {"Restore minimum trip -ground", 122, OO},
    {"Restore minimum trip - SEF", 123, OO},
    {"Restore minimum trip - NEG", 162, OO},
    {"Cold load pickup function reset time (sec)", 166, P2},
    {"Direction of current flow - phase", 124, DR},
    {"Maximum torque angle - phase (deg)", 125, D},
    {"Minimum polarizing voltage - phase (xVT)", 126, P1},
    {"Block overcurrent under minimum polarizing voltage - phase", 272, YN},
    {"Direction of current flow - ground", 127, DR},
    {"Maximum torque angle - ground (deg)", 128, D},
    {"Minimum polarizing voltage - ground (xVT)", 129, P1},
    {"Block overcurrent under minimum polarizing voltage - ground", 273, YN},
    {"Direction of current flow - NEG", 163, DR},
    {"Maximum torque angle - NEG (deg)", 164, D},
    {"Minimum polarizing voltage - NEG (xVT)", 165, P1},
    {"Block overcurrent under minimum polarizing voltage - NEG", 48, YN},
    {"Direction of current flow - SEF", 130, DR},
    {"Maximum torque angle - SEF (deg)", 131, D},
    {"Minimum polarizing voltage - SEF (xVT)", 132, P1},
    {"Block overcurrent under minimum polarizing voltage - SEF", 274, YN},
};

// Lines 147 and 150 carry the units of their setting rows (Hz and xCT).
constexpr Line kPage5[] = {
    {"Function - Under Voltage1", 133, FN},
    {"Select the output relays - Under Voltage1", 134, D0},
    {"Pickup type - Under Voltage1", 171, PT},
    {"Pickup voltage - Under Voltage1 (xVT)", 135, P2},
    {"Time delay - Under Voltage1 (sec)", 136, P2},
    {"Minimum voltage - Under Voltage1 (xVT)", 137, P2},
    {"Function - Under Voltage2", 258, FN},
    {"Select the output relays - Under Voltage2", 259, D0},
    {"Pickup type - Under Voltage2", 172, PT},
    {"Pickup voltage - Under Voltage2 (xVT)", 260, P2},
    {"Time delay - Under Voltage2 (sec)", 261, P2},
    {"Minimum voltage - Under Voltage2 (xVT)", 262, P2},
    {"Function - Over Voltage1", 138, FN},
    {"Pickup type - Over Voltage1", 173, PT},
    {"Select the output relays - Over Voltage1", 139, D0},
    {"Pickup voltage - Over Voltage1 (xVT)", 140, P2},
    {"Time delay - Over Voltage1 (sec)", 141, P2},
    {"Function - Over Voltage2", 263, FN},
    {"Pickup type - Over Voltage2", 174, PT},
    {"Select the output relays - Over Voltage2", 264, D0},
    {"Pickup voltage - Over Voltage2 (xVT)", 265, P2},
    {"Time delay - Over Voltage2 (sec)", 266, P2},
    {"Function - Under Frequency", 142, FN},
    {"Select the output relays - Under Frequency", 143, D0},
    {"Pickup frequency - Under Frequency (Hz)", 144, P2},
    {"Time delay - Under Frequency (sec)", 145, P2},
    {"Minimum voltage - Under Frequency (xVT)", 146, P2},
    {"Minimum current - Under Frequency (xCT)", 147, P2},
    {"Sequence coordination function", 155, OO},
    {"Lockout priority", 156, LP},
    {"Fault indicator reset method", 46, FR},
    {"D/T M-Close (sec)", 47, P2},
};

constexpr std::array<Line, 16> MakeUserCurves()
{
    constexpr std::string_view labels[] = {
        "User Curve 1 - Factor a", "User Curve 1 - Factor b", "User Curve 1 - Factor r", "User Curve 1 - Factor rt",
        "User Curve 2 - Factor a", "User Curve 2 - Factor b", "User Curve 2 - Factor r", "User Curve 2 - Factor rt",
        "User Curve 3 - Factor a", "User Curve 3 - Factor b", "User Curve 3 - Factor r", "User Curve 3 - Factor rt",
        "User Curve 4 - Factor a", "User Curve 4 - Factor b", "User Curve 4 - Factor r", "User Curve 4 - Factor rt",
    };
    std::array<Line, 16> lines{};
    for (int i = 0; i < 16; ++i)
        lines[static_cast<std::size_t>(i)] = {labels[i], 340 + 2 * i, UF};
    return lines;
}
constexpr auto kPage6 = MakeUserCurves();

struct Page {
    std::string_view section;
    int titleLine;
    std::span<const Line> lines;
};

constexpr Page kPages[] = {
    {"Operation / Intervals Setting", 6, kPage1},
    {"Phase / GND / SEF / Negative Setting", 5, kPage2},
    {"High Current Trip / High Current Lockout Setting", 6, kPage3},
    {"Cold Load Pickup / Direction Element Setting", 6, kPage4},
    {"Voltage / Under Frequency / Other Element Setting", 6, kPage5},
    {"User Curve Setting", 6, kPage6},
};

} // namespace

void DrawProtectionReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                          const DateLineSource& dateLine)
{
    constexpr int pageCount = 6;
    for (int p = 1; p <= pageCount; ++p) {
        if (p > 1)
            canvas.NewPage();
        DrawPageHeader(canvas, m, "Protection Setup Report", dateLine ? dateLine() : std::string(), p, pageCount);
        const Page& page = kPages[p - 1];
        int line = page.titleLine;
        DrawSectionTitle(canvas, m, SectionTitle(std::string(page.section) + " ", banks.thirdBank), line);
        for (const Line& l : page.lines)
            DrawSettingLine(canvas, m, kProtectionColumns, l.label, LineValues(l.rule, banks, l.word), line);
    }
}

} // namespace ostrel::report

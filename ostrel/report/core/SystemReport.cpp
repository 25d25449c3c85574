// The System Setup Report: page 1 with the system and (loop-control lines) settings, page 2 with
// the opto inputs and output relays of a kind-S control.
#include <array>
#include <cstdio>
#include <iterator>
#include <vector>

#include "ostrel/report/core/SetupReportRules.h"
#include "ostrel/report/core/SetupReports.h"

namespace ostrel::report {

namespace {

// The report's own words for the items of the tie point's alternate-setting change and of the
// alternate-setting input; every other list value as the page names its item ("CVD-W" and
// "CVD-D" of the connect types among them).
constexpr OwnWord kTieChange[] = {{"ON-VS", "ON(VS)"}, {"ON-VL", "ON(VL)"}, {"ON-BOTH", "ON(BOTH)"}};
// The key has two blanks inside because items are matched character for character; the report
// prints one.
constexpr OwnWord kInputs[] = {{"ALT  E/D", "ALT E/D"}};
constexpr ValueRule kItem = Enum();

// Rows print in this order. The number is the word's offset within one bank, and the rule decides
// how that word is read.
const ReportLine kSystemLines[] = {
    {"Phase current transformer ratio", 33, Setting()},
    {"Ground current transformer ratio", 34, Setting()},
    {"SEF current transformer ratio", 35, Setting()},
    {"Line VT connect type", 36, kItem},
    {"Line VT secondary nominal volt", 37, Setting()},
    {"Line VT Ratio", 38, Setting()},
    {"Line VL connect type", 39, kItem},
    {"Line VL secondary nominal volt", 40, Setting()},
    {"Line VL Ratio", 41, Setting()},
    {"Power line nominal frequency", 42, Setting()},
    {"Power line phase rotation", 43, kItem},
    {"Display panel sleep time", 44, Setting()},
};

// The printed order is not the word order: 252 follows 219, and 236 comes before 235. Sorting the
// rows by word would rearrange the report.
const ReportLine kLoopLines[] = {
    {"Select recloser type", 218, kItem},
    {"Voltage response side to Sec & Mid", 219, kItem},
    {"Voltage response side to Tie", 252, kItem},
    {"Line VS wire", 220, kItem},
    {"Line VL wire", 221, kItem},
    {"Change alternate setting at Mid point", 222, kItem},
    {"Change alternate setting at Tie point", 253, Enum(kTieChange)},
    {"Select after manual close", 223, kItem},
    {"Select after manual open", 224, kItem},
    {"Open time on both dead Bus", 225, Setting()},
    {"Auto restoration Time", 226, Setting()},
    {"Dead bus maximum voltage", 227, Setting()},
    {"Live bus minimum voltage", 228, Setting()},
    {"Dead bus pikcup time delay", 229, Setting()},
    {"Live bus pikcup time delay", 230, Setting()},
    {"Dead bus reset time", 236, Setting()},
    {"Non reclose time after LC action", 235, Setting()},
};

// `format` needs exactly one %d. Text beyond 79 characters would be cut off.
std::string Numbered(const char* format, int n)
{
    char text[80];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Page 2: the eight opto inputs (function, debounce time), then the eight output relays
// (function, output type, pulse output time).
struct OptoOutputLines {
    // Owns the text that the `label` views in `lines` point to. Copying or moving the object would
    // leave the new views on the old strings, so it is built once and stays in place. The size is
    // 8 x 2 input lines plus 8 x 3 relay lines.
    std::array<std::string, 40> labels;
    std::array<ReportLine, 40> lines;
    OptoOutputLines()
    {
        std::size_t k = 0;
        const auto add = [&](const char* format, int n, int word, ValueRule rule) {
            // The string has to be in its final slot before the view on it is taken in the next
            // statement.
            labels[k] = Numbered(format, n);
            lines[k] = {labels[k], word, rule};
            ++k;
        };
        // Each quantity has its own run of eight words: input functions 300 to 307 and debounce
        // times 316 to 323.
        for (int n = 1; n <= 8; ++n) {
            add("Opto input %d function", n, 299 + n, Enum(kInputs));
            add("Opto input %d debounce time", n, 315 + n, Setting());
        }
        // Relay functions are words 308 to 315, output types 332 to 339 and pulse times 324 to
        // 331, so type and pulse time print in the reverse of their word order.
        for (int n = 1; n <= 8; ++n) {
            add("Output relay %d function", n, 307 + n, kItem);
            add("Output relay %d output type", n, 331 + n, kItem);
            add("Output relay %d pulse output time", n, 323 + n, Setting());
        }
    }
};

std::span<const ReportLine> OptoOutput()
{
    // Built on the first call and kept until the program ends, which keeps the returned span and
    // its labels valid.
    static const OptoOutputLines page;
    return page.lines;
}

} // namespace

// The copied lines still view literals or the static page's labels, so the vector may be kept as
// long as the caller likes.
std::vector<ReportLine> SystemReportLines()
{
    std::vector<ReportLine> lines(std::begin(kSystemLines), std::end(kSystemLines));
    lines.insert(lines.end(), std::begin(kLoopLines), std::end(kLoopLines));
    const auto page2 = OptoOutput();
    lines.insert(lines.end(), page2.begin(), page2.end());
    return lines;
}

int SystemReportPageCount(const ReportCapability& capability) { return capability.kindS ? 2 : 1; }

void DrawSystemReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                      const DateLineSource& dateLine, const ReportCapability& capability)
{
    // Asked once so that both pages carry the same date line; an unset source gives an empty one.
    const std::string date = dateLine ? dateLine() : std::string();
    const int pageCount = SystemReportPageCount(capability);
    // The name ends in a blank because SectionTitle puts the parenthesis straight after it.
    const std::string title = SectionTitle("System Setup Report ", banks.thirdBank);

    // page 1: its header one line lower than the other reports'
    canvas.TextOut(CentredX(m, title), m.LineY(4), title);
    canvas.TextOut(2 * m.w, m.LineY(5), date);
    const std::string pageText = PageText(1, pageCount);
    canvas.TextOut(RightX(m, pageText), m.LineY(5), pageText);
    int line = 7;
    DrawSectionTitle(canvas, m, SectionTitle("System Setup View ", banks.thirdBank), line);
    // Takes `line` by reference, so each call continues where the last one stopped, and resetting
    // `line` for page 2 is enough to start again at the top.
    const auto draw = [&](const ReportLine& l) {
        DrawSettingLine(canvas, m, kSystemColumns, l.label, LineValues(l.rule, banks, l.word, capability.rows), line);
    };
    for (const ReportLine& l : kSystemLines)
        draw(l);
    ++line;
    if (capability.lineL && banks.thirdBank) {
        DrawSectionTitle(canvas, m, SectionTitle("Loop Control Set ", banks.thirdBank), line);
        for (const ReportLine& l : kLoopLines)
            draw(l);
    }
    // Has to agree with SystemReportPageCount, which gives 1 in this case; the fixed "2, 2" of the
    // next header relies on it too.
    if (!capability.kindS)
        return;

    canvas.NewPage();
    DrawPageHeader(canvas, m, title, date, 2, 2);
    line = 6;
    DrawSectionTitle(canvas, m, SectionTitle("Opto Input Set / Output Relay Set ", banks.thirdBank), line);
    for (const ReportLine& l : OptoOutput())
        draw(l);
}

} // namespace ostrel::report

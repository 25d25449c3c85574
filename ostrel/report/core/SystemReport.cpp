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

constexpr EnumItem kConnect[] = {{0, "NONE"}, {1, "WYE"}, {2, "DELTA"}, {3, "CVD"}};
constexpr EnumItem kRotation[] = {{0, "ABC"}, {1, "ACB"}};
constexpr EnumItem kRecloserType[] = {{0, "NONE"}, {1, "SEC"}, {2, "MID"}, {3, "TIE"}};
constexpr EnumItem kResponseSide[] = {{0, "VS"}, {1, "VL"}, {2, "VS&VL"}};
constexpr EnumItem kVsWire[] = {{0, "3PN"},    {1, "3PP"},     {2, "1PN(A)"},  {3, "1PN(B)"},
                                {4, "1PN(C)"}, {5, "1PP(AB)"}, {6, "1PP(BC)"}, {7, "1PP(CA)"}};
constexpr EnumItem kVlWire[] = {{0, "3PN(NA)"}, {1, "3PP(NA)"}, {2, "1PN(A)"},  {3, "1PN(B)"},
                                {4, "1PN(C)"},  {5, "1PP(AB)"}, {6, "1PP(BC)"}, {7, "1PP(CA)"}};
constexpr EnumItem kOffOn[] = {{0, "OFF"}, {1, "ON"}};
constexpr EnumItem kTieChange[] = {{0, "OFF"}, {1, "ON(VS)"}, {2, "ON(VL)"}, {3, "ON(BOTH)"}};
constexpr EnumItem kEnable[] = {{0, "DISABLE"}, {1, "ENABLE"}};
constexpr EnumItem kInputs[] = {
    {0, "NONE"},        {1, "TRIP"},        {2, "CLOSE"},       {3, "PROTEC E/D"},  {4, "GND E/D"},
    {5, "SEF E/D"},     {6, "REC E/D"},     {7, "C LOCK E/D"},  {8, "ALT E/D"},     {9, "PG1 E/D"},
    {10, "PG2 E/D"},    {11, "HLT E/D"},    {12, "FI RESET"},   {13, "BATT LT"},    {14, "OUT1 RESET"},
    {15, "OUT2 RESET"}, {16, "OUT3 RESET"}, {17, "OUT4 RESET"}, {18, "OUT5 RESET"}, {19, "OUT6 RESET"},
    {20, "OUT7 RESET"}, {21, "OUT8 RESET"}};
constexpr EnumItem kOutputs[] = {
    {0, "NONE"},        {1, "TRIP"},        {2, "CLOSE"},       {3, "FAIL TRIP"},   {4, "FAIL CLOSE"},
    {5, "FAIL AC"},     {6, "FAIL BATT"},   {7, "27"},          {8, "59"},          {9, "25"},
    {10, "81"},         {11, "79RS"},       {12, "79CY"},       {13, "79LO"},       {14, "SELFCHECK"},
    {15, "PRO ENABLE"}, {16, "GND ENABLE"}, {17, "SEF ENABLE"}, {18, "REC ENABLE"}, {19, "CONTR LOCK"},
    {20, "REM ENABLE"}, {21, "ALT ENABLE"}, {22, "PG1 ENABLE"}, {23, "PG2 ENABLE"}, {24, "HLT ENABLE"},
    {25, "FAULT INDI"}, {26, "ALARM"},      {27, "52A"},        {28, "INPUT01"},    {29, "INPUT02"},
    {30, "INPUT03"},    {31, "INPUT04"},    {32, "INPUT05"},    {33, "INPUT06"},    {34, "INPUT07"},
    {35, "INPUT08"}};
constexpr EnumItem kOutputType[] = {{0, "S/R LATCH"}, {1, "PULSE"}, {2, "LATCH"}};

const ReportLine kSystemLines[] = {
    {"Phase current transformer ratio", 33, Setting()},
    {"Ground current transformer ratio", 34, Setting()},
    {"SEF current transformer ratio", 35, Setting()},
    {"Line VT connect type", 36, Enum(kConnect)},
    {"Line VT secondary nominal volt", 37, Setting()},
    {"Line VT Ratio", 38, Setting()},
    {"Line VL connect type", 39, Enum(kConnect)},
    {"Line VL secondary nominal volt", 40, Setting()},
    {"Line VL Ratio", 41, Setting()},
    {"Power line nominal frequency", 42, Setting()},
    {"Power line phase rotation", 43, Enum(kRotation)},
    {"Display panel sleep time", 44, Setting()},
};

const ReportLine kLoopLines[] = {
    {"Select recloser type", 218, Enum(kRecloserType)},
    {"Voltage response side to Sec & Mid", 219, Enum(kResponseSide)},
    {"Voltage response side to Tie", 252, Enum(kResponseSide)},
    {"Line VS wire", 220, Enum(kVsWire)},
    {"Line VL wire", 221, Enum(kVlWire)},
    {"Change alternate setting at Mid point", 222, Enum(kOffOn)},
    {"Change alternate setting at Tie point", 253, Enum(kTieChange)},
    {"Select after manual close", 223, Enum(kEnable)},
    {"Select after manual open", 224, Enum(kEnable)},
    {"Open time on both dead Bus", 225, Setting()},
    {"Auto restoration Time", 226, Setting()},
    {"Dead bus maximum voltage", 227, Setting()},
    {"Live bus minimum voltage", 228, Setting()},
    {"Dead bus pikcup time delay", 229, Setting()},
    {"Live bus pikcup time delay", 230, Setting()},
    {"Dead bus reset time", 236, Setting()},
    {"Non reclose time after LC action", 235, Setting()},
};

std::string Numbered(const char* format, int n)
{
    char text[80];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Page 2: the eight opto inputs (function, debounce time), then the eight output relays
// (function, output type, pulse output time).
struct OptoOutputLines {
    std::array<std::string, 40> labels;
    std::array<ReportLine, 40> lines;
    OptoOutputLines()
    {
        std::size_t k = 0;
        const auto add = [&](const char* format, int n, int word, ValueRule rule) {
            labels[k] = Numbered(format, n);
            lines[k] = {labels[k], word, rule};
            ++k;
        };
        for (int n = 1; n <= 8; ++n) {
            add("Opto input %d function", n, 299 + n, Enum(kInputs));
            add("Opto input %d debounce time", n, 315 + n, Setting());
        }
        for (int n = 1; n <= 8; ++n) {
            add("Output relay %d function", n, 307 + n, Enum(kOutputs));
            add("Output relay %d output type", n, 331 + n, Enum(kOutputType));
            add("Output relay %d pulse output time", n, 323 + n, Setting());
        }
    }
};

std::span<const ReportLine> OptoOutput()
{
    static const OptoOutputLines page;
    return page.lines;
}

} // namespace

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
    const std::string date = dateLine ? dateLine() : std::string();
    const int pageCount = SystemReportPageCount(capability);
    const std::string title = SectionTitle("System Setup Report ", banks.thirdBank);

    // page 1: its header one line lower than the other reports'
    canvas.TextOut(CentredX(m, title), m.LineY(4), title);
    canvas.TextOut(2 * m.w, m.LineY(5), date);
    const std::string pageText = PageText(1, pageCount);
    canvas.TextOut(RightX(m, pageText), m.LineY(5), pageText);
    int line = 7;
    DrawSectionTitle(canvas, m, SectionTitle("System Setup View ", banks.thirdBank), line);
    for (const ReportLine& l : kSystemLines)
        DrawSettingLine(canvas, m, kSystemColumns, l.label, LineValues(l.rule, banks, l.word), line);
    ++line;
    if (capability.lineL && banks.thirdBank) {
        DrawSectionTitle(canvas, m, SectionTitle("Loop Control Set ", banks.thirdBank), line);
        for (const ReportLine& l : kLoopLines)
            DrawSettingLine(canvas, m, kSystemColumns, l.label, LineValues(l.rule, banks, l.word), line);
    }
    if (!capability.kindS)
        return;

    canvas.NewPage();
    DrawPageHeader(canvas, m, title, date, 2, 2);
    line = 6;
    DrawSectionTitle(canvas, m, SectionTitle("Opto Input Set / Output Relay Set ", banks.thirdBank), line);
    for (const ReportLine& l : OptoOutput())
        DrawSettingLine(canvas, m, kSystemColumns, l.label, LineValues(l.rule, banks, l.word), line);
}

} // namespace ostrel::report

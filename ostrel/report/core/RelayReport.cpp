// The Relay Setup Report: the communication sections of the protocols the control supports, the
// event recorder, the time display type and the remote method, on one to three pages.
#include "ostrel/report/core/SetupReportRules.h"
#include "ostrel/report/core/SetupReports.h"

namespace ostrel::report {

namespace {

// DrawLine passes these columns for all setting lines of this report, so a change here moves the
// values of every section together.
constexpr ValueColumns kRelayColumns{8, 11, 14};

// The report's own words for the items of the line types and the link layer confirm; every other
// list value as the page names its item. A control of firmware 4.60 lists its DNP3 line types
// "Dial-up", "2 Wire" and "4 Wire" as 0, 1 and 2, an older one "2 Wire" and "4 Wire" as 2 and 4.
constexpr OwnWord kWire[] = {{"2 Wire", "2"}, {"4 Wire", "4"}};
constexpr OwnWord kConfirm[] = {{"SOME", "SOMETIMES"}};
// The label already ends in "(Line)", so the value drops that word: item 485LINE prints as 485.
constexpr OwnWord kModbusLine[] = {{"485LINE", "485"}, {"422LINE", "422"}};
constexpr ValueRule kItem = Enum();
// Named() gets nothing but these words, so their order is what ties a stored value to its word.
// Don't sort or insert in the middle; the same holds for kMethods.
constexpr std::string_view kPorts[] = {"PORT2-232", "PORT3-485", "PORT3-422"};
constexpr std::string_view kMethods[] = {"DNP3.0", "MODBUS", "60870-5-104"};

// Objects in one source file are initialised in the order they are defined, so this rule and kMask
// must stay above kIec104, which reads them.
const ValueRule kAddress = OfKind(ValueRule::Kind::Address, true);
const ValueRule kMask = OfKind(ValueRule::Kind::Mask);
// The IEC 60870-5-104 words by the rows their pages and view read them with.
ValueRule Iec104ColonThird(int word)
{
    // The table names the word twice, once for the line and once here for the row; both must be
    // the same number. The flag is set on a local rule, so other Setting() lines keep theirs.
    ValueRule rule = Setting(Iec104SettingRow(word));
    rule.colonThird = true;
    return rule;
}

// Kept out of kDnp3 because DrawRelayReport prints it on a condition, while RelayReportLines
// always lists it.
const ReportLine kUsePort{"Use Port", 248, Named(kPorts)};

// Printed in table order: the change event words 20 to 23 and 30 to 32 come before the unsolicited
// classes, words 17 to 19.
const ReportLine kDnp3[] = {
    {"DNP Line Speed", 0, kItem},
    {"DNP Line Type (Wire)", 1, Enum(kWire)},
    {"Enable data link layer confirm", 2, Enum(kConfirm)},
    {"Data link layer retries (Times)", 3, Setting()},
    {"Data link layer timeout (sec)", 4, Setting()},
    {"Application layer retries (Times)", 5, Setting()},
    {"Application link layer timeout (sec)", 6, Setting()},
    {"Enable unsolicited reporting at power-up", 7, kItem},
    {"Age of oldest event to transmit on (sec)", 8, Setting()},
    {"Master station address", 9, Setting()},
    {"Select before operate timeout (sec)", 10, Setting()},
    {"DNP address", 11, Setting()},
    {"Transmission time delay (sec)", 12, Setting()},
    {"Transmission interval at multiframe (sec)", 13, Setting()},
    {"CTS checkout time (sec)", 14, Setting()},
    {"RTS off time dealy (sec)", 15, Setting()},
    {"DCD checkout time (sec)", 16, Setting()},
    {"Value of change event setting 1", 20, Setting()},
    {"Value of change event limit current 1 (xCT)", 21, Setting()},
    {"Value of change event setting 2", 22, Setting()},
    {"Value of change event limit current 2 (xVT)", 23, Setting()},
    {"Value of change event setting 3", 30, Setting()},
    {"Value of change event limit current 3", 31, Setting()},
    {"Time Sync. Request Interval (m)", 32, Setting()},
    {"Enable unsolicited class 1", 17, kItem},
    {"Enable unsolicited class 2", 18, kItem},
    {"Enable unsolicited class 3", 19, kItem},
};

const ReportLine kModbus[] = {
    {"Line Speed", 151, kItem},
    {"Parity Check", 217, kItem},
    {"Data Bit", 215, Setting()},
    {"Stop Bit", 216, Setting()},
    {"Modbus Type", 149, kItem},
    {"Slave Address", 150, Setting()},
    {"Line Type (Line)", 152, Enum(kModbusLine)},
    {"TX Delay", 153, Setting()},
};

// The numbering leaves four words for the IP address (175 to 178) and four for the gateway (179 to
// 182), but one for the mask, as 184 is already the port.
const ReportLine kIec104[] = {
    {"IP Address", 175, kAddress},
    {"Subnet Mask", 183, kMask},
    {"Gateway Address", 179, kAddress},
    {"tcp port", 184, Iec104ColonThird(184)},
    {"ASDU Common Address", 185, Iec104ColonThird(185)},
    {"Cyclic Data Period", 186, Iec104ColonThird(186)},
};

const ReportLine kEventRecorder[] = {
    {"Fault cycle event record", 24, kItem},
    {"Load profile event record", 26, kItem},
    {"Length of prefault in fault cycle", 28, Setting()},
    {"Load profile save interval", 199, kItem},
};

const ReportLine kTimeDisplayLine{"Time Display Type", 27, kItem};
const ReportLine kRemoteMethod{"Remote Method", 148, Named(kMethods)};

void DrawLine(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks, SourceRows rows,
              const ReportLine& l, int& line)
{
    DrawSettingLine(canvas, m, kRelayColumns, l.label, LineValues(l.rule, banks, l.word, rows), line);
}

void Title(ReportCanvas& canvas, const PageMetrics& m, std::string_view title, int& line)
{
    DrawSectionTitle(canvas, m, title, line);
}

} // namespace

// Lists the lines of all sections whatever the control supports, 48 in all; the choice by protocol
// flags and banks is made in DrawRelayReport.
std::vector<ReportLine> RelayReportLines()
{
    std::vector<ReportLine> lines{kUsePort};
    // The tables differ in length and so in type; the explicit spans give the braced list the
    // single element type it needs.
    for (std::span<const ReportLine> section :
         {std::span<const ReportLine>(kDnp3), std::span<const ReportLine>(kModbus),
          std::span<const ReportLine>(kIec104), std::span<const ReportLine>(kEventRecorder)})
        lines.insert(lines.end(), section.begin(), section.end());
    lines.push_back(kTimeDisplayLine);
    lines.push_back(kRemoteMethod);
    return lines;
}

// Must mirror the calls of continuation in DrawRelayReport, since the total is printed before the
// later pages exist. DNP3 adds a page, and MODBUS and IEC 60870-5-104 add one between them: flags
// 0x13 give 3, 0x12 give 2 and 0 gives 1.
int RelayReportPageCount(std::uint8_t protocolFlags)
{
    const bool dnp3 = protocolFlags & 0x01;
    const bool more = protocolFlags & (0x02 | 0x10);
    return 1 + (dnp3 ? 1 : 0) + (more ? 1 : 0);
}

void DrawRelayReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                     const DateLineSource& dateLine, const ReportCapability& capability)
{
    // Asked once and kept, so all pages of one print carry the same date line.
    const std::string date = dateLine ? dateLine() : std::string();
    const std::uint8_t flags = capability.protocolFlags;
    const int pageCount = RelayReportPageCount(flags);
    int page = 1;
    const auto continuation = [&](int& line) {
        canvas.NewPage();
        ++page;
        canvas.TextOut(2 * m.w, m.LineY(3), date);
        const std::string text = PageText(page, pageCount);
        canvas.TextOut(RightX(m, text), m.LineY(3), text);
        line = 5;
    };

    const std::string_view title = "Relay Setup Report";
    canvas.TextOut(CentredX(m, title), m.LineY(3), title);
    canvas.TextOut(2 * m.w, m.LineY(5), date);
    const std::string firstPage = PageText(1, pageCount);
    canvas.TextOut(RightX(m, firstPage), m.LineY(5), firstPage);
    int line = 7;
    Title(canvas, m, SectionTitle("Communication ", banks.thirdBank), line);
    line = 9;

    if (flags & 0x01) {
        Title(canvas, m, SectionTitle("DNP 3.0 Communication ", banks.thirdBank), line);
        // The size test must come before the read of word 251, as a shorter bank has no such
        // element.
        if (capability.atLeast440 && banks.primary.size() > 251 && banks.primary[251] == 1)
            DrawLine(canvas, m, banks, capability.rows, kUsePort, line);
        for (const ReportLine& l : kDnp3)
            DrawLine(canvas, m, banks, capability.rows, l, line);
        continuation(line);
    }
    bool more = false;
    if (flags & 0x02) {
        Title(canvas, m, SectionTitle("MODBUS Communication ", banks.thirdBank), line);
        for (const ReportLine& l : kModbus)
            DrawLine(canvas, m, banks, capability.rows, l, line);
        more = true;
    }
    if (flags & 0x10) {
        ++line;
        Title(canvas, m, SectionTitle("IEC60870-5-104 Communication ", banks.thirdBank), line);
        for (const ReportLine& l : kIec104)
            DrawLine(canvas, m, banks, capability.rows, l, line);
        --line; // no step after its last line
        more = true;
    }
    // One break serves both protocols, which share a page. With neither supported, the event
    // recorder goes on below what is already there.
    if (more)
        continuation(line);

    ++line;
    Title(canvas, m, SectionTitle("Event Recoder Setting Report ", banks.thirdBank), line);
    for (const ReportLine& l : kEventRecorder)
        DrawLine(canvas, m, banks, capability.rows, l, line);
    // The time display type has a section only when there is a third bank.
    if (banks.thirdBank) {
        ++line;
        Title(canvas, m, SectionTitle("Time Display Type ", banks.thirdBank, "(Primary,Alternate, "), line);
        DrawLine(canvas, m, banks, capability.rows, kTimeDisplayLine, line);
    }
    ++line;
    Title(canvas, m, SectionTitle("Remote Method ", banks.thirdBank, "(Primary,Alternate, "), line);
    DrawLine(canvas, m, banks, capability.rows, kRemoteMethod, line);
}

} // namespace ostrel::report

/*
 * Converts raw record blocks into rows of text cells, one builder per viewer, and describes each
 * viewer's columns, titles and messages. A builder takes the records one by one, writes a row of
 * dashes where there is nothing to show and otherwise appends cells in the column order of Spec.
 * Date search, printed reports and the fault cycle table address these cells by index, so a column
 * added or moved here has to be followed there. The dash is also a marker: the report finds its
 * last record by it.
 */
#include "ostrel/records/core/RecordRows.h"

#include <array>
#include <cstdio>

#include "core/NumberText.h"

namespace ostrel::records {

namespace {

// Text beyond 63 characters is cut off. The arguments go through C varargs, so each must match its
// conversion in the format.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

constexpr float kHundredth = 0.01f; // the control's single-precision scale factors
constexpr float kTenth = 0.1f;

// The count must be at least 1, as the number is written to cell 0, and should equal the viewer's
// column count so that column indexes hold for empty rows too.
ListRow DashRow(std::string number, std::size_t cells)
{
    ListRow row(cells, std::string(kDash));
    row[0] = std::move(number);
    return row;
}

// The position is the type code, 7 being "GAS LOW", so entries cannot be reordered or removed.
constexpr std::array<std::string_view, 32> kDiagnosticTypes{
    "AC FAIL",           "CHARGE CIRCUIT FAIL",
    "BATT. DISCHARGE",   "NO BATT.",
    "BATT. FAIL",        "SLEEP MODE",
    "POWER DOWN",        "GAS LOW",
    "GAS HIGH",          "+12V FAIL",
    "+5V FAIL",          "-12V FAIL",
    "A/D REF1 FAIL",     "A/D REF2 FAIL",
    "SYSTEM POW. FAIL",  "A/D CONVERSION FAIL",
    "SETTING CHANGE",    "RTC BATT LOW",
    "DISCHARGE",         "RESTART",
    "P-EEPROM FAIL",     "S-EEPROM FAIL",
    "D-RAM FAIL",        "S-RAM FAIL",
    "RTC NVRAM FAIL",    "RTC FAIL",
    "RTC BATT. LOW",     "INIT VALUE FAIL",
    "INIT SETTING FAIL", "PROGRAM ROM FAIL",
    "COMM BOARD FAIL",   "COLD RESTART",
};

// Codes 40 and 41 are written with the digit zero, as the control's own lists have them.
constexpr std::array<std::string_view, 70> kStatusEvents{
    "PHASE F",    "PHASE D",    "GROUND F",    "GROUND D",     "DOOR OPEN",   "-",          "NEG SEQ F",  "NEG SEQ D",
    "P HIGH LO",  "G HIGH LO",  "N HIGH LO",   "NEGHIGH LO",   "P HIGH TR",   "G HIGH TR",  "N HIGH TR",  "NEGHIGH TR",
    "SEF TR",     "P-DEMT TR",  "G DEMT TR",   "NEGDEMT TR",   "FREQ TR",     "52A",        "79 RESET",   "79 CYCLE",
    "79LOCKOUT",  "LOCAL CL",   "LOCAL OP",    "LOCAL FI/R",   "LOCAL BT",    "PROT EN",    "GND EN",     "SEF EN",
    "RECLOSE EN", "CONTR LOCK", "REMOTE EN",   "ALT EN",       "PROG1 EN",    "PROG2 EN",   "HOTLINE EN", "AC POWER",
    "UNDER1V0LT", "UNDER2V0LT", "OVER1 VOLT",  "OVER2 VOLT",   "EXT OPEN",    "EXT CLOSE",  "CB LOCK",    "FAIL TRIP",
    "FAIL CLOSE", "EXT IN01",   "EXT IN02",    "EXT IN03",     "EXT IN04",    "EXT IN05",   "EXT IN06",   "EXT IN07",
    "EXT IN08",   "SYS ALARM",  "TRIP-SIGNAL", "CLOSE-SIGNAL", "SYNC. CHECK", "-",          "-",          "-",
    "VS DL(L)",   "VS DL R(L)", "VL DL(L)",    "VL DL R(L)",   "A REST'(L)",  "BOTH DL(L)",
};
// Position of "SYS ALARM" in the list above, whose asserted state is shown inverted.
constexpr std::uint16_t kSysAlarm = 57;

// "%04X" of 0x2000 + year, "%02X" of month to second, "%03d" of milliseconds.
void AddUpperTimeCells(ListRow& row, const EventTimeStamp& t, std::uint16_t yearWord, std::uint16_t monthWord,
                       std::uint16_t dayWord, std::uint16_t hourWord, std::uint16_t minuteWord,
                       std::uint16_t secondWord)
{
    // Printing in hex turns BCD digits into the usual decimal ones: a year word of 0x09 becomes
    // 0x2009 and prints as 2009. Date search later reads that text as a decimal number.
    row.push_back(Format("%04X", 0x2000u + yearWord));
    for (const std::uint16_t w : {monthWord, dayWord, hourWord, minuteWord, secondWord})
        row.push_back(Format("%02X", static_cast<unsigned>(w)));
    // Unlike the other parts, the milliseconds are a plain binary number, hence the decimal
    // format.
    row.push_back(Format("%03d", static_cast<int>(t.millisecond)));
}

// "%x" of 0x2000 + year, "%02x" of month to second, "%03d" of milliseconds.
template <typename Record>
void AddLowerTimeCells(ListRow& row, const Record& r)
{
    // Same seven cells as above, but in lower-case hex and with the milliseconds taken from word 6
    // of the record itself.
    row.push_back(Format("%x", 0x2000u + r.Word(0)));
    for (std::size_t w = 1; w <= 5; ++w)
        row.push_back(Format("%02x", static_cast<unsigned>(r.Word(w))));
    row.push_back(Format("%03d", static_cast<int>(r.Word(6))));
}

std::string TargetCell(std::uint16_t bits) { return TargetText(bits); }

// Shared by the diagnostic and system status viewers; the ten columns match the ten cells of their
// dash rows.
std::vector<ListColumn> EventColumns()
{
    return {{"No", 40},  {"TYPE", 100}, {"STATUS", 120}, {"Year", 45}, {"Month", 30},
            {"Day", 30}, {"Hour", 30},  {"Minute", 30},  {"Sec", 30},  {"msec", 45}};
}

} // namespace

// Indexed by the kind's numeric value, so the entries must keep the order of ViewerKind. The four
// numbers closing each entry are the year, month and day columns for the date search and the
// column the report checks for a record. Fault Cycle has -1 for its date columns, so a date search
// finds no date in its rows, yet it still has check column 10.
const ViewerSpec& Spec(ViewerKind kind)
{
    // clang-format off
    static const std::array<ViewerSpec, 5> specs{{
        {ViewerKind::LoadProfile, "Load Profile", "Load Profile Report",
         "* RlP : Real Power[MW], RcP : Reac. Power[MVar]", "No received Load Profile.", "No Load Profile.",
         {{"No", 35},         {"Ia", 35},         {"Ib", 35},         {"Ic", 35},          {"Ig", 35},
          {"Real P. A", 70},  {"Real P. B", 70},  {"Real P. C", 70},  {"Real P. 3P", 70},  {"Reac. P. A", 70},
          {"Reac. P. B", 70}, {"Reac. P. C", 70}, {"Reac. P. 3P", 70}, {"Y", 45},          {"M", 30},
          {"D", 30},          {"H", 30},          {"M", 30},          {"S", 30}},
         13, 14, 15, 13},
        {ViewerKind::FaultCycle, "Fault Cycle Event Summary", "Fault Cycle Event Summary Report",
         "* F/L : Fault Locator, T/C : Trip Counter", "No received Fault Cycle Event.", "No Fault Cycle Event.",
         {{"No", 40}, {"Target", 85}, {"Fault Locator", 85}, {"Shot Counter", 80}, {"Ia", 45}, {"Ib", 45},
          {"Ic", 45}, {"Ig", 45},     {"Is", 45},            {"Iq", 45},           {"Y", 45},  {"M", 30},
          {"D", 30},  {"H", 30},      {"M", 30},             {"S", 30},            {"MS", 35}},
         -1, -1, -1, 10},
        {ViewerKind::Diagnostic, "Diagnostic Event", "Diagnostic Event Report", "", "No received Diagnostic Event.",
         "No Diagnostic Event.", EventColumns(), 3, 4, 5, 3},
        {ViewerKind::FaultTrip, "Fault Trip Event", "Fault Trip Event Report", "", "No received Fault Trip Event.",
         "No Fault Trip Event.",
         {{"No", 40}, {"Target", 85}, {"Shot Counter", 80}, {"Ia", 45}, {"Ib", 45}, {"Ic", 45},
          {"Ig", 45}, {"Is", 45},     {"Iq", 45},           {"Y", 45},  {"M", 30},  {"D", 30},
          {"H", 30},  {"M", 30},      {"S", 30},            {"MS", 35}},
         9, 10, 11, 9},
        {ViewerKind::SystemStatus, "System Status", "System Status Report", "", "No received System Status.",
         "No System Status.", EventColumns(), 3, 4, 5, 3},
    }};
    // clang-format on
    return specs[static_cast<std::size_t>(kind)];
}

std::string DiagnosticTypeText(std::uint16_t type)
{
    // Type 31 is the last one with a name; 32 and above show a dash.
    return type < kDiagnosticTypes.size() ? std::string(kDiagnosticTypes[type]) : std::string(kDash);
}

std::string StatusEventText(std::uint16_t code, StatusRecordForm form)
{
    // The nine-word form may use the whole list. For other forms codes end at 60, "SYNC. CHECK",
    // so 64 shows a dash there instead of "VS DL(L)".
    const std::size_t limit = form == StatusRecordForm::Words9 ? 70 : 61;
    return code < limit ? std::string(kStatusEvents[code]) : std::string(kDash);
}

std::string StatusAssertText(bool asserted, bool inverted)
{
    // With inversion an asserted event reads LO/DEASSERT and a cleared one HI/ASSERT.
    return asserted != inverted ? "HI/ASSERT" : "LO/DEASSERT";
}

std::vector<ListRow> LoadProfileRows(ByteSpan block)
{
    std::vector<ListRow> rows;
    rows.reserve(LoadProfileRecord::kCount);
    for (std::size_t i = 0; i < LoadProfileRecord::kCount; ++i) {
        // A record that cannot be read is replaced by a default one, so the list keeps one row per
        // record position.
        const LoadProfileRecord r = LoadProfileRecord::At(block, i).value_or(LoadProfileRecord{});
        const std::string number = std::to_string(i + 1);
        if (!r.IsFilled()) {
            rows.push_back(DashRow(number, 19));
            continue;
        }
        ListRow row{number};
        for (const std::int16_t current : {r.Ia(), r.Ib(), r.Ic(), r.Ig()})
            row.push_back(Format("%hd", current));
        // Words 7 to 14 are the eight power values. The cast to a signed type makes 0xFF9C count
        // as -100, shown as about -1.00 rather than 654.36. The factor is widened from float, so
        // 1234 gives roughly 12.3399997 before it is formatted to two decimals.
        for (std::size_t w = 7; w <= 14; ++w)
            row.push_back(platform::FormatFixed(
                static_cast<double>(static_cast<std::int16_t>(r.Word(w))) * static_cast<double>(kHundredth), 2));
        // Six time cells without milliseconds complete the 19 columns: number, four currents,
        // eight powers and these.
        row.push_back(Format("%04X", 0x2000u + r.Year()));
        for (const std::uint8_t part : {r.Month(), r.Day(), r.Hour(), r.Minute(), r.Second()})
            row.push_back(Format("%02X", static_cast<unsigned>(part)));
        rows.push_back(std::move(row));
    }
    return rows;
}

ListRow FaultCycleRow(std::size_t index, const FaultCycleSummaryRecord& r)
{
    const std::string number = std::to_string(index + 1);
    if (!r.IsFilled())
        return DashRow(number, 17);
    ListRow row{number};
    std::string target = TargetCell(r.TargetBits());
    // The pickup text only fills in when the target bits yield no text; a named target takes
    // precedence.
    if (target.empty() && r.IsPickup())
        target = "Fault Pickup";
    row.push_back(target);
    // A raw distance of 123 reads 12.3. Zero shows a dash, which the fault cycle table then turns
    // into "- km".
    const double distance = static_cast<double>(r.Distance()) * static_cast<double>(kTenth);
    row.push_back(distance > 0 ? platform::FormatFixed(distance, 1) : std::string(kDash));
    row.push_back(std::to_string(r.ShotCounter()));
    for (const std::uint16_t current : {r.Ia(), r.Ib(), r.Ic(), r.Ig(), r.Is(), r.Iq()})
        row.push_back(std::to_string(current));
    // These seven cells follow ten others, which puts the year at index 10, where the spec and the
    // fault cycle table expect it.
    AddLowerTimeCells(row, r);
    return row;
}

std::vector<ListRow> FaultCycleRows(ByteSpan block)
{
    std::vector<ListRow> rows;
    for (std::size_t i = 0; i < FaultCycleSummaryRecord::kCount; ++i)
        rows.push_back(FaultCycleRow(i, FaultCycleSummaryRecord::At(block, i).value_or(FaultCycleSummaryRecord{})));
    return rows;
}

std::vector<ListRow> DiagnosticRows(ByteSpan block)
{
    std::vector<ListRow> rows;
    for (std::size_t i = 0; i < DiagnosticEventRecord::kCount; ++i) {
        const DiagnosticEventRecord r = DiagnosticEventRecord::At(block, i).value_or(DiagnosticEventRecord{});
        const std::string number = std::to_string(i + 1);
        // A filled record that names no event also gets dashes, but it does not end the list.
        if (!r.IsFilled() || !r.NamesEvent()) {
            rows.push_back(DashRow(number, 10));
        } else {
            ListRow row{number, DiagnosticTypeText(r.EventType()), StatusAssertText(r.IsAsserted())};
            AddUpperTimeCells(row, r.TimeStamp(), r.Word(0), r.Word(1), r.Word(2), r.Word(3), r.Word(4), r.Word(5));
            rows.push_back(std::move(row));
        }
        // The first unfilled record ends the list after its own dash row, so there may be fewer
        // rows than record positions.
        if (!r.IsFilled())
            break;
    }
    return rows;
}

std::vector<ListRow> FaultTripRows(ByteSpan block)
{
    std::vector<ListRow> rows;
    for (std::size_t i = 0; i < FaultTripRecord::kCount; ++i) {
        const FaultTripRecord r = FaultTripRecord::At(block, i).value_or(FaultTripRecord{});
        // Numbering starts at 0 here, whereas the other viewers count from 1.
        const std::string number = std::to_string(i);
        if (!r.IsFilled()) {
            rows.push_back(DashRow(number, 16));
            continue;
        }
        ListRow row{number, TargetCell(r.TargetBits()), std::to_string(r.ShotCounter())};
        // Currents are taken as signed here, so a negative value keeps its minus sign.
        for (const std::int16_t current : {r.Ia(), r.Ib(), r.Ic(), r.Ig(), r.Is(), r.Iq()})
            row.push_back(std::to_string(current));
        AddLowerTimeCells(row, r);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ListRow> SystemStatusRows(ByteSpan block, StatusRecordForm form)
{
    std::vector<ListRow> rows;
    for (std::size_t i = 0; i < StatusEventRecord::kCount; ++i) {
        // The form decides how the block is split into records and, further down, which event
        // codes have a name, so both calls must get the same one.
        const StatusEventRecord r = StatusEventRecord::At(block, i, form).value_or(StatusEventRecord{});
        const std::string number = std::to_string(i + 1);
        // Unlike the diagnostic list, this one carries on after an unfilled record, so later
        // events still appear and each position keeps its number.
        if (!r.IsFilled() || !r.NamesEvent()) {
            rows.push_back(DashRow(number, 10));
            continue;
        }
        const std::uint16_t code = r.EventCode();
        // Only the system alarm code asks for the inverted text.
        ListRow row{number, StatusEventText(code, form), StatusAssertText(r.IsAsserted(), code == kSysAlarm)};
        AddUpperTimeCells(row, r.TimeStamp(), r.Word(0), r.Word(1), r.Word(2), r.Word(3), r.Word(4), r.Word(5));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ostrel::records

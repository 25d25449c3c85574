/*
 * Converts DNP3 point classes between three forms: the control's flag words, the cells of the
 * point list and the lines of a text file. For an upload, ClassFlagValues reads the cells through
 * ClassFromCellText and turns them into words with FlagWordFromClass. A save goes through
 * FormatClassFile, and a load through ParseClassFile. Reading a cell is lenient and falls back to
 * class 0, while reading a file is strict and refuses the whole file. A row's position is its
 * point number throughout, so the order of rows must be kept.
 */
#include "ostrel/link/online/ClassInfo.h"

#include <cctype>
#include <optional>
#include <utility>

#include "ostrel/files/Paths.h"

namespace ostrel {
namespace {

// A minimum and not a limit: a longer description is written whole and moves the class column to
// the right.
constexpr std::size_t kPaddedDescription = 60; // description, its comma and the padding

} // namespace

// The table is built on the first call and lives until the program ends, so the reference and the
// views in it stay valid. The index is the point number, so moving a text gives it to another
// point. An entry too few would still compile and leave an empty text at the end.
const std::array<std::string_view, kClassPointCount>& ClassPointTexts()
{
    // Rows 55-57 and 58-60 repeat, 102 and 112 read alike: the control numbers them that way.
    static const std::array<std::string_view, kClassPointCount> texts = {
        "External AC Power",                                    // 0
        "Battery Charger",                                      // 1
        "Battery Discharge",                                    // 2
        "Fault Occurred (INST)",                                // 3
        "Fault Occurred (Delay)",                               // 4
        "Fault Occurred (High Current)",                        // 5
        "Fault Target - A Phase",                               // 6
        "Fault Target - B Phase",                               // 7
        "Fault Target - C Phase",                               // 8
        "Fault Target - Ground",                                // 9
        "Fault Target - SEF",                                   // 10
        "Fault Occurred (27)",                                  // 11
        "Fault Occurred (59)",                                  // 12
        "Fault Occurred (25)",                                  // 13
        "Fault Occurred (81)",                                  // 14
        "Syatem Warning",                                       // 15
        "Protection Enabled",                                   // 16
        "Ground Enabled",                                       // 17
        "SEF Enabled",                                          // 18
        "Reclose Enabled",                                      // 19
        "Control Locked",                                       // 20
        "Remote Enabled",                                       // 21
        "Alternate Setting Enabled",                            // 22
        "Program 1 Enabled",                                    // 23
        "Program 2 Enabled",                                    // 24
        "Hot Line Tag Enabled",                                 // 25
        "Panel CLOSE key Press",                                // 26
        "Panel OPEN key Press",                                 // 27
        "Panel TARGET RESET key Press",                         // 28
        "Panel BATTERY TEST key Press",                         // 29
        "79 RESET",                                             // 30
        "79 CYCLE",                                             // 31
        "79 LOCKOUT",                                           // 32
        "Reclosing Shot 0",                                     // 33
        "Reclosing Shot 1",                                     // 34
        "Reclosing Shot 2",                                     // 35
        "Reclosing Shot 3",                                     // 36
        "Reclosing Shot 4",                                     // 37
        "Contact",                                              // 38
        "Mechanism Lock",                                       // 39
        "Opto Input 1 Closed",                                  // 40
        "Opto Input 2 Closed",                                  // 41
        "Opto Input 3 Closed",                                  // 42
        "Opto Input 4 Closed",                                  // 43
        "Opto Input 5 Closed",                                  // 44
        "Opto Input 6 Closed",                                  // 45
        "Opto Input 7 Closed",                                  // 46
        "Opto Input 8 Closed",                                  // 47
        "Phase Fast Time Overcurrent",                          // 48
        "Phase Delay Time Overcurrent",                         // 49
        "Ground Fast Time Overcurrent",                         // 50
        "Ground Delay Time Overcurrent",                        // 51
        "Sensitive earth Fault Protection",                     // 52
        "Negative Sequence Fast Time Overcurrent",              // 53
        "Negative Sequence Delay Time Overcurrent",             // 54
        "Phase Direction Time Overcurrent",                     // 55
        "Ground Direction Time Overcurrent",                    // 56
        "Negative Sequence Direction Time Overcurrent",         // 57
        "Phase Direction Time Overcurrent",                     // 58
        "Ground Direction Time Overcurrent",                    // 59
        "Negative Sequence Direction Time Overcurrent",         // 60
        "Derection Sensitive Earth Fault",                      // 61
        "Phase Demand Fault",                                   // 62
        "Ground Demand Fault",                                  // 63
        "NEQ Demand Fault",                                     // 64
        "UnderFrequency Fault",                                 // 65
        "Synchronism Check",                                    // 66
        "Under voltage 1",                                      // 67
        "Under voltage 2",                                      // 68
        "Over voltage 1",                                       // 69
        "Over voltage 2",                                       // 70
        "CLPU - Loss of Load Diversity (Outage Condition)",     // 71
        "CLPU - Restore Min. Trips Condition",                  // 72
        "CLPU - Loss of Load Diversity (Outage Condition) T.O", // 73
        "CLPU - Restore Min. Trips Condition T.O",              // 74
        "CLPU - Phase Overcurrent Elements",                    // 75
        "CLPU - Ground Overcurrent Elements",                   // 76
        "CLPU - Negative Overcurrent Elements",                 // 77
        "Relay Output 1 Operated",                              // 78
        "Relay Output 2 Operated",                              // 79
        "Relay Output 3 Operated",                              // 80
        "Relay Output 4 Operated",                              // 81
        "Relay Output 5 Operated",                              // 82
        "Relay Output 6 Operated",                              // 83
        "Relay Output 7 Operated",                              // 84
        "Relay Output 8 (ALARM) Operated",                      // 85
        "External OPEN Signal",                                 // 86
        "Internal Output Logic 1",                              // 87
        "Internal Output Logic 2",                              // 88
        "Internal Output Logic 3",                              // 89
        "Internal Output Logic 4",                              // 90
        "Internal Output Logic 5",                              // 91
        "Internal Output Logic 6",                              // 92
        "Internal Output Logic 7",                              // 93
        "Internal Output Logic 8",                              // 94
        "Internal Trip Logic Output",                           // 95
        "Internal Close Logic Output",                          // 96
        "Trip Operation Fail",                                  // 97
        "Close Operation Fail",                                 // 98
        "Voltage Transformer Fail",                             // 99
        "Battery charge circuit FAIL",                          // 100
        "NO Battery",                                           // 101
        "System power FAIL",                                    // 102
        "Panel sleep mode",                                     // 103
        "Power down mode",                                      // 104
        "Gas pressure Low",                                     // 105
        "Gas pressure High",                                    // 106
        "System power +12V FAIL",                               // 107
        "System power +5 FAIL",                                 // 108
        "System power -12V FAIL",                               // 109
        "A/D converter reference vol' 1 FAIL",                  // 110
        "A/D converter reference vol' 2 FAIL",                  // 111
        "System power FAIL",                                    // 112
        "A/D conversion FAIL",                                  // 113
        "Serial EEPROM FAIL",                                   // 114
        "Data RAM FAIL",                                        // 115
        "System RAM FAIL",                                      // 116
        "Setting RAM FAIL",                                     // 117
        "RTC NV RAM FAIL",                                      // 118
        "RTC Time FAIL",                                        // 119
        "RTC Battery LOW",                                      // 120
        "Initial Value FAIL",                                   // 121
        "Initial Setting Value FAIL",                           // 122
        "Program Ram FAIL",                                     // 123
    };
    return texts;
}

int ClassFromFlagWord(std::uint16_t word)
{
    // Searching upwards makes the lowest bit win: 0x000C has bits 2 and 3 set and gives class 2,
    // while 0x0010 has none of the four and gives 0.
    for (int bit = 0; bit < 4; ++bit)
        if (word & (1u << bit))
            return bit;
    return 0;
}

// The inverse of ClassFromFlagWord for classes 0 to 3: 0 gives 1, 1 gives 2, 2 gives 4 and 3 gives
// 8, and each word reads back as its class.
std::uint16_t FlagWordFromClass(int pointClass)
{
    // The range test also keeps a negative or too large number away from the shift, where it would
    // be undefined.
    if (pointClass < 1 || pointClass > 3)
        return 1;
    return static_cast<std::uint16_t>(1u << pointClass);
}

// Reads blanks, one optional sign and then digits up to the first other character. " 2x" gives 2;
// "12", "-1", "x2" and an empty cell give 0.
int ClassFromCellText(std::string_view text)
{
    std::size_t i = 0;
    // The character functions need a value in the range of unsigned char; a plain char above 127
    // may be negative and would be undefined here and in the digit test below.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    // The limit stops a long run of digits before it can overflow: "99999" ends at 9999, which is
    // already outside 1 to 3. Leading zeros don't count towards it, so "0002" is still 2.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000; ++i)
        value = value * 10 + (text[i] - '0');
    if (negative)
        value = -value;
    return value >= 1 && value <= 3 ? static_cast<int>(value) : 0;
}

// "Battery Charger" with its comma is 16 characters, so 44 spaces follow before the TAB and the
// class text. The line ends in a bare LF; a CRLF is accepted when the file is read back.
std::string FormatClassFileLine(const ClassRow& row)
{
    std::string line = row.number;
    line += ",\t";
    std::string padded = row.description + ",";
    // counted in characters, so a loaded non-ASCII description keeps the class column in place
    const std::size_t length = Utf8Length(padded);
    // The test is needed because the lengths are unsigned: for a longer description the difference
    // would wrap to a huge count of spaces.
    if (length < kPaddedDescription)
        padded.append(kPaddedDescription - length, ' ');
    line += padded;
    line += '\t';
    line += row.classText;
    line += '\n';
    return line;
}

std::string FormatClassFile(std::span<const ClassRow> rows)
{
    std::string text;
    for (const ClassRow& row : rows)
        text += FormatClassFileLine(row);
    return text;
}

// Does not judge what it finds; ParseClassFile does. In "1,", TAB, "Battery Charger,", padding,
// TAB, "2" the first comma is at 1, the description runs from 3 up to the comma at 18, and the
// class text is the padding, the TAB and the "2".
ClassRow ParseClassFileLine(std::string_view line)
{
    ClassRow row;
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return row;
    row.number = std::string(line.substr(0, comma));
    // whatever follows the comma (the TAB when the program wrote the file) is skipped
    const std::size_t start = comma + 2;
    // A line that ends at most one character after its first comma keeps its No text and nothing
    // else. Without this test, substr would throw for a start beyond the end.
    if (start >= line.size())
        return row;
    const std::size_t next = line.find(',', start);
    row.description =
        std::string(line.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    // Searching from the end means that a comma inside the description does not shift the class
    // text.
    if (next != std::string_view::npos)
        row.classText = std::string(line.substr(line.rfind(',') + 1));
    return row;
}

namespace {

// The class a file's class text names: the whole text, blanks at its ends aside, is one digit
// 0 to 3. "03" or "+1" is no class text a Save writes, and "3e0", "0x2" or "1.5" none at all.
std::optional<int> ClassOfFileText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // When the first and the last non-blank character are at the same place, exactly one character
    // is left, so "03" and "1.5" drop out here. Empty or all-blank text has no first one.
    if (first == std::string_view::npos || text.find_last_not_of(" \t") != first)
        return std::nullopt;
    const char digit = text[first];
    if (digit < '0' || digit > '3')
        return std::nullopt;
    return digit - '0';
}

} // namespace

// Works in two passes: it first cuts the text into at most 124 lines, then parses and checks them
// in order. The result holds either all 124 rows or none, so a caller can't take over half a list.
ClassFileParse ParseClassFile(std::string_view text)
{
    ClassFileParse parse;
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // Stopping at the row count means that notes or blank lines after the last point are not
    // looked at and can't make the file fail.
    while (pos < text.size() && lines.size() < kClassPointCount) {
        std::size_t end = text.find('\n', pos);
        // One past the LF, or the end of the text for a last line without one. A text ending in LF
        // therefore gives no extra empty line: "a", LF is one line.
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Removes the CR of a CRLF line end, which would otherwise count as a second character of
        // the class text and get the line refused.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // These are views into the caller's text and nothing is copied yet; ParseClassFileLine
        // makes the strings.
        lines.push_back(line);
        pos = next;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ClassRow row = ParseClassFileLine(lines[i]);
        const std::optional<int> pointClass = ClassOfFileText(row.classText);
        if (!pointClass) {
            parse.error = ClassFileError::BadClass;
            parse.line = static_cast<int>(i + 1);
            parse.rows.clear();
            return parse;
        }
        // Replaces the padding and TAB in front of the digit with the bare digit, so a loaded row
        // has the same form as one from DefaultClassRows.
        row.classText = std::to_string(*pointClass);
        parse.rows.push_back(std::move(row));
    }
    // Reached when the lines that are there passed. Their number goes into the result, and an
    // empty text reports 0.
    if (lines.size() < kClassPointCount) {
        parse.error = ClassFileError::TooFewLines;
        parse.line = static_cast<int>(lines.size());
        parse.rows.clear();
    }
    return parse;
}

// The same field has two meanings here: for BadClass it is the number of the faulty line, for
// TooFewLines the count of lines found. A result without an error gives an empty text.
std::string ClassFileErrorText(const ClassFileParse& parse)
{
    switch (parse.error) {
    case ClassFileError::BadClass:
        return "Wrong class in line " + std::to_string(parse.line) +
               ": a point's class is 0 to 3. The file is not loaded.";
    case ClassFileError::TooFewLines:
        return "The file has " + std::to_string(parse.line) + " lines; " + std::to_string(kClassPointCount) +
               " are needed, one for each point. The file is not loaded.";
    case ClassFileError::None: break;
    }
    return {};
}

std::vector<ClassRow> DefaultClassRows()
{
    std::vector<ClassRow> rows;
    rows.reserve(kClassPointCount);
    for (std::size_t i = 0; i < kClassPointCount; ++i)
        rows.push_back({std::to_string(i), std::string(ClassPointTexts()[i]), "1"});
    return rows;
}

// The position in the span decides the point, and the No cell is not read, so a re-sorted list
// would send classes to other points. With the default rows, points 0 to 123 get word 2 (class 1)
// and points 124 to 199 get word 1 (class 0).
std::array<std::int32_t, kClassValueCount> ClassFlagValues(std::span<const ClassRow> rows)
{
    std::array<std::int32_t, kClassValueCount> values{};
    // Running over the 200 values and not over the rows fills the places that have no row, and
    // ignores rows beyond the last value.
    for (std::size_t i = 0; i < kClassValueCount; ++i)
        values[i] = FlagWordFromClass(i < rows.size() ? ClassFromCellText(rows[i].classText) : 0);
    return values;
}

} // namespace ostrel

#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/link/core/LinkResult.h"

namespace ostrel {

// The DNP3 on/off points the program knows by description, and the classes the control gives them.
constexpr std::size_t kClassPointCount = 124;
// Points 0-199 travel to the control; 124-199 have no description and always go as class 0.
constexpr std::size_t kClassValueCount = 200;

// The description of point i (0-123), as shown, saved and printed (the misspellings are the control's).
const std::array<std::string_view, kClassPointCount>& ClassPointTexts();

// The lowest of bits 0-3 that is set gives the class; none set gives class 0; bits 4-15 do not count.
int ClassFromFlagWord(std::uint16_t word);
// Exactly the bit of the class; class 0 (and anything outside 1-3) is 1, never 0.
std::uint16_t FlagWordFromClass(int pointClass);
// A list cell read as a decimal number (leading blanks, a sign and trailing text allowed);
// anything that does not read as 1, 2 or 3 is class 0.
int ClassFromCellText(std::string_view text);

// One row of the point list as its cells show it.
struct ClassRow {
    std::string number;      // "No" cell
    std::string description; // "Description" cell
    std::string classText;   // "Class" cell
    bool operator==(const ClassRow&) const = default;
};

// One line of the point-class text file: "No,", TAB, "description," padded with spaces to 60
// characters, TAB, the class text, LF.
std::string FormatClassFileLine(const ClassRow& row);
// Every row in order, one line each.
std::string FormatClassFile(std::span<const ClassRow> rows);

// Why a point-class file was refused.
enum class ClassFileError {
    None,
    BadClass,    // a line's class text is not one digit 0 to 3
    TooFewLines, // fewer than 124 lines
};

struct ClassFileParse {
    ClassFileError error = ClassFileError::None;
    int line = 0;               // 1-based line the error is about (for TooFewLines: the lines found)
    std::vector<ClassRow> rows; // 124 rows when there is no error
    explicit operator bool() const { return error == ClassFileError::None; }
};

// Splits one line (without its line end): the No text is everything before the first comma, the
// description runs from the second character after it up to the next comma, the class text is
// all that follows the line's last comma, as it stands. A line without a comma has empty No and
// description, one without a comma after its description no class text.
ClassRow ParseClassFileLine(std::string_view line);
// Reads the first 124 lines (CRLF or LF; lines after the 124th are ignored). Each line's class
// text, blanks at its ends aside, must be one digit 0 to 3 ("2", "2 ", "\t3"), which the row
// keeps. A file of fewer lines, or with a line whose class text is anything else ("", "4", "03",
// "+1", "3e0", "0x2", "1.5"), is refused with the first such line.
ClassFileParse ParseClassFile(std::string_view text);
// The message for a refused file, naming the line.
std::string ClassFileErrorText(const ClassFileParse& parse);

// The 124 rows of a fresh list: No = i, the description, class "1".
std::vector<ClassRow> DefaultClassRows();

// The 200 flag values an upload sends, read from the Class cells (missing rows count as class 0).
std::array<std::int32_t, kClassValueCount> ClassFlagValues(std::span<const ClassRow> rows);

// What the point-class dialog needs of the link; CDeviceLinkUploads is the program's.
class ClassInfoLink {
public:
    virtual ~ClassInfoLink() = default;
    // A control is connected.
    virtual bool IsOnline() const = 0;
    // Asks, receives and replaces the class-flag block; 1 when replaced, 0 otherwise (reported).
    virtual int ReceiveClassInfo() = 0;
    virtual LinkResult SendClassInfo(std::span<const std::int32_t, kClassValueCount> values) = 0;
    // The class-flag block (800 words; the dialog reads words 0-199).
    virtual std::span<const std::uint16_t> ClassFlags() const = 0;
};

} // namespace ostrel

#pragma once

// Numbers as users type them and as the programs write them, the same in every desktop language:
// a point is the decimal separator and case changes are ASCII's, whatever the C library's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The forms a field accepts. A decimal may carry a '+' at its front; the rest is the field's.
struct NumberForm {
    bool negative = false; // a '-' at the front of a decimal
    bool point = false;    // one '.' among the digits of a decimal
    bool hex = false;      // hexadecimal digits with "0x"/"0X" in front or "h"/"H" behind
};

enum class NumberTextState {
    Invalid,      // no number of the form, whatever is added
    Intermediate, // no digit yet ("", "-", "+", ".", "0x"), or hexadecimal digits awaiting their 'h'
    Acceptable,   // one whole number of the form
};

struct NumberText {
    NumberTextState state = NumberTextState::Invalid;
    bool negative = false; // a '-' was written
    bool hex = false;      // written in hexadecimal
    bool point = false;    // a decimal point was written
    double value = 0.0;    // sign included; infinity when past a double
    // The exact magnitude of a text without a point, when it fits 64 bits.
    std::optional<std::uint64_t> magnitude;
};

// Blanks, wherever a text is read with blanks around it (a field's ends, a line's end): space and
// tab.
bool IsBlank(char c);

// Reads a field's whole text, blanks at its ends aside, as one number of its form.
// Never the number at the front of a longer text: "4-11", "1e3", "1.5.7" and digits of other
// scripts are Invalid, and so is "0x10" where the form has no hexadecimal.
NumberText ReadNumberText(std::string_view text, NumberForm form);

// The number a whole text is, or nothing.
std::optional<double> ReadNumber(std::string_view text, NumberForm form);
// The integer a whole text without a point is, when it fits std::int64_t, or nothing.
std::optional<std::int64_t> ReadInteger(std::string_view text, NumberForm form);

// The number at the front of a text as the C library's strtod reads it in the C locale (blanks
// before it skipped, what follows it ignored, 0 when none): for texts of files and lists the
// programs have always read that way, never for a field a user types.
double ReadLeadingNumber(std::string_view text);

// printf's "%.*f", "%.*e" and "%.*g" in the C locale, whole at any length, except that a negative
// precision counts as 0 (printf takes it as none given: 6).
std::string FormatFixed(double value, int decimals);
std::string FormatScientific(double value, int decimals);
std::string FormatGeneral(double value, int precision);

// Case changes of protocol and file texts: ASCII letters only, on every desktop ('i' <-> 'I').
char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

} // namespace platform

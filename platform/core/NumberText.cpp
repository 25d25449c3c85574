/*
 * Turns text into numbers and numbers into text without regard to the process locale. A field's
 * text goes through ReadNumberText, which trims it, tries the hexadecimal spellings, then checks a
 * decimal character by character before converting it; ReadNumber and ReadInteger only narrow that
 * result. ReadLeadingNumber stands apart and takes the number at the front of a longer text. The
 * formatting functions share one helper over std::to_chars.
 */
#include "core/NumberText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace platform {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 for other characters doubles as the test for a hexadecimal digit.
int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool AllHexDigits(std::string_view digits)
{
    for (char c : digits) {
        if (HexDigit(c) < 0)
            return false;
    }
    return true;
}

// The result is a view into the caller's text, not a copy. A text of blanks becomes empty, which
// ReadNumberText reports as Intermediate.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// `digits` holds digits of `base` only.
void ReadMagnitude(std::string_view digits, unsigned base, NumberText& number)
{
    std::uint64_t magnitude = 0;
    bool fits = true;
    double value = 0.0;
    for (char c : digits) {
        const auto digit = static_cast<unsigned>(HexDigit(c));
        value = value * base + digit;
        // Tested before multiplying, so the product cannot wrap. For 18446744073709551616 the
        // magnitude before the last digit is 1844674407370955161, above (max - 6) / 10 =
        // 1844674407370955160, so fits turns false and stays so.
        if (fits && magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / base)
            fits = false;
        else if (fits)
            magnitude = magnitude * base + digit;
    }
    // Left empty on overflow, which is how ReadInteger learns that no exact value exists.
    if (fits)
        number.magnitude = magnitude;
    // A decimal's value comes from std::from_chars in ReadNumberText, which rounds once, while
    // this running sum can round at several digits.
    if (base == 16)
        number.value = value;
}

// The callers have checked that there are digits and that all are hexadecimal. More than 64 bits
// is still Acceptable, with only value to go by.
NumberText ReadHex(std::string_view digits)
{
    NumberText number;
    number.state = NumberTextState::Acceptable;
    number.hex = true;
    ReadMagnitude(digits, 16, number);
    return number;
}

} // namespace

NumberText ReadNumberText(std::string_view text, NumberForm form)
{
    text = Trimmed(text);
    NumberText number;

    // These spellings take no sign: "+0x10" matches neither and ends as Invalid at the 'x' in the
    // decimal scan below.
    if (form.hex) {
        if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            const std::string_view digits = text.substr(2);
            // AllHexDigits holds for an empty view, so a bare "0x" passes here and becomes
            // Intermediate, while "0xg" stays Invalid.
            if (!AllHexDigits(digits))
                return number;
            if (digits.empty()) {
                number.state = NumberTextState::Intermediate;
                return number;
            }
            return ReadHex(digits);
        }
        if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
            const std::string_view digits = text.substr(0, text.size() - 1);
            if (digits.empty() || !AllHexDigits(digits))
                return number;
            return ReadHex(digits);
        }
    }

    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || (form.negative && body.front() == '-'))) {
        number.negative = body.front() == '-';
        body.remove_prefix(1);
    }
    bool digits = false;
    bool hexLetters = false;
    bool whole = false; // a digit other than 0 before the point
    for (char c : body) {
        if (IsDigit(c)) {
            digits = true;
            whole = whole || (!number.point && c != '0');
        } else if (c == '.' && form.point && !number.point) {
            number.point = true;
        } else if (form.hex && HexDigit(c) >= 0) {
            hexLetters = true;
        } else {
            return number;
        }
    }
    // "1F" can still become "1Fh". "+1F" and "1.F" cannot, as the hexadecimal spellings have
    // neither sign nor point, so they stay Invalid.
    if (hexLetters) {
        // digits still waiting for the 'h' behind them
        if (body.size() == text.size() && !number.point)
            number.state = NumberTextState::Intermediate;
        return number;
    }
    if (!digits) {
        number.state = NumberTextState::Intermediate;
        return number;
    }
    number.state = NumberTextState::Acceptable;
    if (!number.point)
        ReadMagnitude(body, 10, number);
    double value = 0.0;
    // from_chars accepts no '+', so it gets the body without its sign. The scan above has already
    // ruled out everything but digits and one point.
    const auto result = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    // The same error means too large or too small, and value is left untouched. A 1 with 400 zeros
    // behind it has a nonzero digit before the point and gives infinity; "0." with 400 zeros and a
    // 1 gives 0.
    if (result.ec == std::errc::result_out_of_range)
        value = whole ? std::numeric_limits<double>::infinity() : 0.0;
    number.value = number.negative ? -value : value;
    return number;
}

// A decimal too large for a double is still a number here: the result is infinity, not nothing.
std::optional<double> ReadNumber(std::string_view text, NumberForm form)
{
    const NumberText number = ReadNumberText(text, form);
    if (number.state != NumberTextState::Acceptable)
        return std::nullopt;
    return number.value;
}

std::optional<std::int64_t> ReadInteger(std::string_view text, NumberForm form)
{
    const NumberText number = ReadNumberText(text, form);
    if (number.state != NumberTextState::Acceptable || number.point || !number.magnitude)
        return std::nullopt;
    const std::uint64_t magnitude = *number.magnitude;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (number.negative) {
        // The negative side reaches one further: 9223372036854775808 is kMax + 1 and is taken only
        // with a '-'. It has its own case below because that magnitude has no positive
        // std::int64_t to negate.
        if (magnitude > kMax + 1)
            return std::nullopt;
        return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax)
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

double ReadLeadingNumber(std::string_view text)
{
    // Created on the first call and kept for the life of the process, so later calls need no
    // locale set-up.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text); // strtod needs the terminating zero
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

namespace {

std::string Format(double value, std::chars_format format, int precision)
{
    if (precision < 0)
        precision = 0;
    // the longest text of a precision: a sign, the largest double's 309 digits and a point, or a
    // sign, one digit, a point and an exponent, before the digits the precision asks for
    constexpr std::size_t kRoomBesidePrecision = 320;
    // The largest negative double with 2 decimals needs 1 + 309 + 1 + 2 = 313 characters; the
    // buffer has 322.
    std::string text(kRoomBesidePrecision + static_cast<std::size_t>(precision), '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    if (result.ec != std::errc())
        return {};
    // to_chars writes no terminating zero; result.ptr marks where the text ends.
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

} // namespace

std::string FormatFixed(double value, int decimals) { return Format(value, std::chars_format::fixed, decimals); }

std::string FormatScientific(double value, int decimals)
{
    return Format(value, std::chars_format::scientific, decimals);
}

// Here precision counts significant digits, not decimals: 1234.5 with 3 gives "1.23e+03".
std::string FormatGeneral(double value, int precision) { return Format(value, std::chars_format::general, precision); }

// Comparing ranges leaves the bytes of multibyte UTF-8 characters as they are.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AsciiUpper(c);
    return result;
}

std::string AsciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = AsciiLower(c);
    return result;
}

} // namespace platform

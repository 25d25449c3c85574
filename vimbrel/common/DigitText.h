#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vimbrel {

// What a number typed past 32 bits becomes: the low 32 bits, or 0xFFFFFFFF as the
// C library's unsigned conversion gives.
enum class DigitOverflow { Wrap, Saturate };

// The value of c as a digit of base 10 or 16 (either case), or -1.
constexpr int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The upper-case hexadecimal digit of the low four bits of value ("%X").
constexpr char HexDigit(unsigned value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

// Reads the digits of text from pos up to the first character that is not one;
// the address and value fields all stop there without complaint.
constexpr std::uint32_t ScanDigits(std::string_view text, std::size_t pos, int base, DigitOverflow overflow)
{
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos], base);
        if (digit < 0)
            break;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (overflow == DigitOverflow::Wrap)
            value &= 0xFFFFFFFFu;
        else if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace vimbrel

#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace vimbrel::views::detail {

// Upper-case hexadecimal, at least minDigits digits ("%0*X").
inline void AppendHex(std::string& out, std::uint32_t value, int minDigits = 1) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[8];
    int n = 0;
    do {
        text[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = n; i < minDigits; ++i) out.push_back('0');
    while (n > 0) out.push_back(text[--n]);
}

inline void AppendDecimal(std::string& out, std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// "%-4s": the name filled with blanks to four characters, never cut.
inline void AppendPadded4(std::string& out, const char* name) {
    const std::size_t start = out.size();
    out += name;
    while (out.size() - start < 4) out.push_back(' ');
}

}  // namespace vimbrel::views::detail

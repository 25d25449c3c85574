#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "vimbrel/common/DigitText.h"

namespace vimbrel::views::detail {

// A table text stored in a fixed 16-byte cell, so it is copied by one fixed-size move; the
// text itself is at most 15 characters.
struct Piece {
    char text[16] = {};
    std::uint8_t size = 0;

    constexpr Piece() = default;
    constexpr Piece(const char* name)
    { // NOLINT: tables list their texts as literals
        while (name[size] != '\0') {
            text[size] = name[size];
            ++size;
        }
    }
    constexpr std::string_view View() const { return {text, size}; }
};

// Writes a line into memory the caller has made room for: the line's longest text plus
// 16 bytes, since a Piece is copied whole before the cursor moves on by its size.
class TextCursor {
public:
    explicit TextCursor(char* at) : p_(at) {}

    char* Position() const { return p_; }
    void MoveTo(char* at) { p_ = at; }

    void Add(char c) { *p_++ = c; }
    void Add(std::string_view text)
    {
        std::memcpy(p_, text.data(), text.size());
        p_ += text.size();
    }
    // a literal's length is known where this is inlined
    void Add(const char* text) { Add(std::string_view(text)); }
    void Add(const Piece& piece)
    {
        std::memcpy(p_, piece.text, sizeof piece.text);
        p_ += piece.size;
    }
    // "%-4s": the name filled with blanks to four characters, never cut.
    void AddPadded4(std::string_view name)
    {
        Add(name);
        if (name.size() < 4)
            AddBlanks(static_cast<int>(4 - name.size()));
    }
    void AddBlanks(int count)
    {
        std::memset(p_, ' ', static_cast<std::size_t>(count));
        p_ += count;
    }
    // Two upper-case hexadecimal digits ("%02X").
    void AddHex2(std::uint8_t value)
    {
        std::memcpy(p_, &kHexPairs[2 * value], 2);
        p_ += 2;
    }
    // Upper-case hexadecimal, at least minDigits digits ("%0*X").
    void AddHex(std::uint32_t value, int minDigits = 1)
    {
        const int digits = std::max(minDigits, (static_cast<int>(std::bit_width(value)) + 3) / 4);
        char* const end = p_ + digits;
        char* at = end;
        for (; at - p_ >= 2; value >>= 8) {
            at -= 2;
            std::memcpy(at, &kHexPairs[2 * (value & 0xFF)], 2);
        }
        if (at != p_)
            *p_ = HexDigit(value);
        p_ = end;
    }
    // Unsigned decimal ("%u").
    void AddDecimal(std::uint32_t value)
    {
        char digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0)
            *p_++ = digits[--n];
    }

private:
    static constexpr std::array<char, 512> kHexPairs = [] {
        std::array<char, 512> pairs{};
        for (unsigned i = 0; i < 256; ++i) {
            pairs[2 * i] = HexDigit(i >> 4);
            pairs[2 * i + 1] = HexDigit(i);
        }
        return pairs;
    }();

    char* p_;
};

} // namespace vimbrel::views::detail

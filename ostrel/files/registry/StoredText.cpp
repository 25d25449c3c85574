/*
 * Turns stored bytes into UTF-8 strings. DecodeNulTerminated cuts a field at its first NUL and
 * passes the part before it to DecodeStoredText, which keeps the bytes if IsValidUtf8 accepts them
 * and otherwise converts them all as Latin-1. Either way the result is valid UTF-8.
 */
#include "ostrel/files/registry/StoredText.h"

#include <algorithm>

namespace ostrel {

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t minimum = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            minimum = 0x80;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            minimum = 0x800;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            minimum = 0x10000;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Keeps text[i + k] in bounds: a three-byte lead with one byte left gives 2 <= 2 and is
        // refused as truncated.
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past the Unicode range: C0 80 decodes to
        // 0, below its minimum of 0x80.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string DecodeStoredText(ByteSpan bytes)
{
    std::string raw(bytes.begin(), bytes.end());
    if (IsValidUtf8(raw))
        return raw;
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            // The top two bits go into the lead byte, the low six into the continuation: E9
            // becomes C3 A9.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::string DecodeNulTerminated(ByteSpan bytes)
{
    // Without a NUL, end is bytes.end() and the whole span is decoded.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return DecodeStoredText(bytes.first(static_cast<std::size_t>(end - bytes.begin())));
}

} // namespace ostrel

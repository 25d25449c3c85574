#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vimbrel/common/DigitText.h"

namespace vimbrel {

// A file's text as a message quotes it: in double quotes, at most `limit` characters, every
// byte outside printable ASCII as \xNN, and "..." after the quote when the text goes on; so a
// damaged file cannot make a message box wider than the screen.
inline std::string QuotedExcerpt(std::string_view text, std::size_t limit = 24)
{
    std::string excerpt;
    std::size_t used = 0;
    for (; used < text.size(); ++used) {
        const auto byte = static_cast<unsigned char>(text[used]);
        const bool printable = byte >= 0x20 && byte < 0x7F;
        if (excerpt.size() + (printable ? 1 : 4) > limit)
            break;
        if (printable) {
            excerpt += static_cast<char>(byte);
        } else {
            excerpt += "\\x";
            excerpt += HexDigit(byte >> 4);
            excerpt += HexDigit(byte);
        }
    }
    return "\"" + excerpt + (used < text.size() ? "\"..." : "\"");
}

} // namespace vimbrel

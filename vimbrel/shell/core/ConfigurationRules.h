#pragma once
#include <cstdint>
#include <string_view>

namespace vimbrel {

// The strobe edits' number rule: leading white space, an optional sign ("-"
// negates modulo 2^32), an optional 0x, then hexadecimal digits up to the first
// other character. No digits give 0; a value past 32 bits gives 0xFFFFFFFF.
std::uint32_t ParseStrobeHex(std::string_view text);

} // namespace vimbrel

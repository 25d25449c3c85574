#pragma once

namespace vimbrel {

// The upper-case hexadecimal digit of the low four bits of value ("%X").
constexpr char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

} // namespace vimbrel

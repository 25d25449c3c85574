#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// "05 64 0C 00" -> bytes; anything but hexadecimal digits is skipped, an odd last digit dropped.
Bytes FromHex(std::string_view hex);

// Bytes as "05 64 0C 00" (upper case, one blank between bytes).
std::string ToHex(std::span<const std::uint8_t> bytes);

} // namespace testsupport

#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

using ByteSpan = std::span<const std::uint8_t>;
using ByteVector = std::vector<std::uint8_t>;

// Text stored by older programs in a single-byte code page: taken as UTF-8 when valid, else as Latin-1.
std::string DecodeStoredText(ByteSpan bytes);

// The bytes up to the first NUL, decoded.
std::string DecodeNulTerminated(ByteSpan bytes);

bool IsValidUtf8(std::string_view text);

} // namespace ostrel

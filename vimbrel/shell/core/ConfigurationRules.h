#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vimbrel {

// A strobe edit's text: the whole text, blanks at its ends aside, as one hexadecimal number of
// up to 32 bits ("0X" in front or "H" behind allowed); nothing for any other text.
std::optional<std::uint32_t> ParseStrobeHex(std::string_view text);
// What a refused strobe text is told; name: "IOSTRB", "STRB0" or "STRB1".
std::string StrobeRule(std::string_view name);

} // namespace vimbrel

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vimbrel {

// How a field reads digits without a mark: decimal, or hexadecimal where the field's label says
// "Hex" (the address and strobe fields).
enum class FieldDigits { Decimal, Hex };

// The whole text of an address, size or count field, blanks at its ends aside, as one whole number
// from 0 to highest: hexadecimal with "0X" in front or "H" behind, or digits alone in the field's
// base. Nothing for any other text or a number past highest: never the number at the front of a
// longer text, never cut or saturated. The same in every desktop language.
std::optional<std::uint32_t> ReadFieldNumber(std::string_view text, FieldDigits digits, std::uint32_t highest);

} // namespace vimbrel

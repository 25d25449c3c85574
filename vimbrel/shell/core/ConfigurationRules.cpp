/*
 * Reads strobe settings typed as hexadecimal, over the full 32-bit range, and words the rule for
 * text that is refused.
 */
#include "vimbrel/shell/core/ConfigurationRules.h"

#include "vimbrel/common/FieldNumber.h"

namespace vimbrel {

std::optional<std::uint32_t> ParseStrobeHex(std::string_view text)
{
    return ReadFieldNumber(text, FieldDigits::Hex, 0xFFFFFFFF);
}

std::string StrobeRule(std::string_view name)
{
    return std::string(name) + " takes one hexadecimal number from 0 to FFFFFFFF (0X in front or H behind allowed).";
}

} // namespace vimbrel

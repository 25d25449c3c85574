/*
 * Turns the text of a number field into a bounded unsigned value. It trims the text, settles the
 * base from marks or the field's default, and leaves the parsing to ReadNumberText.
 */
#include "vimbrel/common/FieldNumber.h"

#include <string>

#include "core/NumberText.h"

namespace vimbrel {

std::optional<std::uint32_t> ReadFieldNumber(std::string_view text, FieldDigits digits, std::uint32_t highest)
{
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string_view body =
        first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
    // A trailing H must count as a mark, or "10h" in a hexadecimal field would get a second one in
    // front.
    const bool marked = (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) ||
                        (!body.empty() && (body.back() == 'h' || body.back() == 'H'));
    const platform::NumberForm form{.negative = false, .point = false, .hex = true};
    // Unmarked "300" in a Hex field is parsed as "0x300", giving 768; a Decimal field gives 300.
    const platform::NumberText number = digits == FieldDigits::Hex && !marked && !body.empty()
                                            ? platform::ReadNumberText("0x" + std::string(body), form)
                                            : platform::ReadNumberText(body, form);
    // Comparing with highest before the cast keeps the narrowing from losing bits.
    if (number.state != platform::NumberTextState::Acceptable || !number.magnitude || *number.magnitude > highest)
        return std::nullopt;
    return static_cast<std::uint32_t>(*number.magnitude);
}

} // namespace vimbrel

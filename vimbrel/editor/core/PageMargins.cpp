/*
 * Converts a margin between its field text and whole hundredths of a millimetre. Reading checks
 * the number and its range, then counts the decimals in the text, and rounds last; writing uses
 * integer arithmetic alone.
 */
#include "vimbrel/editor/core/PageMargins.h"

#include <cmath>

#include "core/NumberText.h"

namespace vimbrel {

std::optional<int> ReadMarginHundredths(std::string_view text)
{
    const platform::NumberText number =
        platform::ReadNumberText(text, {.negative = false, .point = true, .hex = false});
    if (number.state != platform::NumberTextState::Acceptable || number.value > 100.0)
        return std::nullopt;
    // the digits behind the point, blanks at the end aside
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos) {
        std::size_t end = text.size();
        while (end > point && (text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        if (end - point - 1 > 2)
            return std::nullopt;
    }
    // Rounds because the product can land just under the whole number: 0.29 * 100.0 is
    // 28.999999999999996 as a double, which a plain cast would cut to 28.
    return static_cast<int>(std::lround(number.value * 100.0));
}

// Expects zero or more. 605 gives "6" and a rest of 5, so "6.05"; 1250 gives "12.5", its last zero
// dropped.
std::string MarginText(int hundredths)
{
    std::string text = std::to_string(hundredths / 100);
    const int rest = hundredths % 100;
    if (rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0)
            text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

} // namespace vimbrel

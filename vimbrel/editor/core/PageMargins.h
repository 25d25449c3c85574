#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vimbrel {

// A page margin as Page Setup takes it: millimetres from 0 to 100 with at most two decimals
// behind a point (the profile keeps hundredths), the whole text one number, blanks at its ends
// aside. The hundredths of a millimetre, or nothing for any other text: never the number at the
// front of a longer text, never rounded. The same in every desktop language.
std::optional<int> ReadMarginHundredths(std::string_view text);

// The text a margin field shows for hundredths of a millimetre: "12.5", "50", "6.35".
std::string MarginText(int hundredths);

inline constexpr const char* kMarginRule =
    "A margin is a number of millimetres from 0 to 100, with at most two decimals after a point.";

} // namespace vimbrel

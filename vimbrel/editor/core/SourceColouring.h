#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vimbrel {

// What the colouring carries from one line to the next.
using LineState = std::uint32_t;
inline constexpr LineState kLineComment = 0x01;
inline constexpr LineState kPreprocessor = 0x02;
inline constexpr LineState kBlockComment = 0x04;
inline constexpr LineState kStringLiteral = 0x08;
inline constexpr LineState kCharLiteral = 0x10;

// Colour indices of the editor's scheme.
enum SourceColour : int {
    kColourNormal = 2,
    kColourKeyword = 6,
    kColourComment = 7,
    kColourNumber = 8,
    kColourString = 10,
    kColourPreprocessor = 11,
};

// From this column on the line is drawn in this colour (up to the next block).
struct ColourBlock {
    std::int32_t column = 0;
    std::int32_t colour = kColourNormal;
    bool operator==(const ColourBlock&) const = default;
};

// Colours one line of C or C++ from the state the line before left; returns the
// state for the next line. Without a block list only the state is worked out.
LineState ColourSourceLine(LineState state, std::span<const char16_t> line, std::vector<ColourBlock>* blocks);

bool IsSourceKeyword(std::span<const char16_t> word);
bool IsSourceNumber(std::span<const char16_t> word);

} // namespace vimbrel

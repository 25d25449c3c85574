#include "vimbrel/monitor/core/BoardValue.h"

#include <bit>
#include <cmath>
#include <limits>

#include "core/NumberText.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace vimbrel::monitor {

namespace {

bool HasHexLetter(std::string_view text) {
    return text.find_first_of("abcdefABCDEF") != std::string_view::npos;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// A real's word, or nothing when the board's format cannot hold it.
std::optional<std::uint32_t> RealBits(double value, BoardWord word) {
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return std::nullopt;
    const auto single = static_cast<float>(value);
    if (word == BoardWord::C240Pair) return std::bit_cast<std::uint32_t>(single);
    // The C3x has one zero and no subnormals.
    if (single == 0.0f) return views::CC3xFloat::FloatToC3x(0.0f);
    if (std::fabs(single) < std::numeric_limits<float>::min()) return std::nullopt;
    return views::CC3xFloat::FloatToC3x(single);
}

}  // namespace

BoardWord RowWord(CpuType cpu, WatchDisplay display) {
    if (cpu != CpuType::C240) return BoardWord::C3x;
    return IsSixteenBit(display) ? BoardWord::C240Single : BoardWord::C240Pair;
}

BoardWord RegisterWord(CpuType cpu) { return cpu == CpuType::C240 ? BoardWord::C240Single : BoardWord::C3x; }

TypedValue ReadTypedValue(std::string_view text, ValueField field) {
    if (IsBlank(text)) return {};
    const bool wide = field.word != BoardWord::C240Single;
    const platform::NumberText number =
        platform::ReadNumberText(text, {.negative = true, .point = field.reals && wide, .hex = true});
    if (number.state == platform::NumberTextState::Intermediate && HasHexLetter(text))
        return {TypedValueState::HexWithoutMark, 0};
    if (number.state != platform::NumberTextState::Acceptable) return {TypedValueState::Refused, 0};
    if (number.point) {
        const std::optional<std::uint32_t> bits = RealBits(number.value, field.word);
        if (!bits) return {TypedValueState::Refused, 0};
        return {TypedValueState::Accepted, *bits};
    }
    const std::uint64_t mask = wide ? 0xFFFFFFFFu : 0xFFFFu;
    if (!number.magnitude) return {TypedValueState::Refused, 0};
    const std::uint64_t magnitude = *number.magnitude;
    if (number.negative) {
        // The lowest signed value of the word: -32768 or -2147483648.
        if (magnitude > (mask >> 1) + 1) return {TypedValueState::Refused, 0};
        return {TypedValueState::Accepted, static_cast<std::uint32_t>((mask + 1 - magnitude) & mask)};
    }
    if (magnitude > mask) return {TypedValueState::Refused, 0};
    return {TypedValueState::Accepted, static_cast<std::uint32_t>(magnitude)};
}

std::string ValueFieldRule(ValueField field) {
    if (field.word == BoardWord::C240Single)
        return "The value is one whole number of 16 bits: decimal from -32768 to 65535, or hexadecimal "
               "from 0X0 to 0XFFFF with 0X in front or H behind.";
    std::string rule =
        "The value is one whole number of 32 bits: decimal from -2147483648 to 4294967295, or "
        "hexadecimal from 0X0 to 0XFFFFFFFF with 0X in front or H behind";
    if (field.reals) rule += "; or a decimal real with one point, such as 1.5";
    return rule + ".";
}

std::vector<WordWrite> ValueWrites(BoardWord word, std::uint32_t address, std::uint32_t bits) {
    switch (word) {
        case BoardWord::C3x:
            return {{address, bits}};
        case BoardWord::C240Single:
            return {{address & 0xFFFF, bits & 0xFFFF}};
        case BoardWord::C240Pair:
            return {{address & 0xFFFF, bits & 0xFFFF}, {(address + 1) & 0xFFFF, bits >> 16}};
    }
    return {};
}

}  // namespace vimbrel::monitor

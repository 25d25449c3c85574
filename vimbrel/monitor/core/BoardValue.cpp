#include "vimbrel/monitor/core/BoardValue.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/NumberText.h"

namespace vimbrel::monitor {

namespace {

bool HasHexLetter(std::string_view text) { return text.find_first_of("abcdefABCDEF") != std::string_view::npos; }

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// A real in the C3x float format, rounded to its 24 significant bits (ties to even), or nothing
// where the format cannot hold it. The format has one zero, no subnormals and its own range:
// an 8-bit two's-complement exponent from -127 to 127 (-128 marks zero) over a two's-complement
// mantissa, 1.f for a positive number and -2 + 0.f for a negative one.
std::optional<std::uint32_t> C3xWord(double value)
{
    constexpr std::uint32_t kZero = 0x80000000u;
    constexpr std::uint32_t kSign = 0x800000u;
    constexpr std::uint32_t kOne = 0x800000u; // 1.0 in units of the last fraction bit
    if (value == 0.0)
        return kZero;
    if (!std::isfinite(value))
        return std::nullopt;
    int exponent = 0;
    // |value| = m * 2^exponent with m in [0.5, 1); 2m in [1, 2) carries the hidden one
    const double m = std::frexp(std::fabs(value), &exponent);
    auto mantissa = static_cast<std::uint32_t>(std::nearbyint(std::ldexp(m, 24)));
    --exponent;
    if (mantissa == 2 * kOne) {
        mantissa = kOne;
        ++exponent;
    }
    const auto word = [](int e, std::uint32_t field) -> std::optional<std::uint32_t> {
        if (e < -127 || e > 127)
            return std::nullopt;
        return (static_cast<std::uint32_t>(e) & 0xFF) << 24 | field;
    };
    if (value > 0)
        return word(exponent, mantissa - kOne);
    // -2^e is "10.0" times 2^(e-1)
    if (mantissa == kOne)
        return word(exponent - 1, kSign);
    return word(exponent, kSign | (2 * kOne - mantissa));
}

// A real as an IEEE single, or nothing where the single cannot hold it (too large, or so small
// that it would be written as zero).
std::optional<std::uint32_t> SingleWord(double value)
{
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    const auto single = static_cast<float>(value);
    if (single == 0.0f && value != 0.0)
        return std::nullopt;
    return std::bit_cast<std::uint32_t>(single);
}

std::string Hex(std::uint32_t value, bool wide)
{
    char text[16];
    std::snprintf(text, sizeof text, wide ? "0x%06X" : "0x%04X", value);
    return text;
}

} // namespace

BoardWord RowWord(CpuType cpu, WatchDisplay display)
{
    if (cpu != CpuType::C240)
        return BoardWord::C3x;
    return IsSixteenBit(display) ? BoardWord::C240Single : BoardWord::C240Pair;
}

BoardWord RegisterWord(CpuType cpu) { return cpu == CpuType::C240 ? BoardWord::C240Single : BoardWord::C3x; }

ValueField RowField(CpuType cpu, WatchDisplay display)
{
    return {RowWord(cpu, display), display == WatchDisplay::Float ? ValueKind::Real : ValueKind::Whole};
}

ValueField RegisterField(CpuType cpu, RegisterDisplay display)
{
    // A C240 register is one 16-bit word, which holds no real.
    const BoardWord word = RegisterWord(cpu);
    const bool real = display == RegisterDisplay::Float && word != BoardWord::C240Single;
    return {word, real ? ValueKind::Real : ValueKind::Whole};
}

TypedValue ReadTypedValue(std::string_view text, ValueField field)
{
    if (IsBlank(text))
        return {};
    const bool wide = field.word != BoardWord::C240Single;
    const bool real = field.kind == ValueKind::Real && wide;
    const platform::NumberText number = platform::ReadNumberText(text, {.negative = true, .point = real, .hex = true});
    if (number.state == platform::NumberTextState::Intermediate && HasHexLetter(text))
        return {TypedValueState::HexWithoutMark, 0};
    if (number.state != platform::NumberTextState::Acceptable)
        return {TypedValueState::Refused, 0};
    if (real && !number.hex) {
        const std::optional<std::uint32_t> bits =
            field.word == BoardWord::C3x ? C3xWord(number.value) : SingleWord(number.value);
        if (!bits)
            return {TypedValueState::Refused, 0};
        return {TypedValueState::Accepted, *bits};
    }
    const std::uint64_t mask = wide ? 0xFFFFFFFFu : 0xFFFFu;
    if (!number.magnitude)
        return {TypedValueState::Refused, 0};
    const std::uint64_t magnitude = *number.magnitude;
    if (number.negative) {
        // The lowest signed value of the word: -32768 or -2147483648.
        if (magnitude > (mask >> 1) + 1)
            return {TypedValueState::Refused, 0};
        return {TypedValueState::Accepted, static_cast<std::uint32_t>((mask + 1 - magnitude) & mask)};
    }
    if (magnitude > mask)
        return {TypedValueState::Refused, 0};
    return {TypedValueState::Accepted, static_cast<std::uint32_t>(magnitude)};
}

std::string ValueFieldRule(ValueField field)
{
    if (field.word == BoardWord::C240Single)
        return "The value is one whole number of 16 bits: decimal from -32768 to 65535, or hexadecimal "
               "from 0X0 to 0XFFFF with 0X in front or H behind.";
    if (field.kind == ValueKind::Whole)
        return "The value is one whole number of 32 bits: decimal from -2147483648 to 4294967295, or "
               "hexadecimal from 0X0 to 0XFFFFFFFF with 0X in front or H behind.";
    const char* smallest = field.word == BoardWord::C3x ? "5.9 x 10^-39" : "1.4 x 10^-45";
    return std::string("The value is one real number in decimal, with or without a point (such as 1.5 or -2): 0, "
                       "or from ") +
           smallest +
           " to 3.4 x 10^38 either side of 0; or the word's 32 bits in hexadecimal from 0X0 to 0XFFFFFFFF "
           "with 0X in front or H behind.";
}

std::vector<WordWrite> ValueWrites(BoardWord word, std::uint32_t address, std::uint32_t bits)
{
    switch (word) {
    case BoardWord::C3x: return {{address, bits}};
    case BoardWord::C240Single: return {{address & 0xFFFF, bits & 0xFFFF}};
    case BoardWord::C240Pair: return {{address & 0xFFFF, bits & 0xFFFF}, {(address + 1) & 0xFFFF, bits >> 16}};
    }
    return {};
}

std::optional<std::size_t> WriteInOrder(const std::vector<WordWrite>& writes,
                                        const std::function<bool(const WordWrite&)>& write)
{
    for (std::size_t i = 0; i < writes.size(); ++i)
        if (!write(writes[i]))
            return i;
    return std::nullopt;
}

std::string WriteFailure(BoardWord word, const std::vector<WordWrite>& writes, std::size_t failed)
{
    const bool wide = word == BoardWord::C3x;
    std::string text = "Write Error!";
    if (failed >= writes.size())
        return text;
    text += "\nThe board refused the word at " + Hex(writes[failed].address, wide) + ".";
    if (failed + 1 < writes.size())
        text += " The word at " + Hex(writes[failed + 1].address, wide) + " was not written.";
    if (failed > 0)
        text += " The word at " + Hex(writes[failed - 1].address, wide) +
                " was written before it: the value there is only partly the one typed.";
    return text;
}

} // namespace vimbrel::monitor

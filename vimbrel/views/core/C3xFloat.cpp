/*
 * Converts reals between IEEE single bit patterns and C3x words with integer arithmetic alone; the
 * two float wrappers just reinterpret the bits and pass them on. Positive values keep their
 * fraction and change only the exponent's form, while negative ones also need the fraction
 * negated, with powers of two as a special case.
 */
#include "vimbrel/views/core/C3xFloat.h"

#include <bit>

namespace vimbrel::views {

namespace {
constexpr std::uint32_t kFractionMask = 0x7FFFFF;
constexpr std::uint32_t kHiddenOne = 0x800000;
constexpr std::uint32_t kC3xZero = 0x80000000;
} // namespace

std::uint32_t CC3xFloat::IeeeToC3x(std::uint32_t ieee)
{
    if (ieee == 0)
        return kC3xZero;
    const bool negative = (ieee >> 31) != 0;
    const std::uint32_t biased = (ieee >> 23) & 0xFF;
    const std::uint32_t fraction = ieee & kFractionMask;
    std::uint32_t exponent = (biased - 127) & 0xFF;
    if (!negative)
        return (exponent << 24) | fraction;
    std::uint32_t field = 0;
    if (fraction != 0) {
        // A negative value stores 1 - f in place of its fraction f: -1.25 has fraction 0x200000,
        // which becomes 0x600000, so the word is 0x00E00000.
        field = (kHiddenOne - fraction) & kFractionMask;
    } else {
        // -2^k is "10.0" times 2^(k-1) in the C3x mantissa
        exponent = (biased - 128) & 0xFF;
    }
    return (exponent << 24) | kHiddenOne | field;
}

std::uint32_t CC3xFloat::C3xToIeee(std::uint32_t c3x)
{
    if (c3x == kC3xZero)
        return 0;
    const std::int32_t exponent = static_cast<std::int8_t>(static_cast<std::uint8_t>(c3x >> 24));
    const bool negative = (c3x & kHiddenOne) != 0;
    const std::uint32_t fraction = c3x & kFractionMask;
    // exponent -128 makes the field -1, which sets the sign and every exponent bit
    std::uint32_t field = static_cast<std::uint32_t>(exponent + 127) << 23;
    if (!negative)
        return field | fraction;
    std::uint32_t ieeeFraction = 0;
    if (fraction != 0) {
        ieeeFraction = kHiddenOne - fraction;
    } else {
        // Undoes the power-of-two case: 0xFF800000 has exponent -1 and no fraction, so the field
        // holds 127 and the result is 0xBF800000, or -1.0.
        field = static_cast<std::uint32_t>(exponent + 128) << 23;
    }
    return 0x80000000u | field | ieeeFraction;
}

float CC3xFloat::C3xToFloat(std::uint32_t c3x) { return std::bit_cast<float>(C3xToIeee(c3x)); }

std::uint32_t CC3xFloat::FloatToC3x(float value) { return IeeeToC3x(std::bit_cast<std::uint32_t>(value)); }

} // namespace vimbrel::views

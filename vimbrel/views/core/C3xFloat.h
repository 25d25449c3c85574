#pragma once

#include <cstdint>

namespace vimbrel::views {

// The TMS320C3x keeps reals in its own 32-bit format: an 8-bit two's-complement
// exponent in bits 31-24, then a two's-complement mantissa "1.f" / "10.f" with
// its sign in bit 23. Both directions carry the 23 fraction bits over without
// rounding, so they are exact inverses for every normal IEEE single.
class CC3xFloat {
public:
    // IEEE single (as its bit pattern) to a C3x word.
    static std::uint32_t IeeeToC3x(std::uint32_t ieee);
    // C3x word to an IEEE single bit pattern.
    static std::uint32_t C3xToIeee(std::uint32_t c3x);

    static float C3xToFloat(std::uint32_t c3x);
    static std::uint32_t FloatToC3x(float value);
};

} // namespace vimbrel::views

/*
 * Checks the conversion between IEEE single bits and the C3x 32-bit float format. Worked pairs are
 * tried in both directions, and values that do not come back to themselves in one direction only.
 * A parameterised test then sends the normal singles through IeeeToC3x and C3xToIeee and expects
 * the same bits back.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "vimbrel/views/core/C3xFloat.h"

namespace {

using vimbrel::views::CC3xFloat;

struct Pair {
    std::uint32_t ieee;
    std::uint32_t c3x;
};

TEST(C3xFloat, WorkedValuesConvertBothWays)
{
    // The C3x word has a signed exponent in its top byte, then the sign and 23 fraction bits; a
    // negative mantissa is -2 plus the fraction. So -1.5 is (-2 + 0.5) * 2^0, 0x00C00000, while
    // -1.0 is -2 * 2^-1, 0xFF800000.
    const Pair cases[] = {
        {0x3F800000, 0x00000000}, // 1.0
        {0xBF800000, 0xFF800000}, // -1.0
        {0x3F000000, 0xFF000000}, // 0.5
        {0xBF000000, 0xFE800000}, // -0.5
        {0x40000000, 0x01000000}, // 2.0
        {0xC0000000, 0x00800000}, // -2.0
        {0xBFC00000, 0x00C00000}, // -1.5
        {0x42C80000, 0x06480000}, // 100.0
        {0x00000000, 0x80000000}, // 0.0
        {0x80000000, 0x80800000}, // -0.0: exponent -128 with the sign set
        {0xFF800000, 0x7F800000}, // -infinity is -2^128
        {0x7F7FFFFF, 0x7F7FFFFF}, // largest single
        {0xFF7FFFFF, 0x7F800001},
    };
    for (const Pair& p : cases) {
        // Compared as bits, since 0.0 and -0.0 are equal as floats.
        EXPECT_EQ(CC3xFloat::IeeeToC3x(p.ieee), p.c3x) << std::hex << p.ieee;
        EXPECT_EQ(CC3xFloat::C3xToIeee(p.c3x), p.ieee) << std::hex << p.c3x;
    }
}

TEST(C3xFloat, EdgeCasesThatOnlyGoOneWay)
{
    EXPECT_EQ(CC3xFloat::IeeeToC3x(0x7F800000), 0x80000000u); // +infinity is the DSP's zero
    EXPECT_EQ(CC3xFloat::IeeeToC3x(0x7FC00000) >> 24, 0x80u); // NaN: exponent -128
    // a denormal takes exponent -127 and its fraction as if normalised
    EXPECT_EQ(CC3xFloat::IeeeToC3x(0x00400000), 0x81400000u);
    EXPECT_EQ(CC3xFloat::C3xToIeee(0x81000000), 0x00000000u); // exponent -127: field 0
    EXPECT_EQ(CC3xFloat::C3xToIeee(0x80000001), 0xFF800001u); // exponent -128: all exponent bits
    EXPECT_FLOAT_EQ(CC3xFloat::C3xToFloat(0x06480000), 100.0f);
    EXPECT_EQ(CC3xFloat::FloatToC3x(-1.5f), 0x00C00000u);
}

// Every normal single, both signs, in shards that CTest runs side by side.
class C3xFloatRoundTrip : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(C3xFloatRoundTrip, EveryNormalSingleOfTheShardRoundTrips)
{
    const std::uint32_t shard = GetParam();
    // Failures are counted and checked once, as a check for each of the millions of values would
    // be slow.
    std::uint64_t failures = 0;
    for (std::uint32_t sign = 0; sign < 2; ++sign) {
        // Shard 0 takes exponents 1, 9, 17 and so on, shard 5 ends at 254. Exponent fields 0 and
        // 255 are left out: zeros, denormals, infinities and NaNs are not normal numbers.
        for (std::uint32_t exponent = 1 + shard; exponent <= 254; exponent += 8) {
            const std::uint32_t high = (sign << 31) | (exponent << 23);
            for (std::uint32_t fraction = 0; fraction < 0x800000; ++fraction) {
                const std::uint32_t ieee = high | fraction;
                failures += CC3xFloat::C3xToIeee(CC3xFloat::IeeeToC3x(ieee)) != ieee;
            }
        }
    }
    EXPECT_EQ(failures, 0u);
}

// Range excludes its end, giving shards 0 to 7. The 8 must match the step of the exponent loop, or
// exponents are missed or repeated.
INSTANTIATE_TEST_SUITE_P(Shards, C3xFloatRoundTrip, ::testing::Range(0u, 8u));

} // namespace

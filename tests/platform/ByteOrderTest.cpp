/*
 * Writes numbers into byte arrays at chosen offsets, checks where each byte lands and reads the
 * numbers back. The bytes around the written ones are checked as well, so a write that is too wide
 * shows up.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/ByteOrder.h"

using namespace platform;

// Every 16-bit value both ways, in both orders, at an odd offset.
TEST(ByteOrder, SixteenBitValuesRoundTripInBothOrders)
{
    std::array<std::uint8_t, 5> bytes{};
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const auto value = static_cast<std::uint16_t>(v);
        WriteLe16(bytes, 1, value);
        ASSERT_EQ(bytes[1], value & 0xFF);
        ASSERT_EQ(bytes[2], value >> 8);
        ASSERT_EQ(ReadLe16(bytes, 1), value);
        WriteBe16(bytes, 1, value);
        ASSERT_EQ(bytes[1], value >> 8);
        ASSERT_EQ(ReadBe16(bytes, 1), value);
    }
    // 65536 writes in each order touched bytes 1 and 2 alone; their neighbours are still zero.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3], 0);
}

TEST(ByteOrder, ThirtyTwoBitValuesAreLowByteFirst)
{
    std::array<std::uint8_t, 6> bytes{};
    WriteLe32(bytes, 2, 0x89ABCDEFu);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0, 0, 0xEF, 0xCD, 0xAB, 0x89}));
    EXPECT_EQ(ReadLe32(bytes, 2), 0x89ABCDEFu);
    for (const std::uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x00FF00FFu}) {
        WriteLe32(bytes, 1, v);
        EXPECT_EQ(ReadLe32(bytes, 1), v);
    }
}

TEST(ByteOrder, WordArraysKeepTheirOrder)
{
    const std::vector<std::uint16_t> words{0x0102, 0xFF00, 0x00FF};
    // Three words need six bytes. The seventh keeps its 0xEE, which shows that the number of
    // words, not the size of the buffer, sets the length.
    std::vector<std::uint8_t> bytes(7, 0xEE);
    WriteLe16Words(bytes, words);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x02, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0xEE}));
    std::vector<std::uint16_t> back(3);
    ReadLe16Words(bytes, back);
    EXPECT_EQ(back, words);
}

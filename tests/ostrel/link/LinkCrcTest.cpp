/*
 * Checks the CRC of the 18-byte link block against fixed values, against one sealed request block,
 * and against a bit-by-bit computation on random blocks. The second computation shares no table
 * with the first, so an error in the table shows up as a disagreement.
 */
#include <gtest/gtest.h>

#include <random>

#include "LinkTestUtil.h"
#include "ostrel/link/core/LinkBlock.h"

using namespace ostrel;
using namespace linktest;

namespace {

// Bit by bit, straight from the generator: no table.
std::uint16_t BitwiseCrc(const std::uint8_t* data, std::size_t n)
{
    // 0xA001 is applied shifting left, high bit first, from a start of 0. The common CRC-16 uses
    // the same constant shifting right and gives other values.
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= static_cast<std::uint16_t>(data[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc =
                (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0xA001) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

TEST(LinkCrc16, KnownValues)
{
    const auto& t = LinkCrcTable();
    EXPECT_EQ(t[0], 0x0000);
    // Byte 1 reaches the top bit after seven shifts, and the eighth brings in 0xA001.
    EXPECT_EQ(t[1], 0xA001);
    EXPECT_EQ(t[2], 0xE003);
    EXPECT_EQ(t[3], 0x4002);
    EXPECT_EQ(t[255], 0xA0B1);
    const std::string check = "123456789";
    EXPECT_EQ(LinkCrc16(0, reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xA47B);
    EXPECT_EQ(LinkCrc16(0x1234, nullptr, 0), 0x1234);
}

TEST(LinkCrc16, IdentificationRequestBlock)
{
    const LinkBlock block = MakeRequestHeader(1);
    EXPECT_EQ(Wire({block}), FromHex("05 64 00 00 01 00 00 00 00 00 00 00 00 00 00 00 48 C9"));
    EXPECT_TRUE(CheckBlockCrc(block));
    // Run over a block with its CRC in place, high byte first, the remainder is 0.
    EXPECT_EQ(LinkCrc16(block), 0);
}

TEST(LinkCrc16, AgreesWithABitwiseComputationOnRandomBlocks)
{
    std::mt19937 rng(20240315);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 20000; ++i) {
        LinkBlock block{};
        for (std::size_t k = 0; k < 16; ++k)
            block[k] = static_cast<std::uint8_t>(byte(rng));
        const std::uint16_t expected = BitwiseCrc(block.data(), 16);
        ASSERT_EQ(LinkCrc16(0, block.data(), 16), expected);
        SealBlock(block);
        ASSERT_TRUE(CheckBlockCrc(block));
        // Any single flipped bit is caught.
        const int bit = i % 144;
        // Bits 128 to 143 lie in the CRC bytes: i = 130 flips bit 2 of byte 16.
        block[static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        ASSERT_FALSE(CheckBlockCrc(block));
    }
}

} // namespace

/*
 * Reads and writes the 16-bit words of a fixed 370-byte record, low byte first, ignoring writes
 * outside it.
 */
#include "shared/metering/core/ActualValueBlock.h"

#include <algorithm>

namespace metering {

std::uint16_t ActualValueBlock::UnsignedWord(int n) const
{
    if (n < 0 || n >= kWords)
        return 0;
    const auto i = static_cast<std::size_t>(n) * 2;
    // Bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8));
}

void ActualValueBlock::SetWord(int n, std::uint16_t value)
{
    if (n < 0 || n >= kWords)
        return;
    const auto i = static_cast<std::size_t>(n) * 2;
    bytes[i] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[i + 1] = static_cast<std::uint8_t>(value >> 8);
}

ActualValueBlock ActualValueBlock::FromBytes(std::span<const std::uint8_t> source)
{
    ActualValueBlock block;
    // Byte 369 is copied like the others, so IsReceived follows the source.
    std::copy_n(source.begin(), std::min(source.size(), kBytes), block.bytes.begin());
    return block;
}

} // namespace metering

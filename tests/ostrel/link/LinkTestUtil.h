#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/link/core/LinkBlock.h"
#include "support/Hex.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

using testsupport::FromHex;

// A block from up to 16 hex bytes (zero-filled), its CRC repaired.
inline ostrel::LinkBlock Block(std::string_view hex) { return ostrel::MakeDataBlock(FromHex(hex)); }

// The same block with a broken CRC.
inline ostrel::LinkBlock Corrupt(ostrel::LinkBlock block)
{
    block[17] ^= 0x01;
    return block;
}

// A reply header with a length and a status, banks 0/1, RTU address 7, spec words 460 / 515.
inline ostrel::LinkBlock Header(int length, std::uint8_t status = 0x00)
{
    ostrel::ReplyHeader h;
    h.length = static_cast<std::uint16_t>(length);
    h.status = status;
    h.primaryBank = 0;
    h.alternateBank = 1;
    h.rtuAddress = 7;
    h.flag = 0xFF;
    h.specWord1 = 460;
    h.specWord2 = 515;
    return ostrel::MakeReplyHeader(h);
}

// n data blocks whose bytes count up from `first`.
inline std::vector<ostrel::LinkBlock> DataBlocks(int n, int first = 0)
{
    std::vector<ostrel::LinkBlock> blocks;
    for (int j = 0; j < n; ++j) {
        Bytes content(16);
        for (int k = 0; k < 16; ++k)
            content[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(first + 16 * j + k);
        blocks.push_back(ostrel::MakeDataBlock(content));
    }
    return blocks;
}

inline Bytes Wire(const std::vector<ostrel::LinkBlock>& blocks)
{
    Bytes bytes;
    for (const auto& b : blocks)
        bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

} // namespace linktest

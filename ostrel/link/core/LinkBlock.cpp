/*
 * Builds and checks the 18-byte blocks of the serial link and converts reply headers to fields and
 * back. Every Make function starts from a zeroed block, fills in its content and has the CRC
 * written last, because the CRC covers all 16 content bytes. On the receiving side the CRC is to
 * be checked first, then the header shape, and only then the fields parsed, as neither of the
 * later steps checks what came before it.
 */
#include "ostrel/link/core/LinkBlock.h"

#include <algorithm>

namespace ostrel {
namespace {

// Each entry is the CRC of one byte from a zero start. For 1, the value 0x0100 reaches 0x8000
// after seven shifts; the eighth pushes that bit out and leaves 0xA001.
std::array<std::uint16_t, 256> BuildTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            const bool out = (value & 0x8000u) != 0;
            value = (value << 1) & 0xFFFFu;
            if (out)
                value ^= 0xA001u;
        }
        table[i] = static_cast<std::uint16_t>(value);
    }
    return table;
}

} // namespace

const std::array<std::uint16_t, 256>& LinkCrcTable()
{
    // Built at the first call; the language makes this initialization happen once even when two
    // threads arrive together.
    static const auto table = BuildTable();
    return table;
}

std::uint16_t LinkCrc16(std::uint16_t initial, const std::uint8_t* bytes, std::size_t count)
{
    const auto& table = LinkCrcTable();
    unsigned crc = initial;
    for (std::size_t i = 0; i < count; ++i)
        crc = (table[((crc >> 8) ^ bytes[i]) & 0xFFu] ^ (crc << 8)) & 0xFFFFu;
    return static_cast<std::uint16_t>(crc);
}

std::uint16_t LinkCrc16(std::span<const std::uint8_t> bytes, std::uint16_t initial)
{
    return LinkCrc16(initial, bytes.data(), bytes.size());
}

void SealBlock(LinkBlock& block)
{
    // High byte first is what makes the check work: running the CRC on over its own two bytes
    // cancels each in turn and leaves 0.
    const std::uint16_t crc = LinkCrc16(0, block.data(), kLinkContentSize);
    block[16] = static_cast<std::uint8_t>(crc >> 8);
    block[17] = static_cast<std::uint8_t>(crc & 0xFF);
}

bool CheckBlockCrc(const LinkBlock& block) { return LinkCrc16(0, block.data(), block.size()) == 0; }

LinkBlock MakeRequestHeader(std::uint8_t type) { return MakeCommandHeader(type, 0); }

LinkBlock MakeCommandHeader(std::uint8_t code, std::uint16_t count)
{
    LinkBlock block{};
    // The count is little-endian, unlike the CRC: 300 is sent as 2C 01.
    block[0] = 0x05;
    block[1] = 0x64;
    block[2] = static_cast<std::uint8_t>(count & 0xFF);
    block[3] = static_cast<std::uint8_t>(count >> 8);
    block[4] = code;
    SealBlock(block);
    return block;
}

LinkBlock MakeDataBlock(std::span<const std::uint8_t> content)
{
    LinkBlock block{};
    // Content past 16 bytes is dropped, so the caller must cut its stream beforehand.
    std::copy_n(content.begin(), std::min(content.size(), kLinkContentSize), block.begin());
    SealBlock(block);
    return block;
}

bool HasReplyHeaderShape(const LinkBlock& block)
{
    return block[0] == 0x05 && block[1] == 0x64 && block[14] == 0x00 && block[15] == 0x00;
}

ReplyHeader ParseReplyHeader(const LinkBlock& block)
{
    ReplyHeader h;
    // Low byte first: 1C 00 reads as 28.
    h.length = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
    h.status = block[4];
    h.primaryBank = block[5];
    h.alternateBank = block[6];
    h.rtuAddress = static_cast<std::uint16_t>(block[7] | (block[8] << 8));
    h.flag = block[9];
    h.specWord1 = static_cast<std::uint16_t>(block[10] | (block[11] << 8));
    h.specWord2 = static_cast<std::uint16_t>(block[12] | (block[13] << 8));
    return h;
}

// The inverse of ParseReplyHeader. Bytes 14 and 15 must stay zero, or HasReplyHeaderShape would
// not accept the block.
LinkBlock MakeReplyHeader(const ReplyHeader& h)
{
    LinkBlock block{};
    block[0] = 0x05;
    block[1] = 0x64;
    block[2] = static_cast<std::uint8_t>(h.length & 0xFF);
    block[3] = static_cast<std::uint8_t>(h.length >> 8);
    block[4] = h.status;
    block[5] = h.primaryBank;
    block[6] = h.alternateBank;
    block[7] = static_cast<std::uint8_t>(h.rtuAddress & 0xFF);
    block[8] = static_cast<std::uint8_t>(h.rtuAddress >> 8);
    block[9] = h.flag;
    block[10] = static_cast<std::uint8_t>(h.specWord1 & 0xFF);
    block[11] = static_cast<std::uint8_t>(h.specWord1 >> 8);
    block[12] = static_cast<std::uint8_t>(h.specWord2 & 0xFF);
    block[13] = static_cast<std::uint8_t>(h.specWord2 >> 8);
    SealBlock(block);
    return block;
}

} // namespace ostrel

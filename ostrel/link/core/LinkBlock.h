#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrel {

constexpr std::size_t kLinkBlockSize = 18;
constexpr std::size_t kLinkContentSize = 16;

// One unit on the line: 16 content bytes, then the CRC high byte and low byte.
using LinkBlock = std::array<std::uint8_t, kLinkBlockSize>;

// CRC over `count` bytes, most-significant bit first, generator 0xA001, no reflection,
// no final XOR; count 0 returns `initial`.
std::uint16_t LinkCrc16(std::uint16_t initial, const std::uint8_t* bytes, std::size_t count);
std::uint16_t LinkCrc16(std::span<const std::uint8_t> bytes, std::uint16_t initial = 0);

// The 256-entry table the CRC runs on.
const std::array<std::uint16_t, 256>& LinkCrcTable();

// Writes the CRC of bytes 0-15 into bytes 16 (high) and 17 (low).
void SealBlock(LinkBlock& block);
// A block is good when the CRC over all 18 bytes is 0.
bool CheckBlockCrc(const LinkBlock& block);

// 05 64 00 00 type, then zeros.
LinkBlock MakeRequestHeader(std::uint8_t type);
// 05 64 count(LE) code, then zeros.
LinkBlock MakeCommandHeader(std::uint8_t code, std::uint16_t count);
// Up to 16 content bytes (zero-filled after them).
LinkBlock MakeDataBlock(std::span<const std::uint8_t> content);

// The reply-header shape: 05 64 at the start and 00 00 in bytes 14-15.
bool HasReplyHeaderShape(const LinkBlock& block);

// Fields of a reply header.
struct ReplyHeader {
    std::uint16_t length = 0; // payload that follows is length - 12
    std::uint8_t status = 0;
    std::uint8_t primaryBank = 0;   // counted from 0
    std::uint8_t alternateBank = 0; // counted from 0
    std::uint16_t rtuAddress = 0;   // bytes 7-8, little-endian
    std::uint8_t flag = 0;
    std::uint16_t specWord1 = 0;
    std::uint16_t specWord2 = 0;
};

ReplyHeader ParseReplyHeader(const LinkBlock& block);
LinkBlock MakeReplyHeader(const ReplyHeader& header);

constexpr std::uint8_t kStatusNoLength0 = 0xF0;
constexpr std::uint8_t kStatusRefusedF1 = 0xF1;
constexpr std::uint8_t kStatusRefusedF2 = 0xF2;
constexpr std::uint8_t kStatusNoLength3 = 0xF3;

// Statuses 0xF0-0xF3 carry no length.
constexpr bool StatusCarriesLength(std::uint8_t status) { return status < 0xF0 || status > 0xF3; }

} // namespace ostrel

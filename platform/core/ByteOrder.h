#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

// Fixed byte orders over byte spans. The callers check the span is long enough; a read or write
// past its end is a programming error (asserted in debug builds).
namespace platform {

constexpr std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
{
    assert(offset + 2 <= bytes.size());
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

constexpr std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
{
    assert(offset + 4 <= bytes.size());
    return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
           (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

constexpr std::uint16_t ReadBe16(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
{
    assert(offset + 2 <= bytes.size());
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

constexpr void WriteLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    assert(offset + 2 <= bytes.size());
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void WriteLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    assert(offset + 4 <= bytes.size());
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

constexpr void WriteBe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    assert(offset + 2 <= bytes.size());
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value);
}

// Words low byte first: `words.size()` words from `bytes`, which holds at least twice as many.
constexpr void ReadLe16Words(std::span<const std::uint8_t> bytes, std::span<std::uint16_t> words)
{
    assert(bytes.size() >= 2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = ReadLe16(bytes, 2 * i);
}

constexpr void WriteLe16Words(std::span<std::uint8_t> bytes, std::span<const std::uint16_t> words)
{
    assert(bytes.size() >= 2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        WriteLe16(bytes, 2 * i, words[i]);
}

} // namespace platform

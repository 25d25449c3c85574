#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace metering {

// One record of the control's actual values: 185 signed little-endian words; byte 369 marks a received record.
struct ActualValueBlock {
    static constexpr std::size_t kBytes = 370;
    static constexpr int kWords = 185;
    static constexpr std::size_t kMarkerByte = 369;
    static constexpr std::uint8_t kReceivedMarker = 0xFF;

    std::array<std::uint8_t, kBytes> bytes{};

    // Word n is bytes 2n and 2n + 1; a word outside the block reads 0.
    std::int16_t Word(int n) const { return static_cast<std::int16_t>(UnsignedWord(n)); }
    std::uint16_t UnsignedWord(int n) const;
    void SetWord(int n, std::uint16_t value);
    bool Bit(int word, std::uint16_t mask) const { return (UnsignedWord(word) & mask) != 0; }

    bool IsReceived() const { return bytes[kMarkerByte] == kReceivedMarker; }
    void MarkReceived() { bytes[kMarkerByte] = kReceivedMarker; }

    // The first 370 bytes of `source` (zero-filled when shorter), unmarked.
    static ActualValueBlock FromBytes(std::span<const std::uint8_t> source);

    friend bool operator==(const ActualValueBlock&, const ActualValueBlock&) = default;
};

} // namespace metering

/*
 * Turns one stored fault waveform into tables in display order. RingStart works out which slot of
 * the 240-sample ring is shown first, and DecodeFaultRecord walks the ring from that slot,
 * wrapping at its end, so output index 0 is the start slot. Both fold their position into 0-239,
 * so a damaged summary value can rotate the picture but cannot move a read outside the record.
 */
#include "ostrel/charts/core/FaultWaveRecord.h"

namespace ostrel::charts {
namespace {

constexpr std::size_t kAnalogBytes = 22;
// The 240 analogue samples of 22 bytes end at 5280, where the digital samples begin. Those end at
// 14880, within the length that DecodeFaultRecord demands.
constexpr std::size_t kDigitalBase = 5280;
constexpr std::size_t kDigitalBytes = 40;
// Byte offsets of the nine channels inside an analogue sample (bytes 10-11 and 20-21 are unused).
constexpr std::array<std::size_t, kAnalogChannels> kChannelOffset{0, 2, 4, 6, 8, 12, 14, 16, 18};

struct LegacyGroup {
    int firstPoint;
    int count;
    std::size_t byte; // first byte of the group
    bool word;        // the group reads bytes byte, byte+1 as a little-endian word
};
// The groups cover points 0-67 without gap or overlap. Bit b of a group is point firstPoint + b,
// so point 20 is bit 2 of the word at bytes 4-5.
constexpr std::array<LegacyGroup, 8> kLegacyGroups{{
    {0, 8, 0, false},
    {8, 2, 1, false},
    {10, 8, 2, false},
    {18, 16, 4, true},
    {34, 16, 6, true},
    {50, 8, 8, false},
    {58, 8, 9, false},
    {66, 2, 10, false},
}};

std::uint8_t ByteAt(std::span<const std::uint16_t> record, std::size_t n)
{
    return static_cast<std::uint8_t>(record[n] & 0xFF);
}

float PointValue(bool set) { return set ? 1.0f : kNullValue; }

} // namespace

int RingStart(std::int64_t wavePosition, std::int64_t blockCount)
{
    // Inputs are at most 32-bit, so the product and the sum fit 64 bits without overflow.
    const std::int64_t raw = wavePosition - 16 * blockCount + kWaveSamples;
    std::int64_t start = raw % kWaveSamples;
    // The remainder keeps the sign of the dividend: position 10 with 20 blocks gives 10 - 320 +
    // 240 = -70, which becomes slot 170.
    if (start < 0)
        start += kWaveSamples;
    return static_cast<int>(start);
}

DecodeResult DecodeFaultRecord(std::span<const std::uint16_t> record, std::int64_t start, DigitalFamily family,
                               FaultWaveSamples& samples)
{
    if (record.size() < kFaultWaveWords)
        return DecodeResult::ShortRecord;
    std::int64_t first = start % kWaveSamples;
    if (first < 0)
        first += kWaveSamples;
    for (int i = 0; i < kWaveSamples; ++i) {
        const std::size_t q = static_cast<std::size_t>((first + i) % kWaveSamples);
        const std::size_t analog = kAnalogBytes * q;
        for (int c = 0; c < kAnalogChannels; ++c) {
            const std::size_t at = analog + kChannelOffset[static_cast<std::size_t>(c)];
            // Low byte first, then reinterpreted as signed: bytes FE FF give 0xFFFE, stored as -2.
            const auto raw = static_cast<std::uint16_t>(ByteAt(record, at) | (ByteAt(record, at + 1) << 8));
            samples.afAnalog[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<float>(static_cast<std::int16_t>(raw));
        }
        const std::size_t digital = kDigitalBase + kDigitalBytes * q;
        if (family == DigitalFamily::Points128) {
            auto& row = samples.afPoint[static_cast<std::size_t>(i)];
            for (int p = 0; p < kPoints128; ++p) {
                const std::size_t w = static_cast<std::size_t>(p / 16);
                // Point 37 is bit 5 of word 2, which is read from bytes 4-5 of the sample.
                const unsigned word = ByteAt(record, digital + 2 * w) | (ByteAt(record, digital + 2 * w + 1) << 8);
                row[static_cast<std::size_t>(p)] = PointValue(((word >> (p % 16)) & 1u) != 0);
            }
        } else {
            // The groups fill cells 0-67 of the row; the remaining cells keep what they held.
            auto& row = samples.afLegacyPoint[static_cast<std::size_t>(i)];
            for (const LegacyGroup& group : kLegacyGroups) {
                unsigned bits = ByteAt(record, digital + group.byte);
                if (group.word)
                    bits |= static_cast<unsigned>(ByteAt(record, digital + group.byte + 1)) << 8;
                for (int b = 0; b < group.count; ++b)
                    row[static_cast<std::size_t>(group.firstPoint + b)] = PointValue(((bits >> b) & 1u) != 0);
            }
        }
    }
    return DecodeResult::Ok;
}

} // namespace ostrel::charts

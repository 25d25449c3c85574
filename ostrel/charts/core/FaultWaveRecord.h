#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ostrel::charts {

// One stored fault waveform: 15,868 device bytes, one per 16-bit host word.
inline constexpr std::size_t kFaultWaveWords = 15868;
inline constexpr int kWaveSamples = 240;
inline constexpr int kAnalogChannels = 9;
inline constexpr int kLegacyPoints = 68;
inline constexpr int kLegacyPointCells = 82;
inline constexpr int kPoints128 = 128;
// The chart's null value: a clear digital point is not drawn.
inline constexpr float kNullValue = -9999.0f;

// Digital layouts of the control's firmware: 68 points before 2.20, 128 points from 2.20 on.
enum class DigitalFamily { Legacy68, Points128 };

constexpr DigitalFamily FamilyFor(bool firmwareAtLeast220)
{
    return firmwareAtLeast220 ? DigitalFamily::Points128 : DigitalFamily::Legacy68;
}

// The decoded record in display order: sample 0 is the stored sample at the ring start.
struct FaultWaveSamples {
    std::array<std::array<float, kWaveSamples>, kAnalogChannels> afAnalog{};
    std::array<std::array<float, kLegacyPointCells>, kWaveSamples> afLegacyPoint{};
    std::array<std::array<float, kPoints128>, kWaveSamples> afPoint{};
};

// Stored sample shown first: waveform position - 16 x block count, in the ring of 240. The summary
// words behind both come from the line or a file, so any value lands in 0-239.
int RingStart(std::int64_t wavePosition, std::int64_t blockCount);

enum class DecodeResult { Ok, ShortRecord };

// Decodes the nine analogue channels and the digital points of `family` from `start` on. A record
// shorter than kFaultWaveWords is refused and `samples` left unchanged. Only the low byte of each
// word is read. Only the table of `family` is written.
DecodeResult DecodeFaultRecord(std::span<const std::uint16_t> record, std::int64_t start, DigitalFamily family,
                               FaultWaveSamples& samples);

} // namespace ostrel::charts

#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace wistrel {

// The control's monitor envelope around every link frame: sync 16 64 05 16, a big-endian
// sequence number, a big-endian frame length (10 to 292), then the frame.
inline constexpr std::array<std::uint8_t, 4> kEnvelopeSync = {0x16, 0x64, 0x05, 0x16};
inline constexpr int kEnvelopeHeader = 8;

enum class AssemblerState { SeekingSync, ReadingHeader, ReadingFrame };

// What one byte did.
enum class AssemblerStep {
    Pending,      // taken; the envelope goes on
    Frame,        // the last byte of a frame: Frame() holds it
    SyncMismatch, // the byte did not fit the sync pattern and was dropped
    BadLength,    // the length field was outside 10-292; the envelope is dropped
};

struct AssemblerCounters {
    std::uint64_t frames = 0;
    std::uint64_t syncRejects = 0;   // bytes dropped while seeking a sync
    std::uint64_t lengthRejects = 0; // envelopes dropped for their length field
};

// Cuts the monitor byte stream back into link frames, one byte at a time. A byte that breaks
// the sync is dropped (not tried again as a first sync byte); there is no time-out, so a frame
// half received stays pending until its bytes come.
class FrameAssembler {
public:
    AssemblerStep Step(std::uint8_t byte);
    void Reset();

    AssemblerState State() const { return m_state; }
    // Bytes taken of the envelope being read, sync included (0 between envelopes).
    int PendingBytes() const { return m_byteCount; }
    // The fewest bytes still to come before an envelope can end: the rest of the envelope being
    // read once its header has told its length, else the rest of the shortest envelope (a header
    // block alone; 18 bytes between envelopes).
    int BytesToEnd() const;
    // Of the envelope being read, or of the frame just completed.
    int Sequence() const { return m_sequence; }
    int DataLength() const { return m_dataLength; }
    // The link frame after a Frame step (valid until the next byte).
    std::span<const std::uint8_t> Frame() const
    {
        return std::span<const std::uint8_t>(m_buffer).subspan(kEnvelopeHeader, static_cast<std::size_t>(m_dataLength));
    }
    const AssemblerCounters& Counters() const { return m_counters; }

private:
    AssemblerState m_state = AssemblerState::SeekingSync;
    int m_sequence = 0;
    int m_dataLength = 0;
    int m_byteCount = 0;
    int m_syncIndex = 0;
    int m_headerIndex = 0;
    int m_dataIndex = 0;
    std::array<std::uint8_t, kEnvelopeHeader + 292> m_buffer{};
    AssemblerCounters m_counters;
};

} // namespace wistrel

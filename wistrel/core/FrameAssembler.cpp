/*
 * Finds envelopes in a byte stream with a state machine that goes from sync to header to frame,
 * storing the bytes in one buffer. Step reports what its byte did, and the caller must take a
 * completed frame before passing the next byte. A wrong sync byte or a bad length starts the
 * search again.
 */
#include "wistrel/core/FrameAssembler.h"

#include "wistrel/core/DnpFrame.h"

namespace wistrel {

// The counters are kept, so they run on over the whole stream.
void FrameAssembler::Reset()
{
    m_state = AssemblerState::SeekingSync;
    m_sequence = m_dataLength = m_byteCount = 0;
    m_syncIndex = m_headerIndex = m_dataIndex = 0;
}

int FrameAssembler::BytesToEnd() const
{
    // Until the header is complete, m_dataLength may be half read or left from the last frame, so
    // the shortest frame is assumed.
    const int frame = m_state == AssemblerState::ReadingFrame ? m_dataLength : kShortestFrame;
    return kEnvelopeHeader + frame - m_byteCount;
}

AssemblerStep FrameAssembler::Step(std::uint8_t byte)
{
    switch (m_state) {
    case AssemblerState::SeekingSync:
        if (byte != kEnvelopeSync[static_cast<std::size_t>(m_syncIndex)]) {
            ++m_counters.syncRejects;
            Reset();
            return AssemblerStep::SyncMismatch;
        }
        m_buffer[static_cast<std::size_t>(m_byteCount++)] = byte;
        if (++m_syncIndex == static_cast<int>(kEnvelopeSync.size())) {
            m_syncIndex = 0;
            m_state = AssemblerState::ReadingHeader;
        }
        return AssemblerStep::Pending;

    case AssemblerState::ReadingHeader:
        m_buffer[static_cast<std::size_t>(m_byteCount++)] = byte;
        switch (m_headerIndex++) {
        case 0: m_sequence = byte * 256; break;
        case 1: m_sequence += byte; break;
        case 2: m_dataLength = byte * 256; break;
        default: m_dataLength += byte; break;
        }
        if (m_headerIndex < 4)
            return AssemblerStep::Pending;
        m_headerIndex = 0;
        // The upper bound also keeps the writes below inside m_buffer, 8 + 292 bytes. Length
        // octets 01 24 give 256 + 36 = 292, just accepted.
        if (m_dataLength < kShortestFrame || m_dataLength > kLongestFrame) {
            ++m_counters.lengthRejects;
            Reset();
            return AssemblerStep::BadLength;
        }
        m_state = AssemblerState::ReadingFrame;
        return AssemblerStep::Pending;

    case AssemblerState::ReadingFrame:
        m_buffer[static_cast<std::size_t>(m_byteCount++)] = byte;
        if (++m_dataIndex < m_dataLength)
            return AssemblerStep::Pending;
        // Reset() would also clear m_dataLength and m_sequence, which Frame() and Sequence() still
        // need.
        m_dataIndex = 0;
        m_syncIndex = 0;
        m_byteCount = 0;
        m_state = AssemblerState::SeekingSync;
        ++m_counters.frames;
        return AssemblerStep::Frame;
    }
    return AssemblerStep::Pending;
}

} // namespace wistrel

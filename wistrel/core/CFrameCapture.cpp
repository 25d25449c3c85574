/*
 * Turns monitor bytes into decoded text, list rows and a short history of frame texts. The OnBytes
 * and OnByte entry points all feed Step, which drives the assembler and reports rejected bytes;
 * they differ in where a completed frame's time comes from. OnFrame must then run before the next
 * byte is stepped, since it takes the frame out of the assembler and resets it.
 */
#include "wistrel/core/CFrameCapture.h"

#include <algorithm>
#include <cstdio>

#include "core/PromptService.h"

namespace wistrel {

CFrameCapture::CFrameCapture(platform::Clock& clock) : m_clock(clock), m_port(clock) {}

std::string CFrameCapture::TimeText(platform::WallTime time)
{
    const platform::LocalTime local = platform::ToLocalTime(time);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%03d", local.hour, local.minute, local.second, local.millisecond);
    return text;
}

void CFrameCapture::Append(const std::string& text)
{
    // Without an output the text is dropped and a prompt shown instead, so a frame decoded in that
    // state prompts twice, for its separator and its text.
    if (!m_output) {
        platform::Prompts().Show("Could not add string!");
        return;
    }
    m_output->AppendText(text);
}

void CFrameCapture::OnBytes(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes)
        OnByte(byte);
}

void CFrameCapture::OnBytes(std::span<const std::uint8_t> bytes, const ReadStamp& stamp)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (Step(bytes[i]))
            OnFrame(stamp.ByteTime(i));
}

void CFrameCapture::OnBytes(std::span<const std::uint8_t> bytes, std::span<const ReadStamp> reads)
{
    for (const ReadStamp& stamp : reads) {
        // Stamps consume the batch in order: counts of 3 and 2 split five bytes into 0-2 and 3-4.
        // The minimum keeps first() and subspan() within range if a stamp counts more bytes than
        // remain.
        const std::size_t count = std::min(stamp.count, bytes.size());
        OnBytes(bytes.first(count), stamp);
        bytes = bytes.subspan(count);
    }
}

void CFrameCapture::OnByte(std::uint8_t byte, int /*portNumber*/)
{
    if (Step(byte))
        OnFrame(m_clock.WallNow());
}

bool CFrameCapture::Step(std::uint8_t byte)
{
    switch (m_assembler.Step(byte)) {
    case AssemblerStep::Pending: return false;
    case AssemblerStep::SyncMismatch: {
        char text[40];
        std::snprintf(text, sizeof text, "Sync/Nosie (0x%02X)...\r\n", byte);
        Append(text);
        return false;
    }
    case AssemblerStep::BadLength: Append("Data Length Field Error\r\n"); return false;
    case AssemblerStep::Frame: return true;
    }
    return false;
}

void CFrameCapture::OnFrame(platform::WallTime time)
{
    m_frame.ResetTexts();
    m_frame.SetFrame(m_assembler.Frame(), TimeText(time));
    Append(kSeparator);
    const std::string text = m_frame.Decode();
    Append(text);
    m_frame.SetNumberColumn(std::to_string(m_assembler.Sequence()));
    // The row is added before counting, so the count includes the new frame. With no output it is
    // 0, and the clamp below still leaves room for entry 0.
    const int rows = m_output ? (m_output->AddRow(m_frame.Columns()), m_output->RowCount()) : 0;
    // History entry i follows list row i for the rows below 100.
    const int kept = std::clamp(rows, 1, kHistorySize);
    // With three rows, entries 0 and 1 move to 1 and 2, freeing entry 0; at 100 rows or more the
    // oldest text, entry 99, is overwritten.
    std::move_backward(m_history.begin(), m_history.begin() + kept - 1, m_history.begin() + kept);
    m_history[0] = text;
    // Reset comes last because the frame bytes and the sequence number are read from the assembler
    // above.
    m_assembler.Reset();
}

bool CFrameCapture::SendMonitorCommand(bool start) { return m_port.WriteToPort(start ? kStartCommand : kStopCommand); }

const std::string& CFrameCapture::History(int index) const
{
    static const std::string empty;
    // An index out of range yields the static empty string, so the returned reference stays valid.
    return index >= 0 && index < kHistorySize ? m_history[static_cast<std::size_t>(index)] : empty;
}

void CFrameCapture::ClearHistory()
{
    for (auto& entry : m_history)
        entry.clear();
}

} // namespace wistrel

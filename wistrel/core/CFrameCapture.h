#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/Clock.h"
#include "wistrel/core/CCommPort.h"
#include "wistrel/core/DnpFrame.h"
#include "wistrel/core/FrameAssembler.h"

namespace wistrel {

inline constexpr int kHistorySize = 100;
inline constexpr std::array<std::uint8_t, 4> kStartCommand = {0x00, 0x00, 0x6D, 0x00};
inline constexpr std::array<std::uint8_t, 4> kStopCommand = {0x00, 0x00, 0x6E, 0x00};

// Where the monitor writes: the view and the frame list.
class MonitorOutput {
public:
    virtual ~MonitorOutput() = default;
    virtual void AppendText(const std::string& text) = 0;
    // A new row at the top of the list.
    virtual void AddRow(const FrameColumns& columns) = 0;
    virtual int RowCount() const = 0;
};

// The monitor: the serial port, the assembler, the decoder and the texts of the last 100 frames
// (entry i is the text of list row i). Runs on the GUI thread.
class CFrameCapture {
public:
    explicit CFrameCapture(platform::Clock& clock = platform::SystemClock::Instance());
    virtual ~CFrameCapture() = default;

    void SetOutput(MonitorOutput* output) { m_output = output; }

    // Bytes as they come; a frame's time is the clock's when its last byte is taken.
    void OnByte(std::uint8_t byte, int portNumber = 0);
    void OnBytes(std::span<const std::uint8_t> bytes);
    // The bytes of one read of the port; a frame's time is when its last byte came off the line.
    void OnBytes(std::span<const std::uint8_t> bytes, const ReadStamp& stamp);
    // A batch of reads: each stamp times the next stamp.count bytes.
    void OnBytes(std::span<const std::uint8_t> bytes, std::span<const ReadStamp> reads);
    // Queues the start (true) or stop command on the port.
    bool SendMonitorCommand(bool start);
    void Reset() { m_assembler.Reset(); }

    CCommPort& Port() { return m_port; }
    const FrameAssembler& Assembler() const { return m_assembler; }
    // "" past the texts kept.
    const std::string& History(int index) const;
    void ClearHistory();

    // "%02d:%02d:%02d:%03u" of a wall time, in local time.
    static std::string TimeText(platform::WallTime time);

    static constexpr const char* kSeparator =
        "--------------------------------------------------------------------------------------";

private:
    void Append(const std::string& text);
    // One byte through the assembler; true when it completed a frame.
    bool Step(std::uint8_t byte);
    void OnFrame(platform::WallTime time);

    platform::Clock& m_clock;
    CCommPort m_port;
    CDnpFrame m_frame;
    std::array<std::string, kHistorySize> m_history;
    FrameAssembler m_assembler;
    MonitorOutput* m_output = nullptr;
};

} // namespace wistrel

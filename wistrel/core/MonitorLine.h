#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/Clock.h"
#include "core/SerialPort.h"
#include "core/TermiosSerialPort.h"

namespace wistrel {

// The line as the user chose it.
struct LineSettings {
    int baudRate = 19200;
    char parity = 'N'; // N, O, E, M or S
    int dataBits = 8;  // 7 or 8
    int stopBits = 1;  // 1 or 2
};

// "baud=9600 parity=E data=7 stop=2"
std::string ConfigText(const LineSettings& line);

// The bits one character takes on the line: start bit, data bits, parity bit, stop bits.
int FrameBits(const LineSettings& line);

// Why a read or a write failed.
struct LineFailure {
    bool hungUp = false; // the line is gone for good: the device went, or its other end closed
    std::string reason;  // for the user
};

// The line the monitor's reader thread watches: the serial device, or a stand-in. The reader
// thread waits, reads and writes; Wake may come from any thread. Waits are measured on the
// line's own clock (Now).
class MonitorLine {
public:
    virtual ~MonitorLine() = default;

    // Opens the device with the line settings; on failure nothing stays open and the reason says why.
    virtual platform::PortError Open(const std::string& device, const LineSettings& line) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual platform::SteadyTime Now() const = 0;
    // Returns true once a byte can be read or the line has failed (the read then tells); false
    // after `limit` (none: no limit) or at Wake(), at once when a Wake() came since the last wait.
    virtual bool WaitForByte(std::optional<std::chrono::nanoseconds> limit) = 0;
    // Returns after `duration`, whatever the line brings meanwhile, or at Wake() (at once when one
    // came since the last wait).
    virtual void Sleep(std::chrono::nanoseconds duration) = 0;
    // From any thread: ends the wait under way, or else the next one.
    virtual void Wake() = 0;

    // What the line has brought, without waiting: the count of bytes taken, 0 for none, -1 when
    // the line failed (Failure says why).
    virtual long Read(std::span<std::uint8_t> buffer) = 0;
    // Writes the bytes and lets them leave; false when the line did not take them (Failure says why).
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
    // Why the last read or write failed.
    virtual LineFailure Failure() const = 0;
};

// A serial device (or pseudo-terminal) through termios. The reader sleeps in poll() on the
// device and on a wake-up descriptor of its own, which WaitForByte and Sleep need to end at
// Wake(): a line without one does not open, so no reader can be left waiting for a byte that
// never comes while the program wants it to stop.
class SerialMonitorLine final : public MonitorLine {
public:
    // Makes the wake-up descriptor (an eventfd unless told otherwise); -1 with errno when it cannot.
    using WakeMaker = std::function<int()>;
    explicit SerialMonitorLine(WakeMaker makeWake = {});
    ~SerialMonitorLine() override;
    SerialMonitorLine(const SerialMonitorLine&) = delete;
    SerialMonitorLine& operator=(const SerialMonitorLine&) = delete;

    platform::PortError Open(const std::string& device, const LineSettings& line) override;
    void Close() override;
    bool IsOpen() const override { return m_port.IsOpen(); }
    platform::SteadyTime Now() const override { return std::chrono::steady_clock::now(); }
    bool WaitForByte(std::optional<std::chrono::nanoseconds> limit) override;
    void Sleep(std::chrono::nanoseconds duration) override;
    void Wake() override;
    long Read(std::span<std::uint8_t> buffer) override;
    bool Write(std::span<const std::uint8_t> bytes) override;
    LineFailure Failure() const override { return m_failure; }

private:
    // Takes a pending Wake(); true when there was one.
    bool TakeWake();
    void Fail(int error);

    WakeMaker m_makeWake;
    platform::TermiosSerialPort m_port;
    int m_wakeFd = -1;
    bool m_lineGone = false; // the last wait saw the line hang up or fail
    LineFailure m_failure;
};

} // namespace wistrel

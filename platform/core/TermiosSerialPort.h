#pragma once
#include "core/SerialPort.h"

namespace platform {

// A serial device (or pseudo-terminal) through POSIX termios. Waiting uses poll().
class TermiosSerialPort final : public SerialPort {
public:
    TermiosSerialPort();
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    using SerialPort::Open;
    PortError Open(const std::string& device, int baudRate) override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    int BaudRate() const override { return m_baudRate; }
    bool Write(std::span<const std::uint8_t> bytes) override;
    long Read(std::span<std::uint8_t> buffer, Millis timeout) override;
    long ReadAtLeast(std::span<std::uint8_t> buffer, std::size_t wanted, Millis timeout) override;
    PortCounters Counters() const override { return m_counters; }
    std::string LineLostReason() const override { return m_lostReason; }
    void PurgeInput() override;
    void InterruptWait() override;

    int Descriptor() const { return m_fd; }

    // Whether termios knows this rate.
    static bool IsSupportedRate(int baudRate);

private:
    // Sleeps until `until` without looking at the line; false when InterruptWait ended it.
    bool SleepUntil(SteadyTime until);
    // Takes a pending InterruptWait; true when there was one.
    bool TakeInterrupt();

    // Notes why the line is gone (LineFailureReason) and returns false.
    bool LoseLine(int error);

    int m_fd = -1;
    int m_wakeFd = -1; // an eventfd InterruptWait writes to
    PortCounters m_counters;
    int m_baudRate = 0;
    std::string m_lostReason;
};

// Why a read or a write of the line on descriptor `fd` failed with `error` (errno, 0 for none):
// the line hung up, the port is not open, or the system's reason.
std::string LineFailureReason(int fd, int error);

// A wake-up for a thread that waits on a line: an eventfd (-1: none) that SignalWake makes
// readable and TakeWake empties again; TakeWake is true when a signal was pending.
void SignalWake(int wakeFd);
bool TakeWake(int wakeFd);

} // namespace platform

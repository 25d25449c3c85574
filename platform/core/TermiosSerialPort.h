#pragma once
#include "core/SerialPort.h"

namespace platform {

// A serial device (or pseudo-terminal) through POSIX termios. Waiting uses poll().
class TermiosSerialPort final : public SerialPort {
public:
    TermiosSerialPort() = default;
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
    void PurgeInput() override;

    int Descriptor() const { return m_fd; }

    // Whether termios knows this rate.
    static bool IsSupportedRate(int baudRate);

private:
    // Sleeps until `until` (or a signal) without looking at the line.
    void SleepUntil(SteadyTime until);

    int m_fd = -1;
    PortCounters m_counters;
    int m_baudRate = 0;
};

} // namespace platform

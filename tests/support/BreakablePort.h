#pragma once
#include <functional>

#include "core/TermiosSerialPort.h"

namespace testsupport {

// A real port (a pseudo-terminal in the tests) whose writes can be made to fail from a given
// one on, like a line that stopped taking bytes, and whose writes a test can watch.
class BreakablePort final : public platform::SerialPort {
public:
    using SerialPort::Open;
    platform::PortError Open(const std::string& device, int baudRate) override { return m_port.Open(device, baudRate); }
    void Close() override { m_port.Close(); }
    bool IsOpen() const override { return m_port.IsOpen(); }
    int BaudRate() const override { return m_port.BaudRate(); }
    bool Write(std::span<const std::uint8_t> bytes) override
    {
        ++writes;
        if (onWrite)
            onWrite(bytes);
        if (failFromWrite > 0 && writes >= failFromWrite)
            return false;
        return m_port.Write(bytes);
    }
    long Read(std::span<std::uint8_t> buffer, platform::Millis timeout) override
    {
        return m_port.Read(buffer, timeout);
    }
    long ReadAtLeast(std::span<std::uint8_t> buffer, std::size_t wanted, platform::Millis timeout) override
    {
        return m_port.ReadAtLeast(buffer, wanted, timeout);
    }
    platform::PortCounters Counters() const override { return m_port.Counters(); }
    std::string LineLostReason() const override { return m_port.LineLostReason(); }
    void PurgeInput() override { m_port.PurgeInput(); }

    int writes = 0;
    int failFromWrite = -1; // 1-based number of the first write that fails; -1: none does
    // Sees every write as it is made (on the writing thread).
    std::function<void(std::span<const std::uint8_t>)> onWrite;

private:
    platform::TermiosSerialPort m_port;
};

} // namespace testsupport

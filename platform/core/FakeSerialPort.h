#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "core/SerialPort.h"

namespace platform {

// An in-memory line. Bytes "from the device" are queued with Feed (or produced
// by a responder on every write); everything written is kept in Written().
// With a FakeClock, a read that finds nothing advances the clock by its time-out,
// so time-outs cost nothing in a test.
class FakeSerialPort final : public SerialPort {
public:
    using Responder = std::function<void(std::span<const std::uint8_t> written, FakeSerialPort& port)>;

    explicit FakeSerialPort(FakeClock* clock = nullptr) : m_clock(clock) {}

    using SerialPort::Open;
    PortError Open(const std::string& device, int baudRate) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    int BaudRate() const override { return m_baudRate; }
    bool Write(std::span<const std::uint8_t> bytes) override;
    long Read(std::span<std::uint8_t> buffer, Millis timeout) override;
    void PurgeInput() override;

    void Feed(std::span<const std::uint8_t> bytes);
    // Bytes the device sends once the clock has reached `when`, as a sender that pauses: a read
    // that waits that long takes them then (the clock moved on to `when`), one that ends sooner
    // does not. Needs the FakeClock.
    void FeedAt(SteadyTime when, std::span<const std::uint8_t> bytes);
    void SetResponder(Responder responder) { m_responder = std::move(responder); }
    // The next Open fails with this error.
    void FailNextOpen(PortError error) { m_openError = std::move(error); }
    // Writes fail from now on (a line that stopped taking bytes).
    void FailWrites(bool fail) { m_failWrites = fail; }

    std::vector<std::uint8_t> Written() const;
    void ClearWritten();
    std::size_t Pending() const;
    int PurgeCount() const { return m_purges; }
    const std::string& Device() const { return m_device; }

private:
    FakeClock* m_clock;
    mutable std::mutex m_mutex;
    std::deque<std::uint8_t> m_input;
    std::multimap<SteadyTime, std::vector<std::uint8_t>> m_later;
    std::vector<std::uint8_t> m_written;
    Responder m_responder;
    PortError m_openError;
    std::string m_device;
    bool m_open = false;
    bool m_failWrites = false;
    int m_baudRate = 0;
    int m_purges = 0;
};

} // namespace platform

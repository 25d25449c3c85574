/*
 * Simulates a serial line in memory: Write records the bytes and lets the responder answer, and
 * Read takes what is queued, brings in a timed chunk that falls due, or lets the time-out pass.
 * The mutex guards the byte queues, and is never held while the responder runs.
 */
#include "core/FakeSerialPort.h"

#include <thread>

namespace platform {

PortError FakeSerialPort::Open(const std::string& device, int baudRate)
{
    if (m_openError) {
        PortError error = std::move(m_openError);
        // The error is used up here, so the following Open can succeed.
        m_openError = {};
        return error;
    }
    m_open = true;
    m_device = device;
    m_baudRate = baudRate;
    return {};
}

void FakeSerialPort::Close() { m_open = false; }

bool FakeSerialPort::Write(std::span<const std::uint8_t> bytes)
{
    if (!m_open || m_failWrites)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_written.insert(m_written.end(), bytes.begin(), bytes.end());
    }
    // Called after the lock is released, because a responder that calls Feed takes the same mutex.
    // Its reply is already queued when Write returns.
    if (m_responder)
        m_responder(bytes, *this);
    return true;
}

long FakeSerialPort::Read(std::span<std::uint8_t> buffer, Millis timeout)
{
    if (!m_open)
        return -1;
    {
        std::lock_guard lock(m_mutex);
        // Timed chunks wait until the queue is empty, and one read takes in one chunk at most.
        if (m_input.empty() && m_clock && !m_later.empty()) {
            const SteadyTime now = m_clock->Now();
            const auto next = m_later.begin();
            // With a chunk due in 30 ms, a 50 ms time-out moves the clock 30 ms and returns data;
            // a 20 ms one moves it 20 ms and returns 0.
            if (next->first <= now + timeout) {
                if (next->first > now)
                    m_clock->Advance(std::chrono::duration_cast<Micros>(next->first - now));
                m_input.insert(m_input.end(), next->second.begin(), next->second.end());
                m_later.erase(next);
            }
        }
        if (!m_input.empty()) {
            std::size_t n = 0;
            while (n < buffer.size() && !m_input.empty()) {
                buffer[n++] = m_input.front();
                m_input.pop_front();
            }
            return static_cast<long>(n);
        }
    }
    // Bytes fed during a real sleep are left for the next Read; this one still returns 0.
    if (m_clock)
        m_clock->Advance(timeout);
    else
        std::this_thread::sleep_for(timeout);
    return 0;
}

void FakeSerialPort::PurgeInput()
{
    std::lock_guard lock(m_mutex);
    // Chunks scheduled with FeedAt survive a purge and still arrive later.
    m_input.clear();
    ++m_purges;
}

void FakeSerialPort::Feed(std::span<const std::uint8_t> bytes)
{
    std::lock_guard lock(m_mutex);
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
}

void FakeSerialPort::FeedAt(SteadyTime when, std::span<const std::uint8_t> bytes)
{
    std::lock_guard lock(m_mutex);
    m_later.emplace(when, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> FakeSerialPort::Written() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

void FakeSerialPort::ClearWritten()
{
    std::lock_guard lock(m_mutex);
    m_written.clear();
}

std::size_t FakeSerialPort::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_input.size();
}

} // namespace platform

#pragma once
// A monitor line on a fake clock, for the reader's tests: bytes come at the times the test
// gives, and every wait of the reader ends when the line says (at the first byte, at the end of
// a sleep or of a limit), later by the reader's lateness when the test makes it late. Waits and
// reads are kept for the test to read back. Times are counted from the line's making.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "wistrel/core/MonitorLine.h"

namespace wistreltest {

using Nanos = std::chrono::nanoseconds;

// One wait of the reader, and one read.
struct LineWait {
    bool forByte = false;       // else a sleep
    std::optional<Nanos> limit; // of a wait for a byte; the length of a sleep
    Nanos from{0};
    Nanos to{0};

    bool operator==(const LineWait&) const = default;
};
struct LineRead {
    Nanos at{0};
    long count = 0; // -1: failed

    bool operator==(const LineRead&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LineWait& wait)
{
    out << (wait.forByte ? "wait for a byte" : "sleep");
    if (wait.limit)
        out << (wait.forByte ? " limited to " : " for ") << wait.limit->count() << " ns";
    return out << " from " << wait.from.count() << " to " << wait.to.count();
}
inline std::ostream& operator<<(std::ostream& out, const LineRead& read)
{
    return out << "read at " << read.at.count() << ": " << read.count;
}

class ScriptedLine final : public wistrel::MonitorLine {
public:
    ScriptedLine(platform::FakeClock& clock, Nanos characterTime)
        : m_clock(clock), m_start(clock.Now()), m_character(characterTime)
    {
    }

    // `bytes` back to back from `from`: byte i comes i + 1 character times after it. Returns when
    // the last one came.
    Nanos Send(Nanos from, std::span<const std::uint8_t> bytes)
    {
        std::lock_guard lock(m_mutex);
        for (const std::uint8_t byte : bytes) {
            from += m_character;
            m_arrivals.emplace_back(from, byte);
        }
        std::stable_sort(m_arrivals.begin(), m_arrivals.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return from;
    }
    // From `at` on the line is gone: a wait for a byte ends there, reads and writes fail.
    void HangUpAt(Nanos at)
    {
        std::lock_guard lock(m_mutex);
        m_hangUp = at;
    }
    // The line is gone from now on, and the reader's waits do not see it: the next write or read
    // meets it first.
    void HangUpUnseen()
    {
        std::lock_guard lock(m_mutex);
        m_hangUp = Elapsed();
        m_hangUpSeen = false;
    }
    // How late the reader's wait number n (counting every wait from 0) ends after its cause.
    void SetLateness(std::function<Nanos(std::size_t)> lateness)
    {
        std::lock_guard lock(m_mutex);
        m_lateness = std::move(lateness);
    }

    std::vector<LineWait> Waits() const
    {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }
    std::vector<LineRead> Reads() const
    {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }
    std::vector<std::uint8_t> Written() const
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }
    // Waits (in real time, at most `timeout`) until the reader waits without a limit on a line
    // that has nothing more to bring.
    bool WaitIdle(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_idle; });
    }

    platform::PortError Open(const std::string&, const wistrel::LineSettings&) override
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        return {};
    }
    void Close() override
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    bool IsOpen() const override
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }
    platform::SteadyTime Now() const override { return m_clock.Now(); }

    bool WaitForByte(std::optional<Nanos> limit) override
    {
        std::unique_lock lock(m_mutex);
        const Nanos from = Elapsed();
        if (std::exchange(m_wakePending, false)) {
            m_waits.push_back({true, limit, from, from});
            return false;
        }
        std::optional<Nanos> cause;
        if (m_next < m_arrivals.size())
            cause = std::max(from, m_arrivals[m_next].first);
        if (m_hangUp && m_hangUpSeen)
            cause = std::max(from, std::min(cause.value_or(*m_hangUp), *m_hangUp));
        if (cause && (!limit || *cause <= from + *limit)) {
            AdvanceTo(*cause + Lateness());
            m_waits.push_back({true, limit, from, Elapsed()});
            return true;
        }
        if (limit) {
            AdvanceTo(from + *limit + Lateness());
            m_waits.push_back({true, limit, from, Elapsed()});
            return false;
        }
        // nothing more will come: the reader sleeps until it is woken
        Lateness();
        m_idle = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_wakePending; });
        m_idle = false;
        m_wakePending = false;
        m_waits.push_back({true, limit, from, Elapsed()});
        return false;
    }
    void Sleep(Nanos duration) override
    {
        std::lock_guard lock(m_mutex);
        const Nanos from = Elapsed();
        if (!std::exchange(m_wakePending, false))
            AdvanceTo(from + duration + Lateness());
        m_waits.push_back({false, duration, from, Elapsed()});
    }
    void Wake() override
    {
        std::lock_guard lock(m_mutex);
        m_wakePending = true;
        m_changed.notify_all();
    }

    long Read(std::span<std::uint8_t> buffer) override
    {
        std::lock_guard lock(m_mutex);
        const Nanos now = Elapsed();
        long count = 0;
        while (static_cast<std::size_t>(count) < buffer.size() && m_next < m_arrivals.size() &&
               m_arrivals[m_next].first <= now)
            buffer[static_cast<std::size_t>(count++)] = m_arrivals[m_next++].second;
        if (count == 0 && m_hangUp && *m_hangUp <= now)
            count = -1;
        m_reads.push_back({now, count});
        return count;
    }
    bool Write(std::span<const std::uint8_t> bytes) override
    {
        std::lock_guard lock(m_mutex);
        if (m_hangUp && *m_hangUp <= Elapsed())
            return false;
        m_written.insert(m_written.end(), bytes.begin(), bytes.end());
        return true;
    }
    wistrel::LineFailure Failure() const override { return {true, kHungUp}; }

    static constexpr const char* kHungUp = "The scripted line hung up.";

private:
    Nanos Elapsed() const { return m_clock.Now() - m_start; }
    void AdvanceTo(Nanos at)
    {
        if (at > Elapsed())
            m_clock.Advance(at - Elapsed());
    }
    Nanos Lateness()
    {
        const std::size_t wait = m_waitCount++;
        return m_lateness ? m_lateness(wait) : Nanos(0);
    }

    platform::FakeClock& m_clock;
    const platform::SteadyTime m_start;
    const Nanos m_character;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<Nanos, std::uint8_t>> m_arrivals; // in time order
    std::size_t m_next = 0;                                 // the first byte not read
    std::optional<Nanos> m_hangUp;
    bool m_hangUpSeen = true;
    std::function<Nanos(std::size_t)> m_lateness;
    std::size_t m_waitCount = 0;
    bool m_wakePending = false;
    bool m_idle = false;
    bool m_open = false;
    std::vector<LineWait> m_waits;
    std::vector<LineRead> m_reads;
    std::vector<std::uint8_t> m_written;
};

} // namespace wistreltest

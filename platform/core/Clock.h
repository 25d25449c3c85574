#pragma once
#include <chrono>
#include <mutex>

namespace platform {

using SteadyTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;
using Millis = std::chrono::milliseconds;
using Micros = std::chrono::microseconds;

// Time as the programs see it. Everything that waits or stamps goes through one,
// so tests can run hours of protocol time in microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime Now() const = 0;
    virtual WallTime WallNow() const = 0;
    virtual void SleepFor(Millis duration) = 0;
    // Waits at least `duration`. The default sleeps whole milliseconds; a real clock
    // ends waits under 1 ms within about 100 µs of their deadline.
    virtual void WaitFor(Micros duration);
};

class SystemClock final : public Clock {
public:
    SteadyTime Now() const override;
    WallTime WallNow() const override;
    void SleepFor(Millis duration) override;
    // Sleeps; a wait under 1 ms sleeps to 100 µs before its deadline and spins the rest.
    void WaitFor(Micros duration) override;
    static SystemClock& Instance();
};

// Manually advanced; SleepFor and WaitFor advance it at once.
class FakeClock final : public Clock {
public:
    explicit FakeClock(WallTime wallStart = WallTime{});
    SteadyTime Now() const override;
    WallTime WallNow() const override;
    void SleepFor(Millis duration) override;
    void WaitFor(Micros duration) override;
    void Advance(std::chrono::nanoseconds duration);

private:
    mutable std::mutex m_mutex;
    SteadyTime m_now;
    WallTime m_wall;
};

} // namespace platform

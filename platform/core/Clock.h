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
    // From now on the clock moves on by `step` right after every WallNow read, as a running
    // clock does between two reads (zero: it stands still again).
    void StepAfterEachWallRead(Micros step);

private:
    mutable std::mutex m_mutex;
    mutable SteadyTime m_now;
    mutable WallTime m_wall;
    Micros m_wallReadStep{0};
};

// A wall time on the desktop's calendar and clock (the time zone the process runs in).
struct LocalTime {
    int year = 0;
    int month = 0;       // 1 to 12
    int day = 0;         // 1 to 31
    int hour = 0;        // 0 to 23
    int minute = 0;      // 0 to 59
    int second = 0;      // 0 to 60 (a leap second)
    int millisecond = 0; // 0 to 999
};

LocalTime ToLocalTime(WallTime when);
// The clock's wall time in local time from one read, so the second and its millisecond are of
// the same moment.
LocalTime LocalNow(const Clock& clock);

} // namespace platform

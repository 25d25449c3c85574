/*
 * Supplies real time from the standard clocks and test time that moves only when told to, both
 * behind the Clock interface. The fake keeps its steady and wall times under one mutex and shifts
 * them together, so intervals measured on either agree. Local time is derived from a single wall
 * reading.
 */
#include "core/Clock.h"

#include <ctime>
#include <thread>

namespace platform {

SteadyTime SystemClock::Now() const { return std::chrono::steady_clock::now(); }
WallTime SystemClock::WallNow() const { return std::chrono::system_clock::now(); }
void SystemClock::SleepFor(Millis duration) { std::this_thread::sleep_for(duration); }

void Clock::WaitFor(Micros duration)
{
    // Rounding up keeps the promise of a minimum wait: 1500 µs sleeps 2 ms, where rounding down
    // would end early.
    if (duration > Micros::zero())
        SleepFor(std::chrono::ceil<Millis>(duration));
}

void SystemClock::WaitFor(Micros duration)
{
    if (duration <= Micros::zero())
        return;
    // Fixed once, so time lost in the sleep below counts toward the wait.
    const SteadyTime deadline = std::chrono::steady_clock::now() + duration;
    // sleep_until never wakes early, so a long wait needs no spin.
    if (duration >= Millis(1)) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    // A sleep may wake late, and the spin absorbs up to 100 µs of that: a 250 µs wait sleeps until
    // 150 µs and spins the rest.
    constexpr Micros kSpin(100);
    if (duration > kSpin)
        std::this_thread::sleep_until(deadline - kSpin);
    while (std::chrono::steady_clock::now() < deadline) {}
}

SystemClock& SystemClock::Instance()
{
    static SystemClock clock;
    return clock;
}

FakeClock::FakeClock(WallTime wallStart) : m_now(SteadyTime{} + std::chrono::hours(1)), m_wall(wallStart) {}

SteadyTime FakeClock::Now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

WallTime FakeClock::WallNow() const
{
    std::lock_guard lock(m_mutex);
    // The caller gets the time before the step; the members are mutable because this const read
    // moves the clock.
    const WallTime wall = m_wall;
    m_now += m_wallReadStep;
    m_wall += m_wallReadStep;
    return wall;
}

void FakeClock::StepAfterEachWallRead(Micros step)
{
    std::lock_guard lock(m_mutex);
    m_wallReadStep = step;
}

void FakeClock::SleepFor(Millis duration) { Advance(duration); }

void FakeClock::WaitFor(Micros duration)
{
    if (duration > Micros::zero())
        Advance(duration);
}

void FakeClock::Advance(std::chrono::nanoseconds duration)
{
    std::lock_guard lock(m_mutex);
    m_now += duration;
    m_wall += duration;
}

LocalTime ToLocalTime(WallTime when)
{
    // whole seconds toward the past: a time before 1970 keeps its own second and millisecond
    const auto millis = std::chrono::floor<Millis>(when.time_since_epoch());
    // Floor keeps the remainder positive: -1 ms becomes second -1 and millisecond 999.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(millis);
    const auto t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>((millis - seconds).count())};
}

LocalTime LocalNow(const Clock& clock) { return ToLocalTime(clock.WallNow()); }

} // namespace platform

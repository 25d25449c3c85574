#include "core/Clock.h"

#include <thread>

namespace platform {

SteadyTime SystemClock::Now() const { return std::chrono::steady_clock::now(); }
WallTime SystemClock::WallNow() const { return std::chrono::system_clock::now(); }
void SystemClock::SleepFor(Millis duration) { std::this_thread::sleep_for(duration); }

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
    return m_wall;
}

void FakeClock::SleepFor(Millis duration) { Advance(duration); }

void FakeClock::Advance(Millis duration)
{
    std::lock_guard lock(m_mutex);
    m_now += duration;
    m_wall += duration;
}

} // namespace platform

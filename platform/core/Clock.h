#pragma once
#include <chrono>
#include <mutex>

namespace platform {

using SteadyTime = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;
using Millis = std::chrono::milliseconds;

// Time as the programs see it. Everything that waits or stamps goes through one,
// so tests can run hours of protocol time in microseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime Now() const = 0;
    virtual WallTime WallNow() const = 0;
    virtual void SleepFor(Millis duration) = 0;
};

class SystemClock final : public Clock {
public:
    SteadyTime Now() const override;
    WallTime WallNow() const override;
    void SleepFor(Millis duration) override;
    static SystemClock& Instance();
};

// Manually advanced; SleepFor advances it at once.
class FakeClock final : public Clock {
public:
    explicit FakeClock(WallTime wallStart = WallTime{});
    SteadyTime Now() const override;
    WallTime WallNow() const override;
    void SleepFor(Millis duration) override;
    void Advance(Millis duration);

private:
    mutable std::mutex m_mutex;
    SteadyTime m_now;
    WallTime m_wall;
};

} // namespace platform

#include <gtest/gtest.h>

#include "core/Clock.h"

using namespace std::chrono_literals;
using platform::Micros;

TEST(FakeClock, WaitForAdvancesByExactlyTheMicrosecondsAsked)
{
    platform::FakeClock clock;
    const auto start = clock.Now();
    clock.WaitFor(Micros(300));
    clock.WaitFor(Micros(7000));
    clock.WaitFor(Micros(-5));
    EXPECT_EQ(clock.Now() - start, Micros(7300));
}

// A clock that only knows whole milliseconds still waits at least what was asked.
class MillisecondClock final : public platform::Clock {
public:
    platform::SteadyTime Now() const override { return m_now; }
    platform::WallTime WallNow() const override { return {}; }
    void SleepFor(platform::Millis duration) override { m_now += duration; }

private:
    platform::SteadyTime m_now{};
};

TEST(Clock, DefaultWaitForRoundsUpToWholeMilliseconds)
{
    MillisecondClock clock;
    clock.WaitFor(Micros(1));
    clock.WaitFor(Micros(1500));
    EXPECT_EQ(clock.Now().time_since_epoch(), std::chrono::duration_cast<platform::SteadyTime::duration>(3ms));
}

TEST(SystemClock, WaitForIsAMinimumBelowAndAboveOneMillisecond)
{
    for (const Micros wait : {Micros(0), Micros(40), Micros(300), Micros(1200)}) {
        const auto start = std::chrono::steady_clock::now();
        platform::SystemClock::Instance().WaitFor(wait);
        EXPECT_GE(std::chrono::steady_clock::now() - start, wait) << wait.count() << " µs";
    }
}

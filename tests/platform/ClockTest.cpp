/*
 * Checks that clocks wait at least as long as asked, and that a wall time turns into the right
 * local date and time. The waits run on a fake clock, on one that counts whole milliseconds and on
 * the system's. The local time depends on the TZ variable, which the whole process shares, so a
 * ScopedTimeZone has to be alive around each conversion and puts the old zone back afterwards.
 */
#include <gtest/gtest.h>

#include "core/Clock.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace std::chrono_literals;
using platform::Micros;

TEST(FakeClock, WaitForAdvancesByExactlyTheMicrosecondsAsked)
{
    platform::FakeClock clock;
    const auto start = clock.Now();
    clock.WaitFor(Micros(300));
    clock.WaitFor(Micros(7000));
    // A negative wait adds nothing and does not turn the clock back: 300 + 7000 = 7300.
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
    // 1 µs is rounded up to 1 ms and 1500 µs to 2 ms, 3 ms together. Rounding to the nearest would
    // lose the first wait.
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

namespace {

// The process's time zone for the scope only.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The old value is copied into a string because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        // No old value means that TZ was not set. It is then removed, since an empty TZ is not the
        // same as none.
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

platform::WallTime AtMillis(long long sinceEpoch) { return platform::WallTime(std::chrono::milliseconds(sinceEpoch)); }

} // namespace

TEST(LocalTime, IsTheDateAndTimeOfTheZoneToTheMillisecond)
{
    // In these zone strings the sign is reversed: KST-9 is nine hours ahead of UTC. The time
    // before 1970 needs rounding down: -500 ms is second -1 plus 500 ms, not second 0 with a
    // negative rest.
    const struct {
        const char* zone;
        long long millis; // since 1970 UTC
        platform::LocalTime local;
    } cases[] = {
        {"UTC", 969545109042LL, {2000, 9, 21, 14, 5, 9, 42}},
        {"KST-9", 969550200500LL, {2000, 9, 22, 0, 30, 0, 500}},                      // past midnight there
        {"IST-5:30", 1735669799999LL, {2024, 12, 31, 23, 59, 59, 999}},               // half an hour ahead
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1719828000250LL, {2024, 7, 1, 12, 0, 0, 250}}, // summer time
        {"UTC", 1709251199999LL, {2024, 2, 29, 23, 59, 59, 999}},
        {"UTC", -500, {1969, 12, 31, 23, 59, 59, 500}}, // before 1970
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        const platform::LocalTime t = platform::ToLocalTime(AtMillis(c.millis));
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.millis));
        EXPECT_EQ(t.year, c.local.year);
        EXPECT_EQ(t.month, c.local.month);
        EXPECT_EQ(t.day, c.local.day);
        EXPECT_EQ(t.hour, c.local.hour);
        EXPECT_EQ(t.minute, c.local.minute);
        EXPECT_EQ(t.second, c.local.second);
        EXPECT_EQ(t.millisecond, c.local.millisecond);
    }
}

// A clock that runs on while it is read: two reads at the end of a second would give the second
// of one and the millisecond of the next.
TEST(LocalTime, NowTakesTheSecondAndItsMillisecondFromOneRead)
{
    ScopedTimeZone zone("UTC");
    platform::FakeClock clock(AtMillis(969545109999LL)); // 14:05:09.999
    clock.StepAfterEachWallRead(Micros(1000));
    const platform::LocalTime t = platform::LocalNow(clock);
    EXPECT_EQ(t.second, 9);
    EXPECT_EQ(t.millisecond, 999);
    // The clock has moved by one step of 1 ms, so LocalNow read it exactly once; a second read
    // would have left it at 969545110001.
    EXPECT_EQ(clock.WallNow(), AtMillis(969545110000LL));
}

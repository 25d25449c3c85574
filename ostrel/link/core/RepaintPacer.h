#pragma once
#include <algorithm>

#include "core/Clock.h"

namespace ostrel {

// Spaces repaints of a progress display at least `interval` apart on the given clock. Not
// thread-safe: one pacer per thread that asks.
class RepaintPacer {
public:
    explicit RepaintPacer(platform::Clock& clock, platform::Millis interval) : m_clock(clock), m_interval(interval) {}

    // True when a repaint may happen now; it then counts as done.
    bool TryPaint()
    {
        const platform::SteadyTime now = m_clock.Now();
        if (m_painted && now - m_last < m_interval)
            return false;
        m_last = now;
        m_painted = true;
        return true;
    }
    // How long until TryPaint would say yes (at least 1 ms while it would not).
    platform::Millis UntilDue() const
    {
        if (!m_painted)
            return platform::Millis(0);
        const auto left = std::chrono::ceil<platform::Millis>(m_last + m_interval - m_clock.Now());
        return left > platform::Millis(0) ? left : platform::Millis(0);
    }
    // The next TryPaint says yes (a new transfer).
    void Reset() { m_painted = false; }

private:
    platform::Clock& m_clock;
    platform::Millis m_interval;
    platform::SteadyTime m_last{};
    bool m_painted = false;
};

} // namespace ostrel

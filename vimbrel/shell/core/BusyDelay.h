#pragma once
#include <cstdint>

#include "core/Clock.h"

namespace vimbrel {

// Pacing for the bit-serial links: a minimum wait in microseconds on the given
// clock (no calibration: the clock sleeps close to the deadline and spins the rest).
class CBusyDelay {
public:
    explicit CBusyDelay(platform::Clock& clock) : m_clock(&clock) {}
    virtual ~CBusyDelay() = default;

    void Wait(std::int32_t microseconds) const
    {
        if (microseconds > 0)
            m_clock->WaitFor(platform::Micros(microseconds));
    }
    platform::Clock& Clock() const { return *m_clock; }

private:
    platform::Clock* m_clock;
};

} // namespace vimbrel

/*
 * Turns a running count into a whole percentage and tells the caller whether it changed; SetRange
 * must come first, because the initial bounds give a span of 0, which SetPos refuses.
 */
#include "vimbrel/shell/core/ProgressMeter.h"

#include <algorithm>

namespace vimbrel {

bool ProgressMeter::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    return static_cast<long long>(upper) - lower > 0;
}

bool ProgressMeter::SetPos(int count)
{
    const long long span = static_cast<long long>(m_upper) - m_lower;
    if (span <= 0)
        return false;
    // The cast below drops the fraction: 199 of a span of 200 is 99.5 and shows as 99.
    const double raw = static_cast<double>(count) / static_cast<double>(span) * 100.0;
    // The bar holds 0..100 whatever it is given.
    const int percent = static_cast<int>(std::clamp(raw, 0.0, 100.0));
    if (percent == m_percent)
        return false;
    m_percent = percent;
    return true;
}

} // namespace vimbrel

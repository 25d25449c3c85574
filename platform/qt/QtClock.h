#pragma once
#include <QDateTime>
#include <chrono>

#include "core/Clock.h"

namespace platform {

// The clock's wall time as Qt's local date and time, for the widgets that print or show "now".
inline QDateTime CurrentDateTime(const Clock& clock = SystemClock::Instance())
{
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(clock.WallNow().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(since.count());
}

} // namespace platform

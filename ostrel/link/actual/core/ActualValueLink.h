#pragma once
#include <cstdint>
#include <functional>

#include "core/Clock.h"
#include "ostrel/link/core/LinkResult.h"
#include "shared/metering/core/ActualValueBlock.h"

namespace ostrel {

// What the Actual Value & Control dialog and its auto-reload worker need of the control link.
// Engine level: runs on the calling thread and is used by one thread at a time. Shows nothing.
class ActualValueLink {
public:
    virtual ~ActualValueLink() = default;
    // Request type 9; on Complete `out` holds the record with byte 369 = 0xFF. No progress dialog.
    virtual LinkResult Refresh(metering::ActualValueBlock& out) = 0;
    // One command header with count 0 after the link's 1000 ms pause; Pending (2) when written.
    virtual LinkResult SendCommand(std::uint8_t code) = 0;
    // Waits on the link's clock.
    virtual void Pause(platform::Millis duration) = 0;
    // True while a cancelled exchange is still being drained: nothing may use the line then.
    virtual bool IsBusy() const = 0;
};

// Runs one job that uses the link from the GUI thread and returns its result: the driver's
// Run in the program (the GUI keeps painting, input is held back), a plain call in tests.
using ExchangeJob = std::function<LinkResult()>;
using ExchangeRunner = std::function<LinkResult(const ExchangeJob& job)>;

inline LinkResult RunDirectly(const ExchangeJob& job) { return job(); }

} // namespace ostrel

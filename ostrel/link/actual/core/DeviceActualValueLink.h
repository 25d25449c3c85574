#pragma once
#include "ostrel/link/actual/core/ActualValueLink.h"
#include "ostrel/link/core/DeviceLink.h"

namespace ostrel {

// ActualValueLink straight over the engine. Use it on the thread that owns the link: the
// auto-reload worker, a CLinkDriver job, or a test.
class CDeviceActualValueLink final : public ActualValueLink {
public:
    explicit CDeviceActualValueLink(CDeviceLink& link, platform::Clock& clock = platform::SystemClock::Instance())
        : m_link(link), m_clock(clock)
    {
    }

    // A reply that completes short of the 354 bytes type 9 expects is a failure (ReadFailure),
    // so a torn record is never shown or logged. The first 370 bytes of the receive buffer are
    // cleared after the copy.
    LinkResult Refresh(metering::ActualValueBlock& out) override;
    LinkResult SendCommand(std::uint8_t code) override { return m_link.SendHeader(code, 0); }
    void Pause(platform::Millis duration) override { m_clock.SleepFor(duration); }
    bool IsBusy() const override { return m_link.IsBusy(); }

private:
    CDeviceLink& m_link;
    platform::Clock& m_clock;
};

} // namespace ostrel

#pragma once
#include "ostrel/link/online/LinkExchange.h"
#include "ostrel/link/widgets/LinkDriver.h"

namespace ostrel {

// The online sequences' requests, run through the GUI driver so the window stays responsive.
class CDriverExchange final : public LinkExchange {
public:
    explicit CDriverExchange(CLinkDriver& driver) : m_driver(driver) {}
    LinkResult Request(std::uint8_t type) override { return m_driver.Request(type); }
    LinkResult Upload(const UploadStream& stream) override { return m_driver.Upload(stream); }
    void HoldProgress(bool hold) override { m_driver.HoldProgress(hold); }

private:
    CLinkDriver& m_driver;
};

} // namespace ostrel

#pragma once
#include <cstdint>

#include "ostrel/link/core/LinkResult.h"

namespace ostrel {

class CDeviceLink;
struct UploadStream;

// How a sequence runs one request. The program goes through the GUI driver (CLinkDriver), which
// keeps the window responsive while the engine works; tests step the engine directly. Either way
// the request's reply lands in the same CDeviceLink's receive buffer.
class LinkExchange {
public:
    virtual ~LinkExchange() = default;
    virtual LinkResult Request(std::uint8_t type) = 0;
    // Two command headers, then the stream's data blocks (CDeviceLink::Upload). An exchange that
    // does not override it sends nothing: it shows why and returns 10.
    virtual LinkResult Upload(const UploadStream& stream);
    // Between HoldProgress(true) and HoldProgress(false) the requests are one command's: a
    // progress display may stay up from one to the next, and closes when the hold ends (a command
    // ends it before each message it shows).
    virtual void HoldProgress(bool /*hold*/) {}
};

// Runs each request on the calling thread, straight on the engine.
class DirectLinkExchange final : public LinkExchange {
public:
    explicit DirectLinkExchange(CDeviceLink& link) : m_link(link) {}
    LinkResult Request(std::uint8_t type) override;
    LinkResult Upload(const UploadStream& stream) override;

private:
    CDeviceLink& m_link;
};

} // namespace ostrel

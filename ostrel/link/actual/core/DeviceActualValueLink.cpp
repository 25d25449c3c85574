#include "ostrel/link/actual/core/DeviceActualValueLink.h"

#include <concepts>

namespace ostrel {
namespace {

// The poll runs without the progress dialog the link shows for type 9 elsewhere: the link's
// progress hook is detached for the request when the engine lets it be read back.
template <typename Link>
LinkResult RequestWithoutProgress(Link& link, std::uint8_t type)
{
    if constexpr (requires(Link & l) {
                      {
                          l.Progress()
                          } -> std::convertible_to<LinkProgress*>;
                  }) {
        LinkProgress* progress = link.Progress();
        link.SetProgress(nullptr);
        const LinkResult result = link.Request(type);
        link.SetProgress(progress);
        return result;
    } else {
        return link.Request(type);
    }
}

} // namespace

LinkResult CDeviceActualValueLink::Refresh(metering::ActualValueBlock& out)
{
    const LinkResult result = RequestWithoutProgress(m_link, ToByte(LinkRequestType::ActualValues));
    if (result != LinkResult::Complete)
        return result;
    if (!m_link.ReceivedAll()) {
        m_link.ClearReceiveBuffer(0, metering::ActualValueBlock::kBytes);
        return LinkResult::ReadFailure;
    }
    out = metering::ActualValueBlock::FromBytes(m_link.ReceiveBuffer());
    out.MarkReceived();
    m_link.ClearReceiveBuffer(0, metering::ActualValueBlock::kBytes);
    return LinkResult::Complete;
}

} // namespace ostrel

#include "ostrel/link/online/LinkExchange.h"

#include "ostrel/link/core/DeviceLink.h"

namespace ostrel {

LinkResult DirectLinkExchange::Request(std::uint8_t type) { return m_link.Request(type); }

} // namespace ostrel

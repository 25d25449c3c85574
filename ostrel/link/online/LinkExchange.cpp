/*
 * Gives the base exchange an upload that only warns and fails, and a direct variant that hands
 * requests and uploads unchanged to the device link it refers to.
 */
#include "ostrel/link/online/LinkExchange.h"

#include "core/PromptService.h"
#include "ostrel/link/core/DeviceLink.h"

namespace ostrel {

LinkResult LinkExchange::Upload(const UploadStream&)
{
    platform::Prompts().Show("This link cannot send data to the control. Nothing was sent.",
                             platform::PromptIcon::Warning);
    return LinkResult::StatusF1;
}

LinkResult DirectLinkExchange::Request(std::uint8_t type) { return m_link.Request(type); }

LinkResult DirectLinkExchange::Upload(const UploadStream& stream) { return m_link.Upload(stream); }

} // namespace ostrel

/*
 * Takes the link offline in a fixed order: the port and the connected flag with the status text,
 * then the control types of the opened files, and last the online descriptors, patched once the
 * capability model has changed.
 */
#include "ostrel/link/online/OnlineHost.h"

#include "ostrel/link/core/DeviceLink.h"
#include "ostrel/link/online/OnlineTexts.h"
#include "ostrel/model/Capability.h"

namespace ostrel {

void CloseLink(CDeviceLink& link, OnlineView& view)
{
    link.Close();
    link.SetConnected(false);
    view.SetLinkStatusText(std::string(online_text::kOffline));
}

void ApplyFileIdentities(CapabilityModel& capability)
{
    capability.ApplyControlType(kSourceRdb);
    capability.ApplyControlType(kSourceSys);
}

void TakeLinkOffline(CDeviceLink& link, CapabilityModel& capability, OnlineView& view)
{
    CloseLink(link, view);
    ApplyFileIdentities(capability);
    view.PatchSettingDescriptors(kSourceOnline);
}

std::string DefaultDevicePath(int portIndex) { return "/dev/ttyS" + std::to_string(portIndex); }

} // namespace ostrel

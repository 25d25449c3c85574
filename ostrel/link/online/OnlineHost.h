#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ostrel/model/IdentitySource.h"
#include "ostrel/model/Records.h"

namespace ostrel {

class CDeviceLink;
class CapabilityModel;

// What the online sequences need of the window besides the data store: the viewers, the wait
// cursor, the status bar and the title. The main frame implements it; tests record the calls.
class OnlineView {
public:
    virtual ~OnlineView() = default;

    // The View entries of the main frame and the waveform chart.
    virtual void ShowLoadProfile() = 0;
    virtual void ShowSystemStatus() = 0;
    virtual void ShowFaultCycleEvent() = 0;
    virtual void ShowDiagnosticEvent() = 0;
    virtual void ShowFaultTripEvent() = 0;
    virtual void ShowActualValue() = 0;
    virtual void ShowFaultWave(int n) = 0;
    // CFaultCycleEventDlg::SetRecords with the 680-byte summary block, and its record table read back.
    virtual void FaultCycleSetRecords(std::span<const std::uint8_t> summary) = 0;
    virtual std::vector<FaultCycleSummaryRecord> FaultCycleRecords() const = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Pane 1 of the status bar ("ONLINE" / "OFFLINE").
    virtual void SetLinkStatusText(const std::string& text) = 0;
    // The window title becomes string 128 alone (a control before firmware 3.00).
    virtual void SetPlainWindowTitle() = 0;
    // The descriptor tables of one source follow its control (the frame asks the store).
    virtual void PatchSettingDescriptors(IdentitySource source) = 0;
};

// "Communication" "Port" (0-8 for COM1-COM9) and "BaudRate" of the program's profile.
struct PortSettings {
    int portIndex = 0;
    int baudRate = 19200;
};

// The dialogs and the profile of the connect sequence.
class ConnectHost {
public:
    virtual ~ConnectHost() = default;
    // "Oline Setting": the RTU edit opens at `rtuAddress`; true on OK with the typed address in it.
    // The dialog may change the port settings in the profile.
    virtual bool RunOnlineSettingDialog(int& rtuAddress) = 0;
    // Read after the dialog, so a changed port setting counts.
    virtual PortSettings ReadPortSettings() = 0;
    // "Communication" "Device<i+1>", by default DefaultDevicePath(i).
    virtual std::string DevicePath(int portIndex) = 0;
    // "Area of Eq.": true on OK with the chosen area text.
    virtual bool RunAreaDialog(std::string& area) = 0;
};

// The port closed, the connected flag cleared, "OFFLINE" in the status bar.
void CloseLink(CDeviceLink& link, OnlineView& view);
// The control types of the opened RDB and SYS files, which the window follows while offline.
void ApplyFileIdentities(CapabilityModel& capability);
// The link as the Connect command leaves it when it disconnects: the port closed, "OFFLINE" in
// the status bar, the file sources' control types applied again and the online descriptors
// patched. For a line that was lost under a command.
void TakeLinkOffline(CDeviceLink& link, CapabilityModel& capability, OnlineView& view);

// "/dev/ttyS<i>" for port index i.
std::string DefaultDevicePath(int portIndex);

} // namespace ostrel

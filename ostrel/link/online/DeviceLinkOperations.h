#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Clock.h"
#include "core/PromptService.h"
#include "ostrel/link/core/DeviceLink.h"
#include "ostrel/link/online/LinkExchange.h"
#include "ostrel/link/online/OnlineHost.h"
#include "ostrel/model/Capability.h"
#include "ostrel/store/DataStore.h"

namespace ostrel {

// The connect sequence, the main frame's connect completion and every
// download sequence. Widget-free: each request goes through a LinkExchange, every
// message through platform::Prompts(), what is received into the data store, dialogs and
// viewers through the view and the connect host.
//
// The capability model's connected probe must answer the link's connected flag.
class CDeviceLinkOperations {
public:
    CDeviceLinkOperations(CDeviceLink& link, DataStore& store, LinkExchange& exchange, OnlineView& view,
                          platform::Clock& clock = platform::SystemClock::Instance());

    CDeviceLink& Link() { return m_link; }
    DataStore& Store() { return m_store; }

    // The Connect command (32779): Connect, then CompleteConnect.
    void ConnectCommand(ConnectHost& dialogs);
    // Connects, or disconnects while connected. The connected flag tells the outcome.
    void Connect(ConnectHost& dialogs);
    // After Connect: identity, control type (3.00), software spec (4.40), descriptors.
    void CompleteConnect();
    // Closes the port, clears the connected flag, "OFFLINE".
    void Disconnect();
    // Disconnect, and the window's sources as the Connect command leaves them after one.
    void GoOffline();

    void ReceiveControlType();
    void ReceiveSoftwareSpec();
    void ReceiveSettings();
    void ReceiveSystemStatus();
    void ReceiveLoadProfile();
    void ReceiveFaultTripEvents();
    void ReceiveFaultCycleSummary();
    void ReceiveDiagnosticEvents();
    void DownloadAll();
    void ReceiveActualValues();
    void RefreshActualValues();
    // The summary viewer has set m_nWaveRecord and m_nWaveRecordNo in the store.
    void ViewFaultCycleEvent();
    LinkResult ReceiveFaultCycleEvent();

    // The 250 ms pause before the software specification of a 4.40 control.
    static constexpr platform::Millis kSoftwareSpecDelay{250};

private:
    class WaitCursor;
    class SequenceScope;
    class ProgressHold;
    struct SingleDownload;

    // Every message of a sequence goes through here: a progress display that a hold keeps up
    // between transfers closes first (the hold ends), so no box opens over it; a sequence that goes
    // on after the message holds again for its next transfers.
    platform::PromptAnswer Say(std::string_view message, platform::PromptIcon icon,
                               platform::PromptButtons buttons = platform::PromptButtons::Ok);
    void Warn(std::string_view message);
    void Inform(std::string_view message);
    bool Confirm(std::string_view question);
    // The report of a failed single download.
    void ReportSingleFailure(LinkResult result, std::string_view errorText);
    // A request that lost the line ends its command: the link goes offline, as after a
    // Disconnect, and `errorText` is shown with the port's reason. False for any other result.
    bool EndOnLostLine(LinkResult result, std::string_view errorText);

    // One request; a reply shorter than the request expects counts as a read failure (the class
    // information excepted). After success the reply header's bank numbers are stored.
    LinkResult RequestChecked(std::uint8_t type);
    // The reply header's bank numbers into the online pair when the control can have them.
    void StoreBankNumbers();
    int OnlineBankCount() const;

    void RunSingleDownload(const SingleDownload& d);
    // The receive buffer cleared after a failed request, unless a drain is running.
    void ClearAfterFailure();
    // Copies `size` bytes of the receive buffer into `target`, sets its last byte to 0xFF and
    // clears those bytes of the receive buffer.
    void TakeBlock(std::span<std::uint8_t> target, std::size_t size, bool clearReceived = true);
    std::size_t SystemStatusBytes() const;
    // Receive-buffer bytes [offset, offset + 2 x words.size()) as little-endian words.
    void TakeWords(std::span<std::uint16_t> words, std::size_t offset = 0) const;
    // Fault-cycle event buffer n from the receive buffer, marker in its last word.
    void TakeFaultCycleEvent(int n);
    void StoreSettings(std::span<const std::uint16_t> image, bool sixBanks);
    void StoreExtension(std::span<const std::uint16_t> extension);

    CDeviceLink& m_link;
    DataStore& m_store;
    ReceiveBuffers& m_buffers;
    LinkExchange& m_exchange;
    OnlineView& m_view;
    CapabilityModel& m_capability;
    platform::Clock& m_clock;
    int m_sequenceDepth = 0;
    bool m_bankWarningShown = false;
    ProgressHold* m_hold = nullptr; // the innermost hold of the running sequence
};

} // namespace ostrel

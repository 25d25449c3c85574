/*
 * Carries out the user's online commands: connecting to a control, and downloading its settings,
 * event records and actual values into the data store. Apart from the identification in Connect,
 * requests go through RequestChecked, which leaves the reply in the link's receive buffer; a Take
 * method then copies it out before that buffer is cleared or used again. Small scope objects
 * bracket a command for the wait cursor, the shared progress display and the single wrong-bank
 * warning. A lost line is handled first after a failure, because EndOnLostLine takes the program
 * offline and shows its own message. Connect must come before CompleteConnect, which works out the
 * firmware version that later commands depend on.
 */
#include "ostrel/link/online/DeviceLinkOperations.h"
#include "ostrel/model/FirmwareGates.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/PromptService.h"
#include "ostrel/link/online/OnlineTexts.h"

namespace ostrel {
namespace {

namespace text = online_text;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

constexpr int kLastPortIndex = 8; // COM9
// Reply bytes 744-845 of a 4.60 bank-1 request are the extension; they overlap bank words 372-383.
constexpr std::size_t kExtensionOffset = 744;

// An empty payload (NothingToReceive) is not a success, so callers never copy from the buffer
// after it.
bool Succeeded(LinkResult result) { return result == LinkResult::Complete; }

// Why the identification failed, for the line under "Connection Error".
std::string NoIdentificationReason(LinkResult result, const CDeviceLink& link)
{
    // The status answers F1 and F2 and an empty payload have no case of their own and share the
    // text of the default.
    switch (result) {
    case LinkResult::LineLost: return link.LineLostReason();
    case LinkResult::Timeout: return std::string(text::kNoReply);
    case LinkResult::CrcError: return std::string(text::kDamagedReply);
    case LinkResult::WriteFailure: return std::string(text::kLineNotWritten);
    case LinkResult::ReadFailure: return std::string(text::kLineNotRead);
    case LinkResult::Cancelled: return std::string(text::kIdentificationCancelled);
    default: return std::string(text::kRefusedReply);
    }
}

} // namespace

// Shows the wait cursor for as long as the object lives, on early returns too. A method calls End
// before its closing message to take the cursor away sooner, and the destructor then does nothing.
// Copies are forbidden because each would end the same cursor again.
class CDeviceLinkOperations::WaitCursor {
public:
    explicit WaitCursor(OnlineView& view) : m_view(view) { m_view.BeginWaitCursor(); }
    ~WaitCursor() { End(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void End()
    {
        if (m_active) {
            // Cleared before the view is called, so the cursor can't be ended a second time from
            // within that call.
            m_active = false;
            m_view.EndWaitCursor();
        }
    }

private:
    OnlineView& m_view;
    bool m_active = true;
};

// One user-started sequence: the wrong-bank message is shown at most once in it.
class CDeviceLinkOperations::SequenceScope {
public:
    explicit SequenceScope(CDeviceLinkOperations& ops) : m_ops(ops)
    {
        // The depth counts nested scopes, and just the outermost one re-arms the warning.
        // ConnectCommand goes from 0 to 1, and Connect and CompleteConnect each go to 2 inside it,
        // so a warning shown in one step is not repeated in the next.
        if (m_ops.m_sequenceDepth++ == 0)
            m_ops.m_bankWarningShown = false;
    }
    ~SequenceScope() { --m_ops.m_sequenceDepth; }
    SequenceScope(const SequenceScope&) = delete;
    SequenceScope& operator=(const SequenceScope&) = delete;

private:
    CDeviceLinkOperations& m_ops;
};

// The requests of one command share one progress display, from the first to the last; each
// message of the command ends the hold before it shows (Say).
class CDeviceLinkOperations::ProgressHold {
public:
    // The holds form a chain: m_hold points at the innermost one and each remembers the one around
    // it, so that Say can reach them all. They must end in the reverse order of their start, which
    // local variables guarantee.
    explicit ProgressHold(CDeviceLinkOperations& ops) : m_ops(ops), m_outer(ops.m_hold)
    {
        m_ops.m_hold = this;
        Hold(true);
    }
    ~ProgressHold()
    {
        Hold(false);
        m_ops.m_hold = m_outer;
    }
    ProgressHold(const ProgressHold&) = delete;
    ProgressHold& operator=(const ProgressHold&) = delete;

    ProgressHold* Outer() const { return m_outer; }
    void Hold(bool hold)
    {
        // Dropping a repeated call keeps the calls of HoldProgress in pairs for this object: one
        // true, then one false. Without it, a hold that Say has already released could be released
        // twice.
        if (hold == m_held)
            return;
        m_held = hold;
        m_ops.m_exchange.HoldProgress(hold);
    }

private:
    CDeviceLinkOperations& m_ops;
    ProgressHold* m_outer;
    bool m_held = false;
};

// The differences between the single downloads, as data for RunSingleDownload. The members flag
// and show start as null and are used there without a test, so each download must set both.
struct CDeviceLinkOperations::SingleDownload {
    std::string_view question;
    std::uint8_t type = 0;
    std::span<std::uint8_t> target;
    std::size_t bytes = 0;      // copied, marker in the last of them
    std::size_t clearBytes = 0; // cleared in the receive buffer afterwards
    bool emptyTargetFirst = false;
    bool ReceivedFlags::*flag = nullptr;
    std::string_view errorText;
    std::string_view completeText;
    bool clearFaultCycleEvents = false;
    void (OnlineView::*show)() = nullptr;
};

CDeviceLinkOperations::CDeviceLinkOperations(CDeviceLink& link, DataStore& store, LinkExchange& exchange,
                                             OnlineView& view, platform::Clock& clock)
    : m_link(link), m_store(store), m_buffers(store.Received()), m_exchange(exchange), m_view(view),
      m_capability(store.Capability()), m_clock(clock)
{
}

// ---- requests and buffers ----

PromptAnswer CDeviceLinkOperations::Say(std::string_view message, PromptIcon icon, PromptButtons buttons)
{
    // The whole chain is released before the prompt opens and taken again after the answer. A
    // command that goes on after a message, as DownloadAll can, therefore has its shared display
    // back for the next request.
    for (ProgressHold* hold = m_hold; hold; hold = hold->Outer())
        hold->Hold(false);
    const PromptAnswer answer = platform::Prompts().Show(std::string(message), icon, buttons);
    for (ProgressHold* hold = m_hold; hold; hold = hold->Outer())
        hold->Hold(true);
    return answer;
}

void CDeviceLinkOperations::Warn(std::string_view message) { Say(message, PromptIcon::Warning); }

void CDeviceLinkOperations::Inform(std::string_view message) { Say(message, PromptIcon::Information); }

bool CDeviceLinkOperations::Confirm(std::string_view question)
{
    // Closing the prompt in any way other than OK counts as a refusal.
    return Say(question, PromptIcon::None, PromptButtons::OkCancel) == PromptAnswer::Ok;
}

// 3, 18 and 19 have their own text, anything else the sequence's.
void CDeviceLinkOperations::ReportSingleFailure(LinkResult result, std::string_view errorText)
{
    // Comes first because a lost line needs more than a message: once it has been handled here, a
    // second text would be wrong.
    if (EndOnLostLine(result, errorText))
        return;
    switch (result) {
    case LinkResult::NothingToReceive: Warn(text::kNothingToReceive); break;
    case LinkResult::Cancelled: Warn(text::kDownloadCanceld); break;
    case LinkResult::LineBusy: break; // the busy notice was shown
    default: Warn(errorText); break;
    }
}

// Returns true when the line was lost. By then the program is offline and the user has been told,
// so the caller has to stop without a further message or request.
bool CDeviceLinkOperations::EndOnLostLine(LinkResult result, std::string_view errorText)
{
    if (result != LinkResult::LineLost)
        return false;
    // Taken as a copy before the link is shut down, so the message can still name the reason
    // afterwards.
    const std::string reason = m_link.LineLostReason();
    m_link.ClearReceiveBuffer();
    // offline before the message, which says so
    GoOffline();
    Warn(text::LineLostText(errorText, reason));
    return true;
}

// The common way to send a request once the firmware is known. On success the reply is in the
// receive buffer, complete for all types but the class information, and the caller must take it
// before the next request.
LinkResult CDeviceLinkOperations::RequestChecked(std::uint8_t type)
{
    LinkResult result = m_exchange.Request(type);
    // The class information is the one reply that may be shorter than the request expects.
    if (Succeeded(result) && type != ToByte(LinkRequestType::ClassInfo) && !m_link.ReceivedAll())
        result = LinkResult::ReadFailure;
    // Each good reply refreshes the bank numbers. Wrong ones bring up a warning but leave the
    // result as it is, so the data of that reply is still used.
    if (Succeeded(result))
        StoreBankNumbers();
    return result;
}

int CDeviceLinkOperations::OnlineBankCount() const
{
    return m_capability.IsOnlineVersionAtLeast(firmware::kSixBanks) ? 6 : 2;
}

// Stores the two bank numbers together or not at all: if one of them is invalid for this
// firmware's 6 or 2 banks, the store keeps the previous pair.
void CDeviceLinkOperations::StoreBankNumbers()
{
    const int primary = m_link.PrimaryBank();
    const int alternate = m_link.AlternateBank();
    const int count = OnlineBankCount();
    if (IsLoadedBank(primary, count) && IsLoadedBank(alternate, count)) {
        BankNumbers& banks = m_store.Banks();
        banks.m_nOnlinePrimaryBank = primary;
        banks.m_nOnlineAlternateBank = alternate;
        return;
    }
    // A download of everything makes many requests, and without the flag a control with wrong
    // numbers would bring up this message after each reply.
    if (!m_bankWarningShown) {
        m_bankWarningShown = true;
        Warn(text::WrongBankNumbersText(primary, alternate));
    }
}

void CDeviceLinkOperations::ClearAfterFailure()
{
    // After a cancel the drain thread owns the line and the receive buffer; the next request
    // clears the buffer anyway.
    if (!m_link.IsBusy())
        m_link.ClearReceiveBuffer();
}

// Copies the first bytes of the reply to the target, clears the rest of the target and writes the
// block marker over the last byte copied. That last reply byte is therefore not kept. The size is
// limited by the target alone, so the caller must not ask for more than the receive buffer holds.
void CDeviceLinkOperations::TakeBlock(std::span<std::uint8_t> target, std::size_t size, bool clearReceived)
{
    const auto received = m_link.ReceiveBuffer();
    size = std::min(size, target.size());
    std::copy_n(received.begin(), size, target.begin());
    // A smaller block (an old control's status) leaves no stale marker of a larger one behind it.
    std::fill(target.begin() + static_cast<std::ptrdiff_t>(size), target.end(), std::uint8_t{0});
    // With a size of 0 the index would wrap around, so an empty block gets no marker.
    if (size > 0)
        target[size - 1] = kBlockMarkerByte;
    if (clearReceived)
        m_link.ClearReceiveBuffer(0, size);
}

// Puts words together with the low byte first: the bytes 0x34, 0x12 become 0x1234. The span
// decides how much is read, so the receive buffer must hold twice its length in bytes from the
// offset on. With offset 744, word 0 comes from bytes 744 and 745.
void CDeviceLinkOperations::TakeWords(std::span<std::uint16_t> words, std::size_t offset) const
{
    const auto received = m_link.ReceiveBuffer();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t at = offset + 2 * i;
        words[i] = static_cast<std::uint16_t>(received[at] | received[at + 1] << 8);
    }
}

void CDeviceLinkOperations::TakeFaultCycleEvent(int n)
{
    const auto received = m_link.ReceiveBuffer();
    // The target's length in words is also the number of reply bytes taken, since each byte gets a
    // word of its own. The marker then replaces the last of them.
    const auto target = m_buffers.FaultCycleEvent(static_cast<std::size_t>(n));
    std::copy_n(received.begin(), target.size(), target.begin()); // one device byte per word
    target.back() = kBlockMarkerWord;
}

// Uses the same firmware limit as DescribeRequest does for the expected size of this reply; the
// two must change together.
std::size_t CDeviceLinkOperations::SystemStatusBytes() const
{
    return m_capability.IsOnlineVersionAtLeast(firmware::kSixBanks) ? kStatusBytes : kOldStatusBytes;
}

// Writes every bank pair twice, to the received buffers and to the edited settings, so whatever
// was being edited is replaced by what the control holds. The image must contain all three or more
// pairs' worth of words the firmware calls for: kBankPairCount pairs with six banks, otherwise
// one.
void CDeviceLinkOperations::StoreSettings(std::span<const std::uint16_t> image, bool sixBanks)
{
    auto copyInto = [](std::span<const std::uint16_t> from, std::span<std::uint16_t> to) {
        // Copies as much as the shorter side holds, so a difference in length can't write past the
        // target.
        std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
    };
    const std::size_t pairs = sixBanks ? kBankPairCount : 1;
    for (std::size_t p = 0; p < pairs; ++p) {
        const auto pair = image.subspan(p * kBankPairWords, kBankPairWords);
        copyInto(pair, m_buffers.BankPair(p));
        copyInto(pair, m_store.EditedBankPair(static_cast<int>(p)));
    }
    // With six banks the whole image is kept as one block besides the single pairs; an older
    // control fills the first pair alone.
    if (sixBanks) {
        copyInto(image, m_buffers.SettingImage());
        copyInto(image, m_store.EditedSettings());
    }
}

void CDeviceLinkOperations::StoreExtension(std::span<const std::uint16_t> extension)
{
    // The extension is kept twice. The span must hold at least kExtensionWords words, as the
    // arrays of both callers do.
    std::copy_n(extension.begin(), kExtensionWords, m_buffers.Bank1Extension().begin());
    std::copy_n(extension.begin(), kExtensionWords, m_buffers.Bank1ExtensionCopy().begin());
}

// ---- connect ----

void CDeviceLinkOperations::ConnectCommand(ConnectHost& dialogs)
{
    SequenceScope scope(*this);
    Connect(dialogs);
    // Runs whatever Connect did. After a disconnect, a cancelled dialog or a failed attempt the
    // link is not connected, and CompleteConnect then falls back to the identities of the loaded
    // files.
    CompleteConnect();
}

void CDeviceLinkOperations::Disconnect() { CloseLink(m_link, m_view); }

void CDeviceLinkOperations::GoOffline() { TakeLinkOffline(m_link, m_capability, m_view); }

void CDeviceLinkOperations::Connect(ConnectHost& dialogs)
{
    SequenceScope scope(*this);
    // The command is a toggle: used while connected, it disconnects and does nothing else.
    if (m_link.IsConnected()) {
        Disconnect();
        return;
    }
    // The dialog starts from address 0, which the check after the identification treats as "any
    // control".
    m_link.SetRtuAddress(0);
    int typedAddress = m_link.RtuAddress();
    if (!dialogs.RunOnlineSettingDialog(typedAddress))
        return;

    WaitCursor wait(m_view);
    const PortSettings port = dialogs.ReadPortSettings();
    if (port.portIndex < 0 || port.portIndex > kLastPortIndex) {
        Warn(text::kComPortError); // no port name: nothing is opened
        return;
    }
    const std::string device = dialogs.DevicePath(port.portIndex);
    // The port is closed after a failed opening too, before the message is shown. A port that
    // opened but refused its settings gets a different text from one that could not be opened.
    if (const platform::PortError error = m_link.Open(device, port.baudRate)) {
        m_link.Close();
        if (error.IsSetupError())
            Warn(std::string(text::kComPortSetError) + (error.reason.empty() ? "" : "\n" + error.reason));
        else
            Warn(std::string(text::kComPortError) + (error.reason.empty() ? "" : "\n" + error.reason));
        return;
    }

    // The old area is emptied first, so it can't stay in place if the dialog is cancelled. The
    // port is already open at this point, which is why cancelling has to disconnect.
    m_link.SetEquipmentArea({});
    std::string area;
    if (!dialogs.RunAreaDialog(area)) {
        Disconnect();
        return;
    }
    m_link.SetEquipmentArea(area);

    // Not connected yet, so the engine takes the reply header's specification words.
    const LinkResult result = m_exchange.Request(ToByte(LinkRequestType::Identification));
    // This request bypasses RequestChecked, which would judge the bank numbers before the firmware
    // is known. The test for a complete reply therefore has to be made here.
    if (!Succeeded(result) || !m_link.ReceivedAll()) {
        Warn(std::string(text::kConnectionError) + "\n" + device + ": " +
             (Succeeded(result) ? std::string(text::kIncompleteReply) : NoIdentificationReason(result, m_link)));
        m_link.Close();
        return;
    }
    const int controlAddress = m_link.ReplyRtuAddress();
    // With 0 typed, any answering control is accepted. With 5 typed and a reply from 7, the port
    // is closed and nothing of the new control is stored.
    if (typedAddress != 0 && typedAddress != controlAddress) {
        Warn(text::kWrongRtuAddress);
        m_link.Close();
        return;
    }
    // From here on the link and the store carry the address the control gave, also when 0 was
    // typed.
    m_link.SetRtuAddress(controlAddress);
    m_store.m_nRtuAddress = controlAddress;
    // Set after the last check, so none of the failure paths above leaves a link that counts as
    // connected.
    m_link.SetConnected(true);
    m_view.SetLinkStatusText(std::string(text::kOnline));
}

void CDeviceLinkOperations::CompleteConnect()
{
    SequenceScope scope(*this);
    if (m_link.IsConnected()) {
        // The order matters: the texts have to be in place for the decoding, and the version tests
        // below depend on its result.
        m_capability.SetOnlineSpecTexts(m_link.SpecText1(), m_link.SpecText2());
        m_capability.DecodeSpecVersion();
        // The identification's bank bytes, judged now that the firmware is known.
        StoreBankNumbers();
        // Older firmware can't answer the control type request, so the window gets its plain title
        // instead.
        if (m_capability.IsOnlineVersionAtLeast(firmware::kControlTypeReply))
            ReceiveControlType();
        else
            m_view.SetPlainWindowTitle();
        // a line lost meanwhile has left the window offline
        if (!m_link.IsConnected())
            return;
        if (m_capability.IsOnlineVersionAtLeast(firmware::kControlTypeText)) {
            // Leaves a pause between the two requests. It goes through m_clock and not through a
            // direct sleep, so the clock handed to the constructor decides how the time passes.
            m_clock.SleepFor(kSoftwareSpecDelay);
            ReceiveSoftwareSpec();
            if (!m_link.IsConnected())
                return;
        }
        const auto softwareSpec = m_buffers.SoftwareSpecWords();
        // Also runs when the specification request was left out or failed with the line still up;
        // it then gets the words the buffer already held.
        m_capability.ApplyControlType(kSourceOnline, softwareSpec);
    } else {
        ApplyFileIdentities(m_capability);
    }
    // Done after both branches, so the descriptors fit either the connected control or the loaded
    // files. The early returns for a lost line skip it.
    m_view.PatchSettingDescriptors(kSourceOnline);
}

void CDeviceLinkOperations::ReceiveControlType()
{
    SequenceScope scope(*this);
    WaitCursor wait(m_view);
    const LinkResult result = RequestChecked(ToByte(LinkRequestType::ControlType));
    // A failure is reported but not returned. CompleteConnect tells a lost line from a lesser
    // failure by asking whether the link is still connected.
    if (!Succeeded(result)) {
        ReportSingleFailure(result, text::kControlTypeError);
        return;
    }
    TakeBlock(m_buffers.ControlTypeInfo(), kControlTypeInfoBytes);
    wait.End();
    const auto words = m_buffers.ControlTypeWords();
    // The identity is updated from the stored copy, so the block has to be taken first.
    m_capability.UpdateOnlineIdentity(words);
}

void CDeviceLinkOperations::ReceiveSoftwareSpec()
{
    // Repeats the caller's version test, so this method sends nothing to older firmware when it is
    // called by itself.
    if (!m_capability.IsOnlineVersionAtLeast(firmware::kControlTypeText))
        return;
    SequenceScope scope(*this);
    WaitCursor wait(m_view);
    const LinkResult result = RequestChecked(ToByte(LinkRequestType::SoftwareSpec));
    if (!Succeeded(result)) {
        ReportSingleFailure(result, text::kSoftwareSpecError);
        return;
    }
    // the marker takes the place of the 42nd reply byte
    TakeBlock(m_buffers.SoftwareSpecInfo(), kSoftwareSpecInfoBytes);
}

// ---- single downloads ----

void CDeviceLinkOperations::RunSingleDownload(const SingleDownload& d)
{
    // The common course of the single downloads: ask, request, copy, mark as received, tell the
    // user, show the view. A refusal or failure returns before the flag is set, so an earlier
    // download keeps its flag and, unless the target is emptied first, its data.
    SequenceScope scope(*this);
    if (!Confirm(d.question))
        return;
    WaitCursor wait(m_view);
    if (d.emptyTargetFirst)
        std::fill(d.target.begin(), d.target.end(), std::uint8_t{0});
    const LinkResult result = RequestChecked(d.type);
    if (!Succeeded(result)) {
        ReportSingleFailure(result, d.errorText);
        return;
    }
    // Clearing is left to the next line, because the range to clear can be larger than the block
    // taken, as for the status of an older control.
    TakeBlock(d.target, d.bytes, false);
    m_link.ClearReceiveBuffer(0, d.clearBytes);
    // The member access d.flag binds before the .* operator, so this sets the flag of
    // ReceivedFlags that the download has named.
    m_buffers.Received().*d.flag = true;
    wait.End();
    Inform(d.completeText);
    // The events in memory now differ from any saved file, so they count as unsaved.
    m_store.m_bEventsSaved = 0;
    if (d.clearFaultCycleEvents)
        m_buffers.ClearFaultCycleEvents(); // a new summary names new events
    (m_view.*d.show)();
}

void CDeviceLinkOperations::ReceiveSystemStatus()
{
    SingleDownload d;
    d.question = text::kAskSystemStatus;
    d.type = ToByte(LinkRequestType::SystemStatus);
    d.target = m_buffers.SystemStatus();
    // The number of bytes taken depends on the firmware, while the receive buffer is cleared over
    // the full size in either case.
    d.bytes = SystemStatusBytes();
    d.clearBytes = kStatusBytes;
    d.flag = &ReceivedFlags::systemStatus;
    d.errorText = text::kSystemStatusError;
    d.completeText = text::kSystemStatusComplete;
    d.show = &OnlineView::ShowSystemStatus;
    RunSingleDownload(d);
}

void CDeviceLinkOperations::ReceiveLoadProfile()
{
    SingleDownload d;
    d.question = text::kAskLoadProfile;
    d.type = ToByte(LinkRequestType::LoadProfile);
    d.target = m_buffers.LoadProfile();
    // Here the block taken and the range cleared are the same, as in the three downloads that
    // follow.
    d.bytes = d.clearBytes = kLoadProfileBytes;
    d.flag = &ReceivedFlags::loadProfile;
    d.errorText = text::kLoadProfileError;
    d.completeText = text::kLoadProfileComplete;
    d.show = &OnlineView::ShowLoadProfile;
    RunSingleDownload(d);
}

void CDeviceLinkOperations::ReceiveFaultTripEvents()
{
    SingleDownload d;
    d.question = text::kAskFaultTrip;
    d.type = ToByte(LinkRequestType::FaultTrips);
    d.target = m_buffers.FaultTrip();
    d.bytes = d.clearBytes = kFaultTripBytes;
    d.emptyTargetFirst = true; // a failed request leaves it empty
    d.flag = &ReceivedFlags::faultTrip;
    d.errorText = text::kFaultTripError;
    d.completeText = text::kFaultTripComplete;
    d.show = &OnlineView::ShowFaultTripEvent;
    RunSingleDownload(d);
}

void CDeviceLinkOperations::ReceiveFaultCycleSummary()
{
    SingleDownload d;
    d.question = text::kAskFaultCycleSummary;
    d.type = ToByte(LinkRequestType::FaultCycleSummary);
    d.target = m_buffers.FaultCycleSummary();
    d.bytes = d.clearBytes = kFaultCycleSummaryBytes;
    d.flag = &ReceivedFlags::faultCycleSummary;
    d.errorText = text::kFaultCycleSummaryError;
    d.completeText = text::kFaultCycleSummaryComplete;
    d.clearFaultCycleEvents = true;
    d.show = &OnlineView::ShowFaultCycleEvent;
    RunSingleDownload(d);
}

void CDeviceLinkOperations::ReceiveDiagnosticEvents()
{
    SingleDownload d;
    d.question = text::kAskDiagnostic;
    d.type = ToByte(LinkRequestType::DiagnosticEvents);
    d.target = m_buffers.Diagnostic();
    d.bytes = d.clearBytes = kDiagnosticBytes;
    d.flag = &ReceivedFlags::diagnostic;
    d.errorText = text::kDiagnosticError;
    d.completeText = text::kDiagnosticComplete;
    d.show = &OnlineView::ShowDiagnosticEvent;
    RunSingleDownload(d);
}

// ---- settings ----

void CDeviceLinkOperations::ReceiveSettings()
{
    SequenceScope scope(*this);
    if (!Confirm(text::kAskSettings))
        return;
    WaitCursor wait(m_view);
    ProgressHold hold(*this);
    // The banks are collected in this local image, and the store is written after the last one has
    // arrived. A failure at bank 5 therefore leaves the previous settings whole.
    std::vector<std::uint16_t> image(kSettingImageWords, 0);
    const std::span<std::uint16_t> all(image);
    // Banks count from 1: bank 1 starts at word 0, bank 3 at twice kBankWords.
    auto bank = [&](int k) { return all.subspan(kBankWords * static_cast<std::size_t>(k - 1), kBankWords); };
    // A busy line stays without a further message here, because ReportSingleFailure leaves it to
    // the notice already shown.
    auto failFirst = [&](LinkResult result) {
        ClearAfterFailure();
        ReportSingleFailure(result, text::kSettingsError);
    };
    // After the first bank the busy line gets the error text too.
    auto failLater = [&](LinkResult result) {
        if (EndOnLostLine(result, text::kSettingsError))
            return;
        ClearAfterFailure();
        if (result == LinkResult::NothingToReceive)
            Warn(text::kNothingToReceive);
        else if (result == LinkResult::Cancelled)
            Warn(text::kDownloadCanceld);
        else
            Warn(text::kSettingsError);
    };

    const bool sixBanks = m_capability.IsOnlineVersionAtLeast(firmware::kSixBanks);
    if (sixBanks) {
        LinkResult result = RequestChecked(ToByte(LinkRequestType::Bank1));
        if (!Succeeded(result)) {
            failFirst(result);
            return;
        }
        TakeWords(bank(1));
        std::array<std::uint16_t, kExtensionWords> extension{};
        const bool withExtension = m_capability.IsOnlineVersionAtLeast(firmware::kBankExtension);
        if (withExtension) {
            // The extension is part of the same reply as bank 1, so it has to be taken before the
            // receive buffer is cleared below.
            TakeWords(extension, kExtensionOffset);
            extension.back() = kExtensionMarkerWord;
        }
        m_link.ClearReceiveBuffer();
        for (int k = 2; k <= 6; ++k) {
            // Bank 2 is type 41 and bank 6 is type 45.
            result = RequestChecked(static_cast<std::uint8_t>(ToByte(LinkRequestType::Bank1) + k - 1));
            if (!Succeeded(result)) {
                failLater(result); // banks taken so far are discarded
                return;
            }
            TakeWords(bank(k));
            m_link.ClearReceiveBuffer();
        }
        // The even banks close a pair, so the marker lands in the last word of each of the three
        // pairs, in place of what the control sent there.
        for (const int k : {2, 4, 6})
            bank(k).back() = kBlockMarkerWord;
        // Both store calls come after the loop, so the settings and the extension are replaced
        // together or not at all.
        StoreSettings(image, true);
        if (withExtension)
            StoreExtension(extension);
    } else {
        LinkResult result = RequestChecked(ToByte(LinkRequestType::PrimaryBank));
        if (!Succeeded(result)) {
            failFirst(result);
            return;
        }
        TakeWords(bank(1));
        m_link.ClearReceiveBuffer();
        result = RequestChecked(ToByte(LinkRequestType::AlternateBank));
        if (!Succeeded(result)) {
            failLater(result);
            return;
        }
        // The alternate setting takes the place of bank 2 and so forms one pair with the primary
        // one, which is the single pair StoreSettings copies for older firmware.
        TakeWords(bank(2));
        bank(2).back() = kBlockMarkerWord;
        m_link.ClearReceiveBuffer();
        StoreSettings(all.first(kBankPairWords), false);
    }
    m_buffers.Received().settings = true;
    // The cursor goes before the message opens. The progress hold needs no such call, since Say
    // lifts it by itself.
    wait.End();
    Inform(text::kSettingsComplete);
    m_store.m_bEventsSaved = 0;
    m_store.m_bSettingsSaved = 0;
}

// ---- download all ----

void CDeviceLinkOperations::DownloadAll()
{
    // Differs from the single downloads in asking once and in going on after many failures. Blocks
    // already stored stay stored when a later step ends the sequence.
    SequenceScope scope(*this);
    if (!Confirm(text::kAskDownloadAll))
        return;
    WaitCursor wait(m_view);
    ProgressHold hold(*this);
    auto failed = [&] { ClearAfterFailure(); };

    // Settings: built from zeros, stored only when every bank arrived.
    const bool sixBanks = m_capability.IsOnlineVersionAtLeast(firmware::kSixBanks);
    std::vector<std::uint16_t> image(kSettingImageWords, 0);
    const std::span<std::uint16_t> all(image);
    auto bank = [&](int k) { return all.subspan(kBankWords * static_cast<std::size_t>(k - 1), kBankWords); };
    std::array<std::uint16_t, kExtensionWords> extension{};
    const bool withExtension = sixBanks && m_capability.IsOnlineVersionAtLeast(firmware::kBankExtension);

    LinkResult result =
        RequestChecked(sixBanks ? ToByte(LinkRequestType::Bank1) : ToByte(LinkRequestType::PrimaryBank));
    // Without the first bank the whole command ends, whatever the failure was. A busy line gets no
    // text here because its notice was already shown.
    if (!Succeeded(result)) {
        if (EndOnLostLine(result, text::kSettingsError))
            return;
        failed();
        if (result == LinkResult::Cancelled)
            Warn(text::kDownloadCanceled);
        else if (result != LinkResult::LineBusy)
            Warn(text::kSettingsError);
        return;
    }
    TakeWords(bank(1));
    if (withExtension) {
        TakeWords(extension, kExtensionOffset);
        extension.back() = kExtensionMarkerWord;
    }
    m_link.ClearReceiveBuffer();
    bool settingsComplete = true;
    // An older control goes through the loop once, with k = 2 and the alternate setting as its
    // request.
    const int lastBank = sixBanks ? 6 : 2;
    for (int k = 2; k <= lastBank; ++k) {
        const std::uint8_t type = sixBanks ? static_cast<std::uint8_t>(ToByte(LinkRequestType::Bank1) + k - 1)
                                           : ToByte(LinkRequestType::AlternateBank);
        result = RequestChecked(type);
        if (!Succeeded(result)) {
            if (EndOnLostLine(result, text::kSettingsError))
                return;
            failed();
            // A write failure or a cancel ends the command. After other failures, such as a
            // timeout or a CRC error, the remaining banks are still requested.
            if (result == LinkResult::WriteFailure) {
                Warn(text::kSettingsError);
                return;
            }
            if (result == LinkResult::Cancelled) {
                Warn(text::kDownloadCanceled);
                return;
            }
            // If bank 3 times out, banks 4 to 6 are still read but the image is not stored, so the
            // store never mixes new banks with zeros.
            settingsComplete = false; // this bank is skipped, and with it the whole setting image
            continue;
        }
        TakeWords(bank(k));
        m_link.ClearReceiveBuffer();
        if (k % 2 == 0)
            bank(k).back() = kBlockMarkerWord;
    }
    // When a bank is missing, the earlier settings, their flag and their saved mark stay as they
    // were, and the closing message says that the settings are not included.
    if (settingsComplete) {
        StoreSettings(sixBanks ? std::span<const std::uint16_t>(all) : all.first(kBankPairWords), sixBanks);
        if (withExtension)
            StoreExtension(extension);
        m_store.m_bSettingsSaved = 0;
        m_buffers.Received().settings = true;
    }

    // A block that goes on past most failures: false ends the sequence.
    auto block = [&](LinkRequestType type, std::span<std::uint8_t> target, std::size_t bytes, bool ReceivedFlags::*flag,
                     std::string_view errorText) {
        // A true return means "go on" and not "received": after a timeout, for instance, the
        // target and its flag keep their former state and the next block is requested.
        const LinkResult r = RequestChecked(ToByte(type));
        if (Succeeded(r)) {
            TakeBlock(target, bytes);
            m_buffers.Received().*flag = true;
            return true;
        }
        if (EndOnLostLine(r, errorText))
            return false;
        failed();
        // When the request can't be written or the user cancels, the sequence ends with a message.
        if (r == LinkResult::WriteFailure) {
            Warn(errorText);
            return false;
        }
        if (r == LinkResult::Cancelled) {
            Warn(text::kDownloadCanceled);
            return false;
        }
        return true;
    };
    if (!block(LinkRequestType::SystemStatus, m_buffers.SystemStatus(), SystemStatusBytes(),
               &ReceivedFlags::systemStatus, text::kSystemStatusError))
        return;
    if (!block(LinkRequestType::LoadProfile, m_buffers.LoadProfile(), kLoadProfileBytes, &ReceivedFlags::loadProfile,
               text::kLoadProfileError))
        return;
    if (!block(LinkRequestType::DiagnosticEvents, m_buffers.Diagnostic(), kDiagnosticBytes, &ReceivedFlags::diagnostic,
               text::kDiagnosticError))
        return;

    // The fault-cycle summary: every failure ends the sequence.
    result = RequestChecked(ToByte(LinkRequestType::FaultCycleSummary));
    // The summary can't be skipped like the blocks before it, because the list of events to
    // request comes from it.
    if (!Succeeded(result)) {
        if (EndOnLostLine(result, text::kFaultCycleSummaryError))
            return;
        failed();
        if (result == LinkResult::NothingToReceive)
            Warn(text::kNothingToReceiveFaultCycle);
        else if (result == LinkResult::WriteFailure)
            Warn(text::kFaultCycleSummaryError);
        else if (result == LinkResult::Cancelled)
            Warn(text::kDownloadCanceled);
        return;
    }
    TakeBlock(m_buffers.FaultCycleSummary(), kFaultCycleSummaryBytes);
    m_buffers.Received().faultCycleSummary = true;

    // The events the summary names, row by row.
    m_buffers.ClearFaultCycleEvents();
    // The view turns the summary bytes into records, and the loop below reads them back from it.
    // The summary must therefore be in its buffer by now.
    m_view.FaultCycleSetRecords(m_buffers.FaultCycleSummary());
    m_store.m_events.m_nWaveRecord = 0;
    m_store.m_events.m_nWaveRecordNo = 0;
    const auto records = m_view.FaultCycleRecords();
    for (std::size_t row = 0; row < records.size() && row < FaultCycleSummaryRecord::kCount; ++row) {
        const FaultCycleSummaryRecord& record = records[row];
        // An unfilled row is passed over and does not end the list, so filled rows behind it are
        // still fetched.
        if (!record.IsFilled())
            continue;
        // The row is the place in the summary, n the control's record. If row 0 names record 5,
        // the request is type 21 and the data goes to event buffer 5, while the progress text says
        // "(1 st)".
        const int n = record.EventRecordIndex();
        m_store.m_events.m_nWaveRecord = static_cast<int>(row);
        m_store.m_events.m_nWaveRecordNo = n;
        // Has to be set before the request, whose progress text names this row.
        m_link.SetWaveRecordRow(static_cast<int>(row));
        result = RequestChecked(ToByte(FaultCycleEventType(n)));
        if (!Succeeded(result)) {
            if (EndOnLostLine(result, text::kFaultCycleEventError))
                return;
            // Any failure ends the sequence here. The events fetched before it stay in their
            // buffers.
            failed();
            Warn(result == LinkResult::Cancelled ? text::kDownloadCanceled : text::kFaultCycleEventError);
            return;
        }
        TakeFaultCycleEvent(n);
    }

    // The fault trip log is asked for when both the firmware and the connected control's type
    // provide it; otherwise the step is left out without a message.
    if (m_capability.IsOnlineVersionAtLeast(firmware::kFaultTripLog) && m_capability.HasFaultTripLog(kSourceOnline)) {
        if (!block(LinkRequestType::FaultTrips, m_buffers.FaultTrip(), kFaultTripBytes, &ReceivedFlags::faultTrip,
                   text::kFaultTripError))
            return;
    }

    wait.End();
    // The settings are the one skipped part that changes the closing message.
    if (settingsComplete)
        Inform(text::kDownloadAllComplete);
    else
        Warn(text::kDownloadAllWithoutSettings);
    m_store.m_bEventsSaved = 0;
}

// ---- actual values ----

void CDeviceLinkOperations::ReceiveActualValues()
{
    SequenceScope scope(*this);
    if (!Confirm(text::kAskActualValues))
        return;
    WaitCursor wait(m_view);
    const LinkResult result = RequestChecked(ToByte(LinkRequestType::ActualValues));
    if (!Succeeded(result)) {
        if (!EndOnLostLine(result, text::kActualValuesError))
            Warn(result == LinkResult::NothingToReceive ? text::kNothingToReceive : text::kActualValuesError);
        return;
    }
    // The block is taken over before the message and the view, so the view shows the new values.
    TakeBlock(m_buffers.ActualValues(), kActualValueBytes);
    wait.End();
    Inform(text::kActualValuesComplete);
    m_view.ShowActualValue();
}

void CDeviceLinkOperations::RefreshActualValues()
{
    // The same request and target as ReceiveActualValues, but without a question, a closing
    // message or a call to show the view. A success is silent, and a failure has its own text.
    SequenceScope scope(*this);
    WaitCursor wait(m_view);
    const LinkResult result = RequestChecked(ToByte(LinkRequestType::ActualValues));
    if (!Succeeded(result)) {
        if (!EndOnLostLine(result, text::kRefreshActualValuesError))
            Warn(result == LinkResult::NothingToReceive ? text::kNothingToReceive : text::kRefreshActualValuesError);
        return;
    }
    TakeBlock(m_buffers.ActualValues(), kActualValueBytes);
}

// ---- fault-cycle events ----

void CDeviceLinkOperations::ViewFaultCycleEvent()
{
    SequenceScope scope(*this);
    const int row = m_store.m_events.m_nWaveRecord;
    const int n = m_store.m_events.m_nWaveRecordNo;
    // The record number indexes the event buffers and is added to the request type, so a number
    // out of range ends the method before either use.
    if (n < 0 || n >= static_cast<int>(kFaultCycleRecordCount))
        return;
    // Offline, or when the event is already in memory, it is shown as it is, without a question or
    // a request.
    if (!m_link.IsConnected() || m_buffers.HasFaultCycleEvent(static_cast<std::size_t>(n))) {
        m_view.ShowFaultWave(n);
        return;
    }
    // The question counts rows from 1, as the progress text does.
    if (!Confirm(text::CycleEventQuestion(row + 1)))
        return;
    WaitCursor wait(m_view);
    m_link.SetWaveRecordRow(row);
    const LinkResult result = RequestChecked(ToByte(FaultCycleEventType(n)));
    if (!Succeeded(result)) {
        if (!EndOnLostLine(result, text::kFaultCycleEventError))
            Warn(result == LinkResult::NothingToReceive ? text::kNothingToReceive : text::kFaultCycleEventError);
        return;
    }
    TakeFaultCycleEvent(n);
    // The size in words serves as a byte count here, because each word of the record came from one
    // reply byte.
    m_link.ClearReceiveBuffer(0, kFaultCycleRecordWords);
    m_view.ShowFaultWave(n);
    wait.End();
    m_store.m_bEventsSaved = 0;
}

// Fetches the selected event without asking or showing it, and hands the result to the caller, who
// decides how to go on. Failures have already been reported by then.
LinkResult CDeviceLinkOperations::ReceiveFaultCycleEvent()
{
    SequenceScope scope(*this);
    const int n = m_store.m_events.m_nWaveRecordNo;
    // With no valid record selected there is nothing to fetch, which counts as Complete, so the
    // caller goes on.
    if (n < 0 || n >= static_cast<int>(kFaultCycleRecordCount))
        return LinkResult::Complete;
    WaitCursor wait(m_view);
    m_link.SetWaveRecordRow(m_store.m_events.m_nWaveRecord);
    const LinkResult result = RequestChecked(ToByte(FaultCycleEventType(n)));
    if (!Succeeded(result)) {
        // The message has been shown and the receive buffer cleared already, so the steps below
        // are skipped.
        if (EndOnLostLine(result, text::kFaultCycleEventError))
            return result;
        switch (result) {
        case LinkResult::NothingToReceive: Warn(text::kNothingToReceive); break;
        case LinkResult::Cancelled: Warn(text::kDownloadCanceled); break;
        case LinkResult::LineBusy: break;
        default: Warn(text::kFaultCycleEventError); break;
        }
        // Runs after a busy line too; ClearAfterFailure itself leaves the buffer alone while a
        // cancelled exchange is still being drained.
        ClearAfterFailure();
        return result;
    }
    TakeFaultCycleEvent(n);
    m_link.ClearReceiveBuffer(0, kFaultCycleRecordWords);
    m_store.m_bEventsSaved = 0;
    return LinkResult::Complete;
}

} // namespace ostrel

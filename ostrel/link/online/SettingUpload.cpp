/*
 * Turns setting banks and class flags into byte streams and sends them to the control, and reads
 * the class flags back. A sender picks its words, checks the extension and the firmware version
 * where they matter, builds a stream with its select and execute codes, and passes it to Send, the
 * one place that calls the exchange's upload. Send and the class-flag receive both finish a lost
 * line through EndOnLostLine. The active-bank senders need a reply header received earlier, since
 * the link takes the bank number from it.
 */
#include "ostrel/link/online/SettingUpload.h"
#include "ostrel/model/FirmwareGates.h"

#include <algorithm>
#include <array>

#include "core/PromptService.h"
#include "ostrel/link/online/OnlineTexts.h"

namespace ostrel {
namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

constexpr std::size_t kBankExtStreamBytes = kBankExtBlocks * kLinkContentSize; // 880
constexpr std::size_t kClassInfoBytesToTake = 2 * kClassFlagWords;             // 1600

void Warn(std::string_view text) { platform::Prompts().Show(std::string(text), PromptIcon::Warning); }

// Low byte first: 0x1234 at offset 0 is stored as 0x34, then 0x12. The vector must already reach
// at + 1, since nothing grows here.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t word)
{
    bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

// The word count is passed apart from the bytes because the two need not agree: an extended bank
// has 880 bytes, which is 440 words, but is given as 435.
UploadStream MakeStream(std::uint8_t select, std::uint8_t execute, std::vector<std::uint8_t> bytes, std::size_t words,
                        std::string message, std::string errorText)
{
    UploadStream s;
    s.selectCode = select;
    s.executeCode = execute;
    s.bytes = std::move(bytes);
    s.words = static_cast<int>(words);
    s.message = std::move(message);
    s.errorText = std::move(errorText);
    return s;
}

} // namespace

// 384 words make 768 bytes, which the engine cuts into 48 full blocks.
std::vector<std::uint8_t> BankStream48(std::span<const std::uint16_t, kBankWords> bank)
{
    std::vector<std::uint8_t> bytes(2 * kBankWords, 0);
    for (std::size_t i = 0; i < kBankWords; ++i)
        PutWord(bytes, 2 * i, bank[i]);
    return bytes;
}

// The extension takes the place of bank words 372-383, which are therefore not sent. Its word 0
// lands at byte 744, and its word 50, the marker, at bytes 844 and 845.
std::vector<std::uint8_t> BankStream55(std::span<const std::uint16_t, kBankWords> bank,
                                       std::span<const std::uint16_t, kExtensionWords> extension)
{
    // bytes 846-879 stay zero: the control reads nothing there
    std::vector<std::uint8_t> bytes(kBankExtStreamBytes, 0);
    for (std::size_t i = 0; i < kBankWordsBeforeExtension; ++i)
        PutWord(bytes, 2 * i, bank[i]);
    for (std::size_t i = 0; i < kExtensionWords; ++i)
        PutWord(bytes, 2 * (kBankWordsBeforeExtension + i), extension[i]);
    return bytes;
}

std::vector<std::uint8_t> ClassInfoStream(std::span<const std::int32_t, kClassValueCount> values)
{
    std::vector<std::uint8_t> bytes(2 * kClassValueCount, 0);
    // The mask keeps the low half of each value, so -1 goes out as 0xFFFF and 65536 as 0.
    for (std::size_t i = 0; i < kClassValueCount; ++i)
        PutWord(bytes, 2 * i, static_cast<std::uint16_t>(values[i] & 0xFFFF));
    return bytes;
}

bool HasExtension(std::span<const std::uint16_t> extension)
{
    // The size is tested first, so back() is not reached on an empty span. A true result also
    // means that first<kExtensionWords>() is valid.
    return extension.size() == kExtensionWords && extension.back() == kExtensionMarkerWord;
}

namespace upload_text {
std::string SendingBank(int n) { return "Sending Bank" + std::to_string(n) + " Setting Value..."; }
std::string BankError(int n) { return "Error to send " + std::to_string(n) + " Bank Setting Value"; }
std::string NoActiveBank(bool primary, int bank)
{
    return std::string("The control reported no active ") + (primary ? "primary" : "alternate") +
           " bank between 1 and 6 (it reported " + std::to_string(bank) + "). Nothing was sent.";
}
std::string NoSuchBank(int n) { return "There is no setting bank " + std::to_string(n) + ". Nothing was sent."; }
} // namespace upload_text

// Keeps references, two of them into the store, so the link, store, exchange and view must outlive
// this object.
CDeviceLinkUploads::CDeviceLinkUploads(CDeviceLink& link, DataStore& store, LinkExchange& exchange, OnlineView& view)
    : m_link(link), m_buffers(store.Received()), m_exchange(exchange), m_view(view), m_capability(store.Capability())
{
}

LinkResult CDeviceLinkUploads::Send(UploadStream stream)
{
    // This refusal comes before the exchange is called and shows its own warning, so callers need
    // not add one.
    if (!m_link.IsConnected()) {
        Warn(upload_text::kNotConnected);
        return LinkResult::StatusF1;
    }
    // The wait cursor covers the exchange alone and ends before EndOnLostLine shows its message.
    m_view.BeginWaitCursor();
    const LinkResult result = m_exchange.Upload(stream);
    m_view.EndWaitCursor();
    // A lost line is the one upload result reported here; the others go back to the caller as they
    // are. The exchange got the stream by const reference, so its error text is still there to
    // show.
    if (result == LinkResult::LineLost)
        EndOnLostLine(stream.errorText, upload_text::kPartlySent);
    return result;
}

void CDeviceLinkUploads::EndOnLostLine(std::string_view errorText, std::string_view more)
{
    // Copied before the link is closed, so the message does not depend on what closing leaves of
    // the reason.
    const std::string reason = m_link.LineLostReason();
    // The link is offline before the message appears, so the text matches the state while the
    // prompt is up.
    TakeLinkOffline(m_link, m_capability, m_view);
    std::string message = online_text::LineLostText(errorText, reason);
    if (!more.empty())
        message += "\n" + std::string(more);
    Warn(message);
}

bool CDeviceLinkUploads::CheckExtension(std::span<const std::uint16_t> extension) const
{
    if (HasExtension(extension))
        return true;
    // Shown here, so the senders can return StatusF1 without a message of their own.
    Warn(upload_text::kNoExtension);
    return false;
}

LinkResult CDeviceLinkUploads::SendPrimarySetting(std::span<const std::uint16_t, kBankPairWords> pair)
{
    // Reads words 0-383 of the pair and ignores the second half, which SendActiveBank relies on
    // when it leaves that half zero.
    return Send(MakeStream(ToByte(UploadHeaderCode::SelectPrimary), ToByte(UploadHeaderCode::ExecutePrimary),
                           BankStream48(pair.first<kBankWords>()), kBankWords,
                           std::string(upload_text::kSendingPrimary), std::string(upload_text::kPrimaryError)));
}

LinkResult CDeviceLinkUploads::SendAlternateSetting(std::span<const std::uint16_t, kBankPairWords> pair)
{
    // The second half of the pair is one whole bank, so the single-bank sender can take it as it
    // is.
    return SendAlternateSettingV4(pair.last<kBankWords>());
}

LinkResult CDeviceLinkUploads::SendAlternateSettingV4(std::span<const std::uint16_t, kBankWords> bank)
{
    return Send(MakeStream(ToByte(UploadHeaderCode::SelectAlternate), ToByte(UploadHeaderCode::ExecuteAlternate),
                           BankStream48(bank), kBankWords, std::string(upload_text::kSendingAlternate),
                           std::string(upload_text::kAlternateError)));
}

LinkResult CDeviceLinkUploads::SendPrimarySettingExt(std::span<const std::uint16_t, kBankWords> bank,
                                                     std::span<const std::uint16_t> extension)
{
    // Must stay ahead of first<kExtensionWords>(), which is undefined on a shorter span.
    if (!CheckExtension(extension))
        return LinkResult::StatusF1;
    return Send(MakeStream(ToByte(UploadHeaderCode::SelectPrimary), ToByte(UploadHeaderCode::ExecutePrimary),
                           BankStream55(bank, extension.first<kExtensionWords>()), kBankExtStreamWords,
                           std::string(upload_text::kSendingPrimary), std::string(upload_text::kPrimaryError)));
}

LinkResult CDeviceLinkUploads::SendAlternateSettingExt(std::span<const std::uint16_t, kBankWords> bank,
                                                       std::span<const std::uint16_t> extension)
{
    if (!CheckExtension(extension))
        return LinkResult::StatusF1;
    return Send(MakeStream(ToByte(UploadHeaderCode::SelectAlternate), ToByte(UploadHeaderCode::ExecuteAlternate),
                           BankStream55(bank, extension.first<kExtensionWords>()), kBankExtStreamWords,
                           std::string(upload_text::kSendingAlternate), std::string(upload_text::kAlternateError)));
}

// Refuses firmware without the six banks first, then a reported bank that is not in the image.
// After that the version picks the format: 55 blocks with the extension, or 48 without. The stream
// carries the primary or alternate codes, not those of bank n; the bank number only locates the
// words in the image.
LinkResult CDeviceLinkUploads::SendActiveBank(bool primary, std::span<const std::uint16_t, kSettingImageWords> image,
                                              std::span<const std::uint16_t> extension)
{
    m_capability.DecodeSpecVersion();
    if (!m_capability.IsOnlineVersionAtLeast(firmware::kSixBanks)) {
        Warn(upload_text::kNoBanksOnControl);
        return LinkResult::StatusF1;
    }
    const int bank = primary ? m_link.PrimaryBank() : m_link.AlternateBank();
    // Also guards the offset below: for bank 0, bank - 1 would turn into a huge size_t.
    if (!IsLoadedBank(bank, static_cast<int>(kImageBanks))) {
        Warn(upload_text::NoActiveBank(primary, bank));
        return LinkResult::StatusF1;
    }
    // Bank 3, for example, starts at word 384 * 2 = 768 and ends at word 1151.
    const auto words = image.subspan(kBankWords * static_cast<std::size_t>(bank - 1), kBankWords);
    // A subspan with run-time arguments has dynamic extent, so the fixed-size span that the
    // senders take is built from its pointer.
    const std::span<const std::uint16_t, kBankWords> chosen(words.data(), kBankWords);
    if (m_capability.IsOnlineVersionAtLeast(firmware::kBankExtension))
        return primary ? SendPrimarySettingExt(chosen, extension) : SendAlternateSettingExt(chosen, extension);
    if (!primary)
        return SendAlternateSettingV4(chosen);
    // SendPrimarySetting takes a pair, so the bank is copied into the first half. The zeros in the
    // second half do not reach the control.
    std::array<std::uint16_t, kBankPairWords> pair{};
    std::copy(chosen.begin(), chosen.end(), pair.begin());
    return SendPrimarySetting(pair);
}

LinkResult CDeviceLinkUploads::SendActivePrimaryBank(std::span<const std::uint16_t, kSettingImageWords> image,
                                                     std::span<const std::uint16_t> extension)
{
    return SendActiveBank(true, image, extension);
}

LinkResult CDeviceLinkUploads::SendActiveAlternateBank(std::span<const std::uint16_t, kSettingImageWords> image,
                                                       std::span<const std::uint16_t> extension)
{
    return SendActiveBank(false, image, extension);
}

LinkResult CDeviceLinkUploads::SendBankSetting(int n, std::span<const std::uint16_t, kSettingImageWords> image,
                                               std::span<const std::uint16_t> extension)
{
    // Here n comes from the caller and not from the control, so it can be refused before the
    // version is looked at.
    if (!IsLoadedBank(n, static_cast<int>(kImageBanks))) {
        Warn(upload_text::NoSuchBank(n));
        return LinkResult::StatusF1;
    }
    m_capability.DecodeSpecVersion();
    if (!m_capability.IsOnlineVersionAtLeast(firmware::kSixBanks)) {
        Warn(upload_text::kNoBanksOnControl);
        return LinkResult::StatusF1;
    }
    const auto words = image.subspan(kBankWords * static_cast<std::size_t>(n - 1), kBankWords);
    const std::span<const std::uint16_t, kBankWords> bank(words.data(), kBankWords);
    if (m_capability.IsOnlineVersionAtLeast(firmware::kBankExtension)) {
        if (!CheckExtension(extension))
            return LinkResult::StatusF1;
        // The codes follow n, so bank 2 is selected with 0x44 and executed with 0x34, whichever
        // bank is active.
        return Send(MakeStream(BankSelectCode(n), BankExecuteCode(n),
                               BankStream55(bank, extension.first<kExtensionWords>()), kBankExtStreamWords,
                               upload_text::SendingBank(n), upload_text::BankError(n)));
    }
    return Send(MakeStream(BankSelectCode(n), BankExecuteCode(n), BankStream48(bank), kBankWords,
                           upload_text::SendingBank(n), upload_text::BankError(n)));
}

LinkResult CDeviceLinkUploads::SendClassInfo(std::span<const std::int32_t, kClassValueCount> values)
{
    const LinkResult result = Send(MakeStream(
        ToByte(UploadHeaderCode::SelectClassInfo), ToByte(UploadHeaderCode::ExecuteClassInfo), ClassInfoStream(values),
        kClassValueCount, std::string(upload_text::kSendingClassInfo), std::string(upload_text::kClassInfoError)));
    // A write failure may leave the control with part of the flags, so it gets its own warning. A
    // lost line needs none here, as Send has reported it.
    if (result == LinkResult::WriteFailure)
        Warn(upload_text::kClassInfoWriteFailure);
    return result;
}

int CDeviceLinkUploads::ReceiveClassInfo()
{
    // Any answer but OK returns 0 before a request is made, and the stored flags stay as they are.
    if (platform::Prompts().Show(std::string(upload_text::kAskClassInfo), PromptIcon::None, PromptButtons::OkCancel) !=
        PromptAnswer::Ok)
        return 0;
    m_view.BeginWaitCursor();
    const LinkResult result = m_exchange.Request(ToByte(LinkRequestType::ClassInfo));
    if (result != LinkResult::Complete) {
        // The cursor is ended on this path before any message, and separately after the copy on
        // the success path. A new return between them must end it too.
        m_view.EndWaitCursor();
        switch (result) {
        case LinkResult::NothingToReceive: Warn(upload_text::kNothingToReceive); break;
        case LinkResult::Cancelled: Warn(upload_text::kDownloadCanceled); break;
        case LinkResult::LineBusy: break; // the busy notice was shown
        // This also takes the link offline, unlike the other failures, which only warn or stay
        // silent.
        case LinkResult::LineLost: EndOnLostLine(upload_text::kClassInfoReceiveError); break;
        default: Warn(upload_text::kClassInfoReceiveError); break;
        }
        return 0;
    }
    // The reply carries words 0-191; the rest of the block reads the cleared receive buffer, zeros.
    const auto received = m_link.ReceiveBuffer();
    const auto flags = m_buffers.ClassFlags();
    // Bytes 0x34, 0x12 become 0x1234, the same order PutWord writes. The loop runs over the whole
    // block, so flags beyond the reply's words are overwritten and not kept from an earlier
    // receive.
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = static_cast<std::uint16_t>(received[2 * i] | received[2 * i + 1] << 8);
    // Done after the copy, so that these flags are not left in the buffer and a later, shorter
    // reply finds zeros behind its own data.
    m_link.ClearReceiveBuffer(0, kClassInfoBytesToTake);
    m_view.EndWaitCursor();
    return 1;
}

} // namespace ostrel

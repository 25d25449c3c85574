#pragma once
#include "ostrel/model/FirmwareGates.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/link/core/DeviceLink.h"
#include "ostrel/link/online/ClassInfo.h"
#include "ostrel/link/online/LinkExchange.h"
#include "ostrel/link/online/OnlineHost.h"
#include "ostrel/model/Capability.h"
#include "ostrel/model/DataLayout.h"
#include "ostrel/store/DataStore.h"

namespace ostrel {

// Byte 4 of the two command headers before an upload: select 0x40 + k, then execute 0x30 + k.
enum class UploadHeaderCode : std::uint8_t {
    SelectPrimary = 0x40,
    SelectAlternate = 0x41,
    SelectClassInfo = 0x42,
    SelectBank1 = 0x43, // to 0x48 for bank 6
    ExecutePrimary = 0x30,
    ExecuteAlternate = 0x31,
    ExecuteClassInfo = 0x32,
    ExecuteBank1 = 0x33, // to 0x38 for bank 6
};
constexpr std::uint8_t ToByte(UploadHeaderCode code) { return static_cast<std::uint8_t>(code); }
// The select and execute codes of setting bank n (1-6).
constexpr std::uint8_t BankSelectCode(int n) { return static_cast<std::uint8_t>(0x43 + n - 1); }
constexpr std::uint8_t BankExecuteCode(int n) { return static_cast<std::uint8_t>(0x33 + n - 1); }

constexpr std::size_t kBankBlocks = 48;          // a bank as 384 words
constexpr std::size_t kBankExtBlocks = 55;       // firmware 4.60: 372 bank words, the extension, filler
constexpr std::size_t kClassInfoBlocks = 25;     // 200 class-flag words
constexpr std::size_t kBankExtStreamWords = 435; // the progress counts 8 words a block up to this
constexpr std::size_t kBankWordsBeforeExtension = 372;

// The streams, cut into 16-byte blocks by the engine.
// 384 words, each low byte first.
std::vector<std::uint8_t> BankStream48(std::span<const std::uint16_t, kBankWords> bank);
// Bank words 0-371, then the 51 extension words, then zero filler to 880 bytes.
std::vector<std::uint8_t> BankStream55(std::span<const std::uint16_t, kBankWords> bank,
                                       std::span<const std::uint16_t, kExtensionWords> extension);
// The low 16 bits of each of the 200 values, low byte first.
std::vector<std::uint8_t> ClassInfoStream(std::span<const std::int32_t, kClassValueCount> values);

// An extension is there when its last word holds the marker 0xFFFF.
bool HasExtension(std::span<const std::uint16_t> extension);

namespace upload_text {
inline constexpr std::string_view kSendingPrimary = "Sending Primary Setting Value...";
inline constexpr std::string_view kPrimaryError = "Error to send Primary Setting Value.";
inline constexpr std::string_view kSendingAlternate = "Sending Alternate Setting Value...";
inline constexpr std::string_view kAlternateError = "Error to send Alternate Setting Value.";
inline constexpr std::string_view kSendingClassInfo = "Sending Class-Defined Information...";
inline constexpr std::string_view kClassInfoError = "Error to send Class-Defined Data.";
std::string SendingBank(int n); // "Sending Bank%d Setting Value..."
std::string BankError(int n);   // "Error to send %d Bank Setting Value"

inline constexpr std::string_view kAskClassInfo = "Receive the Class-Defined Information?";
inline constexpr std::string_view kNothingToReceive = "Nothing to receive.";
inline constexpr std::string_view kDownloadCanceled = "Download canceled.";
inline constexpr std::string_view kClassInfoReceiveError = "Error to receive the Class-Defined Information.";

// Our own texts: refusals before anything is sent, and a send the line broke off.
inline constexpr std::string_view kNoBanksOnControl =
    "The connected control has no setting banks 1 to 6 (firmware below 4.00). Nothing was sent.";
std::string NoActiveBank(bool primary, int bank); // the reply header named no bank 1-6
std::string NoSuchBank(int n);
inline constexpr std::string_view kNoExtension =
    "The chosen setting data hold no dialling-string block, which a control of firmware 4.60 or "
    "later takes with every bank. Nothing was sent.";
// The line was lost under an upload (after the sender's error text and the lost line's reason),
// and an upload asked for once the link is offline.
inline constexpr std::string_view kPartlySent =
    "The control may hold part of what was sent, so what it holds is unknown now. Send it again "
    "once connected, or receive it to check.";
inline constexpr std::string_view kNotConnected = "No control is connected. Nothing was sent.";
inline constexpr std::string_view kClassInfoWriteFailure =
    "Fail to send the Class-Defined Information: the line stopped taking data part way. The control "
    "may hold part of it, so its point classes are unknown now. Send them again, or receive them to check.";
} // namespace upload_text

// The senders of setting banks and point classes, and the receive of the point classes. Each
// upload is two command headers and the data blocks, run through the LinkExchange (the program:
// the GUI driver with its progress dialog and Cancel). Results: 1 sent, 15 the line stopped
// taking blocks (the upload ended there), 20 the line was lost (the link is offline now, and the
// sender said so), 18 cancelled, 19 the line was busy draining (nothing sent), 10 refused before
// anything was sent (the sender said why). Widget-free; messages go
// through platform::Prompts() on the calling (GUI) thread.
class CDeviceLinkUploads final : public ClassInfoLink {
public:
    CDeviceLinkUploads(CDeviceLink& link, DataStore& store, LinkExchange& exchange, OnlineView& view);

    bool IsOnline() const override { return m_link.IsConnected(); }

    // 48 blocks: words 0-383 (primary) or 384-767 (alternate) of a bank pair.
    LinkResult SendPrimarySetting(std::span<const std::uint16_t, kBankPairWords> pair);
    LinkResult SendAlternateSetting(std::span<const std::uint16_t, kBankPairWords> pair);
    // 48 blocks of one bank, alternate codes.
    LinkResult SendAlternateSettingV4(std::span<const std::uint16_t, kBankWords> bank);
    // 55 blocks of one bank with the extension of the source the bank came from (51 words, marker last).
    LinkResult SendPrimarySettingExt(std::span<const std::uint16_t, kBankWords> bank,
                                     std::span<const std::uint16_t> extension);
    LinkResult SendAlternateSettingExt(std::span<const std::uint16_t, kBankWords> bank,
                                       std::span<const std::uint16_t> extension);
    // The control's active primary / alternate bank (from its last reply header) out of a six-bank
    // image; firmware 4.00 and later only, 55 blocks from 4.60.
    LinkResult SendActivePrimaryBank(std::span<const std::uint16_t, kSettingImageWords> image,
                                     std::span<const std::uint16_t> extension);
    LinkResult SendActiveAlternateBank(std::span<const std::uint16_t, kSettingImageWords> image,
                                       std::span<const std::uint16_t> extension);
    // Bank n (1-6) of a six-bank image with the bank-n codes.
    LinkResult SendBankSetting(int n, std::span<const std::uint16_t, kSettingImageWords> image,
                               std::span<const std::uint16_t> extension);

    // The 200 flag values, 25 blocks. A broken-off send is reported here (a cancel only in the
    // progress dialog).
    LinkResult SendClassInfo(std::span<const std::int32_t, kClassValueCount> values) override;
    // Asks first; 1 when the class-flag block was replaced, 0 otherwise (each failure reported).
    int ReceiveClassInfo() override;
    // The class-flag block, 800 words.
    std::span<const std::uint16_t> ClassFlags() const override { return m_buffers.ClassFlags(); }

private:
    // Refuses while no control is connected; a lost line takes the link offline and says why.
    LinkResult Send(UploadStream stream);
    // The link goes offline, as after a Disconnect; `errorText` is shown with the port's reason,
    // then `more`.
    void EndOnLostLine(std::string_view errorText, std::string_view more = {});
    LinkResult SendActiveBank(bool primary, std::span<const std::uint16_t, kSettingImageWords> image,
                              std::span<const std::uint16_t> extension);
    bool CheckExtension(std::span<const std::uint16_t> extension) const;

    CDeviceLink& m_link;
    ReceiveBuffers& m_buffers;
    LinkExchange& m_exchange;
    OnlineView& m_view;
    CapabilityModel& m_capability;
};

} // namespace ostrel

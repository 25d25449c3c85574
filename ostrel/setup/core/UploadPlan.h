#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ostrel/model/Capability.h"
#include "ostrel/model/DataLayout.h"

namespace ostrel {

// The firmware families whose setting layouts differ: below 4.00 (two banks), 4.00-4.59 (six banks),
// 4.60 and later (six banks and the dialling-string extension).
int FirmwareFamily(FirmwareVersion version);
// "4.60" for 460.
std::string FirmwareText(FirmwareVersion version);

// One source of settings as the Upload Setting command sees it.
struct UploadSourceData {
    bool fromFile = false;                    // the opened SYS file; else the settings received from the control
    FirmwareVersion version = 0;              // the source's firmware (the SYS header's, or the control's)
    std::span<const std::uint16_t> image;     // six banks, 2304 words (firmware 4.00 and later)
    std::span<const std::uint16_t> pair;      // banks 1 and 2, 768 words (below 4.00)
    std::span<const std::uint16_t> extension; // 51 words with the marker last; empty or unmarked: none
};

// What goes to the send dialog, or why nothing is sent.
struct UploadPlan {
    std::string refusal;                  // empty: go on
    bool sixBanks = false;                // the upload buffer is the six-bank image; else the pair
    std::vector<std::uint16_t> extension; // the source's, 51 words (empty below 4.60)
    explicit operator bool() const { return refusal.empty(); }
};

namespace upload_setting_text {
inline constexpr const char* kCanceled = "Canceled to send a Setting Data.";
inline constexpr const char* kComplete = "Complete to send a Setting Data.";
inline constexpr const char* kNotSaved = "Changed Setting is not saved.";
// Our own texts.
inline constexpr const char* kWriteFailure =
    "Fail to send a Setting Data: the line stopped taking data part way. The control may hold part "
    "of the new setting, so its setting is unknown now. Send it again, or receive the settings to check them.";
inline constexpr const char* kNothingReceived = "No setting data has been received from the control. Nothing was sent.";
std::string FamilyMismatch(FirmwareVersion source, FirmwareVersion control, bool fromFile);
} // namespace upload_setting_text

// Checks the source against the connected control and fills the upload buffer: from firmware
// 4.00 all six banks into `banks6`, below the two banks into `banks2`. A refused source leaves
// both buffers as they were.
UploadPlan PlanUpload(FirmwareVersion control, const UploadSourceData& source,
                      std::span<std::uint16_t, kSettingImageWords> banks6,
                      std::span<std::uint16_t, kBankPairWords> banks2);

} // namespace ostrel

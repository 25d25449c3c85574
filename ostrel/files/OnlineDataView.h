#pragma once
#include "ostrel/files/FileLayout.h"
#include "ostrel/model/Capability.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace ostrel {

// What the writers take from the connected control: views of the link's receive buffers and the
// main frame's online settings, valid for the duration of one write. An empty span stands for a
// block that was never received and is written as zeros; any other size is refused.
struct OnlineDataView {
    // Identity of the connected control (source 0), as re-decoded just before the write.
    FirmwareVersion nVersion = 0;
    std::array<std::uint8_t, 4> specReplyBytes{}; // identification reply bytes 10 to 13, as received
    std::string_view strSpec;                     // specification text
    std::string_view strControlType;              // control-type text (firmware 4.40 and later)
    int nPrimaryBank = 0;                         // 1-based, as in the reply headers
    int nAlternateBank = 0;
    std::string_view strArea; // equipment area chosen at connect

    // Settings: the six-bank image (2304 words) and the three bank pairs (768 words each).
    std::span<const std::uint16_t> settings;
    std::array<std::span<const std::uint16_t>, kBankPairCount> bankPairs{};
    std::span<const std::uint8_t> extension; // bank-1 extension copy, 102 bytes

    // Receive blocks, byte for byte.
    std::span<const std::uint8_t> loadProfile;       // 30756
    std::span<const std::uint8_t> status;            // 9016 (the first 8016 used below 4.00)
    std::span<const std::uint8_t> faultTrip;         // 1416
    std::span<const std::uint8_t> faultCycleSummary; // 680
    std::span<const std::uint8_t> diagnostic;        // 1616
    std::array<std::span<const std::uint16_t>, kFaultCycleRecordCount> faultCycleRecords{}; // 15868 words each
};

// Re-decodes the connected control's identity (the writers' first step) and copies it into the view.
// The model must outlive the view: the texts point into it.
void FillOnlineIdentity(CapabilityModel& capability, OnlineDataView& view);

} // namespace ostrel

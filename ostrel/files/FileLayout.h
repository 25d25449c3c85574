#pragma once
#include "ostrel/model/Capability.h"
#include "ostrel/model/FirmwareGates.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ostrel/model/DataLayout.h"

namespace ostrel {

inline constexpr std::size_t kBankPairBytes = 2 * kBankPairWords;

using HeaderBytes = std::array<std::uint8_t, kFileHeaderBytes>;
using BankPairBlock = std::array<std::uint16_t, kBankPairWords>;
using SettingImage = std::array<std::uint16_t, kSettingImageWords>;
using ExtensionBytes = std::array<std::uint8_t, kExtensionBytes>;
using FaultWaveBlock = std::array<std::uint16_t, kFaultCycleRecordWords>;

// Where each block of an RDB file lies for one firmware version; absent blocks have size 0.
struct RdbLayout {
    bool sixBanks = false;
    std::size_t statusOffset = 1736;
    std::size_t statusBytes = kOldStatusBytes;
    std::size_t loadProfileOffset = 0;
    std::size_t faultCycleSummaryOffset = 0;
    std::size_t diagnosticOffset = 0;
    std::size_t faultCycleRecordsOffset = 0;
    std::array<std::size_t, kBankPairCount> bankPairOffsets{};
    std::size_t faultTripOffset = 0;
    std::size_t faultTripBytes = 0;
    std::size_t extensionOffset = 0;
    std::size_t extensionBytes = 0;
    std::size_t fileSize = 0;
};

// faultTrip: character 8 of the control-type text is '1' (only counts from 4.41).
RdbLayout RdbLayoutFor(FirmwareVersion version, bool faultTrip);

// 1736 below 4.00, 4808 from 4.00, 4910 from 4.60.
std::size_t SysFileSizeFor(FirmwareVersion version);

// The fault-trip block is stored only for these controls.
bool HasFaultTripBlock(FirmwareVersion version, std::string_view controlType);

// Little-endian words to bytes and back; the files and the link store words low byte first.
void PutWordsLe(std::span<std::uint8_t> out, std::span<const std::uint16_t> words);
void GetWordsLe(std::span<const std::uint8_t> in, std::span<std::uint16_t> words);

} // namespace ostrel

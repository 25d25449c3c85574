#pragma once
#include <cstddef>
#include <cstdint>

namespace ostrel {

// How setting banks are laid out everywhere: the link, the files, the images and the dialogs.
inline constexpr std::size_t kBankWords = 384;
inline constexpr std::size_t kImageBanks = 6;
inline constexpr std::size_t kSettingImageWords = kBankWords * kImageBanks; // 2304
inline constexpr std::size_t kBankPairWords = 2 * kBankWords;               // banks 2k+1 and 2k+2
inline constexpr std::size_t kBankPairCount = 3;
// Word 767 of a bank pair is 0x00FF once the pair was received or read.
inline constexpr std::size_t kBankPairMarkerWord = kBankPairWords - 1;
inline constexpr std::uint16_t kBankPairMarker = 0x00FF;

// Block sizes shared by the link's receive buffers, the data files and the file data image.
inline constexpr std::size_t kFileHeaderBytes = 200;
inline constexpr std::size_t kExtensionWords = 51; // bank-1 extension, firmware 4.60 and later
inline constexpr std::size_t kExtensionBytes = 2 * kExtensionWords;
inline constexpr std::size_t kLoadProfileBytes = 30756;
inline constexpr std::size_t kStatusBytes = 9016;
inline constexpr std::size_t kOldStatusBytes = 8016; // firmware below 4.00
inline constexpr std::size_t kFaultTripBytes = 1416;
inline constexpr std::size_t kFaultCycleSummaryBytes = 680;
inline constexpr std::size_t kDiagnosticBytes = 1616;
inline constexpr std::size_t kFaultCycleRecordCount = 24;
inline constexpr std::size_t kFaultCycleRecordWords = 15868; // one device byte per word
inline constexpr std::size_t kFaultCycleRecordBytes = 2 * kFaultCycleRecordWords;
inline constexpr std::size_t kActualValueBytes = 370;

// The most a reader takes of a data file; anything longer is not ours (the largest RDB file is
// about 800 KB, the largest SYS file under 5 KB).
inline constexpr std::size_t kMaxRdbFileBytes = 16u << 20;
inline constexpr std::size_t kMaxSysFileBytes = 64u << 10;

// The marker word of a received bank pair (its word 767) and of a fault-cycle record (its last
// word); the marker byte ends every other received block.
inline constexpr std::uint16_t kBlockMarkerWord = 0x00FF;
inline constexpr std::uint8_t kBlockMarkerByte = 0xFF;

} // namespace ostrel

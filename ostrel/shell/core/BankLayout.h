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

} // namespace ostrel

#pragma once
#include <chrono>
#include <cstdint>

#include "vimbrel/common/CpuType.h"

namespace vimbrel {

// The "FlashROMType" setting: the external flash chip of a C3x board.
enum class FlashType : std::int32_t {
    AM29F010 = 0,
    AM29F040 = 1,
    HY29F040 = 2,
    AT29C010A = 3,
    AT29C020 = 4,
    AT29C040A = 5,
};

constexpr bool IsValidFlashType(std::int32_t value) { return value >= 0 && value <= 5; }

// The "BootType" setting: the ROM boot area (Boot1, Boot2, Boot3).
constexpr bool IsValidBootType(std::int32_t value) { return value >= 0 && value <= 2; }

struct FlashChipInfo {
    const char* name;
    std::uint32_t sizeBytes;
    // 0: erased, then programmed word by word; else page-programmed pages of this many words.
    int pageWords;
    // The longest chip erase the data sheet allows (erase-then-program chips only).
    std::chrono::seconds maxEraseTime;
};

const FlashChipInfo& FlashChip(FlashType type);

// Bytes that flash programming may use, by chip, CPU type and boot area.
std::uint32_t UsableFlashSize(FlashType type, CpuType cpu, std::int32_t bootType);

// The flash address the kernel erases, programs and reads from (C3x CPU types only).
std::uint32_t FlashBase(CpuType cpu, std::int32_t bootType);

// Board addresses are 24 bits: the kernel's command byte sits above them.
constexpr std::uint32_t kBoardAddressLimit = 0x1000000;

// The status pane's text for the chip: "AM29F010", "AM29F040", "??", or null
// where the pane keeps what it shows.
const char* FlashTypePaneText(std::int32_t type);

} // namespace vimbrel

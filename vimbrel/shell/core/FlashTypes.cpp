/*
 * Tells flash programming what a chip, CPU type and boot area allow: chip data, usable bytes and
 * base address. The chip table is indexed by the FlashType number, so its rows must stay in enum
 * order. Chip or boot values out of range fall back to entry 0.
 */
#include "vimbrel/shell/core/FlashTypes.h"

#include <array>

namespace vimbrel {
namespace {

using std::chrono::seconds;

// Erase-then-program chips: 64 s is the longest chip erase in their data sheets.
constexpr std::array<FlashChipInfo, 6> kChips{{
    {"AM29F010", 0x20000, 0, seconds(64)},
    {"AM29F040", 0x80000, 0, seconds(64)},
    {"HY29F040", 0x80000, 0, seconds(64)},
    {"AT29C010A", 0x20000, 32, seconds(0)},
    {"AT29C020", 0x40000, 64, seconds(0)},
    {"AT29C040A", 0x80000, 64, seconds(0)},
}};

} // namespace

const FlashChipInfo& FlashChip(FlashType type)
{
    const auto index = static_cast<std::int32_t>(type);
    return kChips[static_cast<std::size_t>(IsValidFlashType(index) ? index : 0)];
}

std::uint32_t UsableFlashSize(FlashType type, CpuType cpu, std::int32_t bootType)
{
    std::uint32_t size = FlashChip(type).sizeBytes;
    // A C32 booting from Boot2 sees only the first 128 KiB of the larger chips.
    if (size > 0x20000 && cpu == CpuType::C32 && bootType == 1)
        size = 0x20000;
    // Boot1 starts at 0x1000, and that much is taken off the size: 0x20000 leaves 0x1F000.
    if (bootType == 0)
        size -= 0x1000;
    // Replaces the size whatever the chip: from base 0xFFF000, 0x1000 bytes reach exactly the
    // 24-bit address limit.
    if (cpu == CpuType::C31C33 && bootType == 2)
        size = 0x1000;
    return size;
}

std::uint32_t FlashBase(CpuType cpu, std::int32_t bootType)
{
    static constexpr std::uint32_t kC31[3] = {0x1000, 0x400000, 0xFFF000};
    static constexpr std::uint32_t kC32[3] = {0x1000, 0x810000, 0x900000};
    const auto boot = static_cast<std::size_t>(IsValidBootType(bootType) ? bootType : 0);
    return cpu == CpuType::C31C33 ? kC31[boot] : kC32[boot];
}

const char* FlashTypePaneText(std::int32_t type)
{
    switch (type) {
    case 0: return "AM29F010";
    case 1: return "AM29F040";
    case 2: return "??";
    default: return nullptr;
    }
}

} // namespace vimbrel

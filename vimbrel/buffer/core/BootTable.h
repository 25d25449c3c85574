#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/common/CpuType.h"

namespace vimbrel::buffer {

// The bus-control settings that boot-table headers and C32 strobe words carry
// (profile section "Configuration").
struct BusControl {
    std::uint32_t pbcr = 0x878;
    std::uint32_t iostrb = 0x58;
    std::uint32_t strb0 = 0xF0418;
    std::uint32_t strb1 = 0xF0458;
};

// One loaded section (or boot-table block) of the image in the buffer.
struct CoffSection {
    std::string name;
    int bufferOffset = 0; // byte offset of the first data word in the buffer
    std::uint32_t loadAddress = 0;
    std::uint32_t virtualAddress = 0;
    int size = 0; // in DSP words (32-bit C3x, 16-bit C24x)

    friend bool operator==(const CoffSection&, const CoffSection&) = default;
};

// The memory-width word that opens every C3x boot table.
inline constexpr std::uint32_t kBootWidthWord = 8;

// C32 bus-control word of a block loaded at loadAddress.
std::uint32_t StrobeWord(std::uint32_t loadAddress, const BusControl& bus);

// Rebuilds the section list from a boot table already in the buffer.
// nullopt: layout is 0 or word 0 is not the width word 8, and the caller's list stays.
// An empty list: the chain ran into erased memory (a count of 0xFFFFFFFF).
// A block whose header or data would pass the end of the buffer ends the list.
std::optional<std::vector<CoffSection>> ParseBootImage(std::span<const std::uint8_t> buffer, CpuType cpu, int layout);

} // namespace vimbrel::buffer

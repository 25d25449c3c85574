#pragma once

#include <cstdint>

namespace vimbrel {

// The DSP the board carries; stored in the profile as "CPUType" (0, 1 or 2).
// Every decision that depends on the board (boot-table layout, image unit, link,
// disassembler, address widths, register tables) takes it.
enum class CpuType : std::int32_t {
    C31C33 = 0, // TMS320C31/C33: 32-bit words, boot table with PBCR
    C32 = 1,    // TMS320C32: 32-bit words, boot table with IOSTRB, STRB0, STRB1
    C240 = 2,   // TMS320C240: 16-bit words, section table, JTAG flash
};

// A profile value outside 0-2 is not a CPU type; callers keep their last valid one.
constexpr bool IsValidCpuType(std::int32_t value) { return value >= 0 && value <= 2; }

constexpr bool IsC3x(CpuType cpu) { return cpu == CpuType::C31C33 || cpu == CpuType::C32; }

} // namespace vimbrel

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vimbrel/common/CpuType.h"

namespace vimbrel::monitor {

// One peripheral register as the register window lists it.
struct RegisterEntry {
    std::uint32_t address; // C3x word address; C240 data-space address (I/O space for 0xFFFF)
    const char* name;
};

// The registers of the CPU type, in list order: C31/C33 19, C32 25, C240 86 rows.
std::span<const RegisterEntry> RegisterTable(CpuType cpu);

// The C240 memory space of a register: 2 (I/O) for WSGR at 0xFFFF, else 1 (data).
int C240RegisterSpace(std::uint32_t address);

// Display types of a row.
enum class RegisterDisplay : int { Int = 0, UInt = 1, Float = 2, Hex = 3 };
const char* DisplayTypeText(RegisterDisplay type);
std::string RegisterAddressText(CpuType cpu, std::uint32_t address);
// C3x: the 32-bit word. C240: the read result, the 16-bit word or -1 for a failed read.
std::string RegisterValueText(CpuType cpu, RegisterDisplay type, std::int64_t value);

// "Data Input"'s hint for hexadecimal digits without their mark.
inline constexpr const char* kDataInputHint = " Attach front of  Hex Type 0X , Attach behind of Hex Type H.";

// Polling periods lie within 10 to 10000 ms: a typed 0, a negative number or text would
// otherwise poll the board without pause.
inline constexpr int kMinPeriodMs = 10;
inline constexpr int kMaxPeriodMs = 10000;
int ClampPeriod(long long periodMs);
// The period text as typed: one whole decimal number within the limits; nothing for any other
// text or a number past them, which the rule below refuses (never moved to a limit unsaid).
std::optional<int> PeriodFromText(const std::string& text);
inline constexpr const char* kPeriodRule = "The period is one whole number of milliseconds, from 10 to 10000.";
// One step of the period's up-down control from position (up or down by 10 on the
// multiple of 10 below), never below 10.
int StepPeriod(int position, bool up);

} // namespace vimbrel::monitor

#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vimbrel/common/CpuType.h"

namespace boardsim {

// The demo programs of the simulated boards: variables that change while the program runs,
// and the COFF file that names them, so that the data monitor can be tried. Both demos count
// the same way; each board keeps the values in its own words.
inline constexpr int kDemoSampleCount = 4; // samples[k] is the counter times k + 1

// What the demo has computed after running for a while.
struct DemoMoment {
    std::uint32_t counter = 0;      // +1 every 100 ms
    double wave = 0;                // a sine of period 2 s
    std::uint32_t milliseconds = 0; // the timer: ms since the start
};
DemoMoment DemoAt(std::chrono::nanoseconds elapsed);

// The C31/C32 demo.
inline constexpr std::uint32_t kDemoCounter = 0x809800;      // int
inline constexpr std::uint32_t kDemoWave = 0x809801;         // float, C3x format
inline constexpr std::uint32_t kDemoSamples = 0x809810;      // int[4]
inline constexpr std::uint32_t kDemoTimerCounter = 0x808024; // timer 0 counter
inline constexpr std::uint32_t kDemoCodeAddress = 0x809C00;
// The demo's first instruction (a branch to itself): the board runs the demo when its
// program memory holds it there.
inline constexpr std::uint32_t kDemoFirstWord = 0x60000000 | (kDemoCodeAddress & 0xFFFFFF);

// The demo values after the program ran for elapsed, handed to set(address, word).
void DemoValues(std::chrono::nanoseconds elapsed, const std::function<void(std::uint32_t, std::uint32_t)>& set);

// The demo program as a TI COFF file for the C31/C32 (code and the variables' symbols).
std::vector<std::uint8_t> DemoCoff();

// The TMS320C240 demo: its code in the on-chip flash, its variables in data memory.
inline constexpr std::uint16_t kC240DemoCounter = 0x0070;      // unsigned int
inline constexpr std::uint16_t kC240DemoSamples = 0x0071;      // unsigned int[4]
inline constexpr std::uint16_t kC240DemoWave = 0x0076;         // float: IEEE single, low word first
inline constexpr std::uint16_t kC240DemoTimerCounter = 0x7401; // T1CNT, GP timer 1's counter
inline constexpr std::uint16_t kC240DemoCodeAddress = 0x0040;
// The flash words of the demo, by program address: the reset vector's branch to the code,
// and the code, which starts with a branch to itself.
struct C240DemoBlock {
    std::uint16_t address;
    std::vector<std::uint16_t> words;
};
std::vector<C240DemoBlock> C240DemoFlash();

// The C240 demo values after the program ran for elapsed, handed to set(data address, word).
void C240DemoValues(std::chrono::nanoseconds elapsed, const std::function<void(std::uint16_t, std::uint16_t)>& set);

// The C240 demo as a TI COFF file for the TMS320C24x.
std::vector<std::uint8_t> C240DemoCoff();

// Writes a demo's COFF file to the temporary folder under name; the path, or empty with
// the reason in error.
std::filesystem::path WriteDemoFile(const std::string& name, const std::vector<std::uint8_t>& coff, std::string& error);

} // namespace boardsim

#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "vimbrel/common/CpuType.h"

namespace boardsim {

// The demo program of the simulated C3x board: variables that change while it runs,
// and the COFF file that names them, so that the data monitor can be tried.
inline constexpr std::uint32_t kDemoCounter = 0x809800;  // int: +1 every 100 ms
inline constexpr std::uint32_t kDemoWave = 0x809801;  // float: a sine of period 2 s
inline constexpr std::uint32_t kDemoSamples = 0x809810;  // int[4]: the counter times 1 to 4
inline constexpr int kDemoSampleCount = 4;
inline constexpr std::uint32_t kDemoTimerCounter = 0x808024;  // timer 0 counter: ms since the start
inline constexpr std::uint32_t kDemoCodeAddress = 0x809C00;
// The demo's first instruction (a branch to itself): the board runs the demo when its
// program memory holds it there.
inline constexpr std::uint32_t kDemoFirstWord = 0x60000000 | (kDemoCodeAddress & 0xFFFFFF);

// The demo values after the program ran for elapsed, handed to set(address, word).
void DemoValues(std::chrono::nanoseconds elapsed, const std::function<void(std::uint32_t, std::uint32_t)>& set);

// The demo program as a TI COFF file for the C31/C32 (code and the variables' symbols).
std::vector<std::uint8_t> DemoCoff();

} // namespace boardsim

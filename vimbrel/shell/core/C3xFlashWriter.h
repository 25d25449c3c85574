#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "vimbrel/shell/core/BoardJob.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/core/FlashTypes.h"

namespace vimbrel {

// Kernel commands (the command byte sits above a 24-bit flash address).
inline constexpr std::uint32_t kKernelErase = 0xEE000000;
inline constexpr std::uint32_t kKernelRead = 0x77000000;
inline constexpr std::uint32_t kKernelWordProgram = 0x88000000;
inline constexpr std::uint32_t kKernelPageProgram = 0x99000000;
inline constexpr std::uint32_t kEraseDoneBit = 0x80;      // DQ7
inline constexpr std::uint32_t kEraseTimeLimitBit = 0x20; // DQ5

// What the flash writer works on, copied from the settings and the buffer when
// the command starts.
struct FlashJobSetup {
    CpuType cpu = CpuType::C32;
    FlashType flash = FlashType::AM29F010;
    std::int32_t bootType = 0;
    std::uint8_t portIndex = 0;
    std::uint8_t portSpeed = 1;
    C3xLinkTiming timing;
    // The image bytes; words are read from it lowest byte first and padded with 0xFF.
    std::vector<std::uint8_t> image;
    std::vector<std::uint32_t> kernel;
    std::uint32_t kernelCheckWord = 0;
};

// How long the erase poll may run: no shorter than the chip's longest erase nor
// than 20,479 polls at the default pacing.
std::chrono::milliseconds EraseTimeLimit(FlashType flash);

// The words a command programs and verifies: the image rounded up to whole words.
std::uint32_t ImageWordCount(std::size_t imageBytes);

// Programs a C3x board's external flash through a kernel loaded by serial boot.
class CC3xFlashWriter : public CC3xLink {
public:
    CC3xFlashWriter(ParallelPort& port, const FlashJobSetup& setup, BoardJobContext& context);

    std::uint32_t Base() const { return m_base; }
    // Reset, kernel stream, kernel check; "DSP Board is not Response." when it fails.
    bool DownloadKernel();
    bool EraseFlash();
    bool ProgramWords(std::uint32_t firstWord, std::uint32_t sizeBytes);
    bool ProgramPages(std::uint32_t sizeBytes);
    bool VerifyFlash();
    // The page pause.
    void Wait(std::int32_t microseconds) { m_pageDelay.Wait(microseconds); }

private:
    std::uint32_t ImageWord(std::uint32_t index) const;

    const FlashJobSetup& m_setup;
    BoardJobContext& m_context;
    CBusyDelay m_pageDelay;
    std::uint32_t m_base;
};

} // namespace vimbrel

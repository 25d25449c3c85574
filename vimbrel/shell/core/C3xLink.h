#pragma once
#include <cstdint>

#include "vimbrel/common/CpuType.h"
#include "vimbrel/shell/core/BusyDelay.h"
#include "vimbrel/shell/core/CParallelPort.h"

namespace vimbrel {

// Pauses of the C3x link, taken from the settings when a link is built.
struct C3xLinkTiming {
    std::int32_t commUnitDelayUs = 300; // before each 32-bit word
    std::int32_t resetDelayMs = 500;    // each half of the reset pulse
};

// Data-register lines of a word transfer.
inline constexpr std::uint8_t kLinkClock = 0x80;
inline constexpr std::uint8_t kLinkLineA = 0x40;
inline constexpr std::uint8_t kLinkLineB = 0x20;
inline constexpr std::uint8_t kLinkData = 0x10;

// Control levels of the reset line (control bit 2).
inline constexpr std::uint8_t kControlHoldReset = 0;
inline constexpr std::uint8_t kControlRun = 4;

// Command words of the board's running program.
inline constexpr std::uint32_t kLinkTestCommand = 0x88000000;
inline constexpr std::uint32_t kWriteAddressCommand = 0xAD000000;
inline constexpr std::uint32_t kWriteHighCommand = 0xD1000000;
inline constexpr std::uint32_t kWriteLowCommand = 0xD0000000;
inline constexpr std::uint32_t kWriteCommit = 0x33000000;
inline constexpr std::uint32_t kWriteDiscard = 0x44000000;

// The bit-serial word link to a TMS320C31/C33/C32 board through the POD: shifts
// 32-bit words in, and in an exchange the board's answer out at the same time.
class CC3xLink : public CParallelPort {
public:
    // linkTestWord: what the board's program answers to a link test (a board-program file).
    CC3xLink(ParallelPort& port, std::uint8_t portIndex, std::uint8_t repeatCount, CpuType cpu, platform::Clock& clock,
             C3xLinkTiming timing, std::uint32_t linkTestWord = 0);

    void SetTiming(C3xLinkTiming timing) { m_timing = timing; }
    const C3xLinkTiming& Timing() const { return m_timing; }
    void SetLinkTestWord(std::uint32_t word) { m_linkTestWord = word; }
    CpuType Cpu() const { return m_cpu; }
    platform::Clock& Clock() const { return m_delay.Clock(); }

    // Holds the board in reset for ResetDelay ms, then lets it run for as long.
    void Reset();
    void SendWord(std::uint32_t word);
    std::uint32_t ExchangeWord(std::uint32_t word);
    bool TestLink();
    std::uint32_t ReadWord(std::uint32_t address);
    // Commits when the board echoes the address, else discards; the caller learns nothing.
    void WriteWord(std::uint32_t address, std::uint32_t data);

private:
    std::uint32_t Transfer(std::uint32_t word, bool exchange);

    CpuType m_cpu;
    CBusyDelay m_delay;
    C3xLinkTiming m_timing;
    std::uint32_t m_linkTestWord;
};

} // namespace vimbrel

/*
 * Moves 32-bit words to and from the board one bit at a time on the port's data lines. Sends and
 * exchanges share Transfer; an exchange also samples a status bit per data bit. Replies run one
 * word late, which is why TestLink and ReadWord send first and exchange afterwards.
 */
#include "vimbrel/shell/core/C3xLink.h"

namespace vimbrel {

CC3xLink::CC3xLink(ParallelPort& port, std::uint8_t portIndex, std::uint8_t repeatCount, CpuType cpu,
                   platform::Clock& clock, C3xLinkTiming timing, std::uint32_t linkTestWord)
    : CParallelPort(port, portIndex, repeatCount), m_cpu(cpu), m_delay(clock), m_timing(timing),
      m_linkTestWord(linkTestWord)
{
}

void CC3xLink::Reset()
{
    WriteControl(kControlHoldReset);
    Clock().SleepFor(platform::Millis(m_timing.resetDelayMs));
    WriteControl(kControlRun);
    Clock().SleepFor(platform::Millis(m_timing.resetDelayMs));
}

void CC3xLink::SendWord(std::uint32_t word) { Transfer(word, false); }

std::uint32_t CC3xLink::ExchangeWord(std::uint32_t word) { return Transfer(word, true); }

// The highest bit goes first, and the data line holds its level through all four writes of a bit.
// The answer bit is sampled while the clock is low, before its second rise; a plain send reads no
// status and returns 0.
std::uint32_t CC3xLink::Transfer(std::uint32_t word, bool exchange)
{
    m_delay.Wait(m_timing.commUnitDelayUs);
    // Four clocked zeros, then line A marks the start of the word.
    static constexpr std::uint8_t kPreamble[24] = {0x20, 0xA0, 0x00, 0x80, 0x20, 0xA0, 0x00, 0x80,
                                                   0x20, 0xA0, 0x00, 0x80, 0x20, 0xA0, 0x00, 0x80,
                                                   0x40, 0xC0, 0x60, 0xE0, 0x40, 0xC0, 0x00, 0x80};
    for (const std::uint8_t pattern : kPreamble)
        WriteData(pattern);
    std::uint32_t answer = 0;
    for (int bit = 31; bit >= 0; --bit) {
        const auto d = static_cast<std::uint8_t>(((word >> bit) & 1U) ? kLinkData : 0);
        WriteData(d | kLinkLineB);
        WriteData(d | kLinkLineB | kLinkClock);
        WriteData(d);
        if (exchange)
            answer = (answer << 1) | (ReadStatus() & 0x01U);
        WriteData(d | kLinkClock);
    }
    return answer;
}

bool CC3xLink::TestLink()
{
    SendWord(kLinkTestCommand);
    return ExchangeWord(0) == m_linkTestWord;
}

std::uint32_t CC3xLink::ReadWord(std::uint32_t address)
{
    SendWord(address);
    return ExchangeWord(address);
}

// The data travels in halves: 0x12345678 goes as 0xD1001234, then 0xD0005678. The address must fit
// in 24 bits, or it would disturb the command byte.
void CC3xLink::WriteWord(std::uint32_t address, std::uint32_t data)
{
    SendWord(kWriteAddressCommand | address);
    const std::uint32_t echo = ExchangeWord(kWriteHighCommand | (data >> 16));
    SendWord(kWriteLowCommand | (data & 0xFFFF));
    SendWord(echo == address ? kWriteCommit : kWriteDiscard);
}

} // namespace vimbrel

/*
 * Exchanges single words with the board's monitor by bit-banging bytes over the parallel port's
 * data lines. ReadWord and WriteWord split addresses and data into tagged nibbles and pass each
 * byte to ExchangeByte, which sends and receives at the same time. An answer belongs to the byte
 * sent one exchange earlier, so the last echo needs a further exchange to fetch it. The last line
 * levels stay in m_data between steps.
 */
#include "vimbrel/c240/core/CC240Link.h"

namespace vimbrel {
namespace {

// Address 0x1234 goes out as 0x31, 0x22, 0x13, 0x04 for positions 3 down to 0.
std::uint8_t AddressByte(unsigned address, int position)
{
    // Tag 3 down to 0 in the upper nibble, the address nibble in the lower.
    return static_cast<std::uint8_t>((position << 4) | ((address >> (4 * position)) & 0x0F));
}

} // namespace

CC240Link::CC240Link(ParallelPort& port, platform::Clock& clock) : CParallelPort(port, 0, 0), m_delay(clock) {}

void CC240Link::SetPortType(int type)
{
    SetPort(static_cast<std::uint8_t>(type >= 0 && type <= 2 ? type : 0), RepeatCount());
}

void CC240Link::SetTiming(std::int32_t byteDelayUs, int repeatCount)
{
    m_byteDelayUs = byteDelayUs;
    SetPort(PortIndex(), static_cast<std::uint8_t>(repeatCount < 0 ? 0 : repeatCount));
}

void CC240Link::WriteOnce(std::uint8_t value)
{
    m_data = value;
    Device().WriteData(value);
}

// Sends the most significant bit first and shifts in status bit 0 after each clock. The frame line
// is low during the eight bits and raised at the end.
std::uint8_t CC240Link::ExchangeByte(std::uint8_t byte)
{
    m_delay.Wait(m_byteDelayUs);
    m_data = kMonitorHold;
    WriteData(m_data);
    WriteData(m_data);
    const bool pod10 = PodVersion() == kPod10;
    std::uint8_t answer = 0;
    for (int bit = 7; bit >= 0; --bit) {
        // Keeping the current clock level lets the data bit settle without producing an extra edge
        // on a POD1.0. Its eight toggles per byte bring the line back to low.
        const auto level = static_cast<std::uint8_t>(kMonitorHold | (((byte >> bit) & 1U) ? kMonitorData : 0) |
                                                     (m_data & kMonitorClock));
        m_data = level;
        WriteData(level);
        if (pod10) {
            // A POD1.0 clocks on every change of the line, which keeps its new level.
            WriteOnce(static_cast<std::uint8_t>(m_data ^ kMonitorClock));
        } else {
            m_data = static_cast<std::uint8_t>(level | kMonitorClock);
            WriteData(m_data);
            m_data = static_cast<std::uint8_t>(level & ~kMonitorClock);
            WriteData(m_data);
        }
        answer = static_cast<std::uint8_t>((answer << 1) | (ReadStatus() & 0x01));
    }
    m_data = static_cast<std::uint8_t>(m_data | kMonitorFrame);
    WriteData(m_data);
    return answer;
}

// Stops at the first wrong echo, leaving word untouched. The exchange of 0xD8 collects the echo of
// the last address byte; the next three return high byte, low byte and their sum modulo 256.
bool CC240Link::ReadAttempt(std::uint8_t command, unsigned address, int& word)
{
    std::uint8_t sent = command;
    ExchangeByte(command);
    for (int position = 3; position >= 0; --position) {
        const std::uint8_t next = AddressByte(address, position);
        if (ExchangeByte(next) != sent)
            return false;
        sent = next;
    }
    if (ExchangeByte(0xD8) != sent)
        return false;
    const std::uint8_t high = ExchangeByte(0xE8);
    const std::uint8_t low = ExchangeByte(0xA0);
    const std::uint8_t check = ExchangeByte(0xA0);
    if (check != static_cast<std::uint8_t>(high + low))
        return false;
    word = high * 256 + low;
    return true;
}

// Each failed attempt restarts from the command byte. The -1 cannot be confused with a word, which
// is at most 0xFFFF.
int CC240Link::ReadWord(int space, unsigned address)
{
    const auto command = static_cast<std::uint8_t>(0xC8 | (space & 0x03));
    for (int attempt = 0; attempt < kMonitorReadAttempts; ++attempt) {
        int word = 0;
        if (ReadAttempt(command, address & 0xFFFF, word))
            return word;
    }
    return -1;
}

bool CC240Link::WriteWord(int space, unsigned address, unsigned data)
{
    std::uint8_t bytes[9];
    bytes[0] = static_cast<std::uint8_t>(0xC0 | (space & 0x03));
    for (int position = 3; position >= 0; --position)
        bytes[4 - position] = AddressByte(address & 0xFFFF, position);
    // Data nibbles carry tags 7 down to 4, apart from the address tags: 0xABCD becomes 0x7A, 0x6B,
    // 0x5C, 0x4D.
    for (int position = 3; position >= 0; --position)
        bytes[8 - position] = static_cast<std::uint8_t>(((4 + position) << 4) | ((data >> (4 * position)) & 0x0F));
    unsigned sum = 0;
    for (const std::uint8_t byte : bytes) {
        ExchangeByte(byte);
        sum += byte;
    }
    // Only the low five bits of the sum fit beside the 0x80 mark: a sum of 697 gives 0x99. The
    // second exchange fetches the echo of the first.
    const auto check = static_cast<std::uint8_t>(0x80 | (sum & 0x1F));
    ExchangeByte(check);
    return ExchangeByte(check) == check;
}

} // namespace vimbrel

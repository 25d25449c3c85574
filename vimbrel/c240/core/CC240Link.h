#pragma once
#include <cstdint>

#include "core/Clock.h"
#include "vimbrel/shell/core/BusyDelay.h"
#include "vimbrel/shell/core/CParallelPort.h"

namespace vimbrel {

// Memory spaces of the C240 monitor and the JTAG scan path.
enum class C240Space : int { Program = 0, Data = 1, Io = 2, Register = 3 };

// Data-register lines of a monitor byte.
inline constexpr std::uint8_t kMonitorHold = 0x08;
inline constexpr std::uint8_t kMonitorData = 0x10;
inline constexpr std::uint8_t kMonitorClock = 0x20;
inline constexpr std::uint8_t kMonitorFrame = 0x40;

inline constexpr std::int32_t kMonitorByteDelayUs = 250;
inline constexpr int kMonitorReadAttempts = 5;

// Single 16-bit words of a running TMS320C240 through the board's monitor program,
// one byte at a time clocked by the host; the board echoes each byte one exchange later.
class CC240Link : public CParallelPort {
public:
    CC240Link(ParallelPort& port, platform::Clock& clock);
    ~CC240Link() override = default;

    // 0 LPT1, 1 LPT2, 2 LPT3, anything else LPT1.
    void SetPortType(int type);
    void SetTiming(std::int32_t byteDelayUs, int repeatCount);
    std::int32_t ByteDelay() const { return m_byteDelayUs; }

    // The word (0 to 0xFFFF), or -1 when five attempts failed.
    int ReadWord(int space, unsigned address);
    // True when the board echoed the check byte.
    bool WriteWord(int space, unsigned address, unsigned data);

    std::uint8_t ExchangeByte(std::uint8_t byte);

private:
    bool ReadAttempt(std::uint8_t command, unsigned address, int& word);
    void WriteOnce(std::uint8_t value);

    CBusyDelay m_delay;
    std::int32_t m_byteDelayUs = kMonitorByteDelayUs;
    std::uint8_t m_data = 0;
};

} // namespace vimbrel

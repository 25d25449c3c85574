#pragma once
#include <cstdint>

#include "vimbrel/shell/core/ParallelPort.h"

namespace vimbrel {

// POD version found by the last successful detection: 0 before any, 16 for a
// POD1.0, 32 for a POD2.0. Process-wide; written only by CParallelPort::DetectPod.
int PodVersion();
void ResetPodVersionForTests();

constexpr int kPod10 = 16;
constexpr int kPod20 = 32;

// One printer port as the board links use it: every access is repeated
// repeat count + 1 times, the control byte is given as line levels, the status
// is read as its bits 3 to 6.
class CParallelPort {
public:
    CParallelPort(ParallelPort& port, std::uint8_t portIndex, std::uint8_t repeatCount);
    virtual ~CParallelPort() = default;

    void SetPort(std::uint8_t portIndex, std::uint8_t repeatCount);
    // Re-targets the link onto another port object (the one for the new index).
    void SetDevice(ParallelPort& port) { m_port = &port; }
    std::uint8_t PortIndex() const { return m_portIndex; }
    std::uint8_t RepeatCount() const { return m_repeatCount; }

    void WriteData(std::uint32_t value);
    // The port inverts control bits 0, 1 and 3; callers pass the levels they want.
    void WriteControl(std::uint32_t value);
    // Status bits 3 to 6 of the last of the repeated reads, as bits 0 to 3.
    std::uint8_t ReadStatus();

    // True when a POD answers; then sets PodVersion.
    bool DetectPod();
    // One read: status bit 7 clear.
    bool IsPowerOn();

protected:
    ParallelPort& Device() { return *m_port; }

private:
    ParallelPort* m_port;
    std::uint8_t m_portIndex;
    std::uint8_t m_repeatCount;
};

// Detection result for the status pane: " No POD  ", "POWER OFF", "POD1.0 OK", "POD2.0 OK".
struct PodStatus {
    bool podPresent = false;
    bool powerOn = false;
    int podVersion = 0;
};
PodStatus PollPodStatus(CParallelPort& port);
const char* PodStatusText(const PodStatus& status);

} // namespace vimbrel

/*
 * Puts line levels and repeated accesses on top of a raw printer port, then uses them to find out
 * which POD is attached. The version found is shared by the whole process, not kept per port
 * object. PollPodStatus runs detection before it looks at the power, and PodStatusText words the
 * result.
 */
#include "vimbrel/shell/core/CParallelPort.h"

#include <atomic>

namespace vimbrel {
namespace {

std::atomic<int> g_podVersion{0};

// Bits 0, 1 and 3: asking for level 4 writes 0x0F to the register, level 6 writes 0x0D.
constexpr std::uint8_t kControlInverted = 0x0B;

} // namespace

int PodVersion() { return g_podVersion.load(); }
void ResetPodVersionForTests() { g_podVersion = 0; }

CParallelPort::CParallelPort(ParallelPort& port, std::uint8_t portIndex, std::uint8_t repeatCount)
    : m_port(&port), m_portIndex(portIndex), m_repeatCount(repeatCount)
{
}

void CParallelPort::SetPort(std::uint8_t portIndex, std::uint8_t repeatCount)
{
    m_portIndex = portIndex;
    m_repeatCount = repeatCount;
}

void CParallelPort::WriteData(std::uint32_t value)
{
    const auto byte = static_cast<std::uint8_t>(value);
    // The inclusive bound gives one access even at a repeat count of 0.
    for (int i = 0; i <= m_repeatCount; ++i)
        m_port->WriteData(byte);
}

void CParallelPort::WriteControl(std::uint32_t value)
{
    const auto byte = static_cast<std::uint8_t>(static_cast<std::uint8_t>(value) ^ kControlInverted);
    for (int i = 0; i <= m_repeatCount; ++i)
        m_port->WriteControl(byte);
}

std::uint8_t CParallelPort::ReadStatus()
{
    std::uint8_t raw = 0;
    for (int i = 0; i <= m_repeatCount; ++i)
        raw = m_port->ReadStatus();
    return static_cast<std::uint8_t>((raw >> 3) & 0x0F);
}

// The line has to follow control bit 1 both low and high, so a stuck level is not taken for a POD.
// A failed detection leaves the earlier version in place.
bool CParallelPort::DetectPod()
{
    // Result bit 1 is status bit 4 (tied to control bit 1 by any POD); result bit 3
    // is status bit 6 (tied to control bit 3 by a POD2.0). Control bit 2 stays set
    // so detection never holds the board in reset.
    WriteControl(4);
    if (ReadStatus() & 0x02)
        return false;
    WriteControl(6);
    if (!(ReadStatus() & 0x02))
        return false;
    bool pod20 = true;
    WriteControl(12);
    if (!(ReadStatus() & 0x08))
        pod20 = false;
    WriteControl(4);
    if (ReadStatus() & 0x08)
        pod20 = false;
    g_podVersion = pod20 ? kPod20 : kPod10;
    return true;
}

// Reads the device directly because ReadStatus drops bit 7.
bool CParallelPort::IsPowerOn() { return (m_port->ReadStatus() & 0x80) == 0; }

PodStatus PollPodStatus(CParallelPort& port)
{
    PodStatus status;
    if (!port.DetectPod())
        return status;
    status.podPresent = true;
    status.powerOn = port.IsPowerOn();
    status.podVersion = PodVersion();
    return status;
}

const char* PodStatusText(const PodStatus& status)
{
    if (!status.podPresent)
        return " No POD  ";
    if (!status.powerOn)
        return "POWER OFF";
    return status.podVersion == kPod10 ? "POD1.0 OK" : "POD2.0 OK";
}

} // namespace vimbrel

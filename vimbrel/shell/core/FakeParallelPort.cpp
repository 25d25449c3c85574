/*
 * Replaces the printer port with memory, logging accesses in the order they happen. The last
 * control byte is kept as well, because the status function computes its answer from it.
 */
#include "vimbrel/shell/core/FakeParallelPort.h"

namespace vimbrel {

void FakeParallelPort::WriteData(std::uint8_t value) { m_accesses.push_back({Register::Data, value}); }

std::uint8_t FakeParallelPort::ReadStatus()
{
    std::uint8_t value = m_status;
    // Queued values are used up one per read, so a repeated read takes several entries.
    if (!m_statusQueue.empty()) {
        value = m_statusQueue.front();
        m_statusQueue.pop_front();
    } else if (m_statusFn) {
        value = m_statusFn(m_control);
    }
    m_accesses.push_back({Register::Status, value});
    return value;
}

void FakeParallelPort::WriteControl(std::uint8_t value)
{
    m_control = value;
    m_accesses.push_back({Register::Control, value});
}

std::vector<std::uint8_t> FakeParallelPort::Written(Register reg) const
{
    std::vector<std::uint8_t> values;
    for (const Access& access : m_accesses)
        if (access.reg == reg)
            values.push_back(access.value);
    return values;
}

} // namespace vimbrel

/*
 * Makes a register access wait while the port is held, then counts it and charges its time to a
 * fake clock or a busy loop, whichever was set last.
 */
#include "ChargedPort.h"

namespace boardsim {

void ChargedPort::ChargeOnFakeClock(platform::FakeClock* clock, std::chrono::nanoseconds perAccess)
{
    m_chargeClock = clock;
    m_charge = perAccess;
    m_realCharge = false;
}

void ChargedPort::ChargeInRealTime(std::chrono::nanoseconds perAccess)
{
    m_chargeClock = nullptr;
    m_charge = perAccess;
    m_realCharge = perAccess.count() > 0;
}

void ChargedPort::HoldAccesses() { m_held = true; }

void ChargedPort::ReleaseAccesses()
{
    {
        // Changed under the mutex the waiter holds while testing the flag, so the notification
        // can't fall between its test and its sleep.
        std::lock_guard lock(m_holdMutex);
        m_held = false;
    }
    m_holdChanged.notify_all();
}

void ChargedPort::Charge()
{
    if (m_held.load()) {
        std::unique_lock lock(m_holdMutex);
        m_waiting = true;
        m_holdChanged.wait(lock, [this] { return !m_held.load(); });
        m_waiting = false;
    }
    ++m_accesses;
    if (m_chargeClock) {
        m_chargeClock->Advance(std::chrono::duration_cast<platform::Micros>(m_charge));
    } else if (m_realCharge) {
        const auto until = std::chrono::steady_clock::now() + m_charge;
        while (std::chrono::steady_clock::now() < until) {}
    }
}

} // namespace boardsim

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

void ChargedPort::Charge()
{
    ++m_accesses;
    if (m_chargeClock) {
        m_chargeClock->Advance(std::chrono::duration_cast<platform::Micros>(m_charge));
    } else if (m_realCharge) {
        const auto until = std::chrono::steady_clock::now() + m_charge;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
}

} // namespace boardsim

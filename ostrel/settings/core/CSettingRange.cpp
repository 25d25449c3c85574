#include "ostrel/settings/core/CSettingRange.h"

#include "ostrel/settings/core/SettingValues.h"

namespace ostrel {

void CSettingRange::Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow)
{
    if (!row)
        return;
    m_dMax = 0.0;
    m_dMin = 0.0;
    m_dStep = 0.0;
    m_pPairRow = pairRow;
    if (pairRow) {
        m_dMin = pairRow->w4;
        m_dMax = pairRow->w5;
    }
    m_pRow = row;
    m_dDivisor = row->w7;
    // a zero divisor is never built; treat it as 1 rather than dividing by zero
    const double divisor = row->w7 != 0 ? row->w7 : 1.0;
    m_dMin += row->w4 / divisor;
    m_dMax += row->w5 / divisor;
    m_dStep = row->w6 / divisor;
    m_bNegative = row->w3 == kDisplayKindNegative ? 1 : 0;
    if (m_bNegative) {
        m_dMax = -(row->w4 / divisor);
        m_dMin = -(row->w5 / divisor);
    }
}

} // namespace ostrel

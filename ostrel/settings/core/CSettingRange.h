#pragma once

#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/settings/core/SettingValues.h"

#include <string>

namespace ostrel {

// The range part of every setting control: the numeric range of its descriptor row in display
// units (the divisor applied), and the special text of a zero value.
class CSettingRange {
public:
    virtual ~CSettingRange() = default;

    // A null row changes nothing. A pair row adds its whole-unit range to the row's.
    virtual void Bind(const SettingDescriptor* row, const SettingDescriptor* pairRow);
    void SetDecimals(int n) { m_nDecimals = n; }
    // The form a typed number of this control takes: '-' for a negative row, a point with decimals.
    platform::NumberForm Form() const { return {m_bNegative != 0, m_nDecimals > 0}; }

    const SettingDescriptor* Row() const { return m_pRow; }
    const SettingDescriptor* PairRow() const { return m_pPairRow; }
    bool IsBound() const { return m_pRow != nullptr; }

    const SettingDescriptor* m_pPairRow = nullptr;
    const SettingDescriptor* m_pRow = nullptr;
    std::string m_strSpecial = "OFF";
    int m_bNegative = 0;
    double m_dMax = 0.0;
    double m_dMin = 0.0;
    double m_dStep = 0.0;
    double m_dDivisor = 0.0;
    int m_nCount = 0;
    int m_nDecimals = -1;
};

} // namespace ostrel

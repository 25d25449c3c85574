#pragma once
#include "ostrel/model/IdentitySource.h"

namespace ostrel {

// The active bank numbers (1-based) of every data source. Numbers come from reply
// headers and file headers and are not trusted: the index accessors never hand out
// an index outside the loaded banks.
struct BankNumbers {
    int m_nRdbAlternateBank = 1;
    int m_nOnlineAlternateBank = 1;
    int m_nRdbPrimaryBank = 0;
    int m_nOnlinePrimaryBank = 0;
    int m_nSysAlternateBank = 1;
    int m_nSysPrimaryBank = 0;

    // While connected, always the online number; else the RDB file's for source 1
    // and the SYS file's for any other source.
    int GetPrimaryBank(IdentitySource source, bool connected) const;
    int GetAlternateBank(IdentitySource source, bool connected) const;

    // 0-based index of the bank within `bankCount` loaded banks; a number outside
    // 1..bankCount gives the fallback (primary 0, alternate 1, or 0 with one bank).
    int PrimaryBankIndex(IdentitySource source, bool connected, int bankCount) const;
    int AlternateBankIndex(IdentitySource source, bool connected, int bankCount) const;
};

// Whether a 1-based bank number may index `bankCount` loaded banks.
constexpr bool IsLoadedBank(int bank, int bankCount) { return bank >= 1 && bank <= bankCount; }

} // namespace ostrel

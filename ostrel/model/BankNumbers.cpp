/*
 * Picks a stored bank number by link state and data source, then turns it into an array index. The
 * index methods go through the getters, so the choice of source is made in one place.
 */
#include "ostrel/model/BankNumbers.h"

namespace ostrel {

int BankNumbers::GetPrimaryBank(IdentitySource source, bool connected) const
{
    if (connected)
        return m_nOnlinePrimaryBank;
    return source == kSourceRdb ? m_nRdbPrimaryBank : m_nSysPrimaryBank;
}

int BankNumbers::GetAlternateBank(IdentitySource source, bool connected) const
{
    if (connected)
        return m_nOnlineAlternateBank;
    return source == kSourceRdb ? m_nRdbAlternateBank : m_nSysAlternateBank;
}

int BankNumbers::PrimaryBankIndex(IdentitySource source, bool connected, int bankCount) const
{
    const int bank = GetPrimaryBank(source, connected);
    // With six banks, number 6 gives index 5, while 0 and 7 both give 0.
    return IsLoadedBank(bank, bankCount) ? bank - 1 : 0;
}

int BankNumbers::AlternateBankIndex(IdentitySource source, bool connected, int bankCount) const
{
    const int bank = GetAlternateBank(source, connected);
    if (IsLoadedBank(bank, bankCount))
        return bank - 1;
    // With no banks this is still 0, so callers check for an empty set before indexing.
    return bankCount > 1 ? 1 : 0;
}

} // namespace ostrel

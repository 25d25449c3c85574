/*
 * Checks which bank number counts, the connected control's before a file's, and how that number
 * becomes a zero-based index that stays within the banks a source has loaded.
 */
#include <gtest/gtest.h>

#include "ostrel/model/BankNumbers.h"

using namespace ostrel;

TEST(BankNumbers, ConnectedControlAnswersForEverySource)
{
    BankNumbers banks;
    banks.m_nOnlinePrimaryBank = 3;
    banks.m_nRdbPrimaryBank = 5;
    banks.m_nSysPrimaryBank = 2;
    EXPECT_EQ(banks.GetPrimaryBank(kSourceRdb, true), 3);
    EXPECT_EQ(banks.GetPrimaryBank(kSourceRdb, false), 5);
    EXPECT_EQ(banks.GetPrimaryBank(kSourceSys, false), 2);
    EXPECT_EQ(banks.GetPrimaryBank(kSourceOnline, false), 2); // any other source is the SYS file's
    EXPECT_EQ(banks.GetAlternateBank(kSourceRdb, false), 1);
}

TEST(BankNumbers, IndexNeverLeavesTheLoadedBanks)
{
    struct Case {
        int primary, alternate, bankCount, primaryIndex, alternateIndex;
    };
    // A number from 1 to bankCount gives number - 1. Outside that range the primary falls back to
    // index 0 and the alternate to 1, or to 0 with a single bank: {7, 256, 6} gives 0 and 1, {1,
    // 2, 1} gives 0 and 0.
    const Case cases[] = {
        {3, 4, 6, 2, 3},   {6, 1, 6, 5, 0}, {0, 1, 6, 0, 0}, // the start value 0 is no bank
        {7, 256, 6, 0, 1},                                   // from a header byte plus one
        {3, 4, 2, 0, 1},                                     // six-bank numbers on a two-bank source
        {-1, 2, 2, 0, 1},  {1, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        BankNumbers banks;
        banks.m_nSysPrimaryBank = c.primary;
        banks.m_nSysAlternateBank = c.alternate;
        EXPECT_EQ(banks.PrimaryBankIndex(kSourceSys, false, c.bankCount), c.primaryIndex);
        EXPECT_EQ(banks.AlternateBankIndex(kSourceSys, false, c.bankCount), c.alternateIndex);
    }
}

// The firmware gates against the versions the control's documentation gives, and the source
// predicates on either side of each gate.
#include <gtest/gtest.h>

#include "ostrel/model/FirmwareGates.h"

using namespace ostrel;

// The numbers are written out as literals, so changing a gate constant fails here instead of
// silently moving the point where a feature switches on.
TEST(FirmwareGates, EachGateIsTheDocumentedVersion)
{
    EXPECT_EQ(firmware::kDigitalPoints128, 220u);
    EXPECT_EQ(firmware::kControlTypeReply, 300u);
    EXPECT_EQ(firmware::kActualValues, 301u);
    EXPECT_EQ(firmware::kSixBanks, 400u);
    EXPECT_EQ(firmware::kSpecTextIdentity, 435u);
    EXPECT_EQ(firmware::kControlTypeText, 440u);
    EXPECT_EQ(firmware::kFaultTripLog, 441u);
    EXPECT_EQ(firmware::kBankExtension, 460u);
}

TEST(FirmwareGates, PredicatesFollowTheConnectedControlElseTheFile)
{
    bool connected = false;
    // The lambda captures connected by reference, so assigning it later switches the same model
    // between file and online identities.
    CapabilityModel model([&] { return connected; });
    // 460 passes all the gates used here, 441 sits exactly on the fault trip gate but below 460,
    // and 399 is one short of six banks.
    model.Source(kSourceOnline).m_identity.nVersion = 460;
    model.Source(kSourceRdb).m_identity.nVersion = 441;
    model.Source(kSourceSys).m_identity.nVersion = 399;

    EXPECT_TRUE(HasFaultTrip(model, kSourceRdb));
    EXPECT_FALSE(HasExtension(model, kSourceRdb));
    EXPECT_FALSE(HasSixBanks(model, kSourceSys));
    EXPECT_FALSE(HasSixBanks(model, kSourceOnline)); // offline, any source but 1 is the SYS file
    connected = true;
    // The SYS file's 399 would fail these checks, so passing for all three sources shows that the
    // online 460 is used.
    for (IdentitySource source : {kSourceOnline, kSourceRdb, kSourceSys}) {
        EXPECT_TRUE(HasSixBanks(model, source)) << source;
        EXPECT_TRUE(HasExtension(model, source)) << source;
        EXPECT_TRUE(HasFaultTrip(model, source)) << source;
    }
    EXPECT_FALSE(HasSixBanks(FirmwareVersion{399}));
    EXPECT_TRUE(HasSixBanks(FirmwareVersion{400}));
    EXPECT_FALSE(HasFaultTrip(FirmwareVersion{440}));
    EXPECT_FALSE(HasExtension(FirmwareVersion{459}));
}

#include <gtest/gtest.h>

#include "ostrel/shell/core/CommandStates.h"

using namespace ostrel;

namespace {

bool Enabled(const CommandStateInput& in, int id) { return ComputeCommandStates(in).at(id).enabled; }

} // namespace

TEST(CommandStates, OfflineStartLeavesOnlyTheFileAndAlwaysOnCommands)
{
    CommandStateInput in;
    const auto s = ComputeCommandStates(in);
    for (int id : {cmd::kFileOpen, cmd::kSettingOpen, cmd::kConnect, cmd::kClassDefinedSetup, cmd::kClassInfoOpen,
                   cmd::kViewWorkspace, cmd::kAbout})
        EXPECT_TRUE(s.at(id).enabled) << id;
    for (int id : {cmd::kFileSave, cmd::kSettingSave, cmd::kDownloadAll, cmd::kUploadSetting, cmd::kRelaySetup,
                   cmd::kRelaySetupView, cmd::kViewLoadProfile, cmd::kViewFaultTrip, cmd::kViewActualValue})
        EXPECT_FALSE(s.at(id).enabled) << id;
    EXPECT_EQ(s.at(cmd::kConnect).text, "Connect");
    EXPECT_FALSE(s.at(cmd::kConnect).checked);
}

TEST(CommandStates, ConnectedDisablesFileOpeningAndShowsDisconnect)
{
    CommandStateInput in;
    in.connected = true;
    const auto s = ComputeCommandStates(in);
    EXPECT_FALSE(s.at(cmd::kFileOpen).enabled);
    EXPECT_FALSE(s.at(cmd::kSettingOpen).enabled);
    EXPECT_TRUE(s.at(cmd::kDownloadSettings).enabled);
    EXPECT_EQ(s.at(cmd::kConnect).text, "Disconnect");
    EXPECT_TRUE(s.at(cmd::kConnect).checked);
}

TEST(CommandStates, ViewsFollowTheirSource)
{
    CommandStateInput in;
    in.rdbLoadProfilePresent = true;
    EXPECT_FALSE(Enabled(in, cmd::kViewLoadProfile)); // no RDB file open
    in.rdbOpen = true;
    EXPECT_TRUE(Enabled(in, cmd::kViewLoadProfile));
    in.connected = true; // while connected, only the received flag counts
    EXPECT_FALSE(Enabled(in, cmd::kViewLoadProfile));
    in.loadProfileReceived = true;
    EXPECT_TRUE(Enabled(in, cmd::kViewLoadProfile));
}

TEST(CommandStates, FaultTripNeedsVersionCharacterAndData)
{
    CommandStateInput in;
    in.rdbOpen = in.rdbFaultTripPresent = in.rdbFaultTripChar = true;
    EXPECT_FALSE(Enabled(in, cmd::kViewFaultTrip));
    in.viewVersionAtLeast441 = true;
    EXPECT_TRUE(Enabled(in, cmd::kViewFaultTrip));
    in.connected = true; // the connected control decides now
    EXPECT_FALSE(Enabled(in, cmd::kViewFaultTrip));
    in.onlineFaultTripChar = in.faultTripReceived = true;
    EXPECT_TRUE(Enabled(in, cmd::kViewFaultTrip));
    EXPECT_FALSE(Enabled(in, cmd::kDownloadFaultTrip));
    in.onlineVersionAtLeast441 = true;
    EXPECT_TRUE(Enabled(in, cmd::kDownloadFaultTrip));
}

TEST(CommandStates, EditNeedsAnOpenedSysFileOfflineButTheToolbarButtonOnlyItsName)
{
    CommandStateInput in;
    in.sysNameKnown = true;
    EXPECT_FALSE(Enabled(in, cmd::kProtectionSetup));
    EXPECT_TRUE(Enabled(in, cmd::kProtectionSetupTool));
    in.sysOpened = true;
    EXPECT_TRUE(Enabled(in, cmd::kProtectionSetup));
    EXPECT_TRUE(Enabled(in, cmd::kSettingSave));
    EXPECT_FALSE(Enabled(in, cmd::kUploadSetting)); // upload needs a connection
}

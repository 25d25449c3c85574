/*
 * Checks the rules that turn the program's state into menu and view behaviour, without opening a
 * window. The command tests fill an input, compute the states and look up commands by id, often
 * setting one more flag and computing again to show which condition was lacking. The view tests
 * pass a state to a decision function and compare the action and the text, which is either a
 * window title or the message shown instead.
 */
#include <gtest/gtest.h>

#include "ostrel/shell/core/CommandStates.h"

using namespace ostrel;

namespace {

// Computes the states afresh on each call, so a test can change one flag and ask again.
bool Enabled(const CommandStateInput& in, int id) { return ComputeCommandStates(in).at(id).enabled; }

} // namespace

TEST(CommandStates, OfflineStartLeavesOnlyTheFileAndAlwaysOnCommands)
{
    // A default input means no connection, no open file and nothing received.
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
    // Downloading needs only the connection, although nothing has been received yet.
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
    // The RDB flags are still set here but did not help while connected; the received flag alone
    // turns the view back on.
    in.loadProfileReceived = true;
    EXPECT_TRUE(Enabled(in, cmd::kViewLoadProfile));
}

TEST(CommandStates, FaultTripNeedsVersionCharacterAndData)
{
    CommandStateInput in;
    // The file is open and has both the data and the character; only the version is lacking, so
    // the command stays off.
    in.rdbOpen = in.rdbFaultTripPresent = in.rdbFaultTripChar = true;
    EXPECT_FALSE(Enabled(in, cmd::kViewFaultTrip));
    in.viewVersionAtLeast441 = true;
    EXPECT_TRUE(Enabled(in, cmd::kViewFaultTrip));
    in.connected = true; // the connected control decides now
    EXPECT_FALSE(Enabled(in, cmd::kViewFaultTrip));
    // The version flag for the view is still set from before, so the character and the received
    // data complete the three conditions.
    in.onlineFaultTripChar = in.faultTripReceived = true;
    EXPECT_TRUE(Enabled(in, cmd::kViewFaultTrip));
    // Viewing and downloading ask different version flags: the view is already on while the
    // download waits for the online one.
    EXPECT_FALSE(Enabled(in, cmd::kDownloadFaultTrip));
    in.onlineVersionAtLeast441 = true;
    EXPECT_TRUE(Enabled(in, cmd::kDownloadFaultTrip));
}

TEST(CommandStates, EditNeedsAnOpenedSysFileOfflineButTheToolbarButtonOnlyItsName)
{
    CommandStateInput in;
    // A known name without an opened file is the one state in which the menu command and its
    // toolbar button differ.
    in.sysNameKnown = true;
    EXPECT_FALSE(Enabled(in, cmd::kProtectionSetup));
    EXPECT_TRUE(Enabled(in, cmd::kProtectionSetupTool));
    in.sysOpened = true;
    EXPECT_TRUE(Enabled(in, cmd::kProtectionSetup));
    EXPECT_TRUE(Enabled(in, cmd::kSettingSave));
    EXPECT_FALSE(Enabled(in, cmd::kUploadSetting)); // upload needs a connection
}

#include "ostrel/shell/core/ViewCommands.h"

TEST(RecordViews, MissingDataMessagesAndTitles)
{
    // The text is the window title when the view is shown, the message when it is not, and empty
    // when nothing happens.
    struct Case {
        RecordView view;
        RecordViewState state;
        ViewAction action;
        const char* text;
    };
    // Each state below copies an earlier one and changes one thing, so two rows with different
    // results point to the flag that made the difference.
    RecordViewState online;
    online.connected = online.versionAtLeast441 = online.onlineFaultTripChar = true;
    RecordViewState onlineWith = online;
    onlineWith.onlineMarker = true;
    RecordViewState offline;
    offline.versionAtLeast441 = offline.rdbFaultTripChar = true;
    offline.rdbName = "SUB/A.RDB";
    RecordViewState offlineOpen = offline;
    offlineOpen.rdbOpen = true;
    RecordViewState offlineWith = offlineOpen;
    offlineWith.rdbMarker = true;
    // Everything is present except the version. The fault trip view then does nothing, not even a
    // message, while the load profile still opens, as it does not depend on the version.
    RecordViewState oldFirmware = offlineWith;
    oldFirmware.versionAtLeast441 = false;
    RecordViewState noFeature = onlineWith;
    noFeature.onlineFaultTripChar = false;
    const Case cases[] = {
        {RecordView::LoadProfile, online, ViewAction::Message, "No received Load Profile."},
        {RecordView::SystemStatus, online, ViewAction::Message, "No received System Status."},
        {RecordView::FaultCycle, online, ViewAction::Message, "No received Fault Cycle Event."},
        {RecordView::Diagnostic, onlineWith, ViewAction::Show, "Diagnostic Event View - ONLINE"},
        {RecordView::LoadProfile, offline, ViewAction::Message, "No opened DB file."},
        {RecordView::FaultTrip, offlineOpen, ViewAction::Message, "No Fault Trip Event."},
        {RecordView::Diagnostic, offlineOpen, ViewAction::Message, "No Diagnostic Event."},
        {RecordView::FaultCycle, offlineWith, ViewAction::Show, "Fault Cycle Event Summary View - OFFLINE(SUB/A.RDB)"},
        {RecordView::FaultTrip, oldFirmware, ViewAction::Nothing, ""},
        {RecordView::FaultTrip, noFeature, ViewAction::Nothing, ""},
        {RecordView::LoadProfile, oldFirmware, ViewAction::Show, "Load Profile View - OFFLINE(SUB/A.RDB)"},
    };
    for (const Case& c : cases) {
        const ViewOutcome out = DecideRecordView(c.view, c.state);
        EXPECT_EQ(out.action, c.action) << c.text;
        EXPECT_EQ(out.text, c.text);
    }
    // The icon follows the cause: a file that is not open gives a warning, data not yet received
    // only an information.
    EXPECT_TRUE(DecideRecordView(RecordView::LoadProfile, offline).warningIcon);
    EXPECT_TRUE(DecideRecordView(RecordView::LoadProfile, online).informationIcon);
}

TEST(SettingViews, MissingDataMessagesDifferByView)
{
    SettingViewState offline;
    offline.rdbName = "A.RDB";
    // The same state gives different words by view: Protection speaks of an RDB file, System of a
    // DB file.
    EXPECT_EQ(DecideSettingView(SettingView::Protection, offline).text, "No opened RDB file.");
    EXPECT_EQ(DecideSettingView(SettingView::System, offline).text, "No opened DB file.");
    offline.rdbOpen = true;
    EXPECT_EQ(DecideSettingView(SettingView::Protection, offline).text, "No Setting Data.");
    EXPECT_EQ(DecideSettingView(SettingView::Monitoring, offline).text, "No rectify.");
    SettingViewState online;
    online.connected = true;
    EXPECT_EQ(DecideSettingView(SettingView::System, online).text, "No received rectify.");
    // The pair marker is enough for the system view but not for the relay view, which needs the
    // marker of its chosen banks.
    online.pairMarker = true;
    EXPECT_EQ(DecideSettingView(SettingView::System, online).text, "System Setup View - ONLINE");
    // The relay view tests its own banks and then the protocol features, online or not.
    EXPECT_EQ(DecideSettingView(SettingView::Relay, online).text, "No rectify.");
    online.chosenBanksMarker = true;
    // The banks are now accepted, but no protocol feature is set, so the second test refuses the
    // view. One feature bit, set below, opens it.
    const ViewOutcome relay = DecideSettingView(SettingView::Relay, online);
    EXPECT_EQ(relay.text, "This RDB file does not support remote communication.");
    EXPECT_TRUE(relay.informationIcon);
    online.featureByte = 0x01;
    EXPECT_EQ(DecideSettingView(SettingView::Relay, online).action, ViewAction::Show);
}

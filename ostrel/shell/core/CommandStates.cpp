/*
 * Works out the state of the main window's commands from one snapshot of flags, with no state kept
 * between calls. The connection decides which flags count: online the link's received flags,
 * offline the opened SYS and RDB files. The result maps command identifiers to states; a command
 * without a rule here, such as kToolBar, has no entry.
 */
#include "ostrel/shell/core/CommandStates.h"

namespace ostrel {

std::map<int, CommandState> ComputeCommandStates(const CommandStateInput& in)
{
    std::map<int, CommandState> s;
    // operator[] creates the entry on first use, so checked stays false and text stays empty,
    // which leaves the menu text alone.
    auto set = [&s](int id, bool enabled) { s[id].enabled = enabled; };
    const bool online = in.connected;

    set(cmd::kFileOpen, !online);
    set(cmd::kSettingOpen, !online);
    set(cmd::kAbout, true);
    set(cmd::kQuit, true);

    const bool anyReceived = in.settingsReceived || in.statusReceived || in.diagnosticReceived ||
                             in.faultSummaryReceived || in.loadProfileReceived || in.faultTripReceived;
    set(cmd::kFileSave, online && anyReceived);
    set(cmd::kSettingSave, online ? in.settingsReceived : in.sysOpened);

    // Enabled in both states, as the same command connects and disconnects; the check mark and the
    // text follow the link.
    s[cmd::kConnect] = CommandState{true, online, online ? "Disconnect" : "Connect"};

    for (int id : {cmd::kDownloadSettings, cmd::kDownloadStatus, cmd::kDownloadLoadProfile, cmd::kDownloadFaultCycle,
                   cmd::kDownloadDiagnostic, cmd::kDownloadAll})
        set(id, online);
    set(cmd::kDownloadFaultTrip, online && in.onlineVersionAtLeast441 && in.onlineFaultTripChar);

    set(cmd::kClassDefinedSetup, true);
    set(cmd::kClassInfoOpen, true);

    set(cmd::kUploadSetting, online && (in.settingsReceived || in.sysNameKnown));

    // Offline editing needs both the SYS name and the opened file, while kProtectionSetupTool
    // below needs the name alone.
    const bool canEdit = online ? in.settingsReceived : (in.sysNameKnown && in.sysOpened);
    for (int id : {cmd::kRelaySetup, cmd::kSystemSetup, cmd::kProtectionSetup, cmd::kMonitoringSetup})
        set(id, canEdit);
    set(cmd::kProtectionSetupTool, online ? in.settingsReceived : in.sysNameKnown);

    const bool canView = online ? in.settingsReceived : (in.rdbOpen && in.rdbBanksPresent);
    for (int id : {cmd::kRelaySetupView, cmd::kSystemSetupView, cmd::kProtectionSetupView,
                   cmd::kProtectionSetupViewTool, cmd::kMonitoringSetupView})
        set(id, canView);

    // The two sides never mix: when connected with statusReceived false, kViewSystemStatus is
    // disabled even if an open RDB file holds a status block.
    auto viewRule = [&](bool received, bool present) { return online ? received : (in.rdbOpen && present); };
    set(cmd::kViewSystemStatus, viewRule(in.statusReceived, in.rdbStatusPresent));
    set(cmd::kViewLoadProfile, viewRule(in.loadProfileReceived, in.rdbLoadProfilePresent));
    set(cmd::kViewFaultCycle, viewRule(in.faultSummaryReceived, in.rdbFaultSummaryPresent));
    set(cmd::kViewDiagnostic, viewRule(in.diagnosticReceived, in.rdbDiagnosticPresent));
    set(cmd::kViewFaultTrip,
        in.viewVersionAtLeast441 && (online ? (in.onlineFaultTripChar && in.faultTripReceived)
                                            : (in.rdbFaultTripChar && in.rdbOpen && in.rdbFaultTripPresent)));
    set(cmd::kViewActualValue, online && in.onlineVersionAtLeast301);

    s[cmd::kViewWorkspace] = CommandState{true, in.workspaceVisible, {}};
    return s;
}

} // namespace ostrel

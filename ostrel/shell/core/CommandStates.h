#pragma once
#include <map>
#include <string>

namespace ostrel {

// Command identifiers of the main window's menus and toolbar.
namespace cmd {
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kSettingOpen = 32836;
constexpr int kSettingSave = 32837;
constexpr int kClassInfoOpen = 32859;
constexpr int kQuit = 57665;
constexpr int kAbout = 57664;
constexpr int kToolBar = 59392;
constexpr int kStatusBar = 59393;
constexpr int kConnect = 32779;
constexpr int kDownloadSettings = 32781;
constexpr int kDownloadStatus = 32823;
constexpr int kDownloadLoadProfile = 32784;
constexpr int kDownloadFaultTrip = 32875;
constexpr int kDownloadFaultCycle = 32826;
constexpr int kDownloadDiagnostic = 32824;
constexpr int kDownloadAll = 32866;
constexpr int kClassDefinedSetup = 32858;
constexpr int kUploadSetting = 32786;
constexpr int kRelaySetup = 32814;
constexpr int kSystemSetup = 32815;
constexpr int kProtectionSetup = 32816;
constexpr int kProtectionSetupTool = 32777;
constexpr int kMonitoringSetup = 32817;
constexpr int kRelaySetupView = 32819;
constexpr int kSystemSetupView = 32820;
constexpr int kProtectionSetupView = 32821;
constexpr int kProtectionSetupViewTool = 32789;
constexpr int kMonitoringSetupView = 32822;
constexpr int kViewSystemStatus = 32804;
constexpr int kViewLoadProfile = 32775;
constexpr int kViewFaultTrip = 32874;
constexpr int kViewFaultCycle = 32827;
constexpr int kViewDiagnostic = 32834;
constexpr int kViewActualValue = 32860;
constexpr int kViewWorkspace = 32771;
} // namespace cmd

// Everything the menu states depend on, gathered from the link, the file image
// and the capability model.
struct CommandStateInput {
    bool connected = false;

    // ONLINE: the link's received flags.
    bool settingsReceived = false;
    bool statusReceived = false;
    bool loadProfileReceived = false;
    bool faultTripReceived = false;
    bool faultSummaryReceived = false;
    bool diagnosticReceived = false;
    bool onlineVersionAtLeast301 = false;
    bool onlineVersionAtLeast441 = false;
    bool onlineFaultTripChar = false; // character 8 of the online control-type copy is '1'

    // OFFLINE: the opened files.
    bool rdbOpen = false; // a non-empty RDB path
    bool rdbBanksPresent = false;
    bool rdbStatusPresent = false;
    bool rdbLoadProfilePresent = false;
    bool rdbFaultTripPresent = false;
    bool rdbFaultSummaryPresent = false;
    bool rdbDiagnosticPresent = false;
    bool rdbFaultTripChar = false; // character 8 of the RDB control-type copy is '1'
    bool sysNameKnown = false;
    bool sysOpened = false;

    // The capability model's answer to "version at least 4.41" for source 1.
    bool viewVersionAtLeast441 = false;

    bool workspaceVisible = false;
};

struct CommandState {
    bool enabled = false;
    bool checked = false;
    std::string text; // empty: the menu text stays as it is
};

// The enable, check and text state of every command with an update rule.
std::map<int, CommandState> ComputeCommandStates(const CommandStateInput& in);

} // namespace ostrel

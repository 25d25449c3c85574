#pragma once
#include <string>

#include "ostrel/model/Records.h"

namespace ostrel {

// What a View command of the main window does with the data at hand.
enum class ViewAction {
    Nothing, // the command does not apply (fault trip without the feature)
    Message, // the data is missing: show the message and stop
    Show,    // hand the data to the viewer under the title
};

struct ViewOutcome {
    ViewAction action = ViewAction::Nothing;
    std::string text; // the message, or the title
    bool warningIcon = false;
    bool informationIcon = false;
};

struct RecordViewState {
    bool connected = false;
    bool onlineMarker = false;      // the link's block carries its marker
    bool rdbOpen = false;           // an RDB file is open offline
    bool rdbMarker = false;         // the RDB file's block carries its marker
    bool versionAtLeast441 = false; // for the source in use
    bool onlineFaultTripChar = false;
    bool rdbFaultTripChar = false;
    std::string rdbName; // display name of the opened RDB file
};

// "Load Profile", "System Status", ... as the titles name them.
std::string RecordViewName(RecordView view);
ViewOutcome DecideRecordView(RecordView view, const RecordViewState& state);

enum class SettingView { Relay, System, Protection, Monitoring };

struct SettingViewState {
    bool connected = false;
    bool pairMarker = false;        // banks 1 and 2 received (online), or present in the RDB file
    bool chosenBanksMarker = false; // word 767 of the banks the dialog would get (the Relay view tests these)
    bool rdbOpen = false;
    unsigned featureByte = 0; // protocol features of the source in use
    std::string rdbName;
};

std::string SettingViewName(SettingView view);
ViewOutcome DecideSettingView(SettingView view, const SettingViewState& state);

// "%s %s - ONLINE" / "%s %s - OFFLINE(%s)" with the word "View".
std::string ViewTitle(const std::string& name, bool connected, const std::string& rdbName);

} // namespace ostrel

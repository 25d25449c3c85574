/*
 * Decides what a View command does, without showing anything itself: the caller gets an outcome
 * that says to do nothing, show a message or open the viewer under a title. Both deciders test
 * conditions in order and return at the first that fails, so the order settles which message the
 * user sees. Reaching the end means the data is present.
 */
#include "ostrel/shell/core/ViewCommands.h"

namespace ostrel {
namespace {

ViewOutcome Message(std::string text, bool warning, bool information)
{
    return ViewOutcome{ViewAction::Message, std::move(text), warning, information};
}

} // namespace

std::string RecordViewName(RecordView view)
{
    switch (view) {
    case RecordView::LoadProfile: return "Load Profile";
    case RecordView::SystemStatus: return "System Status";
    case RecordView::FaultTrip: return "Fault Trip Event";
    case RecordView::FaultCycle: return "Fault Cycle Event Summary";
    case RecordView::Diagnostic: return "Diagnostic Event";
    }
    return {};
}

std::string SettingViewName(SettingView view)
{
    switch (view) {
    case SettingView::Relay: return "Relay Setup";
    case SettingView::System: return "System Setup";
    case SettingView::Protection: return "Protection Setup";
    case SettingView::Monitoring: return "Monitoring Setup";
    }
    // Reached only by a value outside the four enumerators, which gets an empty name.
    return {};
}

// The file name matters only offline: "System Setup" with a.rdb gives "System Setup View -
// OFFLINE(a.rdb)".
std::string ViewTitle(const std::string& name, bool connected, const std::string& rdbName)
{
    if (connected)
        return name + " View - ONLINE";
    return name + " View - OFFLINE(" + rdbName + ")";
}

ViewOutcome DecideRecordView(RecordView view, const RecordViewState& s)
{
    static const char* const kOnlineMissing[] = {"No received Load Profile.", "No received System Status.",
                                                 "No received Fault Trip Event.", "No received Fault Cycle Event.",
                                                 "No received Diagnostic Event."};
    static const char* const kOfflineMissing[] = {"No Load Profile.", "No System Status.", "No Fault Trip Event.",
                                                  "No Fault Cycle Event.", "No Diagnostic Event."};
    // The view's numeric value picks the text in both tables, so their order has to follow the
    // declaration of RecordView; a new view needs an entry in each.
    const auto index = static_cast<std::size_t>(view);
    const bool faultTrip = view == RecordView::FaultTrip;
    // A default ViewOutcome carries ViewAction::Nothing. Testing the version and the feature
    // character before the markers keeps a control without fault trips from getting a message
    // about missing data.
    if (faultTrip && !s.versionAtLeast441)
        return {};
    if (s.connected) {
        if (faultTrip && !s.onlineFaultTripChar)
            return {};
        if (!s.onlineMarker)
            return Message(kOnlineMissing[index], false, true);
    } else {
        if (faultTrip && !s.rdbFaultTripChar)
            return {};
        // Comes before the marker test, so with no file open the user reads about the file and not
        // about the record.
        if (!s.rdbOpen)
            return Message("No opened DB file.", true, false);
        if (!s.rdbMarker)
            return Message(kOfflineMissing[index], false, true);
    }
    return ViewOutcome{ViewAction::Show, ViewTitle(RecordViewName(view), s.connected, s.rdbName), false, false};
}

ViewOutcome DecideSettingView(SettingView view, const SettingViewState& s)
{
    // Relay is judged by the banks the dialog would get and by the feature byte, whether connected
    // or not; pairMarker and rdbOpen play no part in it. The other views use pairMarker, and
    // offline they ask for an open file first.
    if (view == SettingView::Relay) {
        if (!s.chosenBanksMarker)
            return Message("No rectify.", false, false);
        if (s.featureByte == 0)
            return Message("This RDB file does not support remote communication.", false, true);
    } else if (s.connected) {
        if (!s.pairMarker)
            return Message("No received rectify.", false, false);
    } else {
        if (!s.rdbOpen)
            return Message(view == SettingView::Protection ? "No opened RDB file." : "No opened DB file.", true, false);
        if (!s.pairMarker)
            return Message(view == SettingView::Protection ? "No Setting Data." : "No rectify.", false, false);
    }
    return ViewOutcome{ViewAction::Show, ViewTitle(SettingViewName(view), s.connected, s.rdbName), false, false};
}

} // namespace ostrel

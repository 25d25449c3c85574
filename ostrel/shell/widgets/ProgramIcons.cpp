#include "ostrel/shell/widgets/ProgramIcons.h"

namespace ostrel {
namespace {

using molt4k::icons::IconRule;

// The dialog buttons share one strip of pictures: "ok" (a tick), "cancel" (a cross), "apply" (a
// circular arrow), "config" (a note pad), "print", "page-zoom-in" and "search"; the point-class
// dialog adds the file and device pictures, the load-profile list its graph.
constexpr IconRule kRules[] = {
    // the main frame's toolbar, whose commands the menus share
    {"CMainFrame", "c57601", "open"},
    {"CMainFrame", "c57603", "save"},
    {"CMainFrame", "c32836", "setting-open"},
    {"CMainFrame", "c32837", "setting-save"},
    {"CMainFrame", "c32859", "class-info-open"},
    {"CMainFrame", "c32789", "protection-view"},
    {"CMainFrame", "c32804", "system-status"},
    {"CMainFrame", "c32775", "load-profile"},
    {"CMainFrame", "c32874", "fault-trip"},
    {"CMainFrame", "c32827", "fault-cycle"},
    {"CMainFrame", "c32834", "diagnostic"},
    {"CMainFrame", "c32860", "actual-value"},
    {"CMainFrame", "c32779", "connect"},
    {"CMainFrame", "c32777", "protection-modify"},
    {"CMainFrame", "c32771", "workspace"},
    {"CMainFrame", "c57664", "about"},

    // Area of Eq. (Change or Select, Cancel) and the setting source choice
    {"c324", "c1", "ok"},
    {"c324", "c2", "cancel"},
    {"c240", "c1", "ok"},
    {"c240", "c2", "cancel"},
    // Comm. Port Setting and Oline Setting: OK, Cancel and the third button
    {"c422", "c1", "ok"},
    {"c422", "c2", "cancel"},
    {"c422", "c163", "apply"},
    {"c417", "c1", "ok"},
    {"c417", "c2", "cancel"},
    {"c417", "c133", "apply"},
    // the transfer progress
    {"d141", "c2", "cancel"},
    // Class-Define and Change Information
    {"c257", "c1", "upload"},
    {"c257", "c1698", "download"},
    {"c257", "c1701", "save"},
    {"c257", "c1702", "open"},
    {"c257", "c1158", "print"},
    {"c257", "c2", "cancel"},
    {"c260", "c1", "ok"},
    // the setup dialogs and their views
    {"dialog314", "c1877", "apply"},
    {"dialog314", "c1878", "cancel"},
    {"dialog436", "c32807", "print"},
    {"dialog436", "c8", "cancel"},
    {"dialog330", "c1294", "apply"},
    {"dialog330", "c8", "cancel"},
    {"dialog331", "c1158", "apply"}, // the Relay Setup View's PRINT shows the circular arrow
    {"dialog331", "c8", "cancel"},
    {"dialog316", "c12321", "apply"},
    {"dialog316", "c2", "cancel"},
    {"dialog218", "c1158", "print"},
    {"dialog218", "c8", "cancel"},
    {"dialog435", "c1877", "apply"},
    {"dialog435", "c1878", "cancel"},
    {"dialog437", "c32807", "print"},
    {"dialog437", "c1878", "cancel"},
    // bank choice for printing, sending settings
    {"c303", "c1", "ok"},
    {"c236", "c1", "apply"},
    {"c236", "c2", "cancel"},
    // the record viewers: Load Profile, System Status, Diagnostic, Fault Trip, Fault Cycle
    {"c423", "c2", "ok"},
    {"c423", "c1032", "graph"},
    {"c423", "c1041", "search"},
    {"c423", "c1158", "print"},
    {"c149", "c2", "ok"},
    {"c149", "c1041", "search"},
    {"c149", "c1158", "print"},
    {"c229", "c2", "ok"},
    {"c229", "c1041", "search"},
    {"c229", "c1158", "print"},
    {"c339", "c2", "ok"},
    {"c339", "c1041", "search"},
    {"c339", "c1158", "print"},
    {"c224", "c2", "ok"},
    {"c224", "c1158", "print"},
    {"c224", "c1159", "apply"},
    {"c224", "c1", "page-zoom-in"},
    // the fault-wave and load-profile charts and their configuration
    {"CChartDlg", "c1", "ok"},
    {"CChartDlg", "c1842", "apply"},
    {"CChartDlg", "c1845", "config"},
    {"CChartDlg", "c1158", "print"},
    {"CGraphConfigDlg", "c1", "ok"},
    {"CGraphConfigDlg", "c2", "cancel"},
};

} // namespace

const molt4k::icons::ProgramIcons kProgramIcons{kRules, "molt4k-ostrel"};

} // namespace ostrel

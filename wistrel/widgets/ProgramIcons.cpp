/*
 * Ties the main frame's commands to picture names in a constant table and publishes it with the
 * program's icon name.
 */
#include "wistrel/widgets/ProgramIcons.h"

namespace wistrel {
namespace {

using molt4k::icons::IconRule;

// The toolbar's commands, which the menus share.
constexpr IconRule kRules[] = {
    {"CMainFrame", "a57603", "save"},         {"CMainFrame", "a57607", "print"},
    {"CMainFrame", "a32771", "frame-list"},   {"CMainFrame", "a32772", "comm-setup"},
    {"CMainFrame", "a32773", "start"},        {"CMainFrame", "a32774", "stop"},
    {"CMainFrame", "a32779", "buffer-clear"}, {"CMainFrame", "a32780", "buffer-setup"},
    {"CMainFrame", "a57665", "exit"},         {"CMainFrame", "a57664", "about"},
};

} // namespace

// The header's extern declaration gives this const object external linkage; without it the name
// would stay local.
const molt4k::icons::ProgramIcons kProgramIcons{kRules, "molt4k-wistrel"};

} // namespace wistrel

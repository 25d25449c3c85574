#include "plonder/widgets/ProgramIcons.h"

namespace plonder {
namespace {

using molt4k::icons::IconRule;

constexpr IconRule kRules[] = {
    // the first parameter toolbar's commands, shared with the Function menu
    {"CMainFrame", "c32772", "zoom-in"},
    {"CMainFrame", "c32773", "zoom-out"},
    {"CMainFrame", "c32785", "draw"},
    {"CMainFrame", "c32786", "edit-points"},
    {"CMainFrame", "c32787", "move-points"},
    {"CMainFrame", "c32788", "insert-point"},
    {"CMainFrame", "c32789", "delete-point"},
    {"CMainFrame", "c57664", "about"},
    // the second toolbar's button that no command answers
    {"CMainFrame", "c32814", "unknown"},
    // ADD and the About box's OK share one picture, DELETE has its own
    {"c130", "c1002", "ok"},
    {"c130", "c1003", "cancel"},
    {"c100", "c1", "ok"},
};

} // namespace

const molt4k::icons::ProgramIcons kProgramIcons{kRules, "molt4k-plonder"};

} // namespace plonder

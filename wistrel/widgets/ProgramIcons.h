#pragma once
#include <span>

#include "shared/icons/Icons.h"

namespace wistrel {

// Which picture each toolbar command and each icon button of the program's windows shows, by
// the object names of the window and of the button or command.
std::span<const molt4k::icons::IconRule> ProgramIconRules();

// The program's pictures on every window from now on, and its program icon; called at start.
void InstallProgramIcons();

} // namespace wistrel

#pragma once
#include <span>

#include "shared/icons/Icons.h"

namespace ostrel {

// Which picture each toolbar command and each icon button of Ostrel's windows shows, by the
// object names of the window and of the button or command.
std::span<const molt4k::icons::IconRule> ProgramIconRules();

// Ostrel's pictures on every window from now on, and its program icon; called at start.
void InstallProgramIcons();

} // namespace ostrel

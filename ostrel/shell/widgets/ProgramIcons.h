#pragma once
#include "shared/icons/Icons.h"

namespace ostrel {

// Which picture each toolbar command and each icon button of Ostrel's windows shows, by the object
// names of the window and of the button or command, and Ostrel's own icon.
extern const molt4k::icons::ProgramIcons kProgramIcons;

} // namespace ostrel

#pragma once
#include "shared/icons/Icons.h"

namespace vimbrel {

// Which picture each toolbar command and each icon button of Vimbrel's windows shows, by the object
// names of the window and of the button or command, and Vimbrel's own icon.
extern const molt4k::icons::ProgramIcons kProgramIcons;

} // namespace vimbrel

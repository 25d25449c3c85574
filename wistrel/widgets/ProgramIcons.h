#pragma once
#include "shared/icons/Icons.h"

namespace wistrel {

// Which picture each toolbar command and each icon button of Wistrel's windows shows, by the object
// names of the window and of the button or command, and Wistrel's own icon.
extern const molt4k::icons::ProgramIcons kProgramIcons;

} // namespace wistrel

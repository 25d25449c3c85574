#pragma once
#include "shared/icons/Icons.h"

namespace plonder {

// Which picture each toolbar command and each icon button of Plonder's windows shows, by the object
// names of the window and of the button or command, and Plonder's own icon.
extern const molt4k::icons::ProgramIcons kProgramIcons;

} // namespace plonder

#pragma once

namespace platform {

// Numbers are written and read with a point, and texts change case by the ASCII rules, in every
// desktop language: the C library's numeric and character-class categories go back to C (the
// character set stays UTF-8). A program calls it once its QApplication exists, whose constructor
// hands the desktop's locale to the C library, and before it starts a thread.
void PinProgramLocale();

} // namespace platform

#include "core/ProgramLocale.h"

#include <clocale>

namespace platform {

void PinProgramLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    // C.UTF-8 keeps multibyte texts UTF-8 as Qt takes them; plain C where a C library lacks it
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C");
}

} // namespace platform

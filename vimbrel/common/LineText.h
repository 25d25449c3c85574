#pragma once

#include <string_view>

#include "core/NumberText.h"

namespace vimbrel {

// A line of a text file as the line readers take it: without the blanks (space, tab) and
// carriage returns at its end, so a file saved on Windows or touched by an editor reads the same.
inline std::string_view WithoutTrailingBlanks(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || platform::IsBlank(line.back())))
        line.remove_suffix(1);
    return line;
}

} // namespace vimbrel

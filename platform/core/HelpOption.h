#pragma once
#include <cstdio>
#include <string_view>

namespace platform {

// `program --help` (or -h) as the only argument: prints the usage and says so, before any window
// or display is needed.
inline bool PrintedHelp(int argc, char** argv, const char* usage)
{
    if (argc != 2 || (std::string_view(argv[1]) != "--help" && std::string_view(argv[1]) != "-h"))
        return false;
    std::fputs(usage, stdout);
    return true;
}

} // namespace platform

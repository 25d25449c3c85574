/*
 * Feeds arbitrary bytes to the path file parser and aborts if it claims more input than it got or
 * returns an overlong path.
 */
#include "ostrel/files/registry/RegistryFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ostrel::PathFileContents contents = ostrel::ParsePathFile({data, size});
    if (contents.consumed > size)
        std::abort();
    for (const std::string& path : contents.paths) {
        // Latin-1 bytes may double when they become UTF-8
        if (path.size() > 2 * ostrel::kMaxPathBytes)
            std::abort();
    }
    return 0;
}

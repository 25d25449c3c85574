/*
 * Applies arbitrary bytes as an item's header and aborts on an empty description or overlong
 * specification text.
 */
#include "ostrel/files/registry/RdbFileItem.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ostrel::RdbFileItem item;
    item.ApplyHeader({data, size});
    item.nState = ostrel::kFilePresent;
    if (item.GetDescription().empty() || item.strSpec.size() > 55)
        std::abort();
    return 0;
}

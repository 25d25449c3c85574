// The .TCD reader over any bytes; what it accepts must write and read back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "plonder/core/TcdFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace plonder;
    const TcdReadResult first = ReadTcd(std::span<const std::uint8_t>(data, size));
    if (!first)
        return 0;
    const TcdReadResult again = ReadTcd(WriteTcd(first.content));
    if (!again || again.content.points.size() != first.content.points.size() ||
        again.content.defined.size() != first.content.defined.size() ||
        again.content.userIec.size() != first.content.userIec.size() ||
        again.content.userAnsi.size() != first.content.userAnsi.size())
        std::abort();
    return 0;
}

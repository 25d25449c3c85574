// The .TCD reader over any bytes; whatever opens must save to a file that opens to the same
// points and lists.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "TcdRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = plondertest::RoundTripFault(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

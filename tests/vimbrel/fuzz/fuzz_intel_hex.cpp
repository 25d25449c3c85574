/*
 * Runs the fuzz bytes through LoadIntelHex under CheckLoad's checks; the reader takes no settings,
 * CPU type included.
 */
#include "FuzzHelpers.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vimbrel;
    return fuzz::FuzzLoader(data, size, [](auto file, auto image, [[maybe_unused]] const auto& settings) {
        return buffer::LoadIntelHex(file, image);
    });
}

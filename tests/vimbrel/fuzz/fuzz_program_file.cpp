/*
 * Runs the fuzz bytes through LoadProgramFile, which gets the settings and so each CheckLoad
 * pass's CPU type.
 */
#include "FuzzHelpers.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vimbrel;
    return fuzz::FuzzLoader(data, size, [](auto file, auto image, const auto& settings) {
        return buffer::LoadProgramFile(file, image, settings);
    });
}

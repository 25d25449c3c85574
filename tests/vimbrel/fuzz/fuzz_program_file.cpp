#include "FuzzHelpers.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vimbrel;
    vimbrel::fuzz::CheckLoad(std::span<const std::uint8_t>(data, size),
                             [](std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                                const buffer::LoadSettings& settings) {
                                 return buffer::LoadProgramFile(file, buffer, settings);
                             });
    return 0;
}

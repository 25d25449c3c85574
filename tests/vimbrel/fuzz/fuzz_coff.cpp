#include "FuzzHelpers.h"
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vimbrel;
    vimbrel::fuzz::CheckLoad(std::span<const std::uint8_t>(data, size),
                             [](std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                                const buffer::LoadSettings& settings) {
                                 return buffer::LoadCoff(file, buffer, settings);
                             });
    for (int choice = 1; choice <= 4; choice += 2) {
        vimbrel::fuzz::CheckLoad(std::span<const std::uint8_t>(data, size),
                                 [choice](std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer,
                                          const buffer::LoadSettings& settings) {
                                     return buffer::LoadCoffForRom(file, buffer, settings, choice);
                                 });
    }
    return 0;
}

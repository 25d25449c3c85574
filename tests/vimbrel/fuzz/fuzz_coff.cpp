#include "FuzzHelpers.h"
#include "FuzzTarget.h"

// The COFF reader as File Open uses it and as the ROM-boot maker does, for a
// 16-bit and an 8-bit ROM.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vimbrel;
    fuzz::FuzzLoader(data, size, [](auto file, auto image, const auto& settings) {
        return buffer::LoadCoff(file, image, settings);
    });
    for (const int choice : {1, 3}) {
        fuzz::FuzzLoader(data, size, [choice](auto file, auto image, const auto& settings) {
            return buffer::LoadCoffForRom(file, image, settings, choice);
        });
    }
    return 0;
}

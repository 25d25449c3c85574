#include "DemoProgram.h"

#include <cmath>

#include "CoffBuilder.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace boardsim {

void DemoValues(std::chrono::nanoseconds elapsed, const std::function<void(std::uint32_t, std::uint32_t)>& set)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const auto counter = static_cast<std::uint32_t>(ms / 100);
    set(kDemoCounter, counter);
    const double phase = static_cast<double>(ms % 2000) / 2000.0 * 2.0 * 3.14159265358979;
    set(kDemoWave, vimbrel::views::CC3xFloat::FloatToC3x(static_cast<float>(std::sin(phase))));
    for (int i = 0; i < kDemoSampleCount; ++i)
        set(kDemoSamples + static_cast<std::uint32_t>(i), counter * static_cast<std::uint32_t>(i + 1));
    set(kDemoTimerCounter, static_cast<std::uint32_t>(ms));
}

std::vector<std::uint8_t> DemoCoff()
{
    using vimbrel::test::CoffBuilder;
    CoffBuilder coff;
    // A loop that branches to itself; the simulated board does not execute it.
    std::vector<std::uint8_t> text;
    CoffBuilder::Put32(text, kDemoFirstWord);
    CoffBuilder::Put32(text, 0x0C800000);
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; i < 0x14; ++i)
        CoffBuilder::Put32(data, 0);
    coff.sections = {{".text", kDemoCodeAddress, kDemoCodeAddress, text, 0},
                     {".data", kDemoCounter, kDemoCounter, data, 0}};
    coff.symbols = {{"_counter", kDemoCounter, 2, 0x04, 2, {}},
                    {"_wave", kDemoWave, 2, 0x06, 2, {}},
                    {"_samples", kDemoSamples, 2, 0x34, 2, {kDemoSampleCount}}};
    return coff.Build();
}

} // namespace boardsim

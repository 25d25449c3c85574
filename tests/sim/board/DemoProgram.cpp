/*
 * Computes what the demo's variables hold after a given run time and builds the COFF files that
 * name them. DemoAt turns elapsed time into one moment, which DemoValues and C240DemoValues hand
 * word by word to the caller's set function in their board's number format. The values depend on
 * elapsed time alone, so no state is kept between calls. Values and symbols use the same address
 * constants and must stay in step.
 */
#include "DemoProgram.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "CoffBuilder.h"
#include "core/FileIo.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace boardsim {
namespace {

using vimbrel::test::CoffBuilder;

// COFF type codes of the variables: base type, array derived type.
constexpr std::uint16_t kTypeInt = 0x04;
constexpr std::uint16_t kTypeFloat = 0x06;
constexpr std::uint16_t kTypeUnsignedInt = 0x0E;
// Or-ed onto a base type: 0x30 | 0x04 gives 0x34, an array of int.
constexpr std::uint16_t kArrayOf = 0x30;
constexpr std::int8_t kExternal = 2;

// C2xx "B pma, *": a branch to the address in the second word.
constexpr std::uint16_t kC2xxBranch = 0x7980;

} // namespace

DemoMoment DemoAt(std::chrono::nanoseconds elapsed)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    DemoMoment moment;
    moment.counter = static_cast<std::uint32_t>(ms / 100);
    // The remainder restarts the sine every 2000 ms: at 2500 ms it is 500, a quarter period, so
    // wave is 1.0 while counter is 25.
    moment.wave = std::sin(static_cast<double>(ms % 2000) / 2000.0 * 2.0 * std::numbers::pi);
    moment.milliseconds = static_cast<std::uint32_t>(ms);
    return moment;
}

void DemoValues(std::chrono::nanoseconds elapsed, const std::function<void(std::uint32_t, std::uint32_t)>& set)
{
    const DemoMoment moment = DemoAt(elapsed);
    set(kDemoCounter, moment.counter);
    set(kDemoWave, vimbrel::views::CC3xFloat::FloatToC3x(static_cast<float>(moment.wave)));
    for (int i = 0; i < kDemoSampleCount; ++i)
        set(kDemoSamples + static_cast<std::uint32_t>(i), moment.counter * static_cast<std::uint32_t>(i + 1));
    set(kDemoTimerCounter, moment.milliseconds);
}

std::vector<std::uint8_t> DemoCoff()
{
    CoffBuilder coff;
    // A loop that branches to itself; the simulated board does not execute it.
    std::vector<std::uint8_t> text;
    CoffBuilder::Put32(text, kDemoFirstWord);
    CoffBuilder::Put32(text, 0x0C800000);
    std::vector<std::uint8_t> data;
    // 0x14 words reach from kDemoCounter at 0x809800 through the last sample at 0x809813, so one
    // section covers all three symbols.
    for (std::uint32_t i = 0; i < 0x14; ++i)
        CoffBuilder::Put32(data, 0);
    coff.sections = {{".text", kDemoCodeAddress, kDemoCodeAddress, text, 0},
                     {".data", kDemoCounter, kDemoCounter, data, 0}};
    coff.symbols = {{"_counter", kDemoCounter, 2, kTypeInt, kExternal, {}},
                    {"_wave", kDemoWave, 2, kTypeFloat, kExternal, {}},
                    {"_samples", kDemoSamples, 2, kArrayOf | kTypeInt, kExternal, {kDemoSampleCount}}};
    return coff.Build();
}

// Both blocks hold the same branch to 0x0040: at address 0 it enters the code, at 0x0040 it loops
// on itself. C240DemoCoff takes block 0 as .text and block 1 as .vectors, so the order must stay.
std::vector<C240DemoBlock> C240DemoFlash()
{
    // The code first, as the file lists it, so that the buffer starts with it.
    return {{kC240DemoCodeAddress, {kC2xxBranch, kC240DemoCodeAddress}}, {0x0000, {kC2xxBranch, kC240DemoCodeAddress}}};
}

// Variables are 16-bit words here, so the casts keep the low 16 bits: counter wraps after 65536
// steps and the timer word after 65.536 s.
void C240DemoValues(std::chrono::nanoseconds elapsed, const std::function<void(std::uint16_t, std::uint16_t)>& set)
{
    const DemoMoment moment = DemoAt(elapsed);
    set(kC240DemoCounter, static_cast<std::uint16_t>(moment.counter));
    for (int i = 0; i < kDemoSampleCount; ++i)
        set(static_cast<std::uint16_t>(kC240DemoSamples + i),
            static_cast<std::uint16_t>(moment.counter * static_cast<std::uint32_t>(i + 1)));
    // 1.0 is 0x3F800000: 0x0000 goes to 0x0076 and 0x3F80 to 0x0077.
    const auto wave = std::bit_cast<std::uint32_t>(static_cast<float>(moment.wave));
    set(kC240DemoWave, static_cast<std::uint16_t>(wave));
    set(kC240DemoWave + 1, static_cast<std::uint16_t>(wave >> 16));
    set(kC240DemoTimerCounter, static_cast<std::uint16_t>(moment.milliseconds));
}

std::vector<std::uint8_t> C240DemoCoff()
{
    CoffBuilder coff;
    coff.magic = 0x92;
    coff.unit = 2;
    const auto words = [](const std::vector<std::uint16_t>& values) {
        std::vector<std::uint8_t> bytes;
        for (const std::uint16_t value : values)
            CoffBuilder::Put16(bytes, value);
        return bytes;
    };
    const std::vector<C240DemoBlock> flash = C240DemoFlash();
    // The variables are uninitialised (.bss): the loader leaves them out of the flash image.
    const std::uint16_t bssWords = kC240DemoWave + 2 - kC240DemoCounter;
    // bssWords is 0x0076 + 2 - 0x0070 = 8, the extra 2 for the float's two words; .bss carries
    // this size and no bytes.
    coff.sections = {{".text", flash[0].address, flash[0].address, words(flash[0].words), 0},
                     {".bss", kC240DemoCounter, kC240DemoCounter, {}, bssWords},
                     {".vectors", flash[1].address, flash[1].address, words(flash[1].words), 0}};
    coff.symbols = {{"_counter", kC240DemoCounter, 2, kTypeUnsignedInt, kExternal, {}},
                    {"_samples", kC240DemoSamples, 2, kArrayOf | kTypeUnsignedInt, kExternal, {kDemoSampleCount}},
                    {"_wave", kC240DemoWave, 2, kTypeFloat, kExternal, {}}};
    return coff.Build();
}

std::filesystem::path WriteDemoFile(const std::string& name, const std::vector<std::uint8_t>& coff, std::string& error)
{
    // The error_code overload reports a failure here instead of throwing, so both failures reach
    // the caller the same way, as text and an empty path.
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(code);
    if (code) {
        error = "no temporary folder: " + code.message();
        return {};
    }
    const std::filesystem::path file = folder / name;
    if (const platform::FileError failed = platform::WriteFileAtomically(file.string(), coff)) {
        error = failed.Text();
        return {};
    }
    return file;
}

} // namespace boardsim

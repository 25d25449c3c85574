// The shell's raw loader: a file copied into the buffer and told apart as a C3x boot table.
#include <cstdlib>
#include <span>
#include <vector>

#include "FuzzTarget.h"
#include "vimbrel/shell/core/RawBootTableLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vimbrel;
    const std::span<const std::uint8_t> file(data, size);
    for (const CpuType cpu : {CpuType::C31C33, CpuType::C32, CpuType::C240}) {
        std::vector<std::uint8_t> buffer(4096, 0xA5);
        BootTableSettings settings;
        settings.cpu = cpu;
        RawBootTableLoader loader;
        const LoadedProgram result = loader.Load(file, buffer, settings);
        if (result.size > buffer.size())
            std::abort();
        if (size > buffer.size()) {
            // too large: refused, and the buffer is as it was
            if (result.size != 0 || result.message.empty())
                std::abort();
            for (const std::uint8_t b : buffer)
                if (b != 0xA5)
                    std::abort();
            continue;
        }
        if (result.size != size)
            std::abort();
        for (std::size_t i = 0; i < size; ++i)
            if (buffer[i] != data[i])
                std::abort();
        if (result.bootTable && (cpu == CpuType::C240 || size % 4 != 0))
            std::abort();
    }
    return 0;
}

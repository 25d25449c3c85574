#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "vimbrel/buffer/core/ProgramLoader.h"

namespace vimbrel::fuzz {

// The properties every load keeps: a failed load leaves the buffer as it was, a
// successful one reports a size inside the buffer and sections inside the image.
template <typename Load>
void CheckLoad(std::span<const std::uint8_t> file, Load&& load)
{
    for (const CpuType cpu : {CpuType::C31C33, CpuType::C32, CpuType::C240}) {
        std::vector<std::uint8_t> buffer(4096, 0xA5);
        buffer::LoadSettings settings;
        settings.cpu = cpu;
        const buffer::LoadResult result = load(file, std::span<std::uint8_t>(buffer), settings);
        if (result.size < 0 || static_cast<std::size_t>(result.size) > buffer.size())
            std::abort();
        if (!result.Succeeded()) {
            for (const std::uint8_t b : buffer) {
                if (b != 0xA5)
                    std::abort();
            }
        }
        if (result.sections) {
            for (const buffer::CoffSection& s : *result.sections) {
                const std::uint64_t unit = cpu == CpuType::C240 && result.format == buffer::LoadFormat::Coff ? 2 : 4;
                if (s.bufferOffset < 0 || s.size <= 0 ||
                    static_cast<std::uint64_t>(s.bufferOffset) + unit * static_cast<std::uint64_t>(s.size) >
                        buffer.size())
                    std::abort();
            }
        }
        (void)buffer::ParseBootImage(buffer, cpu, 1);
    }
}

// Body of a loader's fuzz target.
template <typename Load>
int FuzzLoader(const std::uint8_t* data, std::size_t size, Load&& load)
{
    CheckLoad(std::span<const std::uint8_t>(data, size), load);
    return 0;
}

} // namespace vimbrel::fuzz

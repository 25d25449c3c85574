/*
 * Computes the strobe word for a load address and rebuilds the section list by walking the blocks
 * of a boot table in the buffer. Each block's count leads to the next block, until a zero count,
 * an erased word or the end of the buffer stops the walk.
 */
#include "vimbrel/buffer/core/BootTable.h"

#include <algorithm>
#include <limits>

#include "core/ByteOrder.h"

namespace vimbrel::buffer {

using platform::ReadLe32;

std::uint32_t StrobeWord(std::uint32_t loadAddress, const BusControl& bus)
{
    // The setting moves up one byte to leave the low byte free: 0xF0418 becomes 0xF041800, and
    // adding 0x64 gives 0xF041864.
    const auto shifted = [](std::uint32_t setting) { return (setting & 0xFFFFFF) << 8; };
    // As a signed value, an address from 0x80000000 up is negative and takes the first branch.
    const auto a = static_cast<std::int32_t>(loadAddress);
    if (a < 0x800000)
        return shifted(bus.strb0) + 0x64;
    if (a >= 0x810000 && a <= 0x82FFFF)
        return shifted(bus.iostrb) + 0x60;
    if (a >= 0x87FE00 && a <= 0x87FFFF)
        return 0;
    if (a >= 0x880000 && a <= 0x8FFFFF)
        return shifted(bus.strb0) + 0x64;
    if (a >= 0x900000)
        return shifted(bus.strb1) + 0x68;
    return 0;
}

std::optional<std::vector<CoffSection>> ParseBootImage(std::span<const std::uint8_t> buffer, CpuType cpu, int layout)
{
    if (layout == 0 || buffer.size() < 4 || ReadLe32(buffer, 0) != kBootWidthWord)
        return std::nullopt;
    // offsets are ints: a larger buffer is parsed over its first 2 GiB
    const std::uint64_t size = std::min<std::uint64_t>(buffer.size(), std::numeric_limits<int>::max());
    const std::uint64_t lead = cpu == CpuType::C31C33 ? 8 : 12; // count, address (, strobe)
    std::uint64_t p = cpu == CpuType::C31C33 ? 8 : 16;
    std::vector<CoffSection> sections;
    while (p + 4 <= size) {
        const std::uint32_t count = ReadLe32(buffer, p);
        if (count == 0xFFFFFFFF)
            return std::vector<CoffSection>{};
        if (count == 0)
            break;
        // For a C32 block at 16 with count 3, data starts at 28 and the next block at 40.
        const std::uint64_t end = p + lead + 4ull * count;
        if (end > size)
            break;
        CoffSection section;
        section.name = "Section" + std::to_string(sections.size());
        section.size = static_cast<int>(count);
        section.loadAddress = ReadLe32(buffer, p + 4);
        section.bufferOffset = static_cast<int>(p + lead);
        sections.push_back(std::move(section));
        p = end;
    }
    return sections;
}

} // namespace vimbrel::buffer

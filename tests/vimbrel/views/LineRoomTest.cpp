// Every line the listing writers make fits the room their callers give it (kLineRoom), with the
// bytes a writer touches behind its line end (a table text is copied whole, a short float is
// formatted into a 32-byte window), for the longest instruction of every opcode class at the
// widest address column a buffer offset can ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/views/core/Disassembler.h"

namespace {

using vimbrel::views::CDisassembler;

constexpr char kUntouched = static_cast<char>(0xA5); // no writer puts this byte in a line
constexpr std::size_t kMeasuringRoom = 1024;         // far more than any line, whatever kLineRoom says
// The window AddShortFloat hands to_chars from where the number starts.
constexpr std::size_t kFloatWindow = 32;

struct Written {
    std::size_t line = 0;   // the line's length
    std::size_t reach = 0;  // how far from the line's start the writer touched the room
    std::size_t extent = 0; // the room the line needs: what was touched, or a float's window at the end
    std::string text;
};

template <typename Write>
Written Measure(Write&& write)
{
    std::array<char, kMeasuringRoom> room;
    room.fill(kUntouched);
    const char* end = write(room.data());
    Written w;
    w.line = static_cast<std::size_t>(end - room.data());
    w.text.assign(room.data(), w.line);
    w.reach = room.size();
    while (w.reach > 0 && room[w.reach - 1] == kUntouched)
        --w.reach;
    w.extent = std::max(w.reach, w.line + kFloatWindow);
    return w;
}

Written C3x(std::uint32_t word)
{
    const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                               static_cast<std::uint8_t>(word >> 16),
                                               static_cast<std::uint8_t>(word >> 24)};
    return Measure([&](char* out) { return CDisassembler::WriteC3xLine(bytes, 0, out); });
}

Written C2xx(std::uint16_t first, std::uint16_t second)
{
    const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 8),
                                               static_cast<std::uint8_t>(second),
                                               static_cast<std::uint8_t>(second >> 8)};
    int count = 0;
    return Measure([&](char* out) { return CDisassembler::WriteC2xxLine(bytes, 0, out, count); });
}

// How much wider the address column is at the largest offset than at offset 0 (both lines of
// bytes past the buffer's end, so the same "???" text).
template <typename Write>
std::size_t WidestAddressGrowth(Write&& write)
{
    const std::size_t widest = std::numeric_limits<std::size_t>::max() & ~std::size_t{3};
    const Written near = Measure([&](char* out) { return write(0, out); });
    const Written far = Measure([&](char* out) { return write(widest, out); });
    EXPECT_EQ(near.text.substr(near.text.size() - 3), "???");
    EXPECT_EQ(far.text.substr(far.text.size() - 3), "???");
    return far.line - near.line;
}

// One opcode class of the C3x: the bits that choose it, and groups of the other bits that are
// swept together (fields whose meaning depends on each other share a group).
struct C3xClass {
    const char* name;
    std::uint32_t value;
    std::uint32_t mask;
    std::vector<std::uint32_t> groups;
};

// The line of a class that needs the most room: each group swept through all its values with the
// others held, over again until no group makes the line need more.
Written LongestC3x(const C3xClass& c)
{
    std::uint32_t best = c.value;
    Written longest = C3x(best);
    for (bool better = true; better;) {
        better = false;
        for (const std::uint32_t group : c.groups) {
            EXPECT_EQ(group & c.mask, 0U) << c.name;
            std::uint32_t part = 0;
            const std::uint32_t base = best & ~group;
            do {
                const std::uint32_t word = base | part;
                const Written w = C3x(word);
                if (w.extent > longest.extent) {
                    longest = w;
                    best = word;
                    better = true;
                }
                part = (part - group) & group;
            } while (part != 0);
        }
    }
    return longest;
}

TEST(DisassemblerLineRoom, TheLongestLineOfEveryC3xOpcodeClassFits)
{
    const C3xClass classes[] = {
        {"two-operand", 0x00000000, 0xE0000000, {0x1FE00000, 0x0060FFFF, 0x001F0000}},
        {"three-operand", 0x20000000, 0xE0000000, {0x1FE00000, 0x0060FFFF, 0x001F0000}},
        {"parallel load and store", 0xC0000000, 0xC0000000, {0x3FFF0000, 0x0000FFFF}},
        {"parallel multiply", 0x80000000, 0xC0000000, {0x3FFF0000, 0x0000FFFF}},
        {"long branch", 0x60000000, 0xF8000000, {0x07FFF000, 0x00000FFF}},
        {"conditional branch", 0x68000000, 0xFC000000, {0x03FF0000, 0x0200FFFF}},
        {"conditional decrement and branch", 0x6C000000, 0xFC000000, {0x03FF0000, 0x0200FFFF}},
        {"conditional call", 0x70000000, 0xFC000000, {0x03FF0000, 0x0200FFFF}},
        {"trap", 0x74000000, 0xFC000000, {0x03FF0000, 0x0200FFFF}},
        {"conditional return", 0x78000000, 0xF8000000, {0x07FF0000, 0x0000FFFF}},
        {"conditional load", 0x40000000, 0xE0000000, {0x1FE00000, 0x0060FFFF, 0x001F0000}},
    };
    const std::size_t growth =
        WidestAddressGrowth([](std::size_t offset, char* out) { return CDisassembler::WriteC3xLine({}, offset, out); });
    for (const C3xClass& c : classes) {
        const Written w = LongestC3x(c);
        EXPECT_NE(w.text.substr(w.text.size() - 3), "???") << c.name;
        EXPECT_LE(w.extent + growth, CDisassembler::kLineRoom) << c.name << ": " << w.text;
    }
}

TEST(DisassemblerLineRoom, TheLongestC2xxLineFits)
{
    const std::size_t growth = WidestAddressGrowth([](std::size_t offset, char* out) {
        int count = 0;
        return CDisassembler::WriteC2xxLine({}, offset, out, count);
    });
    // every first word: the second word is printed in four digits whatever it holds
    Written longest;
    for (std::uint32_t first = 0; first <= 0xFFFF; ++first)
        for (const std::uint16_t second : {std::uint16_t{0}, std::uint16_t{0xFFFF}}) {
            const Written w = C2xx(static_cast<std::uint16_t>(first), second);
            if (w.extent > longest.extent)
                longest = w;
        }
    EXPECT_LE(longest.extent + growth, CDisassembler::kLineRoom) << longest.text;
}

} // namespace

/*
 * Checks the text and the byte count DisassembleC2xx gives for instruction words stored low byte
 * first. A table pins the spelling of chosen words, and further tests pin whole lines and the end
 * of the buffer. The last test runs through all 65536 first words and compares the decoder with
 * NotAccepted and TwoWords, a second statement of its rules kept here as opcode sets and ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "vimbrel/views/core/Disassembler.h"

namespace {

using vimbrel::views::CDisassembler;

// The count is in bytes: 2 for one word, 4 when the second word belongs to the instruction. The
// second word is in the buffer either way, so a count of 2 shows that the decoder left it alone.
struct Case {
    std::uint16_t first;
    std::uint16_t second;
    int count;
    const char* text;
};

// The address and code columns fill the first 26 characters, whether one or two words are shown.
// This holds for addresses of up to six digits; a wider one shifts the text, so such a line is
// compared whole.
std::string Text(const std::string& line) { return line.substr(26); }

int Disassemble(std::uint16_t first, std::uint16_t second, std::string& line)
{
    // Low byte first: 0x7A89 goes in as 89 7A.
    const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 8),
                                             static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(second >> 8)};
    return CDisassembler::DisassembleC2xx(bytes, 0, line);
}

TEST(C2xxDisassembler, InstructionTexts)
{
    // In 0x81AB the set top bit of the low byte marks an indirect operand, bit 3 asks for a next
    // register and the low three bits name it, hence "*+, AR3". In 0x1A7F that top bit is clear,
    // so 7Fh is a direct address, and the A of the high byte is the shift.
    const Case cases[] = {
        {0xFFFF, 0xFFFF, 2, "???"},
        {0x8B00, 0, 2, "NOP"},
        {0x8B80, 0, 2, "MAR    *"},
        {0x8B08, 0, 2, "???"},            // MAR takes no direct operand
        {0x0EA0, 0, 2, "LST    #0   *+"}, // the name is longer than its field
        {0x7A89, 0x1234, 4, "CALL   1234h, *, AR1"},
        {0x7A09, 0x1234, 2, "???"}, // branches are indirect only
        {0xC123, 0, 2, "MPY    #0123h"},
        {0x81AB, 0, 2, "SAR    AR1, *+, AR3"},
        {0x60AB, 0, 2, "ADDC   *+, AR3"},
        {0xEF88, 0, 2, "RETC   EQ"},
        {0xEF00, 0, 2, "RET"},
        {0x0305, 0, 2, "LAR    AR3, 5h"},
        {0x1A7F, 0, 2, "LACC   7Fh, Ah"},
        {0x6190, 0, 2, "ADD    *-, 16"},
        {0x9A85, 0, 2, "SACH   *, 2h"},
        {0x0C10, 0xABCD, 4, "OUT    10h, ABCDh"},
        {0xA990, 0x0200, 4, "BLDD   *-, #0200h "}, // trailing blank of the plain indirect form
        {0xAF90, 0x0200, 4, "IN     *-, 0200h "},
        {0xA5C0, 0x0300, 4, "BLPD   #0300h, *BR0-"},
        {0xBE00, 0, 2, "ABS "},
        {0xBE0B, 0, 2, "    "},
        {0xBE32, 0, 2, "POP"},
        {0xBE65, 0, 2, "INTR   5h"},
        {0xBE81, 0x00FF, 4, "AND    #00FFh, 16"},
        {0xBE06, 0, 2, "???"},
        {0xBF92, 0x1000, 4, "ADD    #1000h"},
        {0xBF03, 0, 2, "SPM    3"},
        {0xBF0A, 0x4000, 4, "LAR    AR2, #4000h"},
        {0xBF41, 0, 2, "CMPR   1"},
        {0xBF20, 0, 2, "???"},
        {0xB812, 0, 2, "ADD    #12h"},
        {0xBD12, 0, 2, "LDP    #0112h"},
        {0x7812, 0, 2, "ADRK   #12"},
        {0xE388, 0x0040, 4, "BCND   0040h, EQ"},
        {0xE900, 0x0040, 4, "CC     0040h, TC"},
        {0xE333, 0x0040, 2, "???"},
        {0xA0F0, 0, 2, "NORM   *BRO+"},
        {0x5600, 0, 2, "???"},
    };
    std::string line;
    for (const Case& c : cases) {
        EXPECT_EQ(Disassemble(c.first, c.second, line), c.count) << std::hex << c.first;
        EXPECT_EQ(Text(line), c.text) << std::hex << c.first;
    }
}

TEST(C2xxDisassembler, LineLayouts)
{
    std::string line;
    Disassemble(0xC123, 0, line);
    EXPECT_EQ(line, "000000     C123           MPY    #0123h");
    // A filler word comes first so that CALL sits at byte offset 2, which the line shows as word
    // address 000001.
    const std::vector<std::uint8_t> bytes = {0, 0, 0x89, 0x7A, 0x34, 0x12};
    EXPECT_EQ(CDisassembler::DisassembleC2xx(bytes, 2, line), 4);
    EXPECT_EQ(line, "000001     7A891234       CALL   1234h, *, AR1");
    // an address past six digits widens its column and moves the rest along
    EXPECT_EQ(CDisassembler::DisassembleC2xx(bytes, 0x2000000, line), 2);
    // Byte offset 0x2000000 is word 0x1000000, seven digits. It lies far beyond the six bytes,
    // where the word reads as FFFF.
    EXPECT_EQ(line, "1000000     FFFF           ???");
}

TEST(C2xxDisassembler, TwoWordInstructionAtTheLastWordIsNotReadPastTheBuffer)
{
    const std::vector<std::uint8_t> bytes = {0x00, 0x8B, 0x89, 0x7A};
    std::string line;
    EXPECT_EQ(CDisassembler::DisassembleC2xx(bytes, 2, line), 2);
    EXPECT_EQ(line, "000001     7A89           ???");
    EXPECT_EQ(CDisassembler::DisassembleC2xx(bytes, 0, line), 2);
    EXPECT_EQ(Text(line), "NOP");
}

// Where the decoder gives "???" for a first word, by the opcode and operand bytes.
bool NotAccepted(std::uint8_t h, std::uint8_t l)
{
    // High bytes refused whatever the low byte is. They are looked up first: 0x88 and 0x89 would
    // otherwise pass the range test below with an indirect operand.
    static const std::set<int> kOpcodes = {0x08, 0x09, 0x70, 0x7D, 0x7E, 0x7F, 0xA1, 0xA4, 0xAA, 0xAB,
                                           0xAC, 0xAD, 0xE4, 0xE5, 0xE6, 0xE7, 0x56, 0x57, 0x58, 0x59,
                                           0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x88, 0x89};
    // Low bytes accepted as a condition when the high byte ends in binary 11: 0xE388 passes,
    // 0xE333 does not.
    static const std::set<int> kConditions = {0x01, 0x02, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x8C, 0xCC};
    // Low bytes accepted after 0xBE, besides the range 0x60 to 0x7F tested further down.
    static const std::set<int> kAccumulator = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20,
                                               0x22, 0x30, 0x32, 0x3C, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                               0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x51, 0x52, 0x81, 0x82};
    const bool direct = (l & 0x80) == 0;
    if (h >= 0xF0 || kOpcodes.contains(h))
        return true;
    // These take an indirect operand only, except 0x8B00, which is NOP.
    if (h >= 0x88 && h <= 0x8F)
        return direct && !(h == 0x8B && l == 0);
    if (h >= 0x79 && h <= 0x7B)
        return direct;
    if (h == 0xBE)
        return !kAccumulator.contains(l) && !(l >= 0x60 && l <= 0x7F);
    // The gaps between the accepted ranges 0x00-0x0F, 0x40-0x4F and 0x80-0xDF.
    if (h == 0xBF)
        return (l >= 0x10 && l <= 0x3F) || (l >= 0x50 && l <= 0x7F) || l >= 0xE0;
    if ((h >= 0xE0 && h <= 0xE3) || (h >= 0xE8 && h <= 0xEF)) {
        // The plain RET. Its low byte 0 is not in kConditions, so it has to leave before that
        // test.
        if (h == 0xEF && l == 0)
            return false;
        return (h & 3) == 3 && !kConditions.contains(l);
    }
    return false;
}

// Meaningful for accepted words only: 0x7A09 has its high byte in kLong, yet it is refused and
// counts 2 bytes. The caller therefore combines this with NotAccepted.
bool TwoWords(std::uint8_t h, std::uint8_t l)
{
    static const std::set<int> kLong = {0x0C, 0x79, 0x7A, 0x7B, 0xA2, 0xA3, 0xA5, 0xA8, 0xA9, 0xAE,
                                        0xAF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE8, 0xE9, 0xEA, 0xEB};
    if (h == 0xBE)
        return l == 0x81 || l == 0x82;
    if (h == 0xBF)
        return (l >= 0x08 && l <= 0x0F) || (l >= 0x80 && l <= 0xDF);
    return kLong.contains(h);
}

TEST(C2xxDisassembler, EveryFirstWordGivesALineAndTheRightCount)
{
    std::string line;
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop.
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
        const auto h = static_cast<std::uint8_t>(word >> 8);
        const auto l = static_cast<std::uint8_t>(word);
        const int count = Disassemble(static_cast<std::uint16_t>(word), 0x1234, line);
        const bool unknown = NotAccepted(h, l);
        // ASSERT stops at the first wrong word; one wrong set entry could otherwise report up to
        // 256 of them.
        ASSERT_EQ(Text(line) == "???", unknown) << std::hex << word << " " << line;
        ASSERT_EQ(count, !unknown && TwoWords(h, l) ? 4 : 2) << std::hex << word;
        // Blanks count as text here: 0xBE0B is accepted and gives four of them.
        ASSERT_FALSE(Text(line).empty()) << std::hex << word;
    }
}

} // namespace

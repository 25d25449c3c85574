/*
 * Checks the C3x side of CDisassembler at two levels. C3xInstructionText, FormatC3xIndirect and
 * DecodeC3xShortFloat are given numbers directly, while DisassembleC3x reads a byte buffer, low
 * byte first, and adds the address and code columns. The line tests also cover offsets at and
 * beyond the end of the buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vimbrel/views/core/Disassembler.h"

namespace {

using vimbrel::views::CDisassembler;

// The word is the 32-bit value itself, so byte order plays no part in this table.
struct Case {
    std::uint32_t word;
    const char* text;
};

TEST(C3xDisassembler, InstructionTexts)
{
    // Branch words show how the fields are read: in 0x6A260012 the low five bits of the upper half
    // are 6, the condition NZ, and bit 21 adds the D. In 0x6CC50003 bits 22 to 24 hold 3, hence
    // AR3, and condition 5 is Z.
    const Case cases[] = {
        {0x00000000, "ABSF  R0,R0"},
        {0x06000000, "IDLE  "},
        {0x10800000, "NO     R0,R0"},      // row 33 keeps its three blanks
        {0x0860FFFF, "LDI  65535,R0"},     // unsigned immediate
        {0x0760FFFF, "LDF  -0.500244,R0"}, // short float
        {0x07607FFF, "LDF  -128.062,R0"},
        {0x07608000, "LDF  0,R0"},
        {0x07601400, "LDF  3,R0"},
        {0x07603A00, "LDF  -14,R0"},
        {0x08200080, "LDI  @80h,R0"},
        {0x1400001C, "???"}, // STF from a register that is not one
        {0x0C9C0000, "???"}, // NOP with destination 28
        {0x1B000000, "???"}, // row 54
        {0x21420100, "ADDI3  *+AR0(0),R1,R2"},
        {0x23800000, "CMPI3  R0,R0"}, // no destination, no trailing comma
        {0x28800000, "???"},          // three-operand row 17
        {0xD842010A, "LDF *-AR2(0),R1 || STF R2,*+AR1(0)"},
        {0xCEE5C0C9, "ADDI3 *AR1++(IR0)B,R4,R3 || STI R5,*AR0"},
        {0x80B70831, "MPYF3 *-AR0(0),*AR1++(0)%,R1 || ADDF3 R6,R7,R2"},
        {0xFFFFFFFF, "???"}, // erased memory: parallel row 31
        {0x61809C00, "BRD 809C00h"},
        {0x62001234, "CALL 1234h"},
        {0x66000000, "???"},
        {0x6A260012, "BNZD 0012h"},
        {0x6CC50003, "DBZ AR3,R3"},
        {0x7600001F, "TRAPU 31"},
        {0x74000028, "???"}, // TRAP checks its register field too
        {0x68150000, "???"}, // condition 21
        {0x78800000, "RETSU"},
        {0x78050000, "RETIZ"},
        {0x788B0000, "RETS"},        // condition 11 has no name
        {0x501C0000, "LDIU  R0,PC"}, // conditional load: destination unchecked
        {0x501D0000, "LDIU  R0,??"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDisassembler::C3xInstructionText(c.word), c.text) << std::hex << c.word;
    }
}

TEST(C3xDisassembler, IndirectOperands)
{
    // The top five bits choose the form, the next three the AR register and the low byte the
    // displacement: 0x0105 is form 0, AR1, 5. 0xB700 is form 22 with AR7.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0105, "*+AR1(5)"},     {0x5300, "*++AR3(IR0)"}, {0xB700, "*AR7++(IR1)%"}, {0xC200, "*AR2"},
        {0xCC00, "*AR4++(IR0)B"}, {0xE800, "*AR0-- "},     {0xF900, "*AR1-- %"},
    };
    for (const auto& [field, text] : cases)
        EXPECT_EQ(CDisassembler::FormatC3xIndirect(field), text);
}

TEST(C3xDisassembler, ShortFloats)
{
    // Four bits of signed exponent, a sign bit, then 11 fraction bits. 0x1400 is 1.5 * 2 = 3. A
    // set sign makes the mantissa -2 plus the fraction, so 0x3A00 is (-2 + 0.25) * 8 = -14. A
    // double holds these values exactly, so EXPECT_EQ can compare them.
    EXPECT_EQ(CDisassembler::DecodeC3xShortFloat(0x0000), 1.0);
    EXPECT_EQ(CDisassembler::DecodeC3xShortFloat(0x8000), 0.0);
    EXPECT_EQ(CDisassembler::DecodeC3xShortFloat(0xF800), -1.0);
    EXPECT_EQ(CDisassembler::DecodeC3xShortFloat(0x1400), 3.0);
    EXPECT_EQ(CDisassembler::DecodeC3xShortFloat(0x3A00), -14.0);
    EXPECT_EQ(CDisassembler::DecodeC3xShortFloat(0x7FFF), -128.0625);
    EXPECT_EQ(CDisassembler::DecodeC3xShortFloat(0x8001), (1.0 + 1.0 / 2048) / 256); // not zero
}

TEST(C3xDisassembler, LineLayout)
{
    // 0x40000 bytes are 0x10000 words, so byte offset 0x3FFFC is the last word, address 00FFFF.
    std::vector<std::uint8_t> buffer(0x40000, 0);
    std::string line;
    EXPECT_EQ(CDisassembler::DisassembleC3x(buffer, 0x3FFFC, line), 4);
    EXPECT_EQ(line, " 00FFFF  00000000              ABSF  R0,R0");
    // Word 1 becomes 0x06000000, its high byte stored last.
    buffer[4] = 0x00;
    buffer[5] = 0x00;
    buffer[6] = 0x00;
    buffer[7] = 0x06;
    CDisassembler::DisassembleC3x(buffer, 4, line);
    EXPECT_EQ(line, " 000001  06000000              IDLE  ");
    // Word address 0x1000000 has seven digits and lies beyond the buffer, so it reads as all ones.
    CDisassembler::DisassembleC3x(buffer, 0x4000000, line);
    EXPECT_EQ(line, " 1000000  FFFFFFFF              ???");
}

TEST(C3xDisassembler, WordCutByTheBufferEndReadsAsErased)
{
    // Two of the four bytes at offset 4 exist; the others read as FF and become the high half,
    // FFFF3412. The count is still 4.
    const std::vector<std::uint8_t> buffer = {0, 0, 0, 0, 0x12, 0x34};
    std::string line;
    EXPECT_EQ(CDisassembler::DisassembleC3x(buffer, 4, line), 4);
    EXPECT_EQ(line, " 000001  FFFF3412              ???");
}

} // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vimbrel::views {

// The two listing disassemblers of Vimbrel. The class holds no data; the main
// frame derives from it so that its callers reach both through the frame.
//
// Every call yields exactly one line. Bytes the instruction would need beyond
// the end of the buffer are never read: a C3x word cut by the end reads as erased
// memory (0xFF bytes, "???"), and a C2xx two-word instruction whose second word
// lies past the end is listed as "???" with a count of 2.
class CDisassembler {
public:
    // Room a caller of the Write functions gives each line: the longest line (its address column
    // at the widest) and the margin the writers use behind it (a table text is copied 16 bytes
    // whole, a short float is formatted in a 32-byte window).
    static constexpr std::size_t kLineRoom = 192;

    // One line written at `out`, which has kLineRoom bytes of room, without a line end; each
    // returns the end of the line. The listing writes its file through these; the string
    // forms below are made by them.
    static char* WriteC3xLine(std::span<const std::uint8_t> buffer, std::size_t byteOffset, char* out);
    // `bytes` receives the instruction's size, 2 or 4.
    static char* WriteC2xxLine(std::span<const std::uint8_t> buffer, std::size_t byteOffset, char* out, int& bytes);

    // One C3x word at byteOffset; returns 4.
    static int DisassembleC3x(std::span<const std::uint8_t> buffer, std::size_t byteOffset, std::string& line);
    // One C2xx/C24x instruction at byteOffset; returns 2 or 4.
    static int DisassembleC2xx(std::span<const std::uint8_t> buffer, std::size_t byteOffset, std::string& line);

    // Operand text of a 16-bit C3x indirect-addressing field.
    static std::string FormatC3xIndirect(std::uint16_t field);
    // Value of a 16-bit C3x short floating-point immediate.
    static double DecodeC3xShortFloat(std::uint16_t field);

    // Text of one C3x instruction word without the address and data columns.
    static std::string C3xInstructionText(std::uint32_t word);
};

} // namespace vimbrel::views

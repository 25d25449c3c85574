#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vimbrel/common/CpuType.h"
#include "vimbrel/monitor/core/WatchList.h"

namespace vimbrel::monitor {

// How a value typed for a board row or register reaches the board.
enum class BoardWord {
    C3x,         // one 32-bit word; a real in the C3x float format
    C240Pair,    // the C240's 32-bit types: low half at the address, high half at the address + 1;
                 // a real as an IEEE single
    C240Single,  // the C240's 16-bit types and its registers: one 16-bit word
};
// The word of a watch or address row: on a C240 board its display type decides, whatever is typed.
BoardWord RowWord(CpuType cpu, WatchDisplay display);
// The word of a register of the register window.
BoardWord RegisterWord(CpuType cpu);

// What a value field takes: its word, and whether a real is one of its forms ("Input Data" takes
// reals on its 32-bit rows; "Data Input" takes none).
struct ValueField {
    BoardWord word = BoardWord::C3x;
    bool reals = false;
};

enum class TypedValueState {
    Empty,           // no text but blanks: nothing to write and nothing to say
    Accepted,
    HexWithoutMark,  // hexadecimal digits without "0X" in front or "H" behind: the dialog's own hint
    Refused,         // any other text, or a number that does not fit the word
};
struct TypedValue {
    TypedValueState state = TypedValueState::Empty;
    std::uint32_t bits = 0;  // what the word holds: 16 bits for one C240 word, else 32
};

// The whole text, blanks at its ends aside, as one number of the field, the same in every desktop
// language: decimal with an optional '-' (written as its two's complement), hexadecimal with "0X"
// in front or "H" behind (its bits as written), or where the field takes reals and the word has 32
// bits a decimal with one '.' (rounded to a single; C3x words in the C3x format). It must fit the
// word: -32768 to 65535 or 0X0 to 0XFFFF for one C240 word, -2147483648 to 4294967295 or 0X0 to
// 0XFFFFFFFF for 32 bits, a real within the single's range. Never cut, never saturated.
TypedValue ReadTypedValue(std::string_view text, ValueField field);

// The message for a refused text: what the field takes.
std::string ValueFieldRule(ValueField field);

// One board word a confirmed value writes.
struct WordWrite {
    std::uint32_t address = 0;
    std::uint32_t value = 0;  // C3x 32 bits, C240 16 bits
    bool operator==(const WordWrite&) const = default;
};
// The words of an accepted value at an address (C240 addresses wrap at 0xFFFF).
std::vector<WordWrite> ValueWrites(BoardWord word, std::uint32_t address, std::uint32_t bits);

// "Input Data"'s hint for hexadecimal digits without their mark.
inline constexpr const char* kValueEntryHint = "Attach 0X characters front or H characters behind.";

}  // namespace vimbrel::monitor

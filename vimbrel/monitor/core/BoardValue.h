#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vimbrel/common/CpuType.h"
#include "vimbrel/monitor/core/RegisterTables.h"
#include "vimbrel/monitor/core/WatchList.h"

namespace vimbrel::monitor {

// How a value typed for a board row or register reaches the board.
enum class BoardWord {
    C3x,        // one 32-bit word; a real in the C3x float format
    C240Pair,   // the C240's 32-bit types: low half at the address, high half at the address + 1;
                // a real as an IEEE single
    C240Single, // the C240's 16-bit types and its registers: one 16-bit word
};
// The word of a watch or address row: on a C240 board its display type decides, whatever is typed.
BoardWord RowWord(CpuType cpu, WatchDisplay display);
// The word of a register of the register window.
BoardWord RegisterWord(CpuType cpu);

// What the row shows decides what a decimal number typed for it is: the value of a row shown as
// a float is a real (with or without a point), that of any other row a whole number.
enum class ValueKind { Whole, Real };

// What a value field takes: its word and the kind of number its row shows.
struct ValueField {
    BoardWord word = BoardWord::C3x;
    ValueKind kind = ValueKind::Whole;
};
// The field of a watch or address row of the given display type.
ValueField RowField(CpuType cpu, WatchDisplay display);
// The field of a register shown with the given display type.
ValueField RegisterField(CpuType cpu, RegisterDisplay display);

enum class TypedValueState {
    Empty, // no text but blanks: nothing to write and nothing to say
    Accepted,
    HexWithoutMark, // hexadecimal digits without "0X" in front or "H" behind: the dialog's own hint
    Refused,        // any other text, or a number that does not fit the word
};
struct TypedValue {
    TypedValueState state = TypedValueState::Empty;
    std::uint32_t bits = 0; // what the word holds: 16 bits for one C240 word, else 32
};

// The whole text, blanks at its ends aside, as one number of the field, the same in every desktop
// language. Hexadecimal with "0X" in front or "H" behind is the word's bits as written, on every
// row. A decimal is, on a row that shows a float, a real with or without one '.', rounded to the
// board's float (C3x words in the C3x format, C240 words as an IEEE single) and refused where
// that float cannot hold it; on any other row a whole number with an optional '-' (written as
// its two's complement), a real refused. It must fit the word: -32768 to 65535 or 0X0 to 0XFFFF
// for one C240 word, -2147483648 to 4294967295 or 0X0 to 0XFFFFFFFF for 32 bits. Never cut, never
// saturated.
TypedValue ReadTypedValue(std::string_view text, ValueField field);

// The message for a refused text: what the field takes.
std::string ValueFieldRule(ValueField field);

// One board word a confirmed value writes.
struct WordWrite {
    std::uint32_t address = 0;
    std::uint32_t value = 0; // C3x 32 bits, C240 16 bits
    bool operator==(const WordWrite&) const = default;
};
// The words of an accepted value at an address (C240 addresses wrap at 0xFFFF).
std::vector<WordWrite> ValueWrites(BoardWord word, std::uint32_t address, std::uint32_t bits);

// Writes the words in order and stops at the first the board refuses, so that no word goes out
// after a refused one: the index of the refused word, or nothing when every word was written.
std::optional<std::size_t> WriteInOrder(const std::vector<WordWrite>& writes,
                                        const std::function<bool(const WordWrite&)>& write);
// What the user is told when the word at `failed` of `writes` was refused: "Write Error!", then
// which word and what the board holds now.
std::string WriteFailure(BoardWord word, const std::vector<WordWrite>& writes, std::size_t failed);

// "Input Data"'s hint for hexadecimal digits without their mark.
inline constexpr const char* kValueEntryHint = "Attach 0X characters front or H characters behind.";

} // namespace vimbrel::monitor

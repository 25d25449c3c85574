#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "vimbrel/views/core/Disassembler.h"
#include "vimbrel/views/core/TextAppend.h"

namespace vimbrel::views {

using detail::Piece;
using detail::TextCursor;

namespace {

// Filled up to 32 entries so that a five-bit field can index it without a test, as ConditionalLoad
// does.
constexpr std::array<Piece, 32> kRegisters = {
    "R0", "R1",  "R2",  "R3", "R4", "R5", "R6", "R7", "AR0", "AR1", "AR2", "AR3", "AR4", "AR5", "AR6", "AR7",
    "DP", "IR0", "IR1", "BK", "SP", "ST", "IE", "IF", "IOF", "RS",  "RE",  "RC",  "PC",  "??",  "??",  "??"};
constexpr std::uint32_t kValidRegisters = 28;

// Indexed by a five-bit field that can go beyond the 21 entries, so each user compares with the
// size first.
constexpr std::array<Piece, 21> kConditions = {"U", "C",  "LS", "HI",  "NC", "Z",   "NZ", "N",    "LE",  "P",  "GE",
                                               "",  "NV", "V",  "NUF", "UF", "NLV", "LV", "NLUF", "LUF", "ZUF"};

// The operands to print and their order. DestinationSource serves the stores: their register sits
// in the destination field but is printed first, before the memory operand from the source field.
enum class TwoOperandPattern : std::uint8_t { SourceDestination, None, Source, Destination, DestinationSource };

struct TwoOperandRow {
    Piece mnemonic;
    TwoOperandPattern pattern;
};

using P2 = TwoOperandPattern;
// The position of a row is its opcode, bits 28 to 23 of the word, so moving or dropping a row
// renames the instructions after it. LDI stands at 16.
constexpr std::array<TwoOperandRow, 54> kTwoOperand = {{
    {"ABSF", P2::SourceDestination},
    {"ABSI", P2::SourceDestination},
    {"ADDC", P2::SourceDestination},
    {"ADDF", P2::SourceDestination},
    {"ADDI", P2::SourceDestination},
    {"AND", P2::SourceDestination},
    {"ANDN", P2::SourceDestination},
    {"ASH", P2::SourceDestination},
    {"CMPF", P2::SourceDestination},
    {"CMPI", P2::SourceDestination},
    {"FIX", P2::SourceDestination},
    {"FLOAT", P2::SourceDestination},
    {"IDLE", P2::None},
    {"LDE", P2::SourceDestination},
    {"LDF", P2::SourceDestination},
    {"LDFI", P2::SourceDestination},
    {"LDI", P2::SourceDestination},
    {"LDII", P2::SourceDestination},
    {"LDM", P2::SourceDestination},
    {"LSH", P2::SourceDestination},
    {"MPYF", P2::SourceDestination},
    {"MPYI", P2::SourceDestination},
    {"NEGB", P2::SourceDestination},
    {"NEGF", P2::SourceDestination},
    {"NEGI", P2::SourceDestination},
    {"NOP", P2::Source},
    {"NORM", P2::SourceDestination},
    {"NOT", P2::SourceDestination},
    {"POP", P2::Destination},
    {"POPF", P2::Destination},
    {"PUSH", P2::Destination},
    {"PUSHF", P2::Destination},
    {"OR", P2::SourceDestination},
    {"NO   ", P2::SourceDestination},
    {"RND", P2::SourceDestination},
    {"ROL", P2::Destination},
    {"ROLC", P2::Destination},
    {"ROR", P2::Destination},
    {"RORC", P2::Destination},
    {"RPTS", P2::Source},
    {"STF", P2::DestinationSource},
    {"STFI", P2::DestinationSource},
    {"STI", P2::DestinationSource},
    {"STII", P2::DestinationSource},
    {"SIGI", P2::None},
    {"SUBB", P2::SourceDestination},
    {"SUBC", P2::SourceDestination},
    {"SUBF", P2::SourceDestination},
    {"SUBI", P2::SourceDestination},
    {"SUBRB", P2::SourceDestination},
    {"SUBRF", P2::SourceDestination},
    {"SUBRI", P2::SourceDestination},
    {"TSTB", P2::SourceDestination},
    {"XOR", P2::SourceDestination},
}};

struct ThreeOperandRow {
    Piece mnemonic;
    // False for the two compares and TSTB3; their bits 20 to 16 are then neither printed nor
    // checked.
    bool hasDestination;
};

// clang-format off
constexpr std::array<ThreeOperandRow, 17> kThreeOperand = {{
    {"ADDC3", true}, {"ADDF3", true}, {"ADDI3", true}, {"AND3", true},  {"ANDN3", true},
    {"ASH3", true},  {"CMPF3", false}, {"CMPI3", false}, {"LSH3", true}, {"MPYF3", true},
    {"MPYI3", true}, {"OR3", true},   {"SUBB3", true},  {"SUBF3", true}, {"SUBI3", true},
    {"TSTB3", false}, {"XOR3", true},
}};
// clang-format on

enum class ParallelPattern : std::uint8_t { StoreStore, LoadLoad, Unary, Binary, BinaryReversed };

struct ParallelRow {
    Piece first;
    Piece second;
    ParallelPattern pattern;
};

using PP = ParallelPattern;
// The position is the opcode in bits 29 to 25; values from 24 up have no row and are refused.
constexpr std::array<ParallelRow, 24> kParallel = {{
    {"STF", "STF", PP::StoreStore},      {"STI", "STI", PP::StoreStore},
    {"LDF", "LDF", PP::LoadLoad},        {"LDI", "LDI", PP::LoadLoad},
    {"ABSF", "STF", PP::Unary},          {"ABSI", "STI", PP::Unary},
    {"ADDF3", "STF", PP::Binary},        {"ADDI3", "STI", PP::Binary},
    {"AND3", "STI", PP::Binary},         {"ASH3", "STI", PP::BinaryReversed},
    {"FIX", "STI", PP::Unary},           {"FLOAT", "STF", PP::Unary},
    {"LDF", "STF", PP::Unary},           {"LDI", "STI", PP::Unary},
    {"LSH3", "STI", PP::BinaryReversed}, {"MPYF3", "STF", PP::Binary},
    {"MPYI3", "STI", PP::Binary},        {"NEGF", "STF", PP::Unary},
    {"NEGI", "STI", PP::Unary},          {"NOT", "STI", PP::Unary},
    {"OR3", "STI", PP::Binary},          {"SUBF3", "STF", PP::BinaryReversed},
    {"SUB3", "STI", PP::BinaryReversed}, {"XOR3", "STI", PP::Binary},
}};

struct MultiplyRow {
    Piece multiply;
    Piece add;
};

constexpr std::array<MultiplyRow, 4> kParallelMultiply = {
    {{"MPYF3", "ADDF3"}, {"MPYF3", "SUBF3"}, {"MPYI3", "ADDI3"}, {"MPYI3", "SUBI3"}}};

constexpr std::array<Piece, 3> kLongBranches = {"BR", "CALL", "RPTB"};
constexpr std::array<Piece, 4> kConditionalNames = {"B", "DB", "CALL", "TRAP"}; // 0x1A-0x1D
constexpr std::array<Piece, 2> kReturns = {"RETI", "RETS"};

// Takes the bits from high down to low, both included, and moves them to bit 0: Bits(0x21030201,
// 20, 16) is 3. The width must stay below 32, because the mask comes from shifting a 32-bit one by
// it.
constexpr std::uint32_t Bits(std::uint32_t word, int high, int low)
{
    return (word >> low) & ((1u << (high - low + 1)) - 1);
}

// The operand text of a 16-bit indirect-addressing field (at most 12 characters).
constexpr Piece IndirectPiece(std::uint16_t field)
{
    // Forms 0 to 3 carry their sign before the register and 4 to 7 behind it; 6 and 7 are 4 and 5
    // with a closing %. Field 0x3105 has mode 0, form 6, register 1 and displacement 5, which
    // gives *AR1++(5)%.
    constexpr std::array<std::string_view, 8> kForms = {"*+AR", "*-AR", "*++AR", "*--AR", "*AR", "*AR", "*AR", "*AR"};
    constexpr std::array<std::string_view, 8> kAfter = {"", "", "", "", "++", "--", "++", "--"};
    Piece piece;
    // Does not check for room in the piece. *AR7++(255)% already uses the full twelve characters,
    // so a longer form needs a look at the size of Piece.
    const auto add = [&piece](std::string_view text) {
        for (const char c : text)
            piece.text[piece.size++] = c;
    };
    const std::uint32_t displacement = field & 0xFF;
    const auto arn = static_cast<char>('0' + ((field >> 8) & 7));
    const std::uint32_t form = (field >> 11) & 7;
    const std::uint32_t mode = (field >> 14) & 3;
    // These two forms have a text of their own in mode 3 and must leave before the tables are
    // used: 0xC100 is plain *AR1, where kForms would give *+AR1, and 0xC900 is *AR1++(IR0)B.
    if (mode == 3 && form <= 1) {
        add("*AR");
        add({&arn, 1});
        if (form == 1)
            add("++(IR0)B");
        return piece;
    }
    add(kForms[form]);
    add({&arn, 1});
    add(kAfter[form]);
    switch (mode) {
    case 0: {
        add("(");
        const char digits[3] = {static_cast<char>('0' + displacement / 100),
                                static_cast<char>('0' + displacement / 10 % 10),
                                static_cast<char>('0' + displacement % 10)};
        // Drops leading zeros but keeps the last digit: 7 is held as 007 and loses two characters,
        // and 0 still prints as (0).
        const int skip = displacement >= 100 ? 0 : displacement >= 10 ? 1 : 2;
        add({digits + skip, static_cast<std::size_t>(3 - skip)});
        add(")");
        break;
    }
    case 1: add("(IR0)"); break;
    case 2: add("(IR1)"); break;
    default: add(" "); break;
    }
    if (form >= 6)
        add("%");
    return piece;
}

// The 8-bit fields of the three-operand and parallel forms: their mode and register stand
// where a 16-bit field keeps them, with no displacement.
constexpr std::array<Piece, 256> kIndirect8 = [] {
    std::array<Piece, 256> pieces{};
    // Shifting by eight puts the mode in bits 7 and 6 of the short field, the form in 5 to 3 and
    // the register in 2 to 0. 0x61 becomes 0x6100 and reads *AR1++(IR0).
    for (std::uint32_t field = 0; field < 256; ++field)
        pieces[field] = IndirectPiece(static_cast<std::uint16_t>(field << 8));
    return pieces;
}();

// Writes straight into the line behind the cursor, so 32 characters must be free there. to_chars
// adds no terminator but reports the end, and the cursor has to be moved to it or the next text
// would overwrite the number.
void AddShortFloat(TextCursor& out, std::uint16_t field)
{
    char* at = out.Position();
    const auto result =
        std::to_chars(at, at + 32, CDisassembler::DecodeC3xShortFloat(field), std::chars_format::general, 6);
    out.MoveTo(result.ptr);
}

// Source operand of the two-operand and conditional-load forms; false when the
// register it names is not one.
bool AddSource(TextCursor& out, std::uint32_t word, bool shortFloat)
{
    const std::uint32_t value = Bits(word, 15, 0);
    // These two bits say how the low 16 are to be read: as a register, a direct address, an
    // indirect field or an immediate value.
    switch (Bits(word, 22, 21)) {
    case 0:
        // All 16 bits are compared, so a set bit above the register number also refuses the word.
        if (value >= kValidRegisters)
            return false;
        out.Add(kRegisters[value]);
        return true;
    case 1:
        out.Add('@');
        out.AddHex(value);
        out.Add('h');
        return true;
    case 2: out.Add(IndirectPiece(static_cast<std::uint16_t>(value))); return true;
    default:
        if (shortFloat) {
            AddShortFloat(out, static_cast<std::uint16_t>(value));
        } else {
            out.AddDecimal(value);
        }
        return true;
    }
}

// 0x08680005 has row 16, source mode 3 and destination 8, and reads LDI  5,AR0.
bool TwoOperand(std::uint32_t word, TextCursor& out)
{
    const std::uint32_t row = Bits(word, 28, 23);
    const std::uint32_t destination = Bits(word, 20, 16);
    // The destination is checked even for rows that do not print it, such as IDLE.
    if (row >= kTwoOperand.size() || destination >= kValidRegisters)
        return false;
    const TwoOperandRow& entry = kTwoOperand[row];
    // The last letter of the mnemonic decides how an immediate is shown, as a short float after F
    // and in decimal otherwise. Editing a name in the table can therefore change its operand too.
    // The index needs a mnemonic that is not empty.
    const bool shortFloat = entry.mnemonic.text[entry.mnemonic.size - 1] == 'F';
    out.Add(entry.mnemonic);
    out.Add("  ");
    switch (entry.pattern) {
    case P2::SourceDestination:
        if (!AddSource(out, word, shortFloat))
            return false;
        out.Add(',');
        out.Add(kRegisters[destination]);
        return true;
    case P2::DestinationSource:
        out.Add(kRegisters[destination]);
        out.Add(',');
        return AddSource(out, word, shortFloat);
    case P2::Source: return AddSource(out, word, shortFloat);
    case P2::Destination: out.Add(kRegisters[destination]); return true;
    case P2::None: return true;
    }
    return true;
}

bool AddValidRegister(TextCursor& out, std::uint32_t number)
{
    if (number >= kValidRegisters)
        return false;
    out.Add(kRegisters[number]);
    return true;
}

// Prints the source in the low byte first, then the one in bits 15 to 8. 0x21030201 has row 2,
// sources 1 and 2 and destination 3, and reads ADDI3  R1,R2,R3.
bool ThreeOperand(std::uint32_t word, TextCursor& out)
{
    const std::uint32_t row = Bits(word, 28, 23);
    if (row >= kThreeOperand.size())
        return false;
    const ThreeOperandRow& entry = kThreeOperand[row];
    out.Add(entry.mnemonic);
    out.Add("  ");
    const std::uint32_t low = Bits(word, 7, 0);
    const std::uint32_t high = Bits(word, 15, 8);
    // Bit 21 makes the high byte an indirect field and bit 22 the low byte. kIndirect8 has a text
    // for all 256 values, so only a register can cause a refusal here.
    switch (Bits(word, 22, 21)) {
    case 0:
        if (!AddValidRegister(out, low))
            return false;
        out.Add(',');
        if (!AddValidRegister(out, high))
            return false;
        break;
    case 1:
        if (!AddValidRegister(out, low))
            return false;
        out.Add(',');
        out.Add(kIndirect8[high]);
        break;
    case 2:
        out.Add(kIndirect8[low]);
        out.Add(',');
        if (!AddValidRegister(out, high))
            return false;
        break;
    default:
        out.Add(kIndirect8[low]);
        out.Add(',');
        out.Add(kIndirect8[high]);
        break;
    }
    if (entry.hasDestination) {
        out.Add(',');
        if (!AddValidRegister(out, Bits(word, 20, 16)))
            return false;
    }
    return true;
}

// The pointers lead to entries of the constant tables, which outlive the call, so no text is
// copied to build a list.
void AddFields(TextCursor& out, std::initializer_list<const Piece*> fields)
{
    bool comma = false;
    for (const Piece* field : fields) {
        if (comma)
            out.Add(',');
        out.Add(*field);
        comma = true;
    }
}

// Writes "%s %s,%s || %s %s,%s" (or the three-operand variant) from its fields.
void AddParallel(TextCursor& out, const Piece& first, std::initializer_list<const Piece*> left, const Piece& second,
                 std::initializer_list<const Piece*> right)
{
    out.Add(first);
    out.Add(' ');
    AddFields(out, left);
    out.Add(" || ");
    out.Add(second);
    out.Add(' ');
    AddFields(out, right);
}

bool ParallelLoadStore(std::uint32_t word, TextCursor& out)
{
    const std::uint32_t row = Bits(word, 29, 25);
    if (row >= kParallel.size())
        return false;
    const ParallelRow& entry = kParallel[row];
    // Three-bit fields reach no further than R7, so none of these registers needs a range check.
    const Piece* a = &kRegisters[Bits(word, 24, 22)];
    const Piece* b = &kRegisters[Bits(word, 21, 19)];
    const Piece* c = &kRegisters[Bits(word, 18, 16)];
    const Piece* x = &kIndirect8[Bits(word, 15, 8)];
    const Piece* y = &kIndirect8[Bits(word, 7, 0)];
    // In all patterns y is the memory operand of the first half and x that of the second.
    // 0xDA42C0C1 has row 13, a = R1, c = R2, x = *AR0 and y = *AR1, and reads LDI *AR1,R1 || STI
    // R2,*AR0.
    switch (entry.pattern) {
    case PP::Unary: AddParallel(out, entry.first, {y, a}, entry.second, {c, x}); break;
    case PP::Binary: AddParallel(out, entry.first, {y, b, a}, entry.second, {c, x}); break;
    // Takes the same fields as Binary but names the register before the memory operand; the order
    // counts in the shifts and subtractions that use it.
    case PP::BinaryReversed: AddParallel(out, entry.first, {b, y, a}, entry.second, {c, x}); break;
    case PP::StoreStore: AddParallel(out, entry.first, {a, y}, entry.second, {c, x}); break;
    case PP::LoadLoad: AddParallel(out, entry.first, {y, a}, entry.second, {x, b}); break;
    }
    return true;
}

bool ParallelMultiply(std::uint32_t word, TextCursor& out)
{
    const std::uint32_t row = Bits(word, 29, 26);
    if (row >= kParallelMultiply.size())
        return false;
    const MultiplyRow& entry = kParallelMultiply[row];
    const Piece* d1 = &kRegisters[Bits(word, 23, 23)];     // R0 or R1
    const Piece* d2 = &kRegisters[2 + Bits(word, 22, 22)]; // R2 or R3
    const Piece* b = &kRegisters[Bits(word, 21, 19)];
    const Piece* c = &kRegisters[Bits(word, 18, 16)];
    const Piece* x = &kIndirect8[Bits(word, 15, 8)];
    const Piece* y = &kIndirect8[Bits(word, 7, 0)];
    // Two of the four sources are in memory, and these bits place them: both in the multiply for
    // 0, both in the add for 2, one in each for 1 and 3. The last two differ only in the order of
    // the second half's sources, which matters in the rows that subtract.
    switch (Bits(word, 25, 24)) {
    case 0: AddParallel(out, entry.multiply, {x, y, d1}, entry.add, {b, c, d2}); break;
    case 1: AddParallel(out, entry.multiply, {x, b, d1}, entry.add, {y, c, d2}); break;
    case 2: AddParallel(out, entry.multiply, {b, c, d1}, entry.add, {x, y, d2}); break;
    default: AddParallel(out, entry.multiply, {x, b, d1}, entry.add, {c, y, d2}); break;
    }
    return true;
}

// 0x60000100 reads BR 100h, and with bit 24 set 0x61000100 reads BRD 100h. Kind 3 has no name and
// is refused.
bool LongBranch(std::uint32_t word, TextCursor& out)
{
    const std::uint32_t kind = Bits(word, 26, 25);
    if (kind >= kLongBranches.size())
        return false;
    out.Add(kLongBranches[kind]);
    if (Bits(word, 24, 24) != 0)
        out.Add('D');
    out.Add(' ');
    out.AddHex(Bits(word, 23, 0));
    out.Add('h');
    return true;
}

bool ConditionalBranch(std::uint32_t word, TextCursor& out)
{
    // Stays within 0 to 3 because Decode calls this only for top bits 0x1A to 0x1D. For a smaller
    // value the unsigned subtraction would wrap and index far outside kConditionalNames.
    const std::uint32_t kind = Bits(word, 31, 26) - 0x1A;
    const std::uint32_t condition = Bits(word, 20, 16);
    const std::uint32_t value = Bits(word, 15, 0);
    const bool immediate = Bits(word, 25, 25) != 0;
    // the register operand is checked for TRAP too, which does not print it
    if (condition >= kConditions.size() || (!immediate && value >= kValidRegisters))
        return false;
    out.Add(kConditionalNames[kind]);
    out.Add(kConditions[condition]);
    if (Bits(word, 21, 21) != 0)
        out.Add('D');
    out.Add(' ');
    if (kind == 3) { // TRAP
        out.AddDecimal(value);
        return true;
    }
    if (kind == 1) { // DB
        out.Add("AR");
        // DB alone has a counter register, in bits 24 to 22: 0x6E450010 reads DBZ AR1,0010h.
        out.AddDecimal(Bits(word, 24, 22));
        out.Add(',');
    }
    if (immediate) {
        // Prints the field as it stands and does not work out a target from the address of the
        // line: 0x6A050010 reads BZ 0010h.
        out.AddHex(value, 4);
        out.Add('h');
    } else {
        out.Add(kRegisters[value]);
    }
    return true;
}

bool ConditionalReturn(std::uint32_t word, TextCursor& out)
{
    const std::uint32_t kind = Bits(word, 26, 23);
    const std::uint32_t condition = Bits(word, 20, 16);
    // Bits 26 to 23 can hold sixteen values, of which only 0 and 1 name a return.
    if (kind >= kReturns.size() || condition >= kConditions.size())
        return false;
    out.Add(kReturns[kind]);
    out.Add(kConditions[condition]);
    return true;
}

bool ConditionalLoad(std::uint32_t word, TextCursor& out)
{
    const bool isFloat = Bits(word, 31, 28) == 0x4;
    // The condition sits higher here than in the branches, as bits 20 to 16 hold the destination.
    // 0x52E10005 has condition 5, an immediate 5 and destination 1, and reads LDIZ  5,R1.
    const std::uint32_t condition = Bits(word, 27, 23);
    if (condition >= kConditions.size())
        return false;
    out.Add(isFloat ? "LDF" : "LDI");
    out.Add(kConditions[condition]);
    out.Add("  ");
    if (!AddSource(out, word, isFloat))
        return false;
    out.Add(',');
    out.Add(kRegisters[Bits(word, 20, 16)]); // not range-checked: 28 and above print as they are
    return true;
}

// The prefixes tested here do not overlap, so the order of the tests carries no meaning. The
// functions do not test their own prefix again and rely on this choice.
bool Decode(std::uint32_t word, TextCursor& out)
{
    if (Bits(word, 31, 29) == 0)
        return TwoOperand(word, out);
    if (Bits(word, 31, 29) == 1)
        return ThreeOperand(word, out);
    if (Bits(word, 31, 30) == 3)
        return ParallelLoadStore(word, out);
    if (Bits(word, 31, 30) == 2)
        return ParallelMultiply(word, out);
    if (Bits(word, 31, 27) == 0x0C)
        return LongBranch(word, out);
    const std::uint32_t top6 = Bits(word, 31, 26);
    if (top6 >= 0x1A && top6 <= 0x1D)
        return ConditionalBranch(word, out);
    if (Bits(word, 31, 27) == 0x0F)
        return ConditionalReturn(word, out);
    if (Bits(word, 31, 28) == 0x4 || Bits(word, 31, 28) == 0x5)
        return ConditionalLoad(word, out);
    return false;
}

// The instruction text of a word, "???" when it is not accepted.
void AddInstruction(std::uint32_t word, TextCursor& out)
{
    // A bad register may be found only after the mnemonic and a first operand are out, so the way
    // back is kept from the start.
    char* const start = out.Position();
    if (!Decode(word, out)) {
        out.MoveTo(start);
        out.Add("???");
    }
}

} // namespace

std::string CDisassembler::FormatC3xIndirect(std::uint16_t field) { return std::string(IndirectPiece(field).View()); }

// Bits 15 to 12 are a signed exponent, bit 11 is the sign and bits 10 to 0 are the fraction, with
// an implied 1 before it. 0x1400 has exponent 1 and fraction 0.5, so (1 + 0.5) * 2 = 3; 0x1C00
// also has the sign, so (0.5 - 2) * 2 = -3.
double CDisassembler::DecodeC3xShortFloat(std::uint16_t field)
{
    // The cast to a signed byte comes before the shift so that the top nibble keeps its sign: 0xF0
    // is -16 and becomes -1. The range is -8 to 7.
    const int exponent = static_cast<std::int8_t>(static_cast<std::uint8_t>(field >> 8)) >> 4;
    const bool negative = (field & 0x800) != 0;
    const double mantissa = (field & 0x7FF) / 2048.0;
    // Field 0x8000 stands for zero. The implied 1 would otherwise turn it into 2 to the power of
    // -8, about 0.0039.
    if (exponent == -8 && (field & 0xFFF) == 0)
        return 0.0;
    return std::ldexp(negative ? mantissa - 2.0 : 1.0 + mantissa, exponent);
}

std::string CDisassembler::C3xInstructionText(std::uint32_t word)
{
    char room[kLineRoom];
    TextCursor out(room);
    AddInstruction(word, out);
    // Built from start and end, because the cursor's position is the only record of the length.
    return std::string(room, out.Position());
}

char* CDisassembler::WriteC3xLine(std::span<const std::uint8_t> buffer, std::size_t byteOffset, char* line)
{
    std::array<std::uint8_t, 4> bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    if (byteOffset < buffer.size() && buffer.size() - byteOffset >= bytes.size()) {
        std::memcpy(bytes.data(), buffer.data() + byteOffset, bytes.size());
    } else {
        // The offset is compared first because beyond the end the unsigned subtraction would wrap
        // to a huge count and the loop would run out of both arrays.
        for (std::size_t i = 0; byteOffset < buffer.size() && i < buffer.size() - byteOffset; ++i)
            bytes[i] = buffer[byteOffset + i];
    }
    // The first byte is the lowest. The last one is cast before its shift, as a value of 0x80 or
    // more moved up by 24 bits does not fit a signed int.
    const std::uint32_t word =
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    TextCursor out(line);
    out.Add(' ');
    // Addresses count 32-bit words, so byte offset 16 is shown as 000004.
    out.AddHex(static_cast<std::uint32_t>(byteOffset / 4), 6);
    out.Add("  ");
    // Runs from the top byte down, so the digits read as the value of the word and not in buffer
    // order.
    for (int i = 3; i >= 0; --i)
        out.AddHex2(bytes[i]);
    out.AddBlanks(14);
    AddInstruction(word, out);
    return out.Position();
}

// Returns 4 for a refused or cut-off word too, so a caller that steps by the result stays aligned
// to words.
int CDisassembler::DisassembleC3x(std::span<const std::uint8_t> buffer, std::size_t byteOffset, std::string& line)
{
    line.resize(kLineRoom);
    line.resize(static_cast<std::size_t>(WriteC3xLine(buffer, byteOffset, line.data()) - line.data()));
    return 4;
}

} // namespace vimbrel::views

#include <algorithm>
#include <array>
#include <bit>

#include "vimbrel/views/core/Disassembler.h"
#include "vimbrel/views/core/TextAppend.h"

namespace vimbrel::views {

using detail::Piece;
using detail::TextCursor;

namespace {

// Indexed by bits 4 to 6 of the low byte. In a memory operand with low byte 0xA9, bit 7 marks it
// as indirect, the index is 2 for *+, and the set bit 3 adds the register in bits 0 to 2, so it
// reads *+, AR1.
constexpr std::array<Piece, 8> kIndirect = {"*", "*-", "*+", " ", "*BR0-", "*0-", "*0+", "*BRO+"};

// Names chosen by the low nibble of the opcode byte; null where the nibble names nothing.
using NibbleNames = std::array<const char*, 16>;
// 0x0C has no name here because OUT takes a second word and so has a row of its own in
// kMemoryRows.
constexpr NibbleNames kGroup0 = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,     nullptr,
                                 nullptr, nullptr, "SUBC",  "RPT",   nullptr, "LDP",   "LST    #0", "LST    #1"};
constexpr NibbleNames kGroup5 = {"MPYA",  "MPYS",  "SQRA",  "SQRS",  "MPY",   "MPYU",  nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// 0x61, 0x65 and 0x6A are the shift-16 forms of ADD, SUB and LACC (rows of their own)
constexpr NibbleNames kGroup6 = {"ADDC", nullptr, "ADDS",  "ADDT", "SUBB", nullptr, "SUBS", "SUBT",
                                 "ZALR", "LACL",  nullptr, "LACT", "XOR",  "OR",    "AND",  "BITT"};
// 0x78 and 0x7C stay null: Decode handles them apart, as their low byte is printed as a plain
// constant.
constexpr NibbleNames kGroup7 = {nullptr, "LTP", "LTD",  "LT",   "LTS",   "LPH",   "POPD",  "DMOV",
                                 nullptr, "B",   "CALL", "BANZ", nullptr, nullptr, nullptr, nullptr};
constexpr NibbleNames kGroup8 = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,     nullptr,
                                 nullptr, nullptr, "POPD",  "MAR",   "SPL",   "SPH",   "SST    #0", "SST    #1"};

// What stands between the mnemonic field and the memory operand, and behind it.
enum class Lead : std::uint8_t { None, Register, Long, ImmediateLong };
enum class Tail : std::uint8_t { None, ShiftNibble, ShiftLow3, Sixteen, Long, ImmediateLong };

// One range of opcode bytes and the layout of its text. A row needs either name or names, since
// MemoryInstruction follows names without a test when name is null.
struct MemoryRow {
    std::uint8_t first;
    std::uint8_t last;
    const char* name; // or null: by the low nibble from names
    const NibbleNames* names;
    Lead lead;
    Tail tail;
    // Has to be set in each row whose lead or tail prints the second word: WriteC2xxLine looks for
    // a missing second word only when the count is 4.
    bool twoWords;
    // A low byte with bit 7 clear is then refused instead of being printed as an address.
    bool indirectOnly;
    bool blankAfterIndirect; // "%s, ...h " of the plain indirect form
};

constexpr std::array<MemoryRow, 29> kMemoryRows = {{
    {0x00, 0x07, "LAR", nullptr, Lead::Register, Tail::None, false, false, false},
    {0x0A, 0x0B, nullptr, &kGroup0, Lead::None, Tail::None, false, false, false},
    {0x0C, 0x0C, "OUT", nullptr, Lead::None, Tail::Long, true, false, false},
    {0x0D, 0x0F, nullptr, &kGroup0, Lead::None, Tail::None, false, false, false},
    {0x10, 0x1F, "LACC", nullptr, Lead::None, Tail::ShiftNibble, false, false, false},
    {0x20, 0x2F, "ADD", nullptr, Lead::None, Tail::ShiftNibble, false, false, false},
    {0x30, 0x3F, "SUB", nullptr, Lead::None, Tail::ShiftNibble, false, false, false},
    {0x40, 0x4F, "BIT", nullptr, Lead::None, Tail::ShiftNibble, false, false, false},
    {0x50, 0x55, nullptr, &kGroup5, Lead::None, Tail::None, false, false, false},
    {0x61, 0x61, "ADD", nullptr, Lead::None, Tail::Sixteen, false, false, false},
    {0x65, 0x65, "SUB", nullptr, Lead::None, Tail::Sixteen, false, false, false},
    {0x6A, 0x6A, "LACC", nullptr, Lead::None, Tail::Sixteen, false, false, false},
    {0x60, 0x6F, nullptr, &kGroup6, Lead::None, Tail::None, false, false, false},
    {0x71, 0x77, nullptr, &kGroup7, Lead::None, Tail::None, false, false, false},
    {0x79, 0x7B, nullptr, &kGroup7, Lead::Long, Tail::None, true, true, false},
    {0x80, 0x87, "SAR", nullptr, Lead::Register, Tail::None, false, false, false},
    {0x8A, 0x8F, nullptr, &kGroup8, Lead::None, Tail::None, false, true, false},
    {0x90, 0x97, "SACL", nullptr, Lead::None, Tail::None, false, false, false},
    {0x98, 0x9F, "SACH", nullptr, Lead::None, Tail::ShiftLow3, false, false, false},
    {0xA2, 0xA2, "MAC", nullptr, Lead::Long, Tail::None, true, false, false},
    {0xA3, 0xA3, "MACD", nullptr, Lead::Long, Tail::None, true, false, false},
    {0xA5, 0xA5, "BLPD", nullptr, Lead::ImmediateLong, Tail::None, true, false, false},
    {0xA6, 0xA6, "TBLR", nullptr, Lead::None, Tail::None, false, false, false},
    {0xA7, 0xA7, "TBLW", nullptr, Lead::None, Tail::None, false, false, false},
    {0xA8, 0xA8, "BLDD", nullptr, Lead::ImmediateLong, Tail::None, true, false, false},
    {0xA9, 0xA9, "BLDD", nullptr, Lead::None, Tail::ImmediateLong, true, false, true},
    {0xAE, 0xAE, "SPLK", nullptr, Lead::ImmediateLong, Tail::None, true, false, false},
    {0xAF, 0xAF, "IN", nullptr, Lead::None, Tail::Long, true, false, true},
    {0x88, 0x89, nullptr, &kGroup8, Lead::None, Tail::None, false, true, false},
}};

// Conditions tested by BCND, CC and RETC when the opcode's low bits are 3.
struct Condition {
    std::uint8_t code;
    const char* name;
};
// clang-format off
constexpr std::array<Condition, 10> kConditions = {{{0x01, "NC"}, {0x02, "NOV"}, {0x04, "GT"},
                                                    {0x08, "NEQ"}, {0x11, "C"},  {0x22, "OV"},
                                                    {0x44, "LT"}, {0x88, "EQ"}, {0x8C, "GEQ"},
                                                    {0xCC, "LEQ"}}};
// clang-format on
constexpr std::array<const char*, 3> kFlagConditions = {"BIO", "TC", "NTC"};

// The low byte counts only when both low bits of the opcode are set, and it must then match a
// table entry as a whole: 0xE3 with 0x88 is EQ, while 0xE3 with 0x03 gives null and the word is
// refused. With 0xE0 to 0xE2 the opcode alone names the condition.
const char* ConditionName(std::uint8_t high, std::uint8_t low)
{
    if ((high & 3) != 3)
        return kFlagConditions[high & 3];
    for (const Condition& c : kConditions) {
        if (c.code == low)
            return c.name;
    }
    return nullptr;
}

// One-word names of 0xBE by its operand byte; null is not accepted.
const char* AccumulatorName(std::uint8_t low)
{
    static constexpr std::array<const char*, 14> kPadded = {"ABS",   "CMPL",  "NEG", "PAC", "APAC", "SPAC", nullptr,
                                                            nullptr, nullptr, "SFL", "SFR", "",     "ROL",  "ROR"};
    // A null inside the table and a byte past its end look the same to Decode, which goes on to
    // ControlName. Bytes 6 to 8 are found in neither.
    if (low < kPadded.size())
        return kPadded[low];
    return nullptr;
}

const char* ControlName(std::uint8_t low)
{
    struct Named {
        std::uint8_t code;
        const char* text;
    };
    static constexpr std::array<Named, 20> kNamed = {{
        {0x20, "BACC"},        {0x22, "IDLE"},        {0x30, "CALA"},       {0x32, "POP"},        {0x3C, "PUSH"},
        {0x40, "CLRC   INTM"}, {0x41, "SETC   INTM"}, {0x42, "CLRC   OVM"}, {0x43, "SETC   OVM"}, {0x44, "CLRC   CNF"},
        {0x45, "SETC   CNF"},  {0x46, "CLRC   SXM"},  {0x47, "SETC   SXM"}, {0x4A, "CLRC   TC"},  {0x4B, "SETC   TC"},
        {0x4C, "CLRC   XF"},   {0x4D, "SETC   XF"},   {0x4E, "CLRC   C"},   {0x4F, "SETC   C"},   {0x51, "TRAP"},
    }};
    for (const Named& n : kNamed) {
        if (n.code == low)
            return n.text;
    }
    if (low == 0x52)
        return "NMT";
    return nullptr;
}

constexpr std::array<const char*, 6> kLongImmediateNames = {"LACC", "ADD", "SUB", "AND", "OR", "XOR"};
constexpr std::array<const char*, 4> kShortImmediateNames = {"ADD", "LACL", "SUB", "RPT"};

// Two words as bytes in buffer order, the low byte of each first. The second pair has a meaning
// only for the two-word forms.
struct Words {
    std::uint8_t low;
    std::uint8_t high;
    std::uint8_t low2;
    std::uint8_t high2;
};

// Prints the second word high byte first, so the buffer bytes 34 12 read 1234.
void AddLong(TextCursor& out, const Words& w)
{
    out.AddHex2(w.high2);
    out.AddHex2(w.low2);
}

// Decodes into text; returns the byte count, or 0 when the word is not accepted.
int MemoryInstruction(const MemoryRow& row, const Words& w, TextCursor& out)
{
    // With bit 7 clear the other seven bits are an address printed in hex; with it set they select
    // the addressing form and the next register.
    const bool indirect = (w.low & 0x80) != 0;
    if (row.indirectOnly && !indirect)
        return 0;
    const char* name = row.name != nullptr ? row.name : (*row.names)[w.high & 0xF];
    if (name == nullptr)
        return 0;
    out.AddPadded4(name);
    out.Add("   ");
    switch (row.lead) {
    case Lead::Register:
        out.Add("AR");
        out.AddDecimal(w.high & 7);
        out.Add(", ");
        break;
    case Lead::Long:
        AddLong(out, w);
        out.Add("h, ");
        break;
    case Lead::ImmediateLong:
        out.Add('#');
        AddLong(out, w);
        out.Add("h, ");
        break;
    case Lead::None: break;
    }
    if (!indirect) {
        out.AddHex(w.low & 0x7F);
        out.Add('h');
    } else {
        out.Add(kIndirect[(w.low >> 4) & 7]);
    }
    switch (row.tail) {
    case Tail::ShiftNibble:
    case Tail::ShiftLow3:
        out.Add(", ");
        // The shift is part of the opcode byte. 0x14 is LACC with shift 4, so with low byte 0x10
        // it reads LACC   10h, 4h; SACH has three bits for it, so 0x9A gives 2.
        out.AddHex(w.high & (row.tail == Tail::ShiftNibble ? 0xF : 7));
        out.Add('h');
        break;
    case Tail::Sixteen: out.Add(", 16"); break;
    case Tail::Long:
    case Tail::ImmediateLong:
        out.Add(row.tail == Tail::Long ? ", " : ", #");
        AddLong(out, w);
        out.Add('h');
        break;
    case Tail::None: break;
    }
    // Bit 3 announces a next register in an indirect operand only; in a direct one it belongs to
    // the address.
    if (indirect && (w.low & 0x08) != 0) {
        out.Add(", AR");
        out.AddDecimal(w.low & 7);
    } else if (indirect && row.blankAfterIndirect) {
        out.Add(' ');
    }
    return row.twoWords ? 4 : 2;
}

int Decode(const Words& w, TextCursor& out)
{
    const std::uint8_t h = w.high;
    const std::uint8_t l = w.low;
    // Has to come before the table: 0x8B lies in the indirect-only row 0x8A to 0x8F, which would
    // refuse this low byte because its bit 7 is clear.
    if (h == 0x8B && l == 0x00) {
        out.Add("NOP");
        return 2;
    }
    for (const MemoryRow& row : kMemoryRows) {
        if (h >= row.first && h <= row.last)
            return MemoryInstruction(row, w, out);
    }
    if (h == 0x78 || h == 0x7C) {
        out.Add(h == 0x78 ? "ADRK   #" : "SBRK   #");
        out.AddHex(l);
        return 2;
    }
    if (h == 0xA0) {
        out.Add("NORM   ");
        out.Add(kIndirect[(l >> 4) & 7]);
        return 2;
    }
    if (h >= 0xB0 && h <= 0xB7) {
        out.Add("LAR    AR");
        out.AddDecimal(h & 7);
        out.Add(", #");
        out.AddHex(l);
        out.Add('h');
        return 2;
    }
    if (h >= 0xB8 && h <= 0xBB) {
        out.AddPadded4(kShortImmediateNames[h & 3]);
        out.Add("   #");
        out.AddHex(l);
        out.Add('h');
        return 2;
    }
    if (h == 0xBC || h == 0xBD || (h >= 0xC0 && h <= 0xDF)) {
        out.Add(h <= 0xBD ? "LDP    #" : "MPY    #");
        // The opcode byte supplies the bits of the constant above its low byte, one for LDP and
        // five for MPY: 0xBD05 prints 0105h and 0xDFFF prints 1FFFh.
        out.AddHex(h <= 0xBD ? (h & 1) : (h & 0x1F), 2);
        out.AddHex2(l);
        out.Add('h');
        return 2;
    }
    if (h == 0xBE) {
        if (const char* name = AccumulatorName(l)) {
            out.AddPadded4(name);
            return 2;
        }
        if (const char* text = ControlName(l)) {
            out.Add(text);
            return 2;
        }
        if (l >= 0x60 && l <= 0x7F) {
            out.Add("INTR   ");
            // The range 0x60 to 0x7F differs only in these five bits, so 0x71 prints 11h.
            out.AddHex(l & 0x1F);
            out.Add('h');
            return 2;
        }
        if (l == 0x81 || l == 0x82) {
            out.Add(l == 0x81 ? "AND    #" : "OR     #");
            AddLong(out, w);
            out.Add("h, 16");
            return 4;
        }
        return 0;
    }
    if (h == 0xBF) {
        if (l >= 0x80 && l <= 0xDF) {
            // The range test above keeps the index within the six names: 0x80 gives 0 for LACC and
            // 0xD0 gives 5 for XOR.
            out.AddPadded4(kLongImmediateNames[(l >> 4) & 7]);
            out.Add("   #");
            AddLong(out, w);
            out.Add('h');
            return 4;
        }
        if (l <= 0x07 || (l >= 0x40 && l <= 0x4F)) {
            out.Add(l <= 0x07 ? "SPM    " : "CMPR   ");
            out.AddDecimal(l & 3);
            return 2;
        }
        if (l >= 0x08 && l <= 0x0F) {
            out.Add("LAR    AR");
            out.AddDecimal(l & 7);
            out.Add(", #");
            AddLong(out, w);
            out.Add('h');
            return 4;
        }
        return 0;
    }
    if ((h >= 0xE0 && h <= 0xE3) || (h >= 0xE8 && h <= 0xEB)) {
        // The opcode bits 0 and 1 mean the same in all three conditional ranges, so one lookup
        // serves them. 0xE388 followed by 0x1234 reads BCND   1234h, EQ.
        const char* condition = ConditionName(h, l);
        if (condition == nullptr)
            return 0;
        out.AddPadded4(h <= 0xE3 ? "BCND" : "CC");
        out.Add("   ");
        AddLong(out, w);
        out.Add("h, ");
        out.Add(condition);
        return 4;
    }
    if (h >= 0xEC && h <= 0xEF) {
        // Needs a test ahead of ConditionName, which knows no condition for a low byte of 0 and
        // would have the word refused.
        if (h == 0xEF && l == 0) {
            out.Add("RET");
            return 2;
        }
        const char* condition = ConditionName(h, l);
        if (condition == nullptr)
            return 0;
        out.Add("RETC   ");
        out.Add(condition);
        return 2;
    }
    return 0;
}

} // namespace

char* CDisassembler::WriteC2xxLine(std::span<const std::uint8_t> buffer, std::size_t byteOffset, char* line, int& bytes)
{
    std::array<std::uint8_t, 4> read = {0xFF, 0xFF, 0xFF, 0xFF};
    std::size_t available = 0;
    if (byteOffset < buffer.size())
        available = std::min<std::size_t>(4, buffer.size() - byteOffset);
    for (std::size_t i = 0; i < available; ++i)
        read[i] = buffer[byteOffset + i];
    const Words w{read[0], read[1], read[2], read[3]};

    // the columns before the text have one width for one and two words: the text goes first
    const auto address = static_cast<std::uint32_t>(byteOffset / 2);
    // The address takes its hex digits, at least six; the 20 columns after it are five blanks,
    // four digits of the first word and eleven for a second word or blanks. This sum has to match
    // what head writes below. Address 0x1000000 has 25 bits, so (25 + 3) / 4 = 7 digits, and its
    // text starts one column further right.
    char* const text = line + std::max(6, (static_cast<int>(std::bit_width(address)) + 3) / 4) + 20;
    TextCursor out(text);
    int count = Decode(w, out);
    // a second word that is not in the buffer is no instruction
    if (count == 0 || (count == 4 && available < 4)) {
        // Drops whatever Decode had written. The count of 2 makes a caller that steps by it go on
        // at the very next word, which may be a valid instruction.
        out.MoveTo(text);
        out.Add("???");
        count = 2;
    }
    // Fills the line up to the first character of the text and no further, so the decoded part
    // stays intact.
    TextCursor head(line);
    head.AddHex(address, 6);
    head.AddBlanks(5);
    head.AddHex2(w.high);
    head.AddHex2(w.low);
    if (count == 4) {
        head.AddHex2(w.high2);
        head.AddHex2(w.low2);
        head.AddBlanks(7);
    } else {
        head.AddBlanks(11);
    }
    bytes = count;
    return out.Position();
}

// Returns how far to advance, 2 or 4 bytes. The string is first made as long as a line may get,
// written in place and then cut to the end that WriteC2xxLine reports.
int CDisassembler::DisassembleC2xx(std::span<const std::uint8_t> buffer, std::size_t byteOffset, std::string& line)
{
    int bytes = 2;
    line.resize(kLineRoom);
    line.resize(static_cast<std::size_t>(WriteC2xxLine(buffer, byteOffset, line.data(), bytes) - line.data()));
    return bytes;
}

} // namespace vimbrel::views

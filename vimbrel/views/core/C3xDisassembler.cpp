#include <array>
#include <charconv>
#include <cmath>

#include "vimbrel/views/core/Disassembler.h"
#include "vimbrel/views/core/TextAppend.h"

namespace vimbrel::views {

using detail::AppendDecimal;
using detail::AppendHex;

namespace {

constexpr std::array<const char*, 32> kRegisters = {
    "R0",  "R1",  "R2",  "R3",  "R4",  "R5",  "R6",  "R7",  "AR0", "AR1", "AR2",
    "AR3", "AR4", "AR5", "AR6", "AR7", "DP",  "IR0", "IR1", "BK",  "SP",  "ST",
    "IE",  "IF",  "IOF", "RS",  "RE",  "RC",  "PC",  "??",  "??",  "??"};
constexpr std::uint32_t kValidRegisters = 28;

constexpr std::array<const char*, 21> kConditions = {
    "U",  "C", "LS", "HI", "NC", "Z",   "NZ",  "N",    "LE",  "P",  "GE",
    "",   "NV", "V", "NUF", "UF", "NLV", "LV", "NLUF", "LUF", "ZUF"};

enum class TwoOperandPattern : std::uint8_t { SourceDestination, None, Source, Destination, DestinationSource };

struct TwoOperandRow {
    const char* mnemonic;
    TwoOperandPattern pattern;
};

using P2 = TwoOperandPattern;
constexpr std::array<TwoOperandRow, 54> kTwoOperand = {{
    {"ABSF", P2::SourceDestination},  {"ABSI", P2::SourceDestination},
    {"ADDC", P2::SourceDestination},  {"ADDF", P2::SourceDestination},
    {"ADDI", P2::SourceDestination},  {"AND", P2::SourceDestination},
    {"ANDN", P2::SourceDestination},  {"ASH", P2::SourceDestination},
    {"CMPF", P2::SourceDestination},  {"CMPI", P2::SourceDestination},
    {"FIX", P2::SourceDestination},   {"FLOAT", P2::SourceDestination},
    {"IDLE", P2::None},               {"LDE", P2::SourceDestination},
    {"LDF", P2::SourceDestination},   {"LDFI", P2::SourceDestination},
    {"LDI", P2::SourceDestination},   {"LDII", P2::SourceDestination},
    {"LDM", P2::SourceDestination},   {"LSH", P2::SourceDestination},
    {"MPYF", P2::SourceDestination},  {"MPYI", P2::SourceDestination},
    {"NEGB", P2::SourceDestination},  {"NEGF", P2::SourceDestination},
    {"NEGI", P2::SourceDestination},  {"NOP", P2::Source},
    {"NORM", P2::SourceDestination},  {"NOT", P2::SourceDestination},
    {"POP", P2::Destination},         {"POPF", P2::Destination},
    {"PUSH", P2::Destination},        {"PUSHF", P2::Destination},
    {"OR", P2::SourceDestination},    {"NO   ", P2::SourceDestination},
    {"RND", P2::SourceDestination},   {"ROL", P2::Destination},
    {"ROLC", P2::Destination},        {"ROR", P2::Destination},
    {"RORC", P2::Destination},        {"RPTS", P2::Source},
    {"STF", P2::DestinationSource},   {"STFI", P2::DestinationSource},
    {"STI", P2::DestinationSource},   {"STII", P2::DestinationSource},
    {"SIGI", P2::None},               {"SUBB", P2::SourceDestination},
    {"SUBC", P2::SourceDestination},  {"SUBF", P2::SourceDestination},
    {"SUBI", P2::SourceDestination},  {"SUBRB", P2::SourceDestination},
    {"SUBRF", P2::SourceDestination}, {"SUBRI", P2::SourceDestination},
    {"TSTB", P2::SourceDestination},  {"XOR", P2::SourceDestination},
}};

struct ThreeOperandRow {
    const char* mnemonic;
    bool hasDestination;
};

constexpr std::array<ThreeOperandRow, 17> kThreeOperand = {{
    {"ADDC3", true}, {"ADDF3", true}, {"ADDI3", true}, {"AND3", true},  {"ANDN3", true},
    {"ASH3", true},  {"CMPF3", false}, {"CMPI3", false}, {"LSH3", true}, {"MPYF3", true},
    {"MPYI3", true}, {"OR3", true},   {"SUBB3", true},  {"SUBF3", true}, {"SUBI3", true},
    {"TSTB3", false}, {"XOR3", true},
}};

enum class ParallelPattern : std::uint8_t { StoreStore, LoadLoad, Unary, Binary, BinaryReversed };

struct ParallelRow {
    const char* first;
    const char* second;
    ParallelPattern pattern;
};

using PP = ParallelPattern;
constexpr std::array<ParallelRow, 24> kParallel = {{
    {"STF", "STF", PP::StoreStore},       {"STI", "STI", PP::StoreStore},
    {"LDF", "LDF", PP::LoadLoad},         {"LDI", "LDI", PP::LoadLoad},
    {"ABSF", "STF", PP::Unary},           {"ABSI", "STI", PP::Unary},
    {"ADDF3", "STF", PP::Binary},         {"ADDI3", "STI", PP::Binary},
    {"AND3", "STI", PP::Binary},          {"ASH3", "STI", PP::BinaryReversed},
    {"FIX", "STI", PP::Unary},            {"FLOAT", "STF", PP::Unary},
    {"LDF", "STF", PP::Unary},            {"LDI", "STI", PP::Unary},
    {"LSH3", "STI", PP::BinaryReversed},  {"MPYF3", "STF", PP::Binary},
    {"MPYI3", "STI", PP::Binary},         {"NEGF", "STF", PP::Unary},
    {"NEGI", "STI", PP::Unary},           {"NOT", "STI", PP::Unary},
    {"OR3", "STI", PP::Binary},           {"SUBF3", "STF", PP::BinaryReversed},
    {"SUB3", "STI", PP::BinaryReversed},  {"XOR3", "STI", PP::Binary},
}};

struct MultiplyRow {
    const char* multiply;
    const char* add;
};

constexpr std::array<MultiplyRow, 4> kParallelMultiply = {{
    {"MPYF3", "ADDF3"}, {"MPYF3", "SUBF3"}, {"MPYI3", "ADDI3"}, {"MPYI3", "SUBI3"}}};

constexpr std::array<const char*, 3> kLongBranches = {"BR", "CALL", "RPTB"};
constexpr std::array<const char*, 4> kConditionalNames = {"B", "DB", "CALL", "TRAP"};  // 0x1A-0x1D
constexpr std::array<const char*, 2> kReturns = {"RETI", "RETS"};

constexpr std::uint32_t Bits(std::uint32_t word, int high, int low) {
    return (word >> low) & ((1u << (high - low + 1)) - 1);
}

// An 8-bit field of the three-operand and parallel forms: its mode and register
// stand where a 16-bit field keeps them, with no displacement.
std::string Indirect8(std::uint32_t field8) {
    return CDisassembler::FormatC3xIndirect(static_cast<std::uint16_t>(field8 << 8));
}

void AppendShortFloat(std::string& out, std::uint16_t field) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text,
                                      CDisassembler::DecodeC3xShortFloat(field),
                                      std::chars_format::general, 6);
    out.append(text, result.ptr);
}

// Source operand of the two-operand and conditional-load forms; false when the
// register it names is not one.
bool AppendSource(std::string& out, std::uint32_t word, bool shortFloat) {
    const std::uint32_t value = Bits(word, 15, 0);
    switch (Bits(word, 22, 21)) {
        case 0:
            if (value >= kValidRegisters) return false;
            out += kRegisters[value];
            return true;
        case 1:
            out += '@';
            AppendHex(out, value);
            out += 'h';
            return true;
        case 2:
            out += CDisassembler::FormatC3xIndirect(static_cast<std::uint16_t>(value));
            return true;
        default:
            if (shortFloat) {
                AppendShortFloat(out, static_cast<std::uint16_t>(value));
            } else {
                AppendDecimal(out, value);
            }
            return true;
    }
}

bool TwoOperand(std::uint32_t word, std::string& out) {
    const std::uint32_t row = Bits(word, 28, 23);
    const std::uint32_t destination = Bits(word, 20, 16);
    if (row >= kTwoOperand.size() || destination >= kValidRegisters) return false;
    const TwoOperandRow& entry = kTwoOperand[row];
    out += entry.mnemonic;
    out += "  ";
    std::string source;
    if (entry.pattern == P2::SourceDestination || entry.pattern == P2::Source ||
        entry.pattern == P2::DestinationSource) {
        const std::string_view name = entry.mnemonic;
        if (!AppendSource(source, word, name.back() == 'F')) return false;
    }
    switch (entry.pattern) {
        case P2::SourceDestination:
            out += source;
            out += ',';
            out += kRegisters[destination];
            break;
        case P2::DestinationSource:
            out += kRegisters[destination];
            out += ',';
            out += source;
            break;
        case P2::Source:
            out += source;
            break;
        case P2::Destination:
            out += kRegisters[destination];
            break;
        case P2::None:
            break;
    }
    return true;
}

bool AppendValidRegister(std::string& out, std::uint32_t number) {
    if (number >= kValidRegisters) return false;
    out += kRegisters[number];
    return true;
}

bool ThreeOperand(std::uint32_t word, std::string& out) {
    const std::uint32_t row = Bits(word, 28, 23);
    if (row >= kThreeOperand.size()) return false;
    const ThreeOperandRow& entry = kThreeOperand[row];
    out += entry.mnemonic;
    out += "  ";
    const std::uint32_t low = Bits(word, 7, 0);
    const std::uint32_t high = Bits(word, 15, 8);
    switch (Bits(word, 22, 21)) {
        case 0:
            if (!AppendValidRegister(out, low)) return false;
            out += ',';
            if (!AppendValidRegister(out, high)) return false;
            break;
        case 1:
            if (!AppendValidRegister(out, low)) return false;
            out += ',';
            out += Indirect8(high);
            break;
        case 2:
            out += Indirect8(low);
            out += ',';
            if (!AppendValidRegister(out, high)) return false;
            break;
        default:
            out += Indirect8(low);
            out += ',';
            out += Indirect8(high);
            break;
    }
    if (entry.hasDestination) {
        out += ',';
        if (!AppendValidRegister(out, Bits(word, 20, 16))) return false;
    }
    return true;
}

// Appends "%s %s,%s || %s %s,%s" (or the three-operand variant) from its fields.
void AppendParallel(std::string& out, const char* first, std::initializer_list<const std::string*> left,
                    const char* second, std::initializer_list<const std::string*> right) {
    out += first;
    out += ' ';
    bool comma = false;
    for (const std::string* field : left) {
        if (comma) out += ',';
        out += *field;
        comma = true;
    }
    out += " || ";
    out += second;
    out += ' ';
    comma = false;
    for (const std::string* field : right) {
        if (comma) out += ',';
        out += *field;
        comma = true;
    }
}

bool ParallelLoadStore(std::uint32_t word, std::string& out) {
    const std::uint32_t row = Bits(word, 29, 25);
    if (row >= kParallel.size()) return false;
    const ParallelRow& entry = kParallel[row];
    const std::string a = kRegisters[Bits(word, 24, 22)];
    const std::string b = kRegisters[Bits(word, 21, 19)];
    const std::string c = kRegisters[Bits(word, 18, 16)];
    const std::string x = Indirect8(Bits(word, 15, 8));
    const std::string y = Indirect8(Bits(word, 7, 0));
    switch (entry.pattern) {
        case PP::Unary:
            AppendParallel(out, entry.first, {&y, &a}, entry.second, {&c, &x});
            break;
        case PP::Binary:
            AppendParallel(out, entry.first, {&y, &b, &a}, entry.second, {&c, &x});
            break;
        case PP::BinaryReversed:
            AppendParallel(out, entry.first, {&b, &y, &a}, entry.second, {&c, &x});
            break;
        case PP::StoreStore:
            AppendParallel(out, entry.first, {&a, &y}, entry.second, {&c, &x});
            break;
        case PP::LoadLoad:
            AppendParallel(out, entry.first, {&y, &a}, entry.second, {&x, &b});
            break;
    }
    return true;
}

bool ParallelMultiply(std::uint32_t word, std::string& out) {
    const std::uint32_t row = Bits(word, 29, 26);
    if (row >= kParallelMultiply.size()) return false;
    const MultiplyRow& entry = kParallelMultiply[row];
    const std::string d1 = Bits(word, 23, 23) != 0 ? "R1" : "R0";
    const std::string d2 = Bits(word, 22, 22) != 0 ? "R3" : "R2";
    const std::string b = kRegisters[Bits(word, 21, 19)];
    const std::string c = kRegisters[Bits(word, 18, 16)];
    const std::string x = Indirect8(Bits(word, 15, 8));
    const std::string y = Indirect8(Bits(word, 7, 0));
    switch (Bits(word, 25, 24)) {
        case 0:
            AppendParallel(out, entry.multiply, {&x, &y, &d1}, entry.add, {&b, &c, &d2});
            break;
        case 1:
            AppendParallel(out, entry.multiply, {&x, &b, &d1}, entry.add, {&y, &c, &d2});
            break;
        case 2:
            AppendParallel(out, entry.multiply, {&b, &c, &d1}, entry.add, {&x, &y, &d2});
            break;
        default:
            AppendParallel(out, entry.multiply, {&x, &b, &d1}, entry.add, {&c, &y, &d2});
            break;
    }
    return true;
}

bool LongBranch(std::uint32_t word, std::string& out) {
    const std::uint32_t kind = Bits(word, 26, 25);
    if (kind >= kLongBranches.size()) return false;
    out += kLongBranches[kind];
    if (Bits(word, 24, 24) != 0) out += 'D';
    out += ' ';
    AppendHex(out, Bits(word, 23, 0));
    out += 'h';
    return true;
}

bool ConditionalBranch(std::uint32_t word, std::string& out) {
    const std::uint32_t kind = Bits(word, 31, 26) - 0x1A;
    const std::uint32_t condition = Bits(word, 20, 16);
    if (condition >= kConditions.size()) return false;
    std::string operand;
    if (Bits(word, 25, 25) == 0) {
        if (!AppendValidRegister(operand, Bits(word, 15, 0))) return false;
    } else {
        AppendHex(operand, Bits(word, 15, 0), 4);
        operand += 'h';
    }
    out += kConditionalNames[kind];
    out += kConditions[condition];
    if (Bits(word, 21, 21) != 0) out += 'D';
    out += ' ';
    switch (kind) {
        case 1:  // DB
            out += "AR";
            AppendDecimal(out, Bits(word, 24, 22));
            out += ',';
            out += operand;
            break;
        case 3:  // TRAP
            AppendDecimal(out, Bits(word, 15, 0));
            break;
        default:
            out += operand;
            break;
    }
    return true;
}

bool ConditionalReturn(std::uint32_t word, std::string& out) {
    const std::uint32_t kind = Bits(word, 26, 23);
    const std::uint32_t condition = Bits(word, 20, 16);
    if (kind >= kReturns.size() || condition >= kConditions.size()) return false;
    out += kReturns[kind];
    out += kConditions[condition];
    return true;
}

bool ConditionalLoad(std::uint32_t word, std::string& out) {
    const bool isFloat = Bits(word, 31, 28) == 0x4;
    const std::uint32_t condition = Bits(word, 27, 23);
    if (condition >= kConditions.size()) return false;
    out += isFloat ? "LDF" : "LDI";
    out += kConditions[condition];
    out += "  ";
    if (!AppendSource(out, word, isFloat)) return false;
    out += ',';
    out += kRegisters[Bits(word, 20, 16)];  // not range-checked: 28 and above print as they are
    return true;
}

bool Decode(std::uint32_t word, std::string& out) {
    if (Bits(word, 31, 29) == 0) return TwoOperand(word, out);
    if (Bits(word, 31, 29) == 1) return ThreeOperand(word, out);
    if (Bits(word, 31, 30) == 3) return ParallelLoadStore(word, out);
    if (Bits(word, 31, 30) == 2) return ParallelMultiply(word, out);
    if (Bits(word, 31, 27) == 0x0C) return LongBranch(word, out);
    const std::uint32_t top6 = Bits(word, 31, 26);
    if (top6 >= 0x1A && top6 <= 0x1D) return ConditionalBranch(word, out);
    if (Bits(word, 31, 27) == 0x0F) return ConditionalReturn(word, out);
    if (Bits(word, 31, 28) == 0x4 || Bits(word, 31, 28) == 0x5) return ConditionalLoad(word, out);
    return false;
}

}  // namespace

std::string CDisassembler::FormatC3xIndirect(std::uint16_t field) {
    static constexpr std::array<const char*, 8> kForms = {"*+AR", "*-AR", "*++AR", "*--AR",
                                                          "*AR",  "*AR",  "*AR",   "*AR"};
    static constexpr std::array<const char*, 8> kAfter = {"", "", "", "", "++", "--", "++", "--"};
    const std::uint32_t displacement = field & 0xFF;
    const std::uint32_t arn = (field >> 8) & 7;
    const std::uint32_t form = (field >> 11) & 7;
    const std::uint32_t mode = (field >> 14) & 3;
    std::string text;
    if (mode == 3 && form <= 1) {
        text = "*AR";
        AppendDecimal(text, arn);
        if (form == 1) text += "++(IR0)B";
        return text;
    }
    text = kForms[form];
    AppendDecimal(text, arn);
    text += kAfter[form];
    switch (mode) {
        case 0:
            text += '(';
            AppendDecimal(text, displacement);
            text += ')';
            break;
        case 1:
            text += "(IR0)";
            break;
        case 2:
            text += "(IR1)";
            break;
        default:
            text += ' ';
            break;
    }
    if (form >= 6) text += '%';
    return text;
}

double CDisassembler::DecodeC3xShortFloat(std::uint16_t field) {
    const int exponent = static_cast<std::int8_t>(static_cast<std::uint8_t>(field >> 8)) >> 4;
    const bool negative = (field & 0x800) != 0;
    const double mantissa = (field & 0x7FF) / 2048.0;
    if (exponent == -8 && (field & 0xFFF) == 0) return 0.0;
    return std::ldexp(negative ? mantissa - 2.0 : 1.0 + mantissa, exponent);
}

std::string CDisassembler::C3xInstructionText(std::uint32_t word) {
    std::string text;
    if (!Decode(word, text)) text = "???";
    return text;
}

int CDisassembler::DisassembleC3x(std::span<const std::uint8_t> buffer, std::size_t byteOffset,
                                  std::string& line) {
    std::array<std::uint8_t, 4> bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (byteOffset < buffer.size() && i < buffer.size() - byteOffset) bytes[i] = buffer[byteOffset + i];
    }
    const std::uint32_t word = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                               (static_cast<std::uint32_t>(bytes[3]) << 24);
    line.clear();
    line += ' ';
    AppendHex(line, static_cast<std::uint32_t>(byteOffset / 4), 6);
    line += "  ";
    for (int i = 3; i >= 0; --i) AppendHex(line, bytes[i], 2);
    line.append(14, ' ');
    const std::size_t textStart = line.size();
    if (!Decode(word, line)) {
        line.resize(textStart);
        line += "???";
    }
    return 4;
}

}  // namespace vimbrel::views

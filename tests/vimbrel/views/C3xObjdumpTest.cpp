/*
 * Writes the sweep words to a file, has objdump list it and compares each result with
 * C3xInstructionText for the same word. Canonical brings both texts to one spelling, and Classify
 * then names the kind of difference left between them. The test fails on any unexplained
 * difference, and also when too few words agree outright. It is skipped when the tools are not
 * built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../buffer/ToolRunner.h"
#include "vimbrel/views/core/Disassembler.h"

// The C3x listing agrees with GNU objdump (-m tic3x) on a sweep over every opcode
// group, once spelling is normalised, except for the listed deliberate
// differences of this system's listing.

namespace {

using vimbrel::views::CDisassembler;

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text)
{
    // Only blanks are cut, not tabs; text of nothing but blanks becomes empty.
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // An empty part between two separators is kept, but nothing follows a trailing one: "a,,b"
    // gives three parts and "a," one.
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// objdump spells some conditions by their other names
std::string CanonicalMnemonic(std::string mnemonic)
{
    // The 3 goes first, so that "sub3" becomes "sub" and then "subi" below.
    if (!mnemonic.empty() && mnemonic.back() == '3')
        mnemonic.pop_back();
    if (mnemonic == "sub")
        return "subi";
    static const std::pair<const char*, const char*> kAliases[] = {{"lo", "c"},  {"hs", "nc"}, {"eq", "z"},
                                                                   {"ne", "nz"}, {"lt", "n"},  {"gt", "p"}};
    // The prefix, condition and delay mark are matched separately, so only the condition is
    // swapped: "bned" becomes "bnzd" and "ldflo" becomes "ldfc".
    static const std::regex conditional("^(ldf|ldi|b|db|call|trap|reti|rets)(lo|hs|eq|ne|lt|gt)(d?)$");
    std::smatch m;
    if (std::regex_match(mnemonic, m, conditional)) {
        for (const auto& [alias, name] : kAliases) {
            if (m[2] == alias)
                return std::string(m[1]) + name + std::string(m[3]);
        }
    }
    return mnemonic;
}

// Expects lower-case text, as the patterns have no capitals. An operand that fits no number
// pattern, such as a register, passes through with only its indirect displacement adjusted.
std::string CanonicalOperand(std::string op, bool shortFields)
{
    op = Trim(op);
    static const std::regex direct("^@(?:0x)?([0-9a-f]+)h?$");
    static const std::regex hex("^(?:0x([0-9a-f]+)|([0-9a-f]+)h)$");
    static const std::regex integer("^-?[0-9]+$");
    static const std::regex real("^-?[0-9]*\\.[0-9]*(e[-+][0-9]+)?$|^-?[0-9.]+e[-+][0-9]+$");
    std::smatch m;
    char text[64];
    if (std::regex_match(op, m, direct)) {
        // "@80h" and "@0x80" both become "@80".
        std::snprintf(text, sizeof text, "@%lx", std::stoul(m[1], nullptr, 16) & 0xFFFF);
        return text;
    }
    if (std::regex_match(op, m, hex)) {
        std::snprintf(text, sizeof text, "0x%lx", std::stoul(m[1].matched ? m[1] : m[2], nullptr, 16));
        return text;
    }
    if (std::regex_match(op, integer)) {
        // A signed and an unsigned reading of one field meet here: -1 and 65535 both give "65535".
        std::snprintf(text, sizeof text, "%ld", std::stol(op) & 0xFFFF); // immediates as 16-bit fields
        return text;
    }
    if (std::regex_match(op, real)) {
        // Six decimals hide the notation: "0.5" and "5.0e-01" both become "0.500000". Values that
        // differ within those decimals stay different.
        std::snprintf(text, sizeof text, "%f", std::stod(op));
        return text;
    }
    // the 8-bit indirect fields of the three-operand and parallel forms imply a displacement of 1
    if (shortFields && op.size() > 3 && op.compare(op.size() - 3, 3, "(0)") == 0)
        op.replace(op.size() - 3, 3, "(1)");
    // With a circular mark the "(0)" is not at the end, so the test above misses it: "*ar1++(0)%"
    // becomes "*ar1++(1)%".
    if (shortFields) {
        const auto zero = op.find("(0)%");
        if (zero != std::string::npos)
            op.replace(zero, 4, "(1)%");
    }
    return op;
}

// The defaulted comparison needs the same mnemonic and the same operands in the same order.
struct Instruction {
    std::string mnemonic;
    std::vector<std::string> operands;
    bool operator==(const Instruction&) const = default;
};

// Gives one entry for a plain instruction and two for a parallel pair. "LDF *-AR2(0),R1 || STF
// R2,*+AR1(0)" with short fields becomes ldf with "*-ar2(1)" and "r1", then stf with "r2" and
// "*+ar1(1)".
std::vector<Instruction> Canonical(const std::string& text, bool shortFields)
{
    std::vector<Instruction> halves;
    std::string rest = Lower(text);
    for (std::string half; !rest.empty();) {
        const auto bar = rest.find("||");
        half = bar == std::string::npos ? rest : rest.substr(0, bar);
        rest = bar == std::string::npos ? std::string() : rest.substr(bar + 2);
        half = Trim(half);
        // The first blank ends the mnemonic; further blanks, as in "NO     R0,R0", are trimmed off
        // before the operands are split.
        const auto space = half.find(' ');
        Instruction instruction{CanonicalMnemonic(half.substr(0, space)), {}};
        if (space != std::string::npos) {
            for (const std::string& op : Split(Trim(half.substr(space)), ','))
                instruction.operands.push_back(CanonicalOperand(op, shortFields));
        }
        halves.push_back(instruction);
    }
    return halves;
}

// Words of the sweep: random words under every top byte, and in every group the
// register forms the instruction set defines.
std::vector<std::uint32_t> SweepWords()
{
    // A fixed seed gives the same words on every run, so a reported difference can be reproduced.
    std::mt19937 random(0xC3);
    std::vector<std::uint32_t> words;
    for (std::uint32_t top = 0; top < 256; ++top) {
        for (int k = 0; k < 24; ++k)
            words.push_back((top << 24) | (random() & 0xFFFFFF));
    }
    // The top three bits stay 0, the row goes to bits 23 to 28 and the mode to bits 21 and 22.
    // Mode 0 gets a source register from 0 to 7, the other modes 16 random bits.
    for (std::uint32_t row = 0; row < 54; ++row) {
        for (std::uint32_t mode = 0; mode < 4; ++mode) {
            words.push_back((row << 23) | (mode << 21) | ((random() % 8) << 16) |
                            (mode == 0 ? random() % 8 : random() & 0xFFFF));
        }
    }
    // Bit 29 selects the three-operand group; its mode bits stay 0 and all three fields are
    // registers from 0 to 7.
    for (std::uint32_t row = 0; row < 17; ++row) {
        words.push_back((1u << 29) | (row << 23) | ((random() % 8) << 16) | ((random() % 8) << 8) | (random() % 8));
    }
    return words;
}

// The order here is also the order of the printed summary, because the counts are kept in a map
// keyed by this type.
enum class Difference {
    None,
    LeftUnknown,      // this listing gives "???" where objdump decodes (IACK, TRAP with a bad register field)
    DecodedUndefined, // objdump finds no instruction; this listing decodes the fields
    RawBranchField,   // branch displacements printed as the field, not as a target
    NoMnemonic,       // row 33 prints "NO   "
    ShortFloat,       // "%g" short floats only for names ending in F; exponent -8 is no zero
    FieldAsRegister,  // an 8-bit field 0xE0-0xFF: objdump reads the C4x register form
    ParallelFields,   // parallel multiplies read their operand fields in this listing's own order
    Unexplained,
};

const char* Name(Difference d)
{
    switch (d) {
    case Difference::None: return "agree";
    case Difference::LeftUnknown: return "left ???";
    case Difference::DecodedUndefined: return "decoded where objdump finds no instruction";
    case Difference::RawBranchField: return "raw branch field";
    case Difference::NoMnemonic: return "NO";
    case Difference::ShortFloat: return "short float";
    case Difference::FieldAsRegister: return "8-bit field 0xE0-0xFF as a register";
    case Difference::ParallelFields: return "parallel field order";
    case Difference::Unexplained: return "UNEXPLAINED";
    }
    return "";
}

// objdump shows a word it finds no instruction for as its bare eight hex digits.
bool IsRaw(const std::string& objdumpText) { return std::regex_match(objdumpText, std::regex("^[0-9a-f]{8}$")); }

// The first rule that fits decides, so the order matters: each later rule only sees pairs that the
// earlier ones let through.
Difference Classify(std::uint32_t word, const std::string& ours, const std::string& theirs)
{
    // Three-operand words have top bits 001, as in 0x21420100, and parallel words have bit 31 set.
    const bool shortFields = (word >> 29) == 1 || (word >> 31) == 1;
    const auto a = Canonical(ours, shortFields);
    const auto b = Canonical(theirs, shortFields);
    if (IsRaw(theirs))
        return ours == "???" ? Difference::None : Difference::DecodedUndefined;
    if (a == b)
        return Difference::None;
    if (ours == "???")
        return Difference::LeftUnknown;
    // From here on both sides have the same number of halves, so the rules below can index them
    // together.
    if (a.size() != b.size())
        return Difference::Unexplained;
    if (a[0].mnemonic == "no")
        return Difference::NoMnemonic;
    const std::uint32_t top6 = word >> 26;
    // 0x6A260012 fits: its top six bits are 0x1A and bit 25 is set. The names must agree too, so a
    // wrong condition is not passed off as a displacement difference.
    if (top6 >= 0x1A && top6 <= 0x1D && (word & (1u << 25)) != 0 && a[0].mnemonic == b[0].mnemonic)
        return Difference::RawBranchField;
    bool sameNames = a.size() == b.size();
    for (std::size_t i = 0; sameNames && i < a.size(); ++i)
        sameNames = a[i].mnemonic == b[i].mnemonic;
    // Either of the two low bytes with its top three bits set holds a field from 0xE0 to 0xFF.
    if (shortFields && sameNames && (((word >> 8) & 0xE0) == 0xE0 || (word & 0xE0) == 0xE0))
        return Difference::FieldAsRegister;
    // Words from 0x80000000 to 0xBFFFFFFF, such as 0x80B70831. Both names must match, leaving only
    // the operands to differ.
    if (a.size() == 2 && (word >> 30) == 2) {
        bool sameNames = true;
        for (std::size_t i = 0; i < 2; ++i)
            sameNames = sameNames && a[i].mnemonic == b[i].mnemonic;
        if (sameNames)
            return Difference::ParallelFields;
    }
    // Mode 3 in bits 21 and 22 is an immediate, here in the two-operand group (top bits 000) or
    // the conditional loads (010). 0x0760FFFF is one.
    const bool immediate = ((word >> 21) & 3) == 3 && ((word >> 29) == 0 || (word >> 29) == 2);
    if (immediate && a[0].mnemonic == b[0].mnemonic)
        return Difference::ShortFloat;
    return Difference::Unexplained;
}

TEST(C3xDisassemblerAgainstObjdump, SweepOverEveryGroup)
{
    const std::string tools = vimbrel::test::Tic4xTools();
    if (tools.empty()) {
        GTEST_SKIP() << "NOTICE: the tic4x-coff tools are not built; run tests/tools/build-tic4x-binutils.sh "
                        "(./build.sh test does) to compare the C3x listing with GNU objdump";
    }
    const std::vector<std::uint32_t> words = SweepWords();
    std::vector<std::uint8_t> bytes;
    // Low byte first, the order in which objdump has to put the words together again.
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    vimbrel::test::TempFolder folder;
    vimbrel::test::WriteBytes(folder.Path() / "sweep.bin", bytes);
    std::string listing;
    ASSERT_EQ(vimbrel::test::RunCommand("'" + tools + "/tic4x-coff-objdump' -D -b binary -m tic3x '" +
                                            (folder.Path() / "sweep.bin").string() + "'",
                                        &listing),
              0);
    // "   1a7:\t1a7691b0 \ttstb 37296,ie"
    const std::regex line(R"(^\s*([0-9a-f]+):\s+([0-9a-f]{8})\s+(.*)$)");
    // Keyed by the address objdump prints. It is looked up by word index below, so these addresses
    // must count words, not bytes.
    std::map<std::uint32_t, std::string> theirs;
    std::istringstream in(listing);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line))
            theirs[static_cast<std::uint32_t>(std::stoul(m[1], nullptr, 16))] = Trim(m[3]);
    }
    // A listing line the pattern missed shows up here. Without this check, theirs[i] would quietly
    // add an empty text for it.
    ASSERT_EQ(theirs.size(), words.size());

    std::map<Difference, int> counts;
    std::string unexplained;
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        const std::string ours = CDisassembler::C3xInstructionText(words[i]);
        const Difference d = Classify(words[i], ours, theirs[i]);
        ++counts[d];
        // Only the report is limited, to a little over 6000 characters; the counting goes on.
        if (d == Difference::Unexplained && unexplained.size() < 6000) {
            char head[16];
            std::snprintf(head, sizeof head, "%08X  ", words[i]);
            unexplained += std::string(head) + ours + "  |  " + theirs[i] + "\n";
        }
    }
    std::printf("C3x listing against objdump, %zu words:\n", words.size());
    for (const auto& [d, n] : counts)
        std::printf("  %-45s %6d\n", Name(d), n);
    // A kind that never occurred is added by operator[] with the count 0.
    EXPECT_EQ(counts[Difference::Unexplained], 0) << unexplained;
    // Guards against a pass in which nearly everything falls under a known difference: of the
    // sweep's 6377 words, more than 1594 must agree.
    EXPECT_GT(counts[Difference::None], static_cast<int>(words.size() / 4));
}

} // namespace

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vimbrel/monitor/core/BoardValue.h"

namespace {

using namespace vimbrel::monitor;
using vimbrel::CpuType;

struct Outcome {
    TypedValueState state;
    std::uint32_t bits;
};
constexpr Outcome Ok(std::uint32_t bits) { return {TypedValueState::Accepted, bits}; }
constexpr Outcome kNo{TypedValueState::Refused, 0};
constexpr Outcome kHint{TypedValueState::HexWithoutMark, 0};
constexpr Outcome kNone{TypedValueState::Empty, 0};

// One text in the five value fields: a C240 row of a 16-bit type (or a C240 register), a C240 row
// of a 32-bit whole type, a C240 float row, a C3x whole row (or register) and a C3x float row
// (or a register shown as a float). A float row takes a decimal as a real in the board's own
// format: an IEEE single on the C240, the C3x format (one zero 0x80000000, 1.0 = 0x00000000,
// smallest normal 2^-127) on the C3x.
struct Case {
    std::string text;
    Outcome single;
    Outcome pair;
    Outcome pairReal;
    Outcome c3x;
    Outcome c3xReal;
};

TEST(BoardValue, TheWholeTextIsOneNumberOfTheRowsKindThatFitsTheWord)
{
    const Case cases[] = {
        {"", kNone, kNone, kNone, kNone, kNone},
        {" \t ", kNone, kNone, kNone, kNone, kNone},
        // A decimal without a point is a real on a float row.
        {"5", Ok(5), Ok(5), Ok(0x40A00000), Ok(5), Ok(0x02200000)},
        {" 7 ", Ok(7), Ok(7), Ok(0x40E00000), Ok(7), Ok(0x02600000)},
        {"+5", Ok(5), Ok(5), Ok(0x40A00000), Ok(5), Ok(0x02200000)},
        {"1", Ok(1), Ok(1), Ok(0x3F800000), Ok(1), Ok(0x00000000)},
        {"0", Ok(0), Ok(0), Ok(0x00000000), Ok(0), Ok(0x80000000)},
        {"-0", Ok(0), Ok(0), Ok(0x80000000), Ok(0), Ok(0x80000000)},
        {"-1", Ok(0xFFFF), Ok(0xFFFFFFFF), Ok(0xBF800000), Ok(0xFFFFFFFF), Ok(0xFF800000)},
        {"-32768", Ok(0x8000), Ok(0xFFFF8000), Ok(0xC7000000), Ok(0xFFFF8000), Ok(0x0E800000)},
        {"-32769", kNo, Ok(0xFFFF7FFF), Ok(0xC7000100), Ok(0xFFFF7FFF), Ok(0x0FFFFF00)},
        {"-65535", kNo, Ok(0xFFFF0001), Ok(0xC77FFF00), Ok(0xFFFF0001), Ok(0x0F800100)},
        {"65535", Ok(0xFFFF), Ok(0xFFFF), Ok(0x477FFF00), Ok(0xFFFF), Ok(0x0F7FFF00)},
        {"65536", kNo, Ok(0x10000), Ok(0x47800000), Ok(0x10000), Ok(0x10000000)},
        {"4294967295", kNo, Ok(0xFFFFFFFF), Ok(0x4F800000), Ok(0xFFFFFFFF), Ok(0x20000000)},
        {"4294967296", kNo, kNo, Ok(0x4F800000), kNo, Ok(0x20000000)},
        {"-2147483648", kNo, Ok(0x80000000), Ok(0xCF000000), Ok(0x80000000), Ok(0x1E800000)},
        {"-2147483649", kNo, kNo, Ok(0xCF000000), kNo, Ok(0x1E800000)},
        {"123456789012345678901234567890", kNo, kNo, Ok(0x6FC77488), kNo, Ok(0x60477488)},
        // Hexadecimal is the word's bits on every row.
        {"0X1F", Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F)},
        {"1FH", Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F)},
        {"0x1f", Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F)},
        {"0XFFFF", Ok(0xFFFF), Ok(0xFFFF), Ok(0xFFFF), Ok(0xFFFF), Ok(0xFFFF)},
        {"0X10000", kNo, Ok(0x10000), Ok(0x10000), Ok(0x10000), Ok(0x10000)},
        {"0XFFFF8000", kNo, Ok(0xFFFF8000), Ok(0xFFFF8000), Ok(0xFFFF8000), Ok(0xFFFF8000)},
        {"0X89ABCDEF", kNo, Ok(0x89ABCDEF), Ok(0x89ABCDEF), Ok(0x89ABCDEF), Ok(0x89ABCDEF)},
        {"0X3FC00000", kNo, Ok(0x3FC00000), Ok(0x3FC00000), Ok(0x3FC00000), Ok(0x3FC00000)},
        {"0x123456789", kNo, kNo, kNo, kNo, kNo},
        {"-0X5", kNo, kNo, kNo, kNo, kNo},
        {"1F", kHint, kHint, kHint, kHint, kHint},
        {"1E5", kHint, kHint, kHint, kHint, kHint},
        // A real is refused on a whole row, whatever its width.
        {"1.5", kNo, kNo, Ok(0x3FC00000), kNo, Ok(0x00400000)},
        {"5.0", kNo, kNo, Ok(0x40A00000), kNo, Ok(0x02200000)},
        {"0.25", kNo, kNo, Ok(0x3E800000), kNo, Ok(0xFE000000)},
        {"-2.5", kNo, kNo, Ok(0xC0200000), kNo, Ok(0x01E00000)},
        {"-0.1", kNo, kNo, Ok(0xBDCCCCCD), kNo, Ok(0xFCB33333)},
        {"0.0", kNo, kNo, Ok(0x00000000), kNo, Ok(0x80000000)},
        {"-0.0", kNo, kNo, Ok(0x80000000), kNo, Ok(0x80000000)},
        {"340282346638528859811704183484516925440.0", kNo, kNo, Ok(0x7F7FFFFF), kNo, Ok(0x7F7FFFFF)},
        {"400000000000000000000000000000000000000.0", kNo, kNo, kNo, kNo, kNo},
        // 1e-38: a subnormal single, and a normal C3x real (its smallest normal is 2^-127, about
        // 5.9e-39); 5.8e-39 is below it.
        {"0.00000000000000000000000000000000000001", kNo, kNo, Ok(0x006CE3EE), kNo, Ok(0x8159C7DD)},
        {"-0.00000000000000000000000000000000000001", kNo, kNo, Ok(0x806CE3EE), kNo, Ok(0x81A63823)},
        {"0.0000000000000000000000000000000000000059", kNo, kNo, Ok(0x00403ECD), kNo, Ok(0x81007D99)},
        {"-0.0000000000000000000000000000000000000059", kNo, kNo, Ok(0x80403ECD), kNo, Ok(0x81FF8267)},
        {"0.0000000000000000000000000000000000000058", kNo, kNo, Ok(0x003F280A), kNo, kNo},
        // 1e-48: no single holds it but zero, which is not what was typed.
        {"0.000000000000000000000000000000000000000000000001", kNo, kNo, kNo, kNo, kNo},
        {"1,5", kNo, kNo, kNo, kNo, kNo},
        {"1.5.7", kNo, kNo, kNo, kNo, kNo},
        {"1.5xyz", kNo, kNo, kNo, kNo, kNo},
        {"12-34", kNo, kNo, kNo, kNo, kNo},
        {"0X12G4", kNo, kNo, kNo, kNo, kNo},
        {"0X1.8", kNo, kNo, kNo, kNo, kNo},
        {"-", kNo, kNo, kNo, kNo, kNo},
        {".", kNo, kNo, kNo, kNo, kNo},
        {"0X", kNo, kNo, kNo, kNo, kNo},
    };
    const ValueField fields[] = {{BoardWord::C240Single, ValueKind::Whole},
                                 {BoardWord::C240Pair, ValueKind::Whole},
                                 {BoardWord::C240Pair, ValueKind::Real},
                                 {BoardWord::C3x, ValueKind::Whole},
                                 {BoardWord::C3x, ValueKind::Real}};
    for (const Case& c : cases) {
        const Outcome expected[] = {c.single, c.pair, c.pairReal, c.c3x, c.c3xReal};
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            const TypedValue typed = ReadTypedValue(c.text, fields[f]);
            EXPECT_EQ(typed.state, expected[f].state) << '"' << c.text << "\" in field " << f;
            if (typed.state == TypedValueState::Accepted && expected[f].state == TypedValueState::Accepted) {
                EXPECT_EQ(typed.bits, expected[f].bits) << std::hex << '"' << c.text << "\" in field " << f;
            }
        }
    }
}

// The field a row or register gives: its word and the kind of number it shows.
TEST(BoardValue, TheRowsDisplayTypeChoosesTheWordAndTheKindOfNumber)
{
    struct RowCase {
        WatchDisplay display;
        ValueField c240;
        ValueField c3x;
    };
    const RowCase rows[] = {
        {WatchDisplay::Int32, {BoardWord::C240Pair, ValueKind::Whole}, {BoardWord::C3x, ValueKind::Whole}},
        {WatchDisplay::UInt32, {BoardWord::C240Pair, ValueKind::Whole}, {BoardWord::C3x, ValueKind::Whole}},
        {WatchDisplay::Float, {BoardWord::C240Pair, ValueKind::Real}, {BoardWord::C3x, ValueKind::Real}},
        {WatchDisplay::Hex32, {BoardWord::C240Pair, ValueKind::Whole}, {BoardWord::C3x, ValueKind::Whole}},
        {WatchDisplay::Int16, {BoardWord::C240Single, ValueKind::Whole}, {BoardWord::C3x, ValueKind::Whole}},
        {WatchDisplay::UInt16, {BoardWord::C240Single, ValueKind::Whole}, {BoardWord::C3x, ValueKind::Whole}},
        {WatchDisplay::Hex16, {BoardWord::C240Single, ValueKind::Whole}, {BoardWord::C3x, ValueKind::Whole}},
    };
    for (const RowCase& row : rows) {
        const int code = static_cast<int>(row.display);
        EXPECT_EQ(RowField(CpuType::C240, row.display).word, row.c240.word) << code;
        EXPECT_EQ(RowField(CpuType::C240, row.display).kind, row.c240.kind) << code;
        for (const CpuType cpu : {CpuType::C32, CpuType::C31C33}) {
            EXPECT_EQ(RowField(cpu, row.display).word, row.c3x.word) << code;
            EXPECT_EQ(RowField(cpu, row.display).kind, row.c3x.kind) << code;
        }
    }
    struct RegisterCase {
        CpuType cpu;
        RegisterDisplay display;
        ValueField field;
    };
    const RegisterCase registers[] = {
        {CpuType::C32, RegisterDisplay::Hex, {BoardWord::C3x, ValueKind::Whole}},
        {CpuType::C32, RegisterDisplay::Int, {BoardWord::C3x, ValueKind::Whole}},
        {CpuType::C31C33, RegisterDisplay::UInt, {BoardWord::C3x, ValueKind::Whole}},
        {CpuType::C32, RegisterDisplay::Float, {BoardWord::C3x, ValueKind::Real}},
        {CpuType::C240, RegisterDisplay::Hex, {BoardWord::C240Single, ValueKind::Whole}},
        // One 16-bit word holds no real, whatever the row shows.
        {CpuType::C240, RegisterDisplay::Float, {BoardWord::C240Single, ValueKind::Whole}},
    };
    for (const RegisterCase& r : registers) {
        const ValueField field = RegisterField(r.cpu, r.display);
        EXPECT_EQ(field.word, r.field.word) << static_cast<int>(r.display);
        EXPECT_EQ(field.kind, r.field.kind) << static_cast<int>(r.display);
    }
}

TEST(BoardValue, TheWordsWritten)
{
    EXPECT_EQ(ValueWrites(BoardWord::C3x, 0x809800, 0x89ABCDEF), (std::vector<WordWrite>{{0x809800, 0x89ABCDEF}}));
    EXPECT_EQ(ValueWrites(BoardWord::C240Single, 0x300, 0xFFFF), (std::vector<WordWrite>{{0x300, 0xFFFF}}));
    // Both halves, whatever the value: a small value clears the high half.
    EXPECT_EQ(ValueWrites(BoardWord::C240Pair, 0x300, 5), (std::vector<WordWrite>{{0x300, 5}, {0x301, 0}}));
    EXPECT_EQ(ValueWrites(BoardWord::C240Pair, 0x300, 0x89ABCDEF),
              (std::vector<WordWrite>{{0x300, 0xCDEF}, {0x301, 0x89AB}}));
    // The high half of a pair at the top of the space wraps to address 0.
    EXPECT_EQ(ValueWrites(BoardWord::C240Pair, 0xFFFF, 0x00011170),
              (std::vector<WordWrite>{{0xFFFF, 0x1170}, {0x0000, 0x0001}}));
}

// A value of two words goes out word by word and ends at the first the board refuses: no word
// follows a refused one, and the message says which word and what the board holds.
TEST(BoardValue, AWriteEndsAtTheFirstRefusedWordAndSaysSo)
{
    const std::vector<WordWrite> pair{{0x0308, 0x0000}, {0x0309, 0x3FC0}};
    struct WriteCase {
        std::uint32_t refused; // the address the board refuses; 0 refuses none
        std::vector<std::uint32_t> tried;
        std::optional<std::size_t> failed;
        std::string said;
    };
    const WriteCase cases[] = {
        {0, {0x0308, 0x0309}, std::nullopt, ""},
        {0x0308,
         {0x0308},
         0,
         "Write Error!\nThe board refused the word at 0x0308. The word at 0x0309 was not written."},
        {0x0309,
         {0x0308, 0x0309},
         1,
         "Write Error!\nThe board refused the word at 0x0309. The word at 0x0308 was written before it: the value "
         "there is only partly the one typed."},
    };
    for (const WriteCase& c : cases) {
        std::vector<std::uint32_t> tried;
        const std::optional<std::size_t> failed = WriteInOrder(pair, [&](const WordWrite& write) {
            tried.push_back(write.address);
            return write.address != c.refused;
        });
        EXPECT_EQ(tried, c.tried) << c.refused;
        EXPECT_EQ(failed, c.failed) << c.refused;
        if (failed) {
            EXPECT_EQ(WriteFailure(BoardWord::C240Pair, pair, *failed), c.said);
        }
    }
    EXPECT_EQ(WriteFailure(BoardWord::C240Single, {{0x7403, 0x0005}}, 0),
              "Write Error!\nThe board refused the word at 0x7403.");
}

TEST(BoardValue, TheRuleSaysWhatTheFieldTakes)
{
    EXPECT_EQ(ValueFieldRule({BoardWord::C240Single, ValueKind::Whole}),
              "The value is one whole number of 16 bits: decimal from -32768 to 65535, or hexadecimal from 0X0 to "
              "0XFFFF with 0X in front or H behind.");
    const std::string whole32 =
        "The value is one whole number of 32 bits: decimal from -2147483648 to 4294967295, or hexadecimal from 0X0 "
        "to 0XFFFFFFFF with 0X in front or H behind.";
    EXPECT_EQ(ValueFieldRule({BoardWord::C240Pair, ValueKind::Whole}), whole32);
    EXPECT_EQ(ValueFieldRule({BoardWord::C3x, ValueKind::Whole}), whole32);
    EXPECT_EQ(ValueFieldRule({BoardWord::C240Pair, ValueKind::Real}),
              "The value is one real number in decimal, with or without a point (such as 1.5 or -2): 0, or from 1.4 "
              "x 10^-45 to 3.4 x 10^38 either side of 0; or the word's 32 bits in hexadecimal from 0X0 to 0XFFFFFFFF "
              "with 0X in front or H behind.");
    EXPECT_EQ(ValueFieldRule({BoardWord::C3x, ValueKind::Real}),
              "The value is one real number in decimal, with or without a point (such as 1.5 or -2): 0, or from 5.9 "
              "x 10^-39 to 3.4 x 10^38 either side of 0; or the word's 32 bits in hexadecimal from 0X0 to 0XFFFFFFFF "
              "with 0X in front or H behind.");
}

} // namespace

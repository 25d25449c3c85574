#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "vimbrel/monitor/core/BoardValue.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace {

using namespace vimbrel::monitor;
using vimbrel::CpuType;
using vimbrel::views::CC3xFloat;

struct Outcome {
    TypedValueState state;
    std::uint32_t bits;
};
constexpr Outcome Ok(std::uint32_t bits) { return {TypedValueState::Accepted, bits}; }
constexpr Outcome kNo{TypedValueState::Refused, 0};
constexpr Outcome kHint{TypedValueState::HexWithoutMark, 0};
constexpr Outcome kNone{TypedValueState::Empty, 0};

// One text in the four value fields: a C240 16-bit row or register, a C240 32-bit row, a C3x row
// (both with reals) and a C3x register (no reals).
struct Case {
    std::string text;
    Outcome single;
    Outcome pair;
    Outcome c3x;
    Outcome c3xRegister;
};

TEST(BoardValue, TheWholeTextIsOneNumberThatFitsTheWord) {
    const std::uint32_t c3xZero = CC3xFloat::FloatToC3x(0.0f);
    const float tiny = 1e-38f;  // below the smallest normal single: the C3x has no such real
    const Case cases[] = {
        {"", kNone, kNone, kNone, kNone},
        {" \t ", kNone, kNone, kNone, kNone},
        {"5", Ok(5), Ok(5), Ok(5), Ok(5)},
        {" 7 ", Ok(7), Ok(7), Ok(7), Ok(7)},
        {"+5", Ok(5), Ok(5), Ok(5), Ok(5)},
        {"0", Ok(0), Ok(0), Ok(0), Ok(0)},
        {"-0", Ok(0), Ok(0), Ok(0), Ok(0)},
        {"-1", Ok(0xFFFF), Ok(0xFFFFFFFF), Ok(0xFFFFFFFF), Ok(0xFFFFFFFF)},
        {"-32768", Ok(0x8000), Ok(0xFFFF8000), Ok(0xFFFF8000), Ok(0xFFFF8000)},
        {"-32769", kNo, Ok(0xFFFF7FFF), Ok(0xFFFF7FFF), Ok(0xFFFF7FFF)},
        {"-65535", kNo, Ok(0xFFFF0001), Ok(0xFFFF0001), Ok(0xFFFF0001)},
        {"65535", Ok(0xFFFF), Ok(0xFFFF), Ok(0xFFFF), Ok(0xFFFF)},
        {"65536", kNo, Ok(0x10000), Ok(0x10000), Ok(0x10000)},
        {"4294967295", kNo, Ok(0xFFFFFFFF), Ok(0xFFFFFFFF), Ok(0xFFFFFFFF)},
        {"4294967296", kNo, kNo, kNo, kNo},
        {"-2147483648", kNo, Ok(0x80000000), Ok(0x80000000), Ok(0x80000000)},
        {"-2147483649", kNo, kNo, kNo, kNo},
        {"123456789012345678901234567890", kNo, kNo, kNo, kNo},
        {"0X1F", Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F)},
        {"1FH", Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F)},
        {"0x1f", Ok(0x1F), Ok(0x1F), Ok(0x1F), Ok(0x1F)},
        {"0XFFFF", Ok(0xFFFF), Ok(0xFFFF), Ok(0xFFFF), Ok(0xFFFF)},
        {"0X10000", kNo, Ok(0x10000), Ok(0x10000), Ok(0x10000)},
        {"0XFFFF8000", kNo, Ok(0xFFFF8000), Ok(0xFFFF8000), Ok(0xFFFF8000)},
        {"0X89ABCDEF", kNo, Ok(0x89ABCDEF), Ok(0x89ABCDEF), Ok(0x89ABCDEF)},
        {"0x123456789", kNo, kNo, kNo, kNo},
        {"-0X5", kNo, kNo, kNo, kNo},
        {"1F", kHint, kHint, kHint, kHint},
        {"1E5", kHint, kHint, kHint, kHint},
        {"1.5", kNo, Ok(0x3FC00000), Ok(0x00400000), kNo},
        {"0.25", kNo, Ok(0x3E800000), Ok(CC3xFloat::FloatToC3x(0.25f)), kNo},
        {"-2.5", kNo, Ok(0xC0200000), Ok(CC3xFloat::FloatToC3x(-2.5f)), kNo},
        {"0.0", kNo, Ok(0), Ok(c3xZero), kNo},
        {"-0.0", kNo, Ok(0x80000000), Ok(c3xZero), kNo},
        {"340282346638528859811704183484516925440.0", kNo, Ok(0x7F7FFFFF), Ok(0x7F7FFFFF), kNo},
        {"400000000000000000000000000000000000000.0", kNo, kNo, kNo, kNo},
        {"0.00000000000000000000000000000000000001", kNo, Ok(std::bit_cast<std::uint32_t>(tiny)), kNo, kNo},
        {"1,5", kNo, kNo, kNo, kNo},
        {"1.5.7", kNo, kNo, kNo, kNo},
        {"1.5xyz", kNo, kNo, kNo, kNo},
        {"12-34", kNo, kNo, kNo, kNo},
        {"0X12G4", kNo, kNo, kNo, kNo},
        {"-", kNo, kNo, kNo, kNo},
        {"0X", kNo, kNo, kNo, kNo},
    };
    const ValueField fields[] = {{BoardWord::C240Single, true}, {BoardWord::C240Pair, true}, {BoardWord::C3x, true},
                                 {BoardWord::C3x, false}};
    for (const Case& c : cases) {
        const Outcome expected[] = {c.single, c.pair, c.c3x, c.c3xRegister};
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            const TypedValue typed = ReadTypedValue(c.text, fields[f]);
            EXPECT_EQ(typed.state, expected[f].state) << '"' << c.text << "\" in field " << f;
            if (typed.state == TypedValueState::Accepted && expected[f].state == TypedValueState::Accepted) {
                EXPECT_EQ(typed.bits, expected[f].bits) << std::hex << '"' << c.text << "\" in field " << f;
            }
        }
    }
}

TEST(BoardValue, TheRowsDisplayTypeChoosesTheC240Word) {
    const WatchDisplay displays[] = {WatchDisplay::Int32, WatchDisplay::UInt32, WatchDisplay::Float, WatchDisplay::Hex32,
                                     WatchDisplay::Int16, WatchDisplay::UInt16, WatchDisplay::Hex16};
    for (const WatchDisplay display : displays) {
        EXPECT_EQ(RowWord(CpuType::C240, display), IsSixteenBit(display) ? BoardWord::C240Single : BoardWord::C240Pair);
        EXPECT_EQ(RowWord(CpuType::C32, display), BoardWord::C3x);
        EXPECT_EQ(RowWord(CpuType::C31C33, display), BoardWord::C3x);
    }
    EXPECT_EQ(RegisterWord(CpuType::C240), BoardWord::C240Single);
    EXPECT_EQ(RegisterWord(CpuType::C32), BoardWord::C3x);
}

TEST(BoardValue, TheWordsWritten) {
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

TEST(BoardValue, TheRuleSaysWhatTheFieldTakes) {
    const std::string single = ValueFieldRule({BoardWord::C240Single, true});
    EXPECT_NE(single.find("-32768 to 65535"), std::string::npos) << single;
    EXPECT_EQ(single.find("real"), std::string::npos) << single;
    const std::string pair = ValueFieldRule({BoardWord::C240Pair, true});
    EXPECT_NE(pair.find("-2147483648 to 4294967295"), std::string::npos) << pair;
    EXPECT_NE(pair.find("real"), std::string::npos) << pair;
    EXPECT_EQ(ValueFieldRule({BoardWord::C3x, false}).find("real"), std::string::npos);
}

}  // namespace

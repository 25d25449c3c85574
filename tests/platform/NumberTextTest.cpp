/*
 * Checks how text is read as numbers and numbers are written as text, apart from the C library's
 * locale. A table of texts runs through both ReadNumberText, which tells the state of a text, and
 * ReadNumber, which gives a value only for an Acceptable one. Further tests cover 64-bit limits,
 * values beyond a double's range, formatting, letter case and the lenient reader that takes a
 * number from the front of a text. The locale tests change state shared by the whole process, so
 * they save it, gather their German results and restore it before comparing those.
 */
#include <gtest/gtest.h>

#include "core/NumberText.h"

#include <clocale>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using platform::NumberForm;
using platform::NumberTextState;

namespace {

// The three flags allow, in order, a minus sign, a decimal point and hexadecimal. A plus sign
// needs no flag: "+5" reads as 5 here.
constexpr NumberForm kUnsigned{};
constexpr NumberForm kSigned{true, false, false};
constexpr NumberForm kReal{true, true, false};
constexpr NumberForm kUnsignedReal{false, true, false};
constexpr NumberForm kBoard{true, true, true}; // decimal, real or hexadecimal
constexpr NumberForm kAddress{false, false, true};

struct Case {
    const char* text;
    NumberForm form;
    NumberTextState state;
    // Compared for Acceptable rows only, so the 0 in the other rows is filler and not an expected
    // reading.
    double value; // for an Acceptable text
};

constexpr auto Invalid = NumberTextState::Invalid;
constexpr auto Intermediate = NumberTextState::Intermediate;
constexpr auto Acceptable = NumberTextState::Acceptable;

// Intermediate marks a text that more typing can complete, as "-" can become "-5"; Invalid marks
// one that is already wrong, such as "0x1Fh" with both hexadecimal marks.
const Case kCases[] = {
    // the whole text, blanks at its ends aside
    {"5", kUnsigned, Acceptable, 5},
    {" 7 ", kUnsigned, Acceptable, 7},
    {"\t12\t", kUnsigned, Acceptable, 12},
    {"+5", kUnsigned, Acceptable, 5},
    {"007", kUnsigned, Acceptable, 7},
    {"1 2", kUnsigned, Invalid, 0},
    {"12-34", kSigned, Invalid, 0},
    {"4-11", kReal, Invalid, 0},
    {"1e3", kReal, Invalid, 0},
    {"2e3", kReal, Invalid, 0},
    {"abc", kReal, Invalid, 0},
    {"1,5", kReal, Invalid, 0},
    {"\xd9\xa3", kUnsigned, Invalid, 0}, // an Arabic-Indic three
    {"++5", kSigned, Invalid, 0},
    {"5-", kSigned, Invalid, 0},
    // a sign only where the form has one
    {"-1", kUnsigned, Invalid, 0},
    {"-1", kSigned, Acceptable, -1},
    {"-", kSigned, Intermediate, 0},
    {"+", kUnsigned, Intermediate, 0},
    {"", kUnsigned, Intermediate, 0},
    {"   ", kUnsigned, Intermediate, 0},
    // one point only where the form has one
    {"1.5", kUnsigned, Invalid, 0},
    {"1.5", kUnsignedReal, Acceptable, 1.5},
    {"-0.25", kReal, Acceptable, -0.25},
    {"7.", kReal, Acceptable, 7},
    {".5", kReal, Acceptable, 0.5},
    {".", kReal, Intermediate, 0},
    {"-.", kReal, Intermediate, 0},
    {"1.5.7", kReal, Invalid, 0},
    {"1.5xyz", kReal, Invalid, 0},
    // hexadecimal only where the form has it: "0x" in front or "h" behind
    {"0x10", kUnsigned, Invalid, 0},
    {"0x10", kAddress, Acceptable, 16},
    {"0X89ABCDEF", kBoard, Acceptable, 0x89ABCDEF},
    {"0xffff8000", kBoard, Acceptable, 0xFFFF8000},
    {"FFh", kBoard, Acceptable, 255},
    {"0ffH", kAddress, Acceptable, 255},
    {" 0x1F ", kAddress, Acceptable, 31},
    {"0x", kAddress, Intermediate, 0},
    {"1F", kAddress, Intermediate, 0}, // waiting for its 'h'
    {"0X12G4", kBoard, Invalid, 0},
    {"0x1Fh", kBoard, Invalid, 0},
    {"h", kBoard, Invalid, 0},
    {"-0x10", kBoard, Invalid, 0},
    {"-10h", kBoard, Invalid, 0},
    {"1.Fh", kBoard, Invalid, 0},
    {"1.F", kBoard, Invalid, 0},      // no 'h' behind makes hexadecimal of a point
    {"12", kAddress, Acceptable, 12}, // decimal still reads as decimal
};

} // namespace

TEST(NumberText, ReadsTheWholeTextAsOneNumberOfItsForm)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const platform::NumberText number = platform::ReadNumberText(c.text, c.form);
        EXPECT_EQ(number.state, c.state);
        if (c.state == Acceptable) {
            // Exact comparison works because the table's values, such as 1.5 and -0.25, have exact
            // binary forms.
            EXPECT_EQ(number.value, c.value);
            EXPECT_EQ(platform::ReadNumber(c.text, c.form), c.value);
        } else {
            // Intermediate and Invalid look alike to a caller of ReadNumber; only ReadNumberText
            // tells them apart.
            EXPECT_FALSE(platform::ReadNumber(c.text, c.form).has_value());
        }
    }
}

TEST(NumberText, IntegersAreExactToSixtyFourBitsAndRefusedPastThem)
{
    // 4294967296 is 2 to the 32nd, one more than 32 bits hold, so a narrower step on the way would
    // show.
    EXPECT_EQ(platform::ReadInteger("4294967296", kSigned), 4294967296LL);
    EXPECT_EQ(platform::ReadInteger("-32769", kSigned), -32769);
    EXPECT_EQ(platform::ReadInteger("0x123456789", kAddress), 0x123456789LL);
    EXPECT_EQ(platform::ReadInteger("9223372036854775807", kSigned), std::numeric_limits<std::int64_t>::max());
    // The digits here are one above the largest positive value, so they cannot be read as a signed
    // number first and negated after. Without the minus the same digits are refused.
    EXPECT_EQ(platform::ReadInteger("-9223372036854775808", kSigned), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(platform::ReadInteger("9223372036854775808", kSigned).has_value());
    // The point alone rules out an integer, even though the value is whole.
    EXPECT_FALSE(platform::ReadInteger("1.0", kReal).has_value());

    const auto wide = platform::ReadNumberText("0xFFFFFFFFFFFFFFFF", kAddress);
    // Ends the test on an empty magnitude, since the next check dereferences it.
    ASSERT_TRUE(wide.magnitude.has_value());
    EXPECT_EQ(*wide.magnitude, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(platform::ReadNumberText("0x10000000000000000", kAddress).magnitude.has_value());
    EXPECT_FALSE(platform::ReadNumberText("18446744073709551616", kSigned).magnitude.has_value());
    // With no 64-bit magnitude the double is still given; this one is 2 to the 64th, which a
    // double holds exactly.
    EXPECT_EQ(platform::ReadNumberText("18446744073709551616", kSigned).value, 18446744073709551616.0);
}

TEST(NumberText, AHugeTextReadsAsInfinityAndATinyOneAsZero)
{
    const std::string huge(400, '9');
    EXPECT_EQ(platform::ReadNumber(huge, kReal), std::numeric_limits<double>::infinity());
    EXPECT_EQ(platform::ReadNumber("-" + huge, kReal), -std::numeric_limits<double>::infinity());
    // The 1 stands at the 401st decimal, far below the smallest double above zero, which is near
    // 4.9e-324.
    EXPECT_EQ(platform::ReadNumber("0." + std::string(400, '0') + "1", kReal), 0.0);
}

TEST(NumberText, FormatsAsPrintfDoesInTheCLocale)
{
    EXPECT_EQ(platform::FormatFixed(1.5, 2), "1.50");
    // The value rounds to zero but keeps its sign.
    EXPECT_EQ(platform::FormatFixed(-0.125, 0), "-0");
    // A negative count of decimals acts as none, and the tie at 2.5 goes to the even 2.
    EXPECT_EQ(platform::FormatFixed(2.5, -1), "2");
    EXPECT_EQ(platform::FormatFixed(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(platform::FormatScientific(1234.5, 2), "1.23e+03");
    EXPECT_EQ(platform::FormatGeneral(0.0001, 6), "0.0001");
    // The exponent 6 reaches the precision 6, which switches to scientific form; 0.0001 above,
    // with exponent -4, is the smallest power of ten still written plainly.
    EXPECT_EQ(platform::FormatGeneral(1234567.0, 6), "1.23457e+06");
    EXPECT_EQ(platform::FormatGeneral(100.0, 6), "100");
}

// The largest double has 309 digits before its point: nothing is cut, however many decimals.
TEST(NumberText, FormatsTheLargestNumbersWhole)
{
    const std::string largest =
        "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766"
        "878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328"
        "944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881"
        "250404026184124858368";
    constexpr double kLargest = std::numeric_limits<double>::max();
    EXPECT_EQ(platform::FormatFixed(kLargest, 0), largest);
    // A sign, 309 digits, a point and 100 zeros make 411 characters.
    EXPECT_EQ(platform::FormatFixed(-kLargest, 100), "-" + largest + "." + std::string(100, '0'));
    EXPECT_EQ(platform::FormatScientific(kLargest, 16), "1.7976931348623157e+308");
    // The double nearest 0.1 has exactly 55 decimals, so the last five places are zeros.
    EXPECT_EQ(platform::FormatFixed(0.1, 60), "0.100000000000000005551115123125782702118158340454101562500000");
}

TEST(NumberText, CaseChangesAreAsciiOnly)
{
    EXPECT_EQ(platform::AsciiUpper("ati&fs0=1"), "ATI&FS0=1");
    EXPECT_EQ(platform::AsciiLower("MINI.RDB"), "mini.rdb");
    EXPECT_EQ(platform::AsciiUpper("\xc3\xa9i"), "\xc3\xa9I"); // bytes past ASCII stay
}

// The desktop's language reaches the C library once Qt starts; nothing here may follow it.
TEST(NumberText, ReadsAndWritesAPointUnderACommaDecimalLocale)
{
    // Copied, because a later setlocale call may overwrite the text behind the returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A failed call returns null and leaves the locale as it was, so skipping needs no restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const auto point = platform::ReadNumber("1.5", kReal);
    const auto comma = platform::ReadNumber("1,5", kReal);
    const std::string fixed = platform::FormatFixed(0.25, 3);
    const std::string general = platform::FormatGeneral(2.5, 6);
    const std::string upper = platform::AsciiUpper("mini.rdb");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(point, 1.5);
    EXPECT_FALSE(comma.has_value());
    EXPECT_EQ(fixed, "0.250");
    EXPECT_EQ(general, "2.5");
    EXPECT_EQ(upper, "MINI.RDB");
}

// Texts of files and lists: the number at the front, as strtod reads it in the C locale, also
// where the C library follows a comma-decimal desktop.
TEST(NumberText, ReadsTheNumberAtTheFrontAsTheCLocaleDoes)
{
    // Reading stops at the first character that does not fit: "+4,5" gives 4, and a text with no
    // number in front gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.2345", 1.2345}, {"  -3.25 km", -3.25}, {"+4,5", 4}, {"12abc", 12},
        {"2.5e2x", 250},    {".5", 0.5},           {"abc", 0},  {"", 0},
        {"-", 0},           {"0x1A", 26},
    };
    const auto readAll = [&cases] {
        std::vector<double> values;
        for (const auto& c : cases)
            values.push_back(platform::ReadLeadingNumber(c.text));
        return values;
    };
    // Read before the locale changes, as the baseline for the German run.
    const std::vector<double> inC = readAll();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(inC[i], cases[i].value) << cases[i].text;
    EXPECT_TRUE(std::isinf(platform::ReadLeadingNumber("1e999")));

    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const std::vector<double> inGerman = readAll();
    std::setlocale(LC_ALL, saved.c_str());
    // A reader that followed the locale would give 4.5 for "+4,5" and 1 for "1.2345".
    EXPECT_EQ(inGerman, inC);
}

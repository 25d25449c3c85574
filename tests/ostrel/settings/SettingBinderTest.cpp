/*
 * Exercises the way between setting words, typed text and dialog controls, with fakes standing in
 * for the controls. The first tests cover the number helpers alone. The fixture tests register
 * fakes with a CSettingBinder and then go one way with Refresh, from bank words to text or
 * selection, or the other way with the Write methods, from a control to bank words. The binder
 * needs an attached image before words move, and its first row-bound registration fixes the
 * descriptor table it uses from then on.
 */
#include "FakeSettingControls.h"

#include "ostrel/settings/core/CSettingBinder.h"
#include "ostrel/settings/core/SettingValues.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace ostrel {
namespace {

using namespace ostrel::testing;

// The test framework builds a new fixture for each test, so stored words, registered controls and
// the chosen table never carry over from one test to the next.
class BinderTest : public ::testing::Test {
protected:
    BinderTest()
    {
        // The tables must be built before a control is registered or Row is called, since both
        // read descriptors from them. Version 441 is the lowest one in these tests at which an
        // all-banks write reaches each bank.
        tables.BuildSettingDescriptors();
        capability.Source(kSourceSys).m_identity.nVersion = 441;
        image.fill(0);
        binder.AttachImage(image);
    }

    std::span<std::uint16_t> Bank(int b) { return binder.BankWords(b); }
    // Looks in the kSourceSys table whichever table the binder has picked. The pointer refers to
    // the table's own element, so it must not outlive the fixture.
    const SettingDescriptor* Row(int row) const { return &tables.Table(kSourceSys)[row]; }

    // The order of these members matters: the capability callback reads connected, and tables,
    // context and binder each take a reference to something declared above them. Members are
    // destroyed in reverse, so no reference outlives its object.
    bool connected = false;
    CapabilityModel capability{[this] { return connected; }};
    SettingDescriptorTables tables{capability};
    SettingContext context{capability, tables};
    std::array<std::uint16_t, kSettingImageWords> image{};
    CSettingBinder binder{context};
};

// In binary floating point 0.29 * 100 comes out as 28.999999999999996, which plain truncation
// would turn into 28; the nudge brings it to 29. Negative input gives 0 and input too large for 32
// bits gives the largest value: 42949672.96 * 100 is 4294967296, one more than fits.
TEST(SettingValues, ScaledIntTruncatesAfterTheNudge)
{
    struct Case {
        double number;
        double scale;
        std::uint32_t expected;
    };
    // clang-format off
    const Case cases[] = {
        {0.29, 100, 29},           {12.34, 100, 1234},  {2.01, 100, 201},
        {150.9999, 10000, 1509999}, {0.5, 10, 5},       {7, 1, 7},
        {-5, 100, 0},              {-0.0000001, 1, 0},  {1e30, 100, 0xFFFFFFFFu},
        {42949672.96, 100, 0xFFFFFFFFu}, {std::numeric_limits<double>::infinity(), 1, 0xFFFFFFFFu},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ScaledInt(c.number, c.scale), c.expected) << c.number;
}

// A field's whole text is one number of its form, or none: never the number at its front.
TEST(SettingValues, FieldTextIsOneNumberOfItsForm)
{
    constexpr platform::NumberForm whole{};
    // As the cases show, the first flag admits a minus sign and the second a decimal point. Thus
    // "-5" is invalid for decimals but "-1.5" is a number for negative.
    constexpr platform::NumberForm decimals{false, true, false};
    constexpr platform::NumberForm negative{true, true, false};
    constexpr auto invalid = platform::NumberTextState::Invalid;
    // Intermediate marks text that more typing could still turn into a number, such as "-" where a
    // sign is allowed, a lone point, or nothing at all.
    constexpr auto partial = platform::NumberTextState::Intermediate;
    constexpr auto number = platform::NumberTextState::Acceptable;
    const double inf = std::numeric_limits<double>::infinity();
    // Ten to the power of 400 is beyond the range of a double and reads as infinity, while the
    // tiny fraction below reads as 0. Both stay acceptable text, so limiting the range is left to
    // the caller.
    const std::string hundredsOfDigits = "1" + std::string(400, '0');
    const std::string tinyFraction = "0." + std::string(400, '0') + "1";
    struct Case {
        std::string text;
        platform::NumberForm form;
        platform::NumberTextState state;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"4-11", whole, invalid, 0},       {"1-", whole, invalid, 0},        {"-", whole, invalid, 0},
        {"-", negative, partial, 0},       {"", whole, partial, 0},          {"   ", whole, partial, 0},
        {".", decimals, partial, 0},       {".", whole, invalid, 0},         {"1.2.3", decimals, invalid, 0},
        {"1e3", decimals, invalid, 0},     {"0x10", whole, invalid, 0},      {"3.2xyz", decimals, invalid, 0},
        {"OFF", whole, invalid, 0},        {"9 0", whole, invalid, 0},       {"+900", whole, number, 900},
        {" 90 ", whole, number, 90},       {"\t7\t", whole, number, 7},      {"010", whole, number, 10},
        {"7.", decimals, number, 7},       {".5", decimals, number, 0.5},    {"7.", whole, invalid, 0},
        {"-1.5", negative, number, -1.5},  {" -1.5", negative, number, -1.5}, {"1-5", negative, invalid, 0},
        {"--5", negative, invalid, 0},     {"+-5", negative, invalid, 0},    {"-5", decimals, invalid, 0},
        {"\xd9\xa4", whole, invalid, 0},   // Arabic-Indic four
        {"\xef\xbc\x94", whole, invalid, 0}, // full-width four
        {"12345678901234567890", whole, number, 12345678901234567890.0},
        {hundredsOfDigits, whole, number, inf},
        {tinyFraction, decimals, number, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const platform::NumberText read = platform::ReadNumberText(c.text, c.form);
        EXPECT_EQ(read.state, c.state) << c.text;
        if (c.state == number) {
            EXPECT_EQ(read.value, c.value) << c.text;
        }
        // ReadNumber yields a value only for acceptable text; an intermediate text gives none,
        // just like an invalid one.
        EXPECT_EQ(platform::ReadNumber(c.text, c.form).has_value(), c.state == number) << c.text;
    }
}

TEST(SettingValues, TrimmedNumberAndBlankText)
{
    EXPECT_EQ(TrimmedNumber(5.0), "5");
    EXPECT_EQ(TrimmedNumber(0.5), "0.5");
    EXPECT_EQ(TrimmedNumber(12.34), "12.34");
    // This is the double that 0.29 * 100 produces; the text must not show the rounding error.
    EXPECT_EQ(TrimmedNumber(28.999999999999996), "29");
    EXPECT_TRUE(IsBlankText(""));
    EXPECT_TRUE(IsBlankText("   "));
    EXPECT_TRUE(IsBlankText(" \t "));
    EXPECT_FALSE(IsBlankText(" a "));
}

TEST_F(BinderTest, ValueTextByKindAndDivisor)
{
    FakeCombo unused;
    binder.Register(&unused, kBindCombo, 49); // the first row-bound register picks the table
    auto bank = Bank(0);
    struct Case {
        int row;
        std::uint16_t word;
        const char* expected;
    };
    // The divisor of a row also sets its decimals: 1234 reads 12.34 on row 12 and 123.4 on row 37,
    // and 50 on row 54 keeps its last zero as 0.50. Zero turns into OFF on rows such as 12 and 61.
    // Row 66 gives its bare number here although its combo lists names.
    const Case cases[] = {
        {12, 0, "OFF"},      {12, 1234, "12.34"}, {61, 0, "OFF"}, {63, 160, "0.160"},
        {37, 1234, "123.4"}, {49, 3, "3"},        {66, 5, "5"},   {54, 50, "0.50"},
    };
    for (const Case& c : cases) {
        bank[static_cast<std::size_t>(c.row)] = c.word;
        EXPECT_EQ(binder.ValueText(c.row, bank), c.expected) << c.row;
    }
    // The pair word holds whole units and the row's own word ten-thousandths, so 150 and 9999 make
    // 150.9999.
    bank[340] = 150;
    bank[341] = 9999;
    EXPECT_EQ(binder.ValueText(341, bank, 340), "150.9999");
    // the pair word adds whole units to a zero fraction
    bank[341] = 0;
    EXPECT_EQ(binder.ValueText(341, bank, 340), "150.0000");
}

TEST_F(BinderTest, FirstRowBoundRegisterChoosesTheTableBySource)
{
    struct Case {
        bool online;
        int type;
        IdentitySource expected;
    };
    // Offline, a static display picks the kSourceRdb table while a combo or digit box picks
    // kSourceSys. Online, the static takes the table of the connected control.
    const Case cases[] = {{false, kBindStatic, kSourceRdb},
                          {false, kBindCombo, kSourceSys},
                          {false, kBindDigit0, kSourceSys},
                          {true, kBindStatic, kSourceOnline}};
    for (const Case& c : cases) {
        connected = c.online;
        // The choice is made once per binder, so each case needs a new one. It needs no image,
        // because picking a table reads no words.
        CSettingBinder fresh(context);
        FakeStatic display;
        FakeCombo combo;
        FakeDigit digit;
        // The casts give the branches one common pointer type, without which the conditional
        // expression would not compile for different fakes.
        CSettingRange* control = c.type == kBindStatic  ? static_cast<CSettingRange*>(&display)
                                 : c.type == kBindCombo ? static_cast<CSettingRange*>(&combo)
                                                        : &digit;
        // A title is bound to no row, so it must leave the table unchosen.
        fresh.AddTitle(1, "title");
        EXPECT_EQ(fresh.DescriptorTable(), nullptr);
        fresh.Register(control, c.type, 65);
        EXPECT_EQ(fresh.DescriptorTable(), tables.Table(c.expected).data());
        // later registrations keep the table
        FakeCombo other;
        // With the connection flipped a second choice would come out differently, so an unchanged
        // table proves that none was made.
        connected = !c.online;
        fresh.Register(&other, kBindCombo, 49);
        EXPECT_EQ(fresh.DescriptorTable(), tables.Table(c.expected).data());
    }
}

TEST_F(BinderTest, RangeOfRowAndPairRow)
{
    CSettingRange range;
    range.Bind(Row(21), nullptr);
    EXPECT_DOUBLE_EQ(range.m_dMin, 0.04);
    EXPECT_DOUBLE_EQ(range.m_dMax, 3.2);
    EXPECT_DOUBLE_EQ(range.m_dStep, 0.01);
    // With a pair the limits cover both words: the upper one is 150 whole units plus 9999
    // ten-thousandths.
    range.Bind(Row(341), Row(340));
    EXPECT_DOUBLE_EQ(range.m_dMin, 0.0);
    EXPECT_DOUBLE_EQ(range.m_dMax, 150.9999);
    // Binding to null is ignored and the earlier row stays in place.
    range.Bind(nullptr, nullptr);
    EXPECT_EQ(range.m_pRow, Row(341));
}

TEST_F(BinderTest, FloatEditValidateAndRangeText)
{
    FakeEdit edit;
    struct Case {
        int row;
        const char* text;
        bool valid;
    };
    // A text must lie in the range and on a step: on row 68, which runs from 0.00 to 10.00 by
    // 0.01, 0.055 falls between two steps and 10.01 is too high. Row 61 starts at 0.04 but also
    // takes 0 and OFF, its special value, whereas 0.03 fails.
    const Case cases[] = {
        {68, "0.05", true},  {68, "0.055", false},  {68, "10.00", true},   {68, "10.01", false},    {68, "", false},
        {68, "   ", false},  {68, "-1", false},     {61, "3.2", true},     {61, "0.04", true},      {61, "0.03", false},
        {61, "0", true},     {61, "OFF", true},     {54, "0.49", false},   {341, "150.9999", true}, {341, "151", false},
        {63, "0.005", true}, {63, "0.0055", false}, {12, "700.00", false}, {12, "300", true},
    };
    for (const Case& c : cases) {
        // Row 341 needs its pair here, because the upper limit of 150.9999 comes from both rows.
        edit.Bind(Row(c.row), c.row == 341 ? Row(340) : nullptr);
        edit.text = c.text;
        EXPECT_EQ(edit.Check(c.text), c.valid) << c.row << " " << c.text;
    }
    edit.Bind(Row(68), nullptr);
    edit.text = "0.055";
    edit.enabled = false;
    EXPECT_TRUE(edit.Validate()); // a disabled edit is valid
    edit.enabled = true;

    struct RangeCase {
        int row;
        int pair;
        const char* expected;
    };
    // The limits are written with the decimals of the row's divisor, and the 0(OFF) part appears
    // only on rows with a special zero. Row 66 takes its values from a list, has no numeric range
    // to show and gives NULL.
    const RangeCase ranges[] = {
        {12, -1, "Range: 0(OFF), 0.00 ~ 300.00s, 0.01s Steps"},
        {61, -1, "Range: 0(OFF), 0.04 ~ 3.20xCT, 0.01xCT Steps"},
        {63, -1, "Range: 0(OFF), 0.005 ~ 0.160xCT, 0.001xCT Steps"},
        {125, -1, "Range: 0 ~ 359deg, 1deg Steps"},
        {341, 340, "Range: 0.0000 ~ 150.9999s, 0.0001s Steps"},
        {66, -1, "NULL"},
    };
    for (const RangeCase& r : ranges) {
        edit.Bind(Row(r.row), r.pair >= 0 ? Row(r.pair) : nullptr);
        EXPECT_EQ(edit.RangeText(), r.expected) << r.row;
    }
    FakeDigit digit;
    // A digit box shows the range of one digit, 0 to 8, not that of the whole four-digit word.
    digit.BindDigit(Row(65), 3);
    EXPECT_EQ(digit.RangeText(), "Range: 0 ~ 8, 1 Steps");
}

TEST_F(BinderTest, EditStoresOnlyValidValues)
{
    FakeEdit edit;
    FakeSpin spin;
    // The buddy has to be set before Register, because registering the spin also adds its edit,
    // which then is the last item.
    spin.buddy = &edit;
    binder.Register(&spin, kBindSpin, 68); // 0.00 to 10.00 s by 0.01
    ASSERT_EQ(binder.Items().back()->control, &edit);
    struct Case {
        const char* text;
        // The cases build on each other, since the word is not reset between them: a refused text
        // must leave the number of the case before. 12.34 is above the limit and leaves 500, 2.01
        // stores 201, and "7." stores 700, which the next refused texts then keep.
        std::uint16_t stored;
    };
    // clang-format off
    const Case cases[] = {{"12.34", 500}, {"2.01", 201}, {"0.29", 29}, {"0.055", 29},
                          {"7.", 700},    {"-1", 700},   {"", 700},    {"abc", 700},
                          // the whole text or nothing: never the number at its front
                          {"4-11", 700},  {"1e1", 700},  {"2.5.", 700}, {" 2.5 ", 250},
                          {"+3", 300}};
    // clang-format on
    Bank(0)[68] = 500;
    for (const Case& c : cases) {
        edit.text = c.text;
        binder.WriteEdit(edit);
        EXPECT_EQ(Bank(0)[68], c.stored) << c.text;
    }
    // 700.00 on a /100 row would wrap to 4464 if it reached the word
    FakeEdit offEdit;
    FakeSpin offSpin;
    offSpin.buddy = &offEdit;
    binder.Register(&offSpin, kBindSpin, 12);
    Bank(0)[12] = 100;
    offEdit.text = "700.00";
    binder.WriteEdit(offEdit);
    EXPECT_EQ(Bank(0)[12], 100);
}

TEST_F(BinderTest, SpecialZeroAndPairRows)
{
    FakeEdit edit;
    FakeSpin spin;
    spin.buddy = &edit;
    binder.Register(&spin, kBindSpin, 61);
    Bank(0)[61] = 100;
    binder.Refresh(Bank(0));
    EXPECT_EQ(edit.text, "1.00");
    edit.text = "0";
    binder.WriteEdit(edit);
    EXPECT_EQ(Bank(0)[61], 0);
    binder.Refresh(Bank(0));
    EXPECT_EQ(edit.text, "OFF");

    FakeEdit curve;
    FakeSpin curveSpin;
    curveSpin.buddy = &curve;
    binder.Register(&curveSpin, kBindSpin, 341, 340);
    // The write splits the number at the decimal point: 150.9999 becomes 1509999 ten-thousandths,
    // of which 150 whole units go to row 340 and the remaining 9999 to row 341.
    curve.text = "150.9999";
    binder.WriteEdit(curve);
    EXPECT_EQ(Bank(0)[340], 150);
    EXPECT_EQ(Bank(0)[341], 9999);
    binder.Refresh(Bank(0));
    EXPECT_EQ(curve.text, "150.9999");
}

TEST_F(BinderTest, SpinPositionsAndFormatting)
{
    FakeEdit edit;
    FakeSpin spin;
    spin.buddy = &edit;
    binder.Register(&spin, kBindSpin, 8); // 0 to 255 s by 1
    // The count is the number of steps across the range, (255 - 0) / 1, so positions run from 0 to
    // 255. A step up from the top stays there and does not wrap to 0.
    EXPECT_EQ(spin.m_nCount, 255);
    Bank(0)[8] = 255;
    binder.Refresh(Bank(0));
    spin.Step(1);
    EXPECT_EQ(edit.text, "255");
    spin.SetPos(255);
    EXPECT_EQ(spin.Pos(), 255);

    FakeEdit seconds;
    FakeSpin secondsSpin;
    secondsSpin.buddy = &seconds;
    binder.Register(&secondsSpin, kBindSpin, 68);
    Bank(0)[68] = 50;
    binder.Refresh(Bank(0));
    EXPECT_EQ(seconds.text, "0.50");
    secondsSpin.Step(1);
    EXPECT_EQ(seconds.text, "0.51");
    // A number of this size no longer fits the row's fixed decimals and comes out with three
    // significant digits and an exponent.
    EXPECT_EQ(secondsSpin.FormatValue(1234567.0), "1.23e+06");
}

TEST_F(BinderTest, EnumerationComboShowsOnlyListedValues)
{
    FakeCombo lineType;
    binder.Register(&lineType, kBindCombo, 1); // kind 59: 2 and 4 wire
    ASSERT_EQ(lineType.ItemCount(), 2);
    for (std::uint16_t unknown : {std::uint16_t{3}, std::uint16_t{0xFFFF}}) {
        Bank(0)[1] = unknown;
        // An item is selected beforehand so that the -1 can only come from Refresh. A word the
        // list doesn't hold clears the selection but is left as stored, so merely showing a
        // setting does not alter it.
        lineType.selected = 0;
        binder.Refresh(Bank(0));
        EXPECT_EQ(lineType.selected, -1);
        EXPECT_EQ(Bank(0)[1], unknown);
    }
    Bank(0)[1] = 4;
    binder.Refresh(Bank(0));
    EXPECT_EQ(lineType.ItemText(lineType.selected), "4 Wire");
    // Index 0 is the item for 2 wires. The write stores the item's value, 2, and not its index.
    lineType.selected = 0;
    binder.WriteCombo(lineType);
    EXPECT_EQ(Bank(0)[1], 2);
}

TEST_F(BinderTest, ComboListsFromTheRow)
{
    FakeCombo combo;
    // The row's limits 2 and 24 cut the list of kind 55 down to 24 - 2 + 1 = 23 items. Each item
    // carries its value as data, so index 0 stands for 2. The combo keeps a pointer to this local
    // row, which must live as long as it is bound.
    SettingDescriptor masks{0, 0, 0, 55, 2, 24, 1, 1, 0, 0};
    combo.Bind(&masks, nullptr);
    ASSERT_EQ(combo.ItemCount(), 23);
    EXPECT_EQ(combo.ItemText(0), "255.255.255.252");
    EXPECT_EQ(combo.ItemData(0), 2);
    EXPECT_EQ(combo.ItemText(22), "255.0.0.0");
    EXPECT_EQ(combo.ItemData(22), 24);

    SettingDescriptor numbers{0, 1, 1, 0, 7, 8, 1, 1, 0, 0};
    combo.Bind(&numbers, nullptr);
    ASSERT_EQ(combo.ItemCount(), 2);
    EXPECT_EQ(combo.ItemText(0), "7");
    EXPECT_EQ(combo.ItemText(1), "8");

    FakeCombo curve;
    binder.Register(&curve, kBindCombo, 66);
    EXPECT_EQ(curve.ItemCount(), 57);
    EXPECT_EQ(curve.ItemText(0), "ANSI-MI"); // blanks of the table text trimmed

    FakeCombo lockout;
    binder.Register(&lockout, kBindCombo, 49); // numbers 1 to 5
    // 9 lies outside 1 to 5. Unlike the enumeration combo above, which goes to -1, a numeric combo
    // leaves its selection alone when no item fits.
    Bank(0)[49] = 9;
    lockout.selected = 2;
    binder.Refresh(Bank(0));
    EXPECT_EQ(lockout.selected, 2); // a numeric combo keeps its selection
    EXPECT_EQ(Bank(0)[49], 9);
    Bank(0)[49] = 4;
    binder.Refresh(Bank(0));
    EXPECT_EQ(lockout.ItemText(lockout.selected), "4");
}

// A numeric combo's item carries its number, whatever its text reads as: the word written and the
// item a word selects follow the numbers, also on a negative row, whose value the word holds
// without its sign as the edit of such a row stores it.
TEST_F(BinderTest, NumericComboItemsKeepTheirNumbers)
{
    struct Case {
        SettingDescriptor row; // word 49
        const char* item;      // selected and written
        std::uint16_t word;    // then stored
        std::uint16_t shown;   // a word refreshed
        const char* selects;
    };
    // The first row is plain and the other two are shown negative. The last one counts from 0 to
    // 10 by 5, which keeps number and position apart: item -10 must store 10, not the place it has
    // in the list.
    const Case cases[] = {
        {{49, 1, 1, 0, 1, 5, 1, 1, 0, 0}, "3", 3, 5, "5"},
        {{49, 1, 1, kDisplayKindNegative, 1, 5, 1, 1, 0, 0}, "-3", 3, 4, "-4"},
        {{49, 2, 1, kDisplayKindNegative, 0, 10, 5, 1, 0, 0}, "-10", 10, 5, "-5"},
    };
    for (const Case& c : cases) {
        FakeCombo combo;
        binder.Register(&combo, kBindCombo, 49);
        // Register makes the combo known to the binder with the table's row for word 49; this
        // second Bind then swaps in the row of the case and rebuilds the items.
        combo.Bind(&c.row, nullptr);
        int index = -1;
        for (int k = 0; k < combo.ItemCount(); ++k)
            if (combo.ItemText(k) == c.item)
                index = k;
        ASSERT_GE(index, 0) << c.item;
        combo.SelectIndex(index);
        // No case expects this value, so a write that did nothing would be noticed.
        Bank(0)[49] = 0xBEEF;
        binder.WriteCombo(combo);
        EXPECT_EQ(Bank(0)[49], c.word) << c.item;
        Bank(0)[49] = c.shown;
        binder.Refresh(Bank(0));
        ASSERT_GE(combo.SelectedIndex(), 0) << c.item;
        EXPECT_EQ(combo.ItemText(combo.SelectedIndex()), c.selects) << c.item;
        // The combo dies at the end of this pass while the binder lives on, so its item must go
        // first, or the next Refresh would reach a destroyed control.
        binder.ClearItems();
    }
}

TEST_F(BinderTest, DigitBoxes)
{
    std::array<FakeDigit, 4> digits;
    // The digit's position is added to the bind type, with box 0 for the thousands and box 3 for
    // the units. A word of 8 therefore fills the boxes as 0008.
    for (int k = 0; k < 4; ++k)
        binder.Register(&digits[static_cast<std::size_t>(k)], kBindDigit0 + k, 65);
    Bank(0)[65] = 8;
    binder.Refresh(Bank(0));
    EXPECT_EQ(digits[0].text + digits[1].text + digits[2].text + digits[3].text, "0008");
    Bank(0)[65] = 1234;
    digits[3].text = "8";
    // Only the digit at this position is replaced, and the rest comes from the stored word: the
    // other boxes still show 000, yet 1234 becomes 1238.
    binder.WriteDigit(digits[3], 3);
    EXPECT_EQ(Bank(0)[65], 1238);
    digits[0].text = "";
    binder.WriteDigit(digits[0], 0);
    EXPECT_EQ(Bank(0)[65], 1238);
    digits[0].text = "9"; // never a relay number
    binder.WriteDigit(digits[0], 0);
    EXPECT_EQ(Bank(0)[65], 1238);
    for (const char* text : {"4-1", "1.", "12345678901234567890"}) {
        digits[0].text = text;
        binder.WriteDigit(digits[0], 0);
        EXPECT_EQ(Bank(0)[65], 1238) << text;
        EXPECT_FALSE(digits[0].Validate()) << text;
    }
    // Blanks around a digit are accepted. A 5 in box 0 replaces the thousands, so 1238 becomes
    // 5238.
    digits[0].text = " 5 ";
    binder.WriteDigit(digits[0], 0);
    EXPECT_EQ(Bank(0)[65], 5238);
    digits[0].text = "";
    EXPECT_FALSE(digits[0].Validate());
    digits[0].text = "8";
    EXPECT_TRUE(digits[0].Validate());
}

TEST_F(BinderTest, AllBanksRuleFollowsTheVersion)
{
    binder.m_bAllBanks = 1;
    binder.SetBank(2);
    // 441 and 440 sit on either side of the rule. From 441 on the word goes to all six banks,
    // below that only to the selected bank 2, even with m_bAllBanks set.
    for (FirmwareVersion version : {441u, 440u}) {
        image.fill(0);
        capability.Source(kSourceSys).m_identity.nVersion = version;
        binder.WriteWord(20, 7);
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(Bank(b)[20], (version >= 441 || b == 2) ? 7 : 0) << version << " " << b;
    }
    // online the connected control's version decides
    connected = true;
    capability.Source(kSourceOnline).m_identity.nVersion = 400;
    image.fill(0);
    binder.WriteWord(20, 9);
    EXPECT_EQ(Bank(0)[20], 0);
    EXPECT_EQ(Bank(2)[20], 9);
}

TEST_F(BinderTest, NeverOutsideTheLoadedBanks)
{
    std::array<std::uint16_t, kSettingImageWords> words{};
    CSettingBinder two(context);
    // The binder is given only the first two banks of a larger array, so a write past them lands
    // in words that the loop below expects to be zero.
    two.AttachImage(std::span<std::uint16_t>(words).first(2 * kBankWords));
    EXPECT_EQ(two.LoadedBankCount(), 2);
    two.SetBank(5);
    EXPECT_EQ(two.GetBank(), 0);
    two.SetBank(-1);
    EXPECT_EQ(two.GetBank(), 0);
    two.m_bAllBanks = 1;
    two.WriteWord(3, 1);
    // Offset 384 is one past the end of a bank. Added to the start of bank 1 it would hit word
    // 768, the first one outside the attached span.
    two.WriteWord(384, 1);
    for (std::size_t i = 2 * kBankWords; i < kSettingImageWords; ++i)
        ASSERT_EQ(words[i], 0) << i;
    EXPECT_EQ(words[3], 1);
    EXPECT_EQ(words[384 + 3], 1);
    EXPECT_TRUE(two.BankWords(2).empty());
}

TEST_F(BinderTest, IpAddressCheckAndStatic)
{
    FakeIp address;
    // One registration covers four words, one per address field, from row 100 to row 103.
    binder.Register(&address, kBindIpAddress, 100);
    address.fields = {192, 168, 0, 1};
    binder.WriteIPAddress(address);
    EXPECT_EQ(Bank(0)[100], 192);
    EXPECT_EQ(Bank(0)[101], 168);
    EXPECT_EQ(Bank(0)[102], 0);
    EXPECT_EQ(Bank(0)[103], 1);
    Bank(0)[100] = 0x120A;
    // Only the low byte of a word is shown, so 0x120A appears as 0x0A.
    binder.Refresh(Bank(0));
    EXPECT_EQ(address.fields[0], 0x0A);
    EXPECT_EQ(Bank(0)[100], 0x0A); // the shown value is stored again

    FakeCheck check;
    binder.Register(&check, kBindCheck, 24);
    Bank(0)[24] = 1;
    binder.Refresh(Bank(0));
    EXPECT_EQ(check.state, 1);
    check.state = 0;
    binder.WriteCheck(check);
    EXPECT_EQ(Bank(0)[24], 0);

    // A second binder is needed because the fixture's has already settled on its table. Here a
    // static comes first, so the display table is chosen, while the image is shared by both.
    CSettingBinder view(context);
    view.AttachImage(image);
    FakeStatic relay, curve, missing, pair;
    view.Register(&relay, kBindStatic, 65);
    view.Register(&curve, kBindStatic, 66);
    view.Register(&missing, kBindStatic, 70);
    view.Register(&pair, kBindStatic, 343, 342);
    Bank(0)[65] = 12;
    Bank(0)[66] = 1;
    // The word 9 is not in the list of this row, so the display stays blank rather than showing a
    // number.
    Bank(0)[70] = 9;
    // Whole units 2 and fraction 500 give 2 + 500 / 10000, shown as 2.0500 with all four decimals.
    Bank(0)[342] = 2;
    Bank(0)[343] = 500;
    view.Refresh(Bank(0));
    EXPECT_EQ(relay.text, "12");
    EXPECT_EQ(curve.text, "  ANSI-NI"); // shown exactly as stored
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(pair.text, "2.0500");
    Bank(0)[65] = 0;
    view.Refresh(Bank(0));
    EXPECT_EQ(relay.text, "OFF");
}

} // namespace
} // namespace ostrel

// ADD's rule chain with its exact messages, the capacities, and DELETE.
#include <gtest/gtest.h>

#include <optional>

#include "plonder/core/CurveLists.h"

using namespace plonder;

namespace {

// Starts from the start values and replaces only the named fields, so a case states just what
// differs. The start values alone are accepted, so a refusal comes from the changes. A field given
// twice keeps its last text.
FieldTexts Fields(std::initializer_list<std::pair<int, const char*>> changes)
{
    FieldTexts f = StartFieldTexts();
    for (const auto& [field, text] : changes)
        f[static_cast<std::size_t>(field)] = text;
    return f;
}

// Keeps the order of the messages and drops their PromptKind; tests that care about the kind
// compare out.messages itself.
std::vector<std::string> Texts(const AddOutcome& out)
{
    std::vector<std::string> texts;
    for (const PromptText& p : out.messages)
        texts.push_back(p.text);
    return texts;
}

} // namespace

// Messages and refusal are separate results: a 50-1 delay of 0.03 is raised to 0.045 with a
// message and the curve is still listed, while 0.0441 stays as typed without one. The 50-2 delay
// is compared with the 50-1 delay as typed, not as raised: 0.04 lies below 0.045 but not below the
// typed 0.03, so that case gets both messages and is refused.
TEST(CurveLists, AddRuleChain)
{
    const struct {
        const char* what;
        CurveKind kind;
        FieldTexts fields;
        bool added;
        // Expected in the order they are given; an added curve may have some too.
        std::vector<std::string> messages;
        const char* delay1Cell; // as listed, when added
        const char* delay2Cell;
        // clang-format off
    } cases[] = {
        {"start values", CurveKind::Defined, Fields({}), true, {}, "0.0", "0.0"},
        // clang-format on
        {"50-1 multiple 1.1",
         CurveKind::Defined,
         Fields({{kMulti1, "1.1"}}),
         false,
         {"50-1 Time Dial must be larger than 1.1."},
         "",
         ""},
        {"50-1 multiple 1.11", CurveKind::Defined, Fields({{kMulti1, "1.11"}}), true, {}, "0.0", "0.0"},
        {"50-1 delay raised",
         CurveKind::Defined,
         Fields({{kMulti1, "2"}, {kDelay1, "0.03"}}),
         true,
         {"50-1 Time Delay must be larger than 0.045ms."},
         "0.045",
         "0.0"},
        {"50-1 delay 0.0441",
         CurveKind::Defined,
         Fields({{kMulti1, "2"}, {kDelay1, "0.0441"}}),
         true,
         {},
         "0.0441",
         "0.0"},
        {"50-2 delay not below typed 50-1",
         CurveKind::Defined,
         Fields({{kMulti1, "2"}, {kDelay1, "0.03"}, {kMulti2, "4"}, {kDelay2, "0.04"}}),
         false,
         {"50-1 Time Delay must be larger than 0.045ms.", "50-2 Time Delay must be smaller than 50-1 Time Delay."},
         "",
         ""},
        {"both delays raised",
         CurveKind::Defined,
         Fields({{kMulti1, "2"}, {kDelay1, "0.03"}, {kMulti2, "4"}, {kDelay2, "0.02"}}),
         true,
         {"50-1 Time Delay must be larger than 0.045ms.", "50-2 Time Delay must be larger than 0.045ms."},
         "0.045",
         "0.045"},
        {"50-1 off, 50-2 on", CurveKind::Defined, Fields({{kMulti2, "2"}}), true, {}, "0.0", "0.0"},
        {"equal multiples",
         CurveKind::Defined,
         Fields({{kMulti1, "5"}, {kMulti2, "5"}}),
         false,
         {"50-2 CT Ratio must be larger than 50-1 CT Ratio."},
         "",
         ""},
        {"text is no number",
         CurveKind::Defined,
         Fields({{kMulti1, "abc"}}),
         false,
         {"Please enter a number for 50-1 Multi. of CT Ratio, written with digits and at most one decimal point "
          "(such as 0.05)."},
         "",
         ""},
        {"a number at the front of a text",
         CurveKind::Defined,
         Fields({{kMulti1, "2x"}, {kMulti2, "1.5"}}),
         false,
         {"Please enter a number for 50-1 Multi. of CT Ratio, written with digits and at most one decimal point "
          "(such as 0.05)."},
         "",
         ""},
        {"user ANSI at dial 0.35",
         CurveKind::UserAnsi,
         Fields({{kTimeDial, "0.35"}}),
         false,
         {"When the Multi is a value below 3.5,\nyou can't draw an user ANSI Curve."},
         "",
         ""},
        {"user ANSI at dial 1.0", CurveKind::UserAnsi, Fields({}), true, {}, "0.0", "0.0"},
        {"user IEC", CurveKind::UserIec, Fields({{kDelay1, "0.5"}, {kMulti1, "3"}}), true, {}, "0.5", "0.0"},
    };
    // A fresh CurveLists for each case keeps the duplicate and capacity rules out of play and
    // makes the expected count 0 or 1.
    for (const auto& c : cases) {
        CurveLists lists;
        const AddOutcome out = lists.Add(c.kind, c.fields, 0);
        EXPECT_EQ(out.added, c.added) << c.what;
        EXPECT_EQ(Texts(out), c.messages) << c.what;
        EXPECT_EQ(lists.Count(c.kind), c.added ? 1 : 0) << c.what;
        // A refused curve leaves the list empty, and front() on an empty list is undefined.
        if (!c.added)
            continue;
        // The cells end with 50-1 delay, 50-2 multiple, 50-2 delay. Counting from the back finds
        // both delays however many cells a kind puts before them.
        const auto& cells = lists.List(c.kind).front().cells;
        EXPECT_EQ(cells[cells.size() - 3], c.delay1Cell) << c.what;
        EXPECT_EQ(cells.back(), c.delay2Cell) << c.what;
    }
}

// A field takes a plain decimal number whole (a sign, digits, one point; blanks at its ends aside)
// that a saved file keeps; any other text is refused with the field's message, before any other
// rule, and nothing is listed.
TEST(CurveLists, FieldsTakePlainDecimalNumbersOnly)
{
    // Six decimals are the most a field takes: .000001 passes here, while 0.0000001 and 0.1234567
    // are refused below. Digits before the point have no such limit, as 1234567 shows.
    for (const char* taken :
         {"0", "1.5", "-0.5", "+2", ".5", "5.", "0.00001", ".000001", "1234567", "-.1", " 1", "1 ", "\t0.5\t"})
        EXPECT_TRUE(IsFieldNumber(taken)) << taken;
    // Exponents are refused even where the value would fit, as with 1E3. The last text is plain
    // digits but equals 2^128, just past the largest finite single precision number.
    for (const char* refused :
         {"",    "-",    "+",   ".",         "-.",        "1e-7", "1e30",
          "1E3", "0x10", "inf", "nan",       "1.2.3",     "2x",   "1 1",
          "1,5", "--1",  "1-",  "0.0000001", "0.1234567", "1e39", "340282366920938463463374607431768211456"})
        EXPECT_FALSE(IsFieldNumber(refused)) << refused;

    // Each case spoils one field that its kind does read; fields a kind ignores are tried after
    // the loop.
    const struct {
        CurveKind kind;
        int field;
        const char* text;
    } cases[] = {
        {CurveKind::Defined, kTimeDial, "1e-7"},    {CurveKind::Defined, kTimeAdder, "1e30"},
        {CurveKind::Defined, kMinimumResponse, ""}, {CurveKind::Defined, kDelay2, "0.1s"},
        {CurveKind::UserIec, kAlpha, "abc"},        {CurveKind::UserIec, kBeta, "0,02"},
        {CurveKind::UserAnsi, kGamma, "-"},         {CurveKind::UserAnsi, kMulti2, "1.2.3"},
    };
    for (const auto& c : cases) {
        CurveLists lists;
        FieldTexts fields = Fields({{kMulti1, "2"}, {kDelay1, "0.03"}}); // would be raised, with a message
        // Set last, so that it also replaces a value given in the line above.
        fields[static_cast<std::size_t>(c.field)] = c.text;
        const AddOutcome out = lists.Add(c.kind, fields, 0);
        EXPECT_FALSE(out.added) << c.text;
        EXPECT_EQ(out.refusedField, c.field) << c.text;
        // Comparing the whole vector shows that the refusal comes alone: the message about raising
        // the 0.03 delay must not appear beside it.
        EXPECT_EQ(out.messages, (std::vector<PromptText>{{FieldMessage(c.field), PromptKind::Warning}})) << c.text;
        EXPECT_EQ(lists.Count(c.kind), 0);
    }
    // a field the kind does not read is not judged
    EXPECT_TRUE(CurveLists().Add(CurveKind::Defined, Fields({{kAlpha, "x"}, {kGamma, "1e-7"}}), 0).added);
    // User IEC curves have no use for gamma, so a text that would be refused for a user ANSI curve
    // passes here.
    EXPECT_TRUE(CurveLists().Add(CurveKind::UserIec, Fields({{kGamma, "1e-7"}}), 0).added);
    EXPECT_EQ(
        FieldMessage(kTimeAdder),
        "Please enter a number for Time adder, written with digits and at most one decimal point (such as 0.05).");
}

// A field's number is read from its whole text once and is the value a saved file gives back
// ("%.6f" of its single precision); a file's value text is taken as the C library's atof takes it.
TEST(CurveLists, AFieldsNumberIsWhatASavedFileGivesBack)
{
    // An empty optional stands for a refused text.
    const struct {
        const char* text;
        std::optional<double> number;
    } fields[] = {
        {"0.1", 0.1},
        {"+2", 2.0},
        {" 1.5\t", 1.5},
        {"-0.25", -0.25},
        {"16777217", 16777216.0},                               // single precision keeps no odd number this large
        {"1.0000000000000000000000000000000000000000001", 1.0}, // read whole, past 40 characters
        {"1.0000001", std::nullopt},                            // a file would give back 1.000000
        {"1.5x", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& f : fields) {
        // Compared exactly, not within a tolerance. Single precision holds 0.1 as about
        // 0.1000000015; writing that with six decimals and reading it back gives the double 0.1
        // again, which is the value expected here.
        EXPECT_EQ(FieldNumber(f.text), f.number) << f.text;
        EXPECT_EQ(IsFieldNumber(f.text), f.number.has_value()) << f.text;
    }
    // Stored texts are read leniently, unlike typed ones: 1.5x gives its leading number and abc
    // gives zero, where FieldNumber refuses both.
    const struct {
        const char* text;
        const char* stored;
    } files[] = {
        {"0.045", "0.045000"},           {"1.5x", "1.500000"}, {"-2", "-2.000000"}, {"abc", "0.000000"},
        {"16777217", "16777216.000000"},
    };
    for (const auto& f : files)
        EXPECT_EQ(StoredFieldText(f.text), f.stored) << f.text;
    // StoredNumber makes the same round trip from a number: 0.045 survives it, while 1.0000001
    // loses its seventh decimal and comes back as 1.0.
    EXPECT_EQ(StoredNumber(0.045), 0.045);
    EXPECT_EQ(StoredNumber(1.0000001), 1.0);
}

// The comparison works on the values, so 1 and 1.00 are the same curve. A defined curve's name
// counts as well, and the kinds differ in which fields they compare.
TEST(CurveLists, DuplicatesCompareAsNumbers)
{
    CurveLists lists;
    ASSERT_TRUE(lists.Add(CurveKind::Defined, Fields({{kTimeDial, "1"}}), 0).added);
    const AddOutcome again = lists.Add(CurveKind::Defined, Fields({{kTimeDial, "1.00"}}), 0);
    EXPECT_FALSE(again.added);
    EXPECT_EQ(again.messages, (std::vector<PromptText>{{"Registerd data.\r\nSelect again.", PromptKind::Information}}));
    // The start dial is 1.0, so this curve has the same numbers as the first and differs from it
    // by its row alone.
    EXPECT_TRUE(lists.Add(CurveKind::Defined, Fields({}), 1).added); // another name
    ASSERT_TRUE(lists.Add(CurveKind::UserIec, Fields({}), 0).added);
    // The start alpha is 0.14, so 0.140 repeats the curve just added although the text differs.
    EXPECT_EQ(Texts(lists.Add(CurveKind::UserIec, Fields({{kAlpha, "0.140"}}), 0)),
              std::vector<std::string>{"Registered data.\r\nSelect again."});
    EXPECT_TRUE(lists.Add(CurveKind::UserIec, Fields({{kAlpha, "0.15"}}), 0).added);
    // Gamma is not compared for user IEC curves
    EXPECT_FALSE(lists.Add(CurveKind::UserIec, Fields({{kGamma, "9"}}), 0).added);
}

// One CurveLists serves all three kinds, so the test also shows that a full list of one kind takes
// no room from the next.
TEST(CurveLists, CapacitiesAre46And10And10)
{
    const struct {
        CurveKind kind;
        int capacity;
        const char* message;
    } cases[] = {
        {CurveKind::Defined, 46, "Maximum number of the graph that you draw is 46."},
        {CurveKind::UserIec, 10, "Maximum number of the User graph that you define is 10."},
        {CurveKind::UserAnsi, 10, "Maximum number of the ANSI graph that you define is 10."},
    };
    CurveLists lists;
    for (const auto& c : cases) {
        // Dials 1, 2, 3 and so on keep the entries distinct; equal ones would be refused as
        // duplicates before the list is full. The remainder keeps the row within the 53 curve
        // names.
        for (int i = 0; i < c.capacity; ++i)
            ASSERT_TRUE(lists.Add(c.kind, Fields({{kTimeDial, std::to_string(1 + i).c_str()}}), i % 53).added);
        // Dial 99 is not in the list yet, so only the capacity can refuse it.
        const AddOutcome full = lists.Add(c.kind, Fields({{kTimeDial, "99"}}), 0);
        EXPECT_FALSE(full.added);
        EXPECT_EQ(full.messages, (std::vector<PromptText>{{c.message, PromptKind::Information}}));
        EXPECT_EQ(lists.Count(c.kind), c.capacity);
    }
}

// An entry keeps three views of the input: cells for display, numbers in set for computing, and
// the delay as typed. The dial shows how they part: its cell stays "2." while set.timeDial is 2.
TEST(CurveLists, EntryHoldsCellsAndValues)
{
    CurveLists lists;
    ASSERT_TRUE(lists
                    .Add(CurveKind::UserAnsi,
                         Fields({{kAlpha, "6.285"},
                                 {kBeta, "2.0"},
                                 {kGamma, "0.025"},
                                 {kTimeDial, "2."},
                                 {kMulti1, "3"},
                                 {kDelay1, "0.02"}}),
                         0)
                    .added);
    const CurveEntry& e = lists.List(CurveKind::UserAnsi).front();
    EXPECT_EQ(e.cells,
              (std::vector<std::string>{"6.285", "2.0", "0.025", "2.", "0.0", "0.0", "3", "0.045", "0.0", "0.0"}));
    EXPECT_DOUBLE_EQ(e.set.timeDial, 2);
    // The typed 0.02 is under the limit, so both the cell and the number hold the raised 0.045.
    EXPECT_DOUBLE_EQ(e.set.d1, 0.045);
    EXPECT_DOUBLE_EQ(e.set.gamma, 0.025);
    // The text from before the raise is kept beside the raised value, so the typed delay is not
    // lost.
    EXPECT_EQ(e.typedDelay1, "0.02");
}

TEST(CurveLists, DeleteKeepsTheOrderOfTheRest)
{
    CurveLists lists;
    // On an empty list this message comes even for row 0; whether a row is selected matters only
    // once there is something to delete.
    EXPECT_EQ(Texts(lists.Delete(CurveKind::Defined, 0)), std::vector<std::string>{"No data exist on the list."});
    // Three different rows, since equal names with equal numbers would be refused as duplicates.
    for (int row : {0, 1, 2})
        ASSERT_TRUE(lists.Add(CurveKind::Defined, Fields({}), row).added);
    // Row -1 means that nothing is selected; the list stays as it is.
    EXPECT_EQ(Texts(lists.Delete(CurveKind::Defined, -1)), std::vector<std::string>{"Select data what you delete."});
    // The defined list holds three curves by now, but the user IEC list is its own and still
    // empty.
    EXPECT_EQ(Texts(lists.Delete(CurveKind::UserIec, 0)), std::vector<std::string>{"No data exist on the list."});
    // Delete reports through the same outcome type as Add, so added being true here means that the
    // row was removed.
    EXPECT_TRUE(lists.Delete(CurveKind::Defined, 1).added);
    ASSERT_EQ(lists.Count(CurveKind::Defined), 2);
    // With the middle row gone, the third entry moves up from slot 2 to slot 1, so a slot number
    // held from before a deletion may name another curve.
    EXPECT_EQ(lists.Slot(CurveKind::Defined, 0).name, "ANSI-MI");
    EXPECT_EQ(lists.Slot(CurveKind::Defined, 1).name, "ANSI-VI");
    // A slot past the end gives a default parameter set instead of failing; a nameIndex of -1
    // marks it as unused.
    const CurveParameterSet empty = lists.Slot(CurveKind::Defined, 2);
    EXPECT_EQ(empty.nameIndex, -1);
    EXPECT_EQ(empty.name, "");
    EXPECT_DOUBLE_EQ(empty.timeDial, 1.0);
}

// The point table, the class-word rule and the point-class text file.
#include <gtest/gtest.h>

#include "ostrel/link/online/ClassInfo.h"

using namespace ostrel;

TEST(ClassPointTexts, KeepTheControlsWording)
{
    // The texts are compared letter for letter, odd spellings included, so changing the wording of
    // the table fails here.
    const auto& t = ClassPointTexts();
    EXPECT_EQ(t[0], "External AC Power");
    EXPECT_EQ(t[15], "Syatem Warning");
    // Two points may share one text, as here and at 102 and 112, so a point must be identified by
    // its index and never by its description.
    EXPECT_EQ(t[55], t[58]);
    EXPECT_EQ(t[57], "Negative Sequence Direction Time Overcurrent");
    EXPECT_EQ(t[61], "Derection Sensitive Earth Fault");
    EXPECT_EQ(t[73], "CLPU - Loss of Load Diversity (Outage Condition) T.O");
    EXPECT_EQ(t[102], t[112]);
    EXPECT_EQ(t[110], "A/D converter reference vol' 1 FAIL");
    EXPECT_EQ(t[123], "Program Ram FAIL");
    for (const auto& text : t)
        EXPECT_FALSE(text.empty());
}

TEST(ClassWord, ReadingTakesTheLowestOfBitsZeroToThree)
{
    // In 6, bits 1 and 2 are set and the lower one wins, giving 1; 0x000A has bits 1 and 3 and
    // gives 1 too. In 0x0108 the high bit is ignored and bit 3 gives 3. A word with none of the
    // four bits, such as 16 or 0xFFF0, reads as class 0.
    const std::pair<std::uint16_t, int> cases[] = {{1, 0}, {2, 1},  {4, 2},      {8, 3},      {6, 1},      {12, 2},
                                                   {0, 0}, {16, 0}, {0x0108, 3}, {0xFFF0, 0}, {0xFFFF, 0}, {0x000A, 1}};
    for (const auto& [word, cls] : cases)
        EXPECT_EQ(ClassFromFlagWord(word), cls) << word;
    // every word reads as one of the four classes
    for (unsigned w = 0; w <= 0xFFFF; ++w)
        ASSERT_LE(static_cast<unsigned>(ClassFromFlagWord(static_cast<std::uint16_t>(w))), 3u);
}

TEST(ClassWord, WritingSetsExactlyOneBit)
{
    // The word is 1 shifted left by the class. A class outside 0 to 3, here 4 and -1, is written
    // as class 0, so no word without a class bit goes out.
    EXPECT_EQ(FlagWordFromClass(0), 1);
    EXPECT_EQ(FlagWordFromClass(1), 2);
    EXPECT_EQ(FlagWordFromClass(2), 4);
    EXPECT_EQ(FlagWordFromClass(3), 8);
    EXPECT_EQ(FlagWordFromClass(4), 1);
    EXPECT_EQ(FlagWordFromClass(-1), 1);
    for (int c = 0; c <= 3; ++c)
        EXPECT_EQ(ClassFromFlagWord(FlagWordFromClass(c)), c);
}

TEST(ClassWord, CellTextReadsAsADecimalNumber)
{
    // A cell is read leniently: leading blanks and zeros are skipped and text after the number is
    // ignored, so "3x" is 3. A value outside 0 to 3, such as 13, and text without a number become
    // 0. The class in a file is held to a stricter rule, under which "3x" style texts and "03" are
    // refused.
    const std::pair<const char*, int> cases[] = {{"1", 1},  {"2", 2},  {"3", 3},  {"0", 0}, {"", 0},   {"A", 0},
                                                 {" 2", 2}, {"3x", 3}, {"03", 3}, {"4", 0}, {"-1", 0}, {"13", 0}};
    for (const auto& [cell, cls] : cases)
        EXPECT_EQ(ClassFromCellText(cell), cls) << cell;
}

TEST(ClassFlagValues, MissingAndUnreadableCellsGoAsClassZero)
{
    auto rows = DefaultClassRows();
    rows[7].classText = "3";
    rows[8].classText = " ";
    // Cutting the list to 100 rows leaves the values from 100 on without a row; they must still be
    // filled, with the word 1 of class 0. Row 0 keeps its default class 1 and so gives 2.
    rows.resize(100);
    const auto values = ClassFlagValues(rows);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[7], 8);
    EXPECT_EQ(values[8], 1);
    EXPECT_EQ(values[100], 1);
    EXPECT_EQ(values[199], 1);
}

TEST(ClassFile, RowZeroIsWrittenByteExact)
{
    const auto rows = DefaultClassRows();
    // The text has 17 characters and gets 42 blanks after its comma, 59 together.
    const std::string expected = "0,\tExternal AC Power," + std::string(42, ' ') + "\t1\n";
    EXPECT_EQ(FormatClassFileLine(rows[0]), expected);
    // a description of 59 characters or more gets no padding
    const ClassRow longRow{"9", std::string(59, 'x'), "2"};
    EXPECT_EQ(FormatClassFileLine(longRow), "9,\t" + std::string(59, 'x') + ",\t2\n");
    const ClassRow empty{"", "", ""};
    // An empty description gets the full 59 blanks, and the separators are written even when all
    // three fields are empty.
    EXPECT_EQ(FormatClassFileLine(empty), ",\t," + std::string(59, ' ') + "\t\n");
}

TEST(ClassFile, SaveThenLoadGivesTheSameRowsWithEitherLineEnd)
{
    auto rows = DefaultClassRows();
    rows[3].classText = "0";
    rows[123].classText = "3";
    const std::string lf = FormatClassFile(rows);
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The third file has a line after the 124 points; it is ignored, though it would not parse as
    // a point.
    for (const std::string& file : {lf, crlf, lf + "extra line 5\n"}) {
        const auto parse = ParseClassFile(file);
        ASSERT_TRUE(parse) << ClassFileErrorText(parse);
        EXPECT_EQ(parse.rows, rows);
    }
    // the last line may lack its line feed
    const auto parse = ParseClassFile(lf.substr(0, lf.size() - 1));
    ASSERT_TRUE(parse);
    EXPECT_EQ(parse.rows.back().classText, "3");
}

TEST(ClassFile, LineSplitting)
{
    struct Case {
        const char* line;
        ClassRow row;
    };
    // The number ends at the first comma, the next character is dropped, and the description runs
    // to the following comma. In the first case the class text is what follows the last comma, so
    // " B" is lost. The class text keeps its blanks at this stage. With a single comma the rest of
    // the line is description and the class stays empty.
    const Case cases[] = {
        {"5,\tA, B,     \t2", {"5", "A", "     \t2"}}, // a comma in the description cuts it
        {"no commas at all 1", {"", "", ""}},          // no No, no description, no class
        {"7,XDesc,   \t ", {"7", "Desc", "   \t "}},   // any character after the comma is skipped
        {"8,", {"8", "", ""}},
        {"", {"", "", ""}},
        {"12,\tTail without comma\t3", {"12", "Tail without comma\t3", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseClassFileLine(c.line), c.row) << c.line;
}

TEST(ClassFile, RefusesAClassDigitFourToNineNamingTheLine)
{
    auto rows = DefaultClassRows();
    rows[40].classText = "5";
    const auto parse = ParseClassFile(FormatClassFile(rows));
    EXPECT_FALSE(parse);
    EXPECT_EQ(parse.error, ClassFileError::BadClass);
    EXPECT_EQ(parse.line, 41);
    EXPECT_TRUE(parse.rows.empty() || parse.rows.size() < kClassPointCount);
    EXPECT_NE(ClassFileErrorText(parse).find("line 41"), std::string::npos);
    // a line past the 124th is not read at all
    EXPECT_TRUE(ParseClassFile(FormatClassFile(DefaultClassRows()) + "x,\ty,\t9\n"));
}

// The class is the whole class text, blanks at its ends aside: one digit 0 to 3, or the file is
// refused with the line; never the number at the front of a longer text.
TEST(ClassFile, TheClassIsTheWholeClassText)
{
    struct Case {
        const char* text;
        const char* pointClass; // null: refused
    };
    const Case cases[] = {
        {"2", "2"},       {"2 ", "2"},      {" 3\t", "3"},    {"\t0", "0"},     {"+1", nullptr},  {"03", nullptr},
        {"3e0", nullptr}, {"0x2", nullptr}, {"1-5", nullptr}, {"1.5", nullptr}, {"2 1", nullptr}, {"", nullptr},
        {" ", nullptr},   {"4", nullptr},   {"-1", nullptr},  {"-0", nullptr},  {"A", nullptr},
    };
    for (const Case& c : cases) {
        auto rows = DefaultClassRows();
        rows[40].classText = c.text;
        const auto parse = ParseClassFile(FormatClassFile(rows));
        // A refused text must name the line and hand back no rows at all, not even the 40 good
        // ones before it.
        if (!c.pointClass) {
            EXPECT_EQ(parse.error, ClassFileError::BadClass) << '"' << c.text << '"';
            EXPECT_EQ(parse.line, 41) << '"' << c.text << '"';
            EXPECT_TRUE(parse.rows.empty()) << '"' << c.text << '"';
            continue;
        }
        ASSERT_TRUE(parse) << '"' << c.text << '"' << ClassFileErrorText(parse);
        // The parsed class is stored without the blanks around it: "2 " comes back as "2", and its
        // flag word is then 4.
        EXPECT_EQ(parse.rows[40].classText, c.pointClass) << '"' << c.text << '"';
        EXPECT_EQ(ClassFlagValues(parse.rows)[40], FlagWordFromClass(c.pointClass[0] - '0')) << '"' << c.text << '"';
    }
    // a line without a class after its description
    std::string file = FormatClassFile(DefaultClassRows());
    file.replace(0, file.find('\n'), "0,\tExternal AC Power");
    const auto parse = ParseClassFile(file);
    EXPECT_EQ(parse.error, ClassFileError::BadClass);
    EXPECT_EQ(parse.line, 1);
}

TEST(ClassFile, RefusesFewerThan124Lines)
{
    auto rows = DefaultClassRows();
    rows.resize(100);
    const auto parse = ParseClassFile(FormatClassFile(rows));
    EXPECT_EQ(parse.error, ClassFileError::TooFewLines);
    // With too few lines, the line field holds how many lines were found, not the place of a bad
    // one.
    EXPECT_EQ(parse.line, 100);
    EXPECT_TRUE(parse.rows.empty());
    EXPECT_NE(ClassFileErrorText(parse).find("100 lines"), std::string::npos);
    // An empty file is refused for its length too, and does not load as a list of defaults.
    EXPECT_EQ(ParseClassFile("").error, ClassFileError::TooFewLines);
}

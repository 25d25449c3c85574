/*
 * Checks the line-by-line colouring of source text and the splitting of a file into lines.
 * ColourSourceLine takes the state the previous line left and returns the one for the next, so a
 * block comment or a line continued with a backslash carries over. It can also fill a list of
 * blocks, each colouring the text from its column to the next block's. SourceText remembers the
 * line end it found so that Join can give back the same bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vimbrel/editor/core/SourceColouring.h"
#include "vimbrel/editor/core/SourceText.h"

using namespace vimbrel;

namespace {

// Widens byte by byte, so it suits ASCII text only.
std::u16string U(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Blocks as "column:colour" words, for one-line expectations.
std::string Colour(const std::string& line, LineState in = 0, LineState* out = nullptr)
{
    std::vector<ColourBlock> blocks;
    const std::u16string text = U(line);
    const LineState state = ColourSourceLine(in, text, &blocks);
    if (out)
        *out = state;
    std::string shown;
    for (const ColourBlock& block : blocks)
        shown += (shown.empty() ? "" : " ") + std::to_string(block.column) + ":" + std::to_string(block.colour);
    return shown;
}

} // namespace

TEST(SourceColouring, LinesColourAsTheTableSays)
{
    struct Case {
        const char* line;
        LineState in;
        const char* blocks;
        LineState out;
    };
    // Two blocks may share a column, and the later one counts: a non-empty line opens with a block
    // for its incoming state, so int at column 0 shows as 0:2 0:6. In these rows 2 is plain text,
    // 6 a keyword, 7 a comment, 8 a number, 10 a string or character and 11 a directive. The empty
    // row drops the string state, having no backslash to continue it, but stays inside the block
    // comment.
    const Case cases[] = {
        {"int x = 0x1F;", 0, "0:2 0:6 3:2 5:2 8:8 12:2", 0},
        {"a // note", 0, "0:2 1:2 2:7", 0},
        {"a /* b */ c", 0, "0:2 1:2 2:7 9:2", 0},
        {"/* open", 0, "0:2 0:7", kBlockComment},
        {"still */ x", kBlockComment, "0:7 8:2", 0},
        {"#include <a.h>", 0, "0:2 0:11", 0},
        {"   #define X 1 // c", 0, "0:2 3:11 15:7", 0},
        {"x = 1; #y", 0, "0:2 1:2 4:8 5:2", 0},
        {"s = \"a\\\"b\" ;", 0, "0:2 1:2 4:10 10:2", 0},
        {"c = 'x';", 0, "0:2 1:2 4:10 7:2", 0},
        {"\"open \\", 0, "0:2 0:10", kStringLiteral},
        {"// go on \\", 0, "0:2 0:7", kLineComment},
        {"#if A \\", 0, "0:2 0:11", kPreprocessor},
        {"more", kLineComment, "0:7 0:7", 0},
        {"", kStringLiteral | kBlockComment, "", kBlockComment},
        {"Int int8 std.int __int8", 0, "0:2 3:2 8:2 16:2 17:6", 0},
    };
    for (const Case& c : cases) {
        LineState out = 0;
        EXPECT_EQ(Colour(c.line, c.in, &out), c.blocks) << c.line;
        EXPECT_EQ(out, c.out) << c.line;
    }
}

TEST(SourceColouring, NumbersAndKeywordsAreWholeWords)
{
    for (const char* number : {"0x1F", "0xff", "12", "1.5e3", "3."})
        EXPECT_TRUE(IsSourceNumber(U(number))) << number;
    for (const char* other : {"0X1F", "0x", "0x1G", "1.5f", "12L", ".5", ""})
        EXPECT_FALSE(IsSourceNumber(U(other))) << other;
    for (const char* keyword : {"int", "__int8", "transient", "indexdef", "wmain"})
        EXPECT_TRUE(IsSourceKeyword(U(keyword))) << keyword;
    for (const char* other : {"Int", "int8", "std.int", "in", "intx"})
        EXPECT_FALSE(IsSourceKeyword(U(other))) << other;
}

TEST(SourceColouring, WithoutABlockListOnlyTheStateIsWorkedOut)
{
    const std::u16string line = U("x /* open");
    EXPECT_EQ(ColourSourceLine(0, line, nullptr), kBlockComment);
    const std::u16string close = U("*/ int");
    EXPECT_EQ(ColourSourceLine(kBlockComment, close, nullptr), 0U);
}

TEST(SourceText, LineEndsAreFoundAndKept)
{
    struct Case {
        const char* bytes;
        LineEnd end;
        std::size_t lines;
    };
    // The first line end decides the convention, and text without one gets CrLf. What follows the
    // last line end counts as a line even when empty, so two terminated lines give three.
    for (const Case c :
         {Case{"a\nb\n", LineEnd::Lf, 3}, Case{"a\r\nb", LineEnd::CrLf, 2}, Case{"a\rb\r\n", LineEnd::Cr, 3},
          Case{"single", LineEnd::CrLf, 1}, Case{"", LineEnd::CrLf, 1}}) {
        const SourceText text = SourceText::Parse(c.bytes);
        EXPECT_EQ(text.lineEnd, c.end) << c.bytes;
        EXPECT_EQ(text.lines.size(), c.lines) << c.bytes;
    }
    for (const char* bytes : {"a\nb\n", "x\r\ny\r\n\r\n", "one"})
        EXPECT_EQ(SourceText::Parse(bytes).Join(), bytes);
    SourceText fresh;
    fresh.lines = {"a", "b"};
    EXPECT_EQ(fresh.Join(), "a\r\nb");
}

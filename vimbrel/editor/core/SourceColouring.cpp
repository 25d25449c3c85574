/*
 * Scans a line of C or C++ once, from left to right, and lists the columns where the drawing
 * colour changes. The state bits say which construct the scan is inside; the caller hands the
 * state returned for one line to the call for the next, so lines have to be coloured in order.
 * Outside comments, literals and directives, runs of word characters are collected and looked up
 * as keywords or numbers when they end. The functions keep no data between calls.
 */
#include "vimbrel/editor/core/SourceColouring.h"

#include <array>
#include <string_view>

namespace vimbrel {
namespace {

// "transient" stands twice, as in the table the colouring has always used.
// clang-format off
constexpr std::array<std::string_view, 97> kSourceKeywords{
    "__asm",      "enum",      "__multiple_inheritance", "template",   "auto",       "__except",
    "__single_inheritance", "this", "__based",     "explicit",   "__virtual_inheritance", "thread",
    "bool",       "extern",    "mutable",    "throw",      "break",      "false",      "naked",
    "true",       "case",      "__fastcall", "namespace",  "try",        "catch",      "__finally",
    "new",        "__try",     "__cdecl",    "float",      "operator",   "typedef",    "char",
    "for",        "private",   "typeid",     "class",      "friend",     "protected",  "typename",
    "const",      "goto",      "public",     "union",      "const_cast", "if",         "register",
    "unsigned",   "continue",  "inline",     "reinterpret_cast", "using", "__declspec", "__inline",
    "return",     "uuid",      "default",    "int",        "short",      "__uuidof",   "delete",
    "__int8",     "signed",    "virtual",    "dllexport",  "__int16",    "sizeof",     "void",
    "dllimport",  "__int32",   "static",     "volatile",   "do",         "__int64",    "static_cast",
    "wmain",      "double",    "__leave",    "__stdcall",  "while",      "dynamic_cast", "long",
    "struct",     "xalloc",    "else",       "main",       "switch",     "interface",  "persistent",
    "_persistent", "transient", "depend",    "ondemand",   "transient",  "cset",       "useindex",
    "indexdef"};
// clang-format on

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// The point belongs to a word so that 3.14 reaches IsSourceNumber in one piece. It also means that
// obj.new is one word and does not match the keyword new.
bool IsWordChar(char16_t c) { return IsLetter(c) || IsDigit(c) || c == u'_' || c == u'.'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The order of the tests decides when two bits are set: a block comment inside a directive has
// both kPreprocessor and kBlockComment and is drawn as a comment, and once it closes the
// directive's colour comes back.
int StateColour(LineState state)
{
    if (state & (kLineComment | kBlockComment))
        return kColourComment;
    if (state & (kStringLiteral | kCharLiteral))
        return kColourString;
    if (state & kPreprocessor)
        return kColourPreprocessor;
    return kColourNormal;
}

} // namespace

// Compares whole words with regard to case, so If is no keyword. The length test first rejects
// most entries cheaply and keeps the index within both texts.
bool IsSourceKeyword(std::span<const char16_t> word)
{
    for (const std::string_view keyword : kSourceKeywords) {
        if (keyword.size() != word.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = word[i] == static_cast<char16_t>(static_cast<unsigned char>(keyword[i]));
        if (same)
            return true;
    }
    return false;
}

// Takes 0x with at least one hex digit behind it, or a word that starts with a digit and goes on
// with digits, signs, points and e or E. So 0x1F and 1e5 are numbers, while 0x alone and 10L are
// not.
bool IsSourceNumber(std::span<const char16_t> word)
{
    if (word.empty())
        return false;
    if (word.size() > 2 && word[0] == u'0' && word[1] == u'x') {
        for (std::size_t i = 2; i < word.size(); ++i)
            if (!IsHexDigit(word[i]))
                return false;
        return true;
    }
    if (!IsDigit(word[0]))
        return false;
    for (std::size_t i = 1; i < word.size(); ++i) {
        const char16_t c = word[i];
        if (!IsDigit(c) && c != u'+' && c != u'-' && c != u'.' && c != u'e' && c != u'E')
            return false;
    }
    return true;
}

LineState ColourSourceLine(LineState state, std::span<const char16_t> line, std::vector<ColourBlock>* blocks)
{
    const auto n = static_cast<std::int32_t>(line.size());
    // An empty line has no last character to look at, so it returns here before the backslash test
    // below; a block comment is all that runs on through it.
    if (n == 0)
        return state & kBlockComment;
    const auto add = [blocks](std::int32_t column, int colour) {
        if (!blocks)
            return;
        // Keeps the columns in rising order, which the caller needs to turn neighbouring blocks
        // into runs. Equal columns are let through: the later block wins, since the earlier one
        // then spans no characters.
        if (blocks->empty() || blocks->back().column <= column)
            blocks->push_back({column, colour});
    };
    bool firstChar = (state & ~kBlockComment) == 0;
    bool redefine = true;
    bool backOne = false;
    std::int32_t wordStart = -1;
    const auto testWord = [&](std::int32_t end) {
        const std::span<const char16_t> word =
            line.subspan(static_cast<std::size_t>(wordStart), static_cast<std::size_t>(end - wordStart));
        if (IsSourceKeyword(word))
            add(wordStart, kColourKeyword);
        else if (IsSourceNumber(word))
            add(wordStart, kColourNumber);
    };
    std::int32_t i = 0;
    // Runs one step past the last character so that a pending colour change is still written. For
    // "int;" the word ends at column 3 and the block that returns the semicolon to normal is added
    // at i == 4.
    for (;; ++i) {
        if (redefine) {
            add(backOne ? i - 1 : i, StateColour(state));
            redefine = false;
            backOne = false;
        }
        if (i == n)
            break;
        const char16_t c = line[static_cast<std::size_t>(i)];
        const char16_t before = i > 0 ? line[static_cast<std::size_t>(i - 1)] : u'\0';
        if (state & kLineComment) {
            add(i, kColourComment);
            break;
        }
        if (state & kStringLiteral) {
            if (c == u'"' && (i == 0 || before != u'\\')) {
                state &= ~kStringLiteral;
                redefine = true;
            }
            continue;
        }
        if (state & kCharLiteral) {
            if (c == u'\'' && (i == 0 || before != u'\\')) {
                state &= ~kCharLiteral;
                redefine = true;
            }
            continue;
        }
        if (state & kBlockComment) {
            if (i > 0 && c == u'/' && before == u'*') {
                state &= ~kBlockComment;
                redefine = true;
            }
            continue;
        }
        // Tested before the directive branch, so a comment behind a directive gets its own colour.
        // The comment is recognised at its second slash, hence the block at i - 1.
        if (i > 0 && c == u'/' && before == u'/') {
            add(i - 1, kColourComment);
            state |= kLineComment;
            break;
        }
        if (state & kPreprocessor) {
            // The directive bit stays set beside the comment bit. Quotes are not looked at inside
            // a directive, so a quoted include name keeps the directive's colour.
            if (i > 0 && c == u'*' && before == u'/') {
                add(i - 1, kColourComment);
                state |= kBlockComment;
            }
            continue;
        }
        if (c == u'"') {
            add(i, kColourString);
            state |= kStringLiteral;
            continue;
        }
        if (c == u'\'') {
            add(i, kColourString);
            state |= kCharLiteral;
            continue;
        }
        if (i > 0 && c == u'*' && before == u'/') {
            add(i - 1, kColourComment);
            state |= kBlockComment;
            continue;
        }
        if (firstChar && c == u'#') {
            add(i, kColourPreprocessor);
            state |= kPreprocessor;
            continue;
        }
        if (firstChar && !IsBlank(c))
            firstChar = false;
        // Words affect colours and not the state, so a caller without a block list skips them.
        if (!blocks)
            continue;
        if (IsWordChar(c)) {
            if (wordStart < 0)
                wordStart = i;
        } else if (wordStart >= 0) {
            // The word ended one character ago, and the next turn of the loop sets the normal
            // colour back at that character. "int x" gives column 0 normal, column 0 keyword,
            // column 3 normal.
            testWord(i);
            redefine = true;
            backOne = true;
            wordStart = -1;
        }
    }
    // A word that reaches the end of the line met no character to close it, so it is looked up
    // here.
    if (wordStart >= 0)
        testWord(i);
    // A backslash at the end continues the line, so an open string, line comment or directive
    // carries over with its bits. Otherwise only an open block comment does.
    if (line[static_cast<std::size_t>(n - 1)] == u'\\')
        return state;
    return state & kBlockComment;
}

} // namespace vimbrel

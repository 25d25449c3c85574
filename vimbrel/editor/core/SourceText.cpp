/*
 * Splits file bytes into lines and joins them again. Parse remembers the first line end it meets
 * and Join puts that one between the lines, so a file with mixed line ends comes back with a
 * single kind.
 */
#include "vimbrel/editor/core/SourceText.h"

namespace vimbrel {

const char* LineEndText(LineEnd end)
{
    switch (end) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf: break;
    }
    return "\r\n";
}

SourceText SourceText::Parse(std::string_view bytes)
{
    SourceText text;
    // A new SourceText holds one empty line, which would otherwise stay in front of the file's
    // own.
    text.lines.clear();
    bool found = false;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        LineEnd end = LineEnd::Lf;
        if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                end = LineEnd::CrLf;
                // Steps over the LF of a CR LF pair, which would otherwise count as a second,
                // empty line.
                ++i;
            } else {
                end = LineEnd::Cr;
            }
        }
        if (!found) {
            text.lineEnd = end;
            found = true;
        }
        text.lines.push_back(std::move(line));
        line.clear();
    }
    // Pushed even when empty: "a\n" becomes "a" and "", which Join turns back into "a\n", and
    // empty input gives one empty line.
    text.lines.push_back(std::move(line));
    return text;
}

std::string SourceText::Join() const
{
    std::string joined;
    const char* end = LineEndText(lineEnd);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += end;
        joined += lines[i];
    }
    return joined;
}

} // namespace vimbrel

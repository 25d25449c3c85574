#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vimbrel {

enum class LineEnd { CrLf, Lf, Cr };

const char* LineEndText(LineEnd end);

// A source file as lines: split at any line end, the convention taken from the
// first one found (CR LF for a file without any), so a save writes it back alike.
struct SourceText {
    std::vector<std::string> lines{std::string()};
    LineEnd lineEnd = LineEnd::CrLf;

    static SourceText Parse(std::string_view bytes);
    // The lines joined by the line end; none after the last line.
    std::string Join() const;
};

} // namespace vimbrel

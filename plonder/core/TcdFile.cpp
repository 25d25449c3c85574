/*
 * Turns drawn points, samples and the three curve lists into the bytes of a curve file, and such
 * bytes back into content. ContentFor gathers the rows, WriteTcd prints them, and ReadTcd checks a
 * file line by line and returns either the whole content or only an error. Writer and reader share
 * the section titles, the keyword tables and the order of the kinds, so a change to one of these
 * changes both directions. The samples are written but not read back: the reader passes over them
 * while it looks for the first section title.
 */
#include "plonder/core/TcdFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/NumberText.h"
#include "plonder/core/CurveTable.h"

namespace plonder {
namespace {

// These strings are built in the order they stand here, so the hyphens must come before the two
// titles that use them.
const std::string kHyphens(27, '-');
const std::string kSamplingTitle = kHyphens + "   Sampling Data   " + kHyphens;
const std::string kListedTitle = kHyphens + "   Listed Curve Parameters   " + kHyphens;
// "축" in CP949
const std::string kAxis = "\xC3\xE0";
constexpr int kMaxRowsPerList = 100;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints twice: the first pass only measures, the second fills the string. Measuring uses up its
// argument list, hence the copy. A format that fails gives an empty text.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// A point's value as the file stores it ("%.4f") and reads it back.
double StoredPointValue(double value) { return platform::ReadLeadingNumber(platform::FormatFixed(value, 4)); }

struct Keyword {
    const char* key;
    int field;
    bool comma; // printed with a trailing comma
};

// Each table is in the order its fields are printed. The last entry needs no comma because the
// line ends there; in the defined table MRT has none either, and its value ends at the padding
// blank.
const std::vector<Keyword>& Keywords(CurveKind kind)
{
    static const std::vector<Keyword> defined{{"Time Dial:", kTimeDial, true},   {"Time Adder:", kTimeAdder, true},
                                              {"MRT:", kMinimumResponse, false}, {"50-1MULTI:", kMulti1, true},
                                              {"50-1TD:", kDelay1, true},        {"50-2MULTI:", kMulti2, true},
                                              {"50-2TD:", kDelay2, false}};
    static const std::vector<Keyword> iec{
        {"Alpha:", kAlpha, true},          {"Beta:", kBeta, true},           {"Time Dial:", kTimeDial, true},
        {"Time Adder:", kTimeAdder, true}, {"MRT:", kMinimumResponse, true}, {"50-1MULTI:", kMulti1, true},
        {"50-1TD:", kDelay1, true},        {"50-2MULTI:", kMulti2, true},    {"50-2TD:", kDelay2, false}};
    static const std::vector<Keyword> ansi{{"Alpha:", kAlpha, true},          {"Beta:", kBeta, true},
                                           {"Gamma:", kGamma, true},          {"Time Dial:", kTimeDial, true},
                                           {"Time Adder:", kTimeAdder, true}, {"MRT:", kMinimumResponse, true},
                                           {"50-1MULTI:", kMulti1, true},     {"50-1TD:", kDelay1, true},
                                           {"50-2MULTI:", kMulti2, true},     {"50-2TD:", kDelay2, false}};
    return kind == CurveKind::Defined ? defined : kind == CurveKind::UserIec ? iec : ansi;
}

const char* SectionTitle(CurveKind kind)
{
    return kind == CurveKind::Defined   ? "Defined Curve"
           : kind == CurveKind::UserIec ? "User IEC Curve"
                                        : "User ANSI Curve";
}

// The writer and the reader both walk the kinds in this order, so it is also the order of the
// sections in the file.
constexpr std::array<CurveKind, 3> kKinds{CurveKind::Defined, CurveKind::UserIec, CurveKind::UserAnsi};

} // namespace

std::vector<int> FieldsOf(CurveKind kind)
{
    std::vector<int> fields;
    for (const Keyword& key : Keywords(kind))
        fields.push_back(key.field);
    return fields;
}

FieldTexts FieldsForRow(CurveKind kind, const TcdCurveRow& row, FieldTexts current)
{
    for (int field : FieldsOf(kind))
        current[static_cast<std::size_t>(field)] = row.fields[static_cast<std::size_t>(field)];
    return current;
}

TcdContent ContentFor(const std::vector<CurveSample>& points, const std::vector<CurveSample>& samples,
                      const CurveLists& lists)
{
    TcdContent content;
    content.points = points;
    content.samples = samples;
    for (CurveKind kind : kKinds) {
        for (const CurveEntry& entry : lists.List(kind)) {
            TcdCurveRow row;
            // The cells are taken in column order, so an entry must have its full row: 8 cells for
            // a defined curve, 9 for IEC and 10 for ANSI with its gamma.
            std::size_t cell = 0;
            if (kind == CurveKind::Defined)
                row.name = entry.cells[cell++];
            else {
                row.fields[kAlpha] = entry.cells[cell++];
                row.fields[kBeta] = entry.cells[cell++];
                if (kind == CurveKind::UserAnsi)
                    row.fields[kGamma] = entry.cells[cell++];
            }
            for (int field : {kTimeDial, kTimeAdder, kMinimumResponse, kMulti1, kDelay1, kMulti2, kDelay2})
                row.fields[static_cast<std::size_t>(field)] = entry.cells[cell++];
            // This replaces the delays just copied from the cells, so it has to come after the
            // loop.
            row.fields[kDelay1] = entry.typedDelay1;
            row.fields[kDelay2] = entry.typedDelay2;
            content.Rows(kind).push_back(std::move(row));
        }
    }
    return content;
}

std::vector<std::uint8_t> WriteTcd(const TcdContent& c)
{
    std::string out;
    // The reader counts on the doubled CR: one goes with the LF, the other is the final character
    // it drops from every line.
    auto line = [&out](const std::string& text) {
        out += text;
        out += "\r\r\n";
    };
    line(kTcdHeader);
    line(Format("Total Data Number :%d", static_cast<int>(c.points.size())));
    int counter = 1;
    for (const CurveSample& p : c.points)
        line(Format("%03d , %-20s %s", counter++, ("XData:" + platform::FormatFixed(p.multiple, 4) + ",").c_str(),
                    ("YData:" + platform::FormatFixed(p.ms, 4)).c_str()));
    line("");
    line(kSamplingTitle);
    line("");
    counter = 1;
    for (const CurveSample& s : c.samples)
        line(Format("%03d , %-30s %s", counter++,
                    ("X" + kAxis + " Data Value:" + platform::FormatFixed(s.multiple, 4) + ",").c_str(),
                    ("Y" + kAxis + " Data Value:" + platform::FormatFixed(s.ms, 4)).c_str()));
    line("");
    line(kListedTitle);
    line("");
    bool firstSection = true;
    for (CurveKind kind : kKinds) {
        if (!firstSection)
            line("");
        firstSection = false;
        line(SectionTitle(kind));
        const auto& rows = c.Rows(kind);
        line(Format("Total Data Number :%d", static_cast<int>(rows.size())));
        counter = 1;
        for (const TcdCurveRow& row : rows) {
            std::string text = Format("%03d, ", counter++);
            if (kind == CurveKind::Defined)
                text += row.name + ", ";
            const auto& keys = Keywords(kind);
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const std::string value = Format(
                    "%s%s%s", keys[k].key, StoredFieldText(row.fields[static_cast<std::size_t>(keys[k].field)]).c_str(),
                    keys[k].comma ? "," : "");
                // The blank after the padded field is there even when the value fills all 20
                // characters, so a value without a comma still has an end.
                text += k + 1 < keys.size() ? Format("%-20s ", value.c_str()) : value;
            }
            line(text);
        }
    }
    return {out.begin(), out.end()};
}

namespace {

// Splits the whole file on construction and then hands out the lines in order. Take may be called
// only while AtEnd is false. The references it returns stay good for the reader's lifetime, since
// the lines do not change afterwards.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
    {
        // text mode: a CR directly before an LF goes with the LF; then one final character of
        // every line is dropped (the first CR of CR CR LF)
        std::string text(bytes.begin(), bytes.end());
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            const bool newline = end != std::string::npos;
            if (!newline)
                end = text.size();
            // "ABC" CR CR LF is cut to "ABC" CR CR, then to "ABC" CR, then to "ABC". With a plain
            // CR LF the last step would take the C instead, so a header line saved that way no
            // longer matches.
            std::string l = text.substr(start, end - start);
            if (newline && !l.empty() && l.back() == '\r')
                l.pop_back();
            if (!l.empty())
                l.pop_back();
            m_lines.push_back(std::move(l));
            start = end + 1;
        }
    }

    bool AtEnd() const { return m_next >= m_lines.size(); }
    std::size_t LineNumber() const { return m_next; } // of the line last taken, from 1
    const std::string& Take() { return m_lines[m_next++]; }

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

// Starts from a fresh result, so points and rows read before the damage are not handed out.
TcdReadResult Damaged(std::string reason)
{
    TcdReadResult r;
    r.error = TcdReadError::Damaged;
    r.reason = std::move(reason);
    return r;
}

std::optional<int> CountAfterColon(const std::string& line)
{
    const auto colon = line.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const char* begin = line.c_str() + colon + 1;
    char* end = nullptr;
    // Leading blanks are skipped and text after the digits is ignored, so " 12 x" counts as 12. No
    // digits at all leaves end at begin. A number too big for long comes back as the largest long
    // and fails the upper limit, which also keeps the cast to int in range.
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || value < 0 || value > 100000)
        return std::nullopt;
    return static_cast<int>(value);
}

// The text after `key` up to the next comma (or the line's end), cut at the first blank.
std::optional<std::string> ValueAfter(const std::string& line, const std::string& key)
{
    const auto at = line.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + key.size();
    std::size_t end = line.find(',', start);
    if (end == std::string::npos)
        end = line.size();
    // The cut at the blank matters for a value without a comma: "MRT:0.5    50-1MULTI:8," first
    // yields "0.5    50-1MULTI:8" and then "0.5". A keyword with nothing behind it gives an empty
    // text, not nullopt.
    std::string value = line.substr(start, end - start);
    const auto blank = value.find_first_of(" \t");
    if (blank != std::string::npos)
        value.resize(blank);
    return value;
}

} // namespace

TcdReadResult ReadTcd(std::span<const std::uint8_t> bytes)
{
    Reader in(bytes);
    if (in.AtEnd() || in.Take() != kTcdHeader) {
        TcdReadResult r;
        r.error = TcdReadError::NotTcd;
        return r;
    }
    auto where = [&in](const std::string& what) { return "line " + std::to_string(in.LineNumber()) + ": " + what; };
    if (in.AtEnd())
        return Damaged("the point count is missing");
    const auto points = CountAfterColon(in.Take());
    if (!points)
        return Damaged(where("the point count is not a number"));
    if (*points > 100)
        return Damaged(where("more than 100 points"));
    TcdReadResult result;
    for (int i = 0; i < *points; ++i) {
        if (in.AtEnd())
            return Damaged("the file ends inside the points");
        const std::string& l = in.Take();
        const auto colon = l.find(':');
        // The comma is looked for after the colon because the line has an earlier one behind its
        // running number. A mark that is not found makes the later ones npos too, so testing
        // colon2 covers all three.
        const auto comma = colon == std::string::npos ? colon : l.find(',', colon);
        const auto colon2 = comma == std::string::npos ? comma : l.find(':', comma);
        if (colon2 == std::string::npos)
            return Damaged(where("not a point"));
        // one rule for reading and saving: a point is what the file would store of it
        const double m = StoredPointValue(platform::ReadLeadingNumber(l.substr(colon + 1, comma - colon - 1)));
        const double t = StoredPointValue(platform::ReadLeadingNumber(l.substr(colon2 + 1)));
        // The test is on the rounded values: a multiple of 0.00004 is stored as 0.0000 and so is
        // refused here, although the text itself was above zero.
        if (!std::isfinite(m) || !std::isfinite(t) || m <= 0 || t <= 0)
            return Damaged(where("a point off the diagram's scale"));
        result.content.points.push_back({m, t});
    }
    for (CurveKind kind : kKinds) {
        const std::string title = SectionTitle(kind);
        // Skips whatever stands before the title: blank lines, the samples, the heading of the
        // lists, and rows beyond the count of the block before. The search only goes forward, so
        // sections in another order end in a missing one.
        for (;;) {
            if (in.AtEnd())
                return Damaged("the section \"" + title + "\" is missing");
            if (in.Take() == title)
                break;
        }
        if (in.AtEnd())
            return Damaged("the count of \"" + title + "\" is missing");
        const auto count = CountAfterColon(in.Take());
        if (!count || *count > kMaxRowsPerList)
            return Damaged(where("the count of \"" + title + "\" is not a number up to 100"));
        for (int i = 0; i < *count; ++i) {
            if (in.AtEnd())
                return Damaged("the file ends inside \"" + title + "\"");
            const std::string& l = in.Take();
            TcdCurveRow row;
            if (kind == CurveKind::Defined) {
                const auto comma = l.find(',');
                // The name starts two characters after the first comma, past the blank, and runs
                // to the next comma: "001, NAME, Time Dial:" gives "NAME". WriteTcd has to keep
                // exactly one blank there.
                const auto next = comma == std::string::npos ? comma : l.find(',', comma + 2);
                if (next == std::string::npos || comma + 2 > l.size())
                    return Damaged(where("no curve name"));
                row.name = l.substr(comma + 2, next - comma - 2);
                if (!FindCurveName(row.name))
                    return Damaged(where("unknown curve \"" + row.name + "\""));
            }
            for (const Keyword& key : Keywords(kind)) {
                const auto value = ValueAfter(l, key.key);
                if (!value)
                    return Damaged(where(std::string("no \"") + key.key + "\""));
                // the text as a saved file would hold it, so reading it again lists the same curve
                row.fields[static_cast<std::size_t>(key.field)] = StoredFieldText(*value);
            }
            result.content.Rows(kind).push_back(std::move(row));
        }
    }
    return result;
}

} // namespace plonder

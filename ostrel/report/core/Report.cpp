/*
 * Records drawn texts, spreads them so they don't overprint, and builds and places the texts of
 * the page header. RecordingCanvas stands in for a printer: it stamps each text with the current
 * page, and its queries read that list back in drawing order. SpreadColumns works afterwards on
 * such a list, because a column can be placed only when its texts on all pages are known. Centring
 * and right alignment estimate a text's width from its character count, while SpreadColumns
 * measures with the function it is given.
 */
#include "ostrel/report/core/Report.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ostrel::report {

// Copies the text, since callers may pass a view of a temporary string.
void RecordingCanvas::TextOut(int x, int y, std::string_view text)
{
    m_items.push_back({m_page, x, y, std::string(text)});
}

// Pages count from 1, so page 0 is free to mean any page.
std::optional<DrawnText> RecordingCanvas::Find(std::string_view text, int page) const
{
    for (const DrawnText& item : m_items)
        if (item.text == text && (page == 0 || item.page == page))
            return item;
    return std::nullopt;
}

std::vector<DrawnText> RecordingCanvas::OnPage(int page) const
{
    std::vector<DrawnText> items;
    for (const DrawnText& item : m_items)
        if (item.page == page)
            items.push_back(item);
    return items;
}

std::vector<std::string> RecordingCanvas::Lines(int page) const
{
    std::vector<std::string> lines;
    for (const DrawnText& item : OnPage(page))
        lines.push_back(std::to_string(item.x) + "," + std::to_string(item.y) + " " + item.text);
    return lines;
}

int CharCount(std::string_view text)
{
    int n = 0;
    // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte character counts once.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

int SpreadColumns(std::vector<DrawnText>& items, const TextWidth& width, int gap)
{
    // the texts of each line from left to right, and each text's neighbour to its left
    std::map<std::pair<int, int>, std::vector<std::size_t>> lines;
    for (std::size_t i = 0; i < items.size(); ++i)
        lines[{items[i].page, items[i].y}].push_back(i);
    std::vector<std::optional<std::size_t>> left(items.size());
    for (auto& [line, indexes] : lines) {
        std::stable_sort(indexes.begin(), indexes.end(),
                         [&items](std::size_t a, std::size_t b) { return items[a].x < items[b].x; });
        // A text at the same x is in the same column and is no left neighbour. This keeps every
        // neighbour in an earlier column, which place() relies on when it looks up placed.at().
        for (std::size_t k = 1; k < indexes.size(); ++k)
            if (items[indexes[k - 1]].x < items[indexes[k]].x)
                left[indexes[k]] = indexes[k - 1];
    }
    std::vector<int> widths(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        widths[i] = width(items[i].text);
    // columns from left to right: each starts after every text that reaches into it
    std::map<int, std::vector<std::size_t>> columns;
    for (std::size_t i = 0; i < items.size(); ++i)
        columns[items[i].x].push_back(i);
    std::map<int, int> placed;
    // Walks the columns by rising x. With a gap of 5, a text at 100 that is 60 wide pushes a
    // column from 150 to 165.
    const auto place = [&](const std::map<int, int>& least) {
        for (const auto& [x, members] : columns) {
            int at = least.count(x) ? least.at(x) : x;
            for (std::size_t i : members)
                if (left[i]) {
                    const DrawnText& before = items[*left[i]];
                    at = std::max(at, placed.at(before.x) + widths[*left[i]] + gap);
                }
            placed[x] = at;
        }
    };
    place({});
    // A heading drawn between two columns of cells keeps its place between them as they move. A
    // table's lines hold three texts or more (titles and the page header fewer); its headings are
    // on the first of them on each page.
    const auto inTable = [&lines, &items](std::size_t i) { return lines.at({items[i].page, items[i].y}).size() >= 3; };
    std::map<int, int> headingLine; // by page
    for (const auto& [line, indexes] : lines)
        if (indexes.size() >= 3 && !headingLine.count(line.first))
            headingLine[line.first] = line.second;
    std::map<int, bool> cells; // the table's columns by x: of cells, or of headings only
    for (const auto& [x, members] : columns)
        if (std::all_of(members.begin(), members.end(), inTable))
            cells[x] = std::any_of(members.begin(), members.end(),
                                   [&](std::size_t i) { return items[i].y != headingLine.at(items[i].page); });
    std::map<int, int> least;
    for (const auto& [x, ofCells] : cells) {
        if (ofCells)
            continue;
        std::optional<int> before, after;
        for (const auto& [other, otherOfCells] : cells)
            if (otherOfCells && other < x)
                before = other;
            else if (otherOfCells && other > x && !after)
                after = other;
        // If the cell columns at 100 and 200 moved to 120 and 260, a heading at 150 goes to 120 +
        // 50 * 140 / 100 = 190. The divisor can't be zero, as x lies strictly between them.
        if (before && after)
            least[x] = placed[*before] + static_cast<int>(static_cast<long long>(x - *before) *
                                                          (placed[*after] - placed[*before]) / (*after - *before));
        else if (before)
            least[x] = x + placed[*before] - *before;
    }
    // Starts again from the original x values, with the heading positions as lower limits, so
    // columns right of a moved heading give way too.
    if (!least.empty())
        place(least);
    int rightEnd = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The old x is the key into placed, so items are changed only here, after the last pass.
        items[i].x = placed.at(items[i].x);
        rightEnd = std::max(rightEnd, items[i].x + widths[i]);
    }
    return rightEnd;
}

std::string PrintedLine(const LocalTime& t)
{
    char text[96];
    if (t.hour < 12)
        std::snprintf(text, sizeof text, "Printed %d/%d/%d  AM %d:%d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
    else
        std::snprintf(text, sizeof text, "Printed %d/%d/%d  PM %d:%d:%02d", t.year, t.month, t.day, t.hour - 12,
                      t.minute, t.second);
    return text;
}

std::string SavedLine(std::string_view savedTime) { return "Saved " + std::string(savedTime); }

std::string PageText(int page, int pageCount)
{
    char text[64];
    std::snprintf(text, sizeof text, "Page %d / Page %d", page, pageCount);
    return text;
}

int CentredX(const PageMetrics& m, std::string_view text)
{
    // With margins 0 and 2000 and w 20, ten characters start at 1000 - 100 = 900.
    return (m.right - m.left) / 2 - (m.w * CharCount(text)) / 2;
}

int RightX(const PageMetrics& m, std::string_view text)
{
    return m.right - static_cast<int>(1.5 * m.w * CharCount(text));
}

void DrawPageHeader(ReportCanvas& canvas, const PageMetrics& m, std::string_view title, std::string_view dateLine,
                    int page, int pageCount)
{
    canvas.TextOut(CentredX(m, title), m.LineY(3), title);
    canvas.TextOut(2 * m.w, m.LineY(4), dateLine);
    const std::string pageText = PageText(page, pageCount);
    canvas.TextOut(RightX(m, pageText), m.LineY(4), pageText);
}

} // namespace ostrel::report

#pragma once
// The page model every printed report of Ostrel draws on: text at printer-pixel positions, lines
// h pixels apart, x positions counted in widths of "A" and twentieths of the page.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Clock.h"

namespace ostrel::report {

// Fixed for one print job. w: width of "A"; h: 1.3 times its height, truncated.
struct PageMetrics {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int w = 0;
    int h = 0;

    // One twentieth of the page width (integer division).
    int C() const { return right / 20; }
    // 2w + (int)(multiple x c): the x of a column counted in twentieths.
    int Column(double multiple) const { return 2 * w + static_cast<int>(multiple * C()); }
    int LineY(int line) const { return line * h; }
};

// Where a report's text goes: a printer page, a PDF page or a recording for tests.
class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    // The whole text with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Ends the current page and starts the next.
    virtual void NewPage() = 0;
};

struct DrawnText {
    int page = 1; // from 1
    int x = 0;
    int y = 0;
    std::string text;
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

// Keeps every text with its page and position, so reports are checked as drawn.
class RecordingCanvas final : public ReportCanvas {
public:
    void TextOut(int x, int y, std::string_view text) override;
    void NewPage() override { ++m_page; }

    int Pages() const { return m_page; }
    const std::vector<DrawnText>& Items() const { return m_items; }
    // The first item with exactly this text (on `page` when given).
    std::optional<DrawnText> Find(std::string_view text, int page = 0) const;
    std::vector<DrawnText> OnPage(int page) const;
    // Each item of a page as "x,y text", in drawing order.
    std::vector<std::string> Lines(int page) const;

private:
    int m_page = 1;
    std::vector<DrawnText> m_items;
};

// The number of characters of a UTF-8 text (what the centring and right alignment count).
int CharCount(std::string_view text);

// How wide a text is drawn, in the page's units.
using TextWidth = std::function<int(std::string_view)>;

// Keeps drawn texts from overprinting one another on a line. The texts drawn at one x form a
// column across every line and page; a column keeps its x unless a text of an earlier column on a
// line they share reaches into it: then the whole column starts `gap` after the widest such text.
// A heading drawn between two columns of cells keeps its place between them in proportion as they
// move. The columns keep their order and, where the texts fit, their places. Returns the right end
// of the furthest text.
int SpreadColumns(std::vector<DrawnText>& items, const TextWidth& width, int gap);

// Local calendar time as the header prints it.
using platform::LocalTime;
using platform::ToLocalTime;

// "Printed y/m/d  AM h:m:ss" (hour below 12) or "Printed y/m/d  PM h:m:ss" (hour - 12).
std::string PrintedLine(const LocalTime& t);
// "Saved %s" with the opened file's save time.
std::string SavedLine(std::string_view savedTime);
// "Page %d / Page %d".
std::string PageText(int page, int pageCount);

// x of a text centred on the page: (right - left) / 2 - (w x n) / 2.
int CentredX(const PageMetrics& m, std::string_view text);
// x of a text at the right: right - (int)(1.5 x w x n).
int RightX(const PageMetrics& m, std::string_view text);

// Title at line 3, the date line at 2w and the page text at the right on line 4.
void DrawPageHeader(ReportCanvas& canvas, const PageMetrics& m, std::string_view title, std::string_view dateLine,
                    int page, int pageCount);

} // namespace ostrel::report

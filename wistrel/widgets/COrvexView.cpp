/*
 * Paints a growing text line by line in rows of one height and lets the user select, search, copy
 * and print it. Appending only changes the text buffer; Flush compares that buffer with the
 * m_shown... fields, measures the new lines, scrolls and records the new state. Drawing, selection
 * and search work from that recorded state, so text appended later stays out of them until the
 * next Flush. The selection is an anchor and a caret in either order, so its users sort the two
 * first. Metrics taken from the font must be set before lines are measured or painted.
 */
#include "wistrel/widgets/COrvexView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "wistrel/widgets/AsciiGlyphs.h"

namespace wistrel {
namespace {

// The gap between the view's edge and its text, as an edit control keeps it.
constexpr int kMargin = 4;

} // namespace

COrvexView::COrvexView(LogSettings& settings, platform::Clock& clock, QWidget* parent)
    : RowScrollArea(parent), m_settings(settings), m_clock(clock)
{
    setObjectName(QStringLiteral("view"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every pixel is painted once: a line image brings its own background, so nothing is filled
    // first only to be covered.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font(QStringLiteral("굴림체"), 9);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontDatabase::families().contains(font.family()))
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    setFont(font);
    UpdateMetrics();
    // Taken once UpdateMetrics has set the row height, so the first resizeEvent has a line count
    // in this font to compare with.
    m_visibleBefore = VisibleLines();
    SyncScrollBars();
}

// Everything here follows from the font, so changeEvent must run it again before any line is
// measured anew.
void COrvexView::UpdateMetrics()
{
    const QFontMetrics metrics(font());
    SetRowHeight(metrics.lineSpacing());
    m_ascent = metrics.ascent();
    // At least 1, because PlaceAt divides by this width.
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_glyphs.SetFont(font(), m_charWidth);
    horizontalScrollBar()->setSingleStep(m_charWidth * 2);
}

// Leaves the recorded screen state alone, so the rows keep their old content until Flush. One call
// can emit both signals.
void COrvexView::AppendText(const std::string& text)
{
    const AppendOutcome outcome = m_text.Append(text, m_settings, m_clock.WallNow());
    if (outcome.saveError)
        emit logSaveFailed(QString::fromStdString(FileErrorText(outcome.saveError)));
    if (outcome.droppedUnsaved)
        emit unsavedTextDropped();
}

// A line number out of range gives an empty string. "\r" is removed wherever it stands, so columns
// count only the characters that remain.
QString COrvexView::LineText(int line) const
{
    if (line < 0 || line >= static_cast<int>(m_text.LineCount()))
        return {};
    std::string_view bytes = m_text.Line(static_cast<std::size_t>(line));
    // The last line may have grown in the buffer since it was shown. If "ab" was shown and "cd"
    // came after it, this still returns "ab", in step with the painted row.
    if (line == m_shownLines - 1 && m_text.Generation() == m_shownGeneration)
        bytes = bytes.substr(0, m_shownLastLength);
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    text.remove(QLatin1Char('\r'));
    return text;
}

// Plain text needs no font measuring: each character is one m_charWidth wide and "\r" takes no
// room. With a width of 7, 12 bytes including one "\r" give 11 * 7 = 77 pixels.
int COrvexView::LineWidth(int line) const
{
    const std::string_view bytes = m_text.Line(static_cast<std::size_t>(line));
    if (AsciiGlyphs::IsPlain(bytes))
        return static_cast<int>(bytes.size() - static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r'))) *
               m_charWidth;
    return QFontMetrics(font()).horizontalAdvance(LineText(line));
}

int COrvexView::VisibleLines() const { return VisibleRowCount(); }

int COrvexView::FirstVisibleLine() const { return FirstRow(); }

void COrvexView::UpdateHorizontalRange()
{
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(std::max(1, width));
    // The distance the text can be scrolled, with a margin on both sides: a widest line of 900 in
    // a view of 600 gives 900 + 8 - 600 = 308. It is negative when all text fits.
    SetHorizontalRange(m_widestLine + 2 * kMargin - width);
}

void COrvexView::Flush()
{
    const int lines = static_cast<int>(m_text.LineCount());
    // The buffer must hold at least one line even when it is empty, since lines - 1 is used as an
    // index.
    const std::size_t lastLength = m_text.Line(static_cast<std::size_t>(lines - 1)).size();
    const bool replaced = m_text.Generation() != m_shownGeneration;
    // The line count alone would miss text added to an unfinished last line, so that line's length
    // is compared too.
    if (!replaced && lines == m_shownLines && lastLength == m_shownLastLength)
        return;
    // Widths and places taken from the old text mean nothing in the new one. Ending the drag as
    // well keeps the next mouse move from selecting from a stale anchor.
    if (replaced) {
        m_widestLine = 0;
        m_measuredLines = 0;
        m_anchor = m_caret = Place{};
        m_selecting = false;
    }
    // the last line shown may have grown since
    for (int line = std::max(0, m_measuredLines - 1); line < lines; ++line)
        m_widestLine = std::max(m_widestLine, LineWidth(line));
    // These fields are set before the scrolling below, because RowTotal and SlotBytes answer from
    // them.
    m_measuredLines = lines;
    m_shownGeneration = m_text.Generation();
    m_shownLines = lines;
    m_shownLastLength = lastLength;

    // A text that grew moves up to show its end; a text replaced starts again at the top, over
    // rows it has nothing in common with. The bars follow a little later: redrawing them costs
    // more than the text.
    if (replaced)
        SetFirstRow(std::max(0, lines - VisibleLines()));
    else
        ScrollRowsTo(std::max(0, lines - VisibleLines()));
    BarFollowsLater();
    UpdateHorizontalRange();
    if (replaced)
        RefreshSlots();
}

void COrvexView::ClearText()
{
    m_text.Clear();
    Flush();
}

// MoveToStart has to come after Flush, which would otherwise leave the view at the end of the new
// text.
void COrvexView::SetWholeText(const std::string& text)
{
    m_text.Set(text);
    Flush();
    MoveToStart();
}

QString COrvexView::ShownText() const
{
    // After a replacement the lines that are on screen are no longer in the buffer, so there is
    // nothing to return until Flush.
    if (m_text.Generation() != m_shownGeneration)
        return {};
    QStringList lines;
    for (int line = 0; line < m_shownLines; ++line)
        lines << LineText(line);
    return lines.join(QLatin1Char('\n'));
}

QString COrvexView::SelectedText() const
{
    const Place from = std::min(m_anchor, m_caret), to = std::max(m_anchor, m_caret);
    QStringList parts;
    for (int line = from.line; line <= to.line && line < m_shownLines; ++line) {
        const QString text = LineText(line);
        const int begin = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : static_cast<int>(text.size());
        parts << text.mid(begin, std::max(0, end - begin));
    }
    return parts.join(QLatin1Char('\n'));
}

// The anchor is the end that stays put and the caret the end that moves; the anchor may be the
// later of the two. Neither is checked against the text here.
void COrvexView::SetSelection(Place anchor, Place caret)
{
    m_anchor = anchor;
    m_caret = caret;
    RefreshSlots();
}

void COrvexView::SelectAll()
{
    const int last = m_shownLines - 1;
    SetSelection({0, 0}, {last, static_cast<int>(LineText(last).size())});
}

void COrvexView::MoveToStart()
{
    SetSelection({}, {});
    // Flush lets the bars lag behind the rows. They are brought up to date first, because setting
    // a bar to the value it already holds has no effect.
    SyncScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void COrvexView::ShowPlace(Place place)
{
    SyncScrollBars();
    const int first = FirstVisibleLine(), visible = VisibleLines();
    if (place.line < first)
        verticalScrollBar()->setValue(place.line);
    else if (place.line >= first + visible)
        verticalScrollBar()->setValue(place.line - visible + 1);
    // Measured from the left edge of the whole text, not of the view, so it can be compared with
    // the bar's value.
    const int x = QFontMetrics(font()).horizontalAdvance(LineText(place.line).left(place.column)) + kMargin;
    const int left = horizontalScrollBar()->value(), width = viewport()->width();
    if (x < left + kMargin)
        horizontalScrollBar()->setValue(std::max(0, x - kMargin * 2));
    else if (x > left + width - kMargin)
        horizontalScrollBar()->setValue(x - width + kMargin * 2);
}

// Looks within single lines and does not wrap round at either end. Down starts at the later end of
// the selection and up at the earlier one, so repeating a search moves on from the last match. An
// empty search text counts as not found.
bool COrvexView::FindText(const QString& what, bool matchCase, bool down)
{
    // Brings in waiting text so that it is searched too; if there is any, the view scrolls even
    // when nothing is found.
    Flush();
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!what.isEmpty()) {
        if (down) {
            Place from = std::max(m_anchor, m_caret);
            for (int line = from.line; line < m_shownLines; ++line) {
                const int at = static_cast<int>(LineText(line).indexOf(what, line == from.line ? from.column : 0, cs));
                if (at >= 0) {
                    SetSelection({line, at}, {line, at + static_cast<int>(what.size())});
                    ShowPlace(m_caret);
                    return true;
                }
            }
        } else {
            Place from = std::min(m_anchor, m_caret);
            for (int line = from.line; line >= 0; --line) {
                const QString text = LineText(line);
                // a match must end before the caret
                const int last =
                    line == from.line ? from.column - static_cast<int>(what.size()) : static_cast<int>(text.size());
                // A negative start would make lastIndexOf count from the end of the line and find
                // matches behind the caret. With the caret at column 10 and 3 characters to find,
                // the start is 7; at column 2 it is -1 and the line is skipped.
                if (last < 0)
                    continue;
                const int at = static_cast<int>(text.lastIndexOf(what, last, cs));
                if (at >= 0) {
                    SetSelection({line, at + static_cast<int>(what.size())}, {line, at});
                    ShowPlace(m_caret);
                    return true;
                }
            }
        }
    }
    QApplication::beep();
    return false;
}

COrvexView::Place COrvexView::PlaceAt(QPoint point) const
{
    Place place;
    // Points above or below the text land on a shown line, which lets a drag leave the view. The
    // clamp needs m_shownLines to be at least 1.
    place.line = std::clamp(FirstVisibleLine() + point.y() / RowHeight(), 0, m_shownLines - 1);
    const QString text = LineText(place.line);
    const int x = point.x() + horizontalScrollBar()->value() - kMargin;
    if (x <= 0)
        return place;
    const std::string_view bytes = m_text.Line(static_cast<std::size_t>(place.line));
    if (AsciiGlyphs::IsPlain(bytes)) {
        // Rounds to the nearest gap between characters: with a width of 8, x = 19 gives column 2
        // and x = 20 gives column 3. The minimum keeps the column inside the shown text.
        place.column = std::min(static_cast<int>(text.size()), (x + m_charWidth / 2) / m_charWidth);
        return place;
    }
    const QFontMetrics metrics(font());
    int previous = 0;
    // Each prefix is measured as a whole, and a character is passed once x reaches its middle.
    // With prefix widths of 10 and 24 the middle of the second is 17, so x = 16 gives column 1 and
    // x = 17 gives column 2.
    for (int i = 1; i <= text.size(); ++i) {
        const int right = metrics.horizontalAdvance(text.left(i));
        if (x < (previous + right) / 2)
            return place;
        place.column = i;
        previous = right;
    }
    return place;
}

// paintEvent tells 0 from a negative result: 0 is an empty row that only needs its background,
// while a negative one sends the row on to drawText.
int COrvexView::DrawPlainLine(QPainter& painter, QPoint topLeft, std::string_view bytes)
{
    if (bytes.empty())
        return 0; // the background is all there is
    return m_lineImages.Draw(painter, topLeft, bytes, m_glyphs, palette(), RowHeight(), m_ascent, m_charWidth);
}

// No value means a row below the text, while an empty value is a blank line. The bytes belong to
// the buffer and must not be kept across a change to it.
std::optional<std::string_view> COrvexView::SlotBytes(int slot) const
{
    const bool current = m_text.Generation() == m_shownGeneration;
    // Once the text has been replaced, the recorded line count no longer fits the buffer, so the
    // buffer's own count is the limit until Flush.
    const int lines = current ? m_shownLines : static_cast<int>(m_text.LineCount());
    const int line = FirstVisibleLine() + slot;
    if (line >= lines)
        return std::nullopt;
    std::string_view bytes = m_text.Line(static_cast<std::size_t>(line));
    if (current && line == m_shownLines - 1)
        bytes = bytes.substr(0, m_shownLastLength);
    while (!bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    return bytes;
}

// Answers for whole lines: a line counts even if the selection ends at its column 0. paintEvent
// works out the exact columns.
bool COrvexView::IsSelected(int line) const
{
    const Place from = std::min(m_anchor, m_caret), to = std::max(m_anchor, m_caret);
    return from != to && line >= from.line && line <= to.line;
}

// For blank, selected and non-plain rows this gives the same width and text that paintEvent hands
// to NoteDrawn, so the two must change together.
RowScrollArea::SlotLook COrvexView::LookOf(int slot) const
{
    const std::optional<std::string_view> bytes = SlotBytes(slot);
    if (!bytes)
        return {0, std::string()}; // below the last line: the background alone
    if (IsSelected(FirstVisibleLine() + slot))
        return {viewport()->width(), std::nullopt};
    const int left = kMargin - horizontalScrollBar()->value();
    if (bytes->empty())
        return {0, std::string()};
    // Allows one character more than the text's advance: a left edge of 4, an advance of 70.4 and
    // a width of 7 give 4 + 71 + 7 = 82. It is 0 when the line is scrolled out to the left.
    if (m_glyphs.Draws(*bytes)) // as DrawPlainLine covers it
        return {std::max(0, left + static_cast<int>(std::ceil(m_glyphs.Advance(*bytes))) + m_charWidth),
                std::string(*bytes)};
    // other text reaches as far as its glyphs do
    return {viewport()->width(), std::string(*bytes)};
}

void COrvexView::paintEvent(QPaintEvent* event)
{
    // Every pixel of the area is painted: what stood there before may be gone.
    QPainter painter(viewport());
    const QRegion& region = event->region();
    const QRect area = event->rect();
    const int width = viewport()->width();
    const QBrush base = palette().base();
    const int first = FirstVisibleLine();
    const int left = kMargin - horizontalScrollBar()->value();
    const Place from = std::min(m_anchor, m_caret), to = std::max(m_anchor, m_caret);
    const QFontMetrics metrics(font());
    painter.setPen(palette().color(QPalette::Text));
    const int lineHeight = RowHeight();
    for (int row = area.top() / lineHeight; row <= area.bottom() / lineHeight; ++row) {
        const int top = row * lineHeight;
        const QRect strip(0, top, width, lineHeight);
        // The region can consist of separate pieces, and rows lying between them are skipped.
        if (!region.intersects(strip))
            continue;
        const int line = first + row;
        const std::optional<std::string_view> bytes = SlotBytes(row);
        const bool selected = bytes && IsSelected(line);
        if (bytes && !selected) {
            const int covered = DrawPlainLine(painter, QPoint(left, top), *bytes);
            if (covered >= 0) {
                // Positive only while the view is scrolled by less than the margin; otherwise the
                // line image starts at or beyond the left edge.
                if (left > 0)
                    painter.fillRect(QRect(0, top, left, lineHeight), base);
                const int right = covered > 0 ? std::max(0, left + covered) : 0;
                painter.fillRect(QRect(right, top, width - right, lineHeight), base);
                NoteDrawn(row, right, *bytes);
                continue;
            }
        }
        // Selected rows and those DrawPlainLine declined are filled first and then drawn with the
        // painter.
        painter.fillRect(strip, base);
        if (!bytes) {
            NoteDrawn(row, 0, std::string_view());
            continue;
        }
        NoteDrawn(row, width, selected ? std::nullopt : bytes);
        const QString text = LineText(line);
        painter.drawText(QPoint(left, top + m_ascent), text);
        if (!selected)
            continue;
        const int begin = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : static_cast<int>(text.size());
        const int x1 = left + metrics.horizontalAdvance(text.left(begin));
        // a selection that goes on past the line's end covers its line break too
        const int x2 = left + metrics.horizontalAdvance(text.left(end)) + (line < to.line ? m_charWidth : 0);
        const QRect band(x1, top, x2 - x1, lineHeight);
        painter.fillRect(band, palette().highlight());
        // The text is drawn a second time from the same origin, clipped to the band, so the
        // highlighted characters stand exactly where the normal ones do.
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(QPoint(left, top + m_ascent), text);
        painter.restore();
    }
}

void COrvexView::resizeEvent(QResizeEvent* event)
{
    RowScrollArea::resizeEvent(event);
    // Whether the end was in sight is judged by the lines shown before: a view that loses lines
    // (the frame bar shown again below it) keeps showing its newest text.
    const int visible = VisibleLines(), first = FirstRow();
    // Compared with the old line count before that is overwritten, with one line of tolerance. Of
    // 100 lines with 20 in sight, a first line of 79 or more counts as the end; if 15 fit now, the
    // first line becomes 85.
    const bool atEnd = first >= m_shownLines - m_visibleBefore - 1;
    m_visibleBefore = visible;
    SetFirstRow(std::clamp(atEnd ? m_shownLines - visible : first, 0, std::max(0, m_shownLines - visible)));
    SyncScrollBars();
    RefreshSlots();
}

void COrvexView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        RowScrollArea::mousePressEvent(event);
        return;
    }
    const Place place = PlaceAt(event->position().toPoint());
    // With Shift the old anchor stays and only the caret moves, which extends the selection.
    SetSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : place, place);
    m_selecting = true;
}

void COrvexView::mouseMoveEvent(QMouseEvent* event)
{
    // No release handler ends a drag; the first move without the left button does.
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        m_selecting = false;
        return;
    }
    const Place place = PlaceAt(event->position().toPoint());
    if (place != m_caret) {
        SetSelection(m_anchor, place);
        ShowPlace(place);
    }
}

void COrvexView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Place place = PlaceAt(event->position().toPoint());
    const QString text = LineText(place.line);
    // Widens in both directions over letters and digits: in "id=4711;" a click at column 5 selects
    // columns 3 to 7, "4711". Between two other characters the selection is empty.
    int begin = place.column, end = place.column;
    while (begin > 0 && text[begin - 1].isLetterOrNumber())
        --begin;
    while (end < text.size() && text[end].isLetterOrNumber())
        ++end;
    SetSelection({place.line, begin}, {place.line, end});
}

void COrvexView::keyPressEvent(QKeyEvent* event)
{
    // The bar's maximum must match the text as shown, or moving to the end would stop at an older
    // one.
    SyncScrollBars();
    if (event == QKeySequence::Copy)
        Copy();
    else if (event == QKeySequence::SelectAll)
        SelectAll();
    else if (event == QKeySequence::MoveToStartOfDocument)
        verticalScrollBar()->setValue(0);
    else if (event == QKeySequence::MoveToEndOfDocument)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    else
        RowScrollArea::keyPressEvent(event);
}

void COrvexView::Copy() const
{
    // With nothing selected the clipboard keeps what it had.
    const QString text = SelectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void COrvexView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        QAction* copy = m_menu->addAction(QStringLiteral("&Copy"), this, &COrvexView::Copy);
        copy->setObjectName(QStringLiteral("copy"));
        m_menu->addAction(QStringLiteral("Select &All"), this, &COrvexView::SelectAll);
    }
    // Copy must stay the first action added, since it is reached here by position.
    m_menu->actions().front()->setEnabled(m_anchor != m_caret);
    m_menu->popup(event->globalPos());
}

void COrvexView::changeEvent(QEvent* event)
{
    RowScrollArea::changeEvent(event);
    // The line images hold both colours and glyph shapes, so a change of either makes them stale.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        m_lineImages.Clear();
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
        m_visibleBefore = VisibleLines();
        // Starts from 0 because a smaller font can make the widest line narrower. UpdateMetrics
        // has to run before this loop, as LineWidth uses its character width.
        m_widestLine = 0;
        for (int line = 0; line < m_measuredLines; ++line)
            m_widestLine = std::max(m_widestLine, LineWidth(line));
        SyncScrollBars();
        viewport()->update();
    }
}

void COrvexView::PrintOn(QPainter& painter, QPrinter& printer) const
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const qreal margin = printer.resolution() / 2.0; // 720 twips
    const QRectF area(paper.left() + margin, paper.top() + margin, paper.width() - 2 * margin,
                      paper.height() - 2 * margin);
    painter.setFont(font());
    // Measured for the printer, because the positions on the page are in its dots and not in
    // screen pixels.
    const QFontMetricsF metrics(font(), &printer);
    const qreal lineHeight = metrics.lineSpacing();
    qreal y = area.top();
    for (std::size_t line = 0; line < m_text.LineCount(); ++line) {
        // Breaks before a line that would cross the bottom margin: with 100 units of height and
        // lines of 30, three fit and the fourth opens a new page.
        if (y + lineHeight > area.bottom()) {
            printer.newPage();
            y = area.top();
        }
        // Read straight from the buffer, since LineText would cut the last line to its shown
        // length. Lines are not wrapped.
        const std::string_view bytes = m_text.Line(line);
        QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        text.remove(QLatin1Char('\r'));
        painter.drawText(QPointF(area.left(), y + metrics.ascent()), text);
        y += lineHeight;
    }
}

} // namespace wistrel

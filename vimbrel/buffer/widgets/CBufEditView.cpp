/*
 * Draws a memory buffer as lines of 16 bytes and lets the user move a caret over it and overwrite
 * bytes in place. The line count is worked out first, from the viewport height and the buffer
 * size; the top offset is clamped against it, and the vertical scroll bar is set from the top.
 * Keys, wheel and thumb all scroll through that same clamp. Painting, mouse hits and the caret
 * rectangle use one grid of character widths, so their formulas have to change together. The caret
 * is a row and a digit column from 0 to 31, whatever the cell size.
 */
#include "vimbrel/buffer/widgets/CBufEditView.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "vimbrel/shell/core/MainFrameState.h"

namespace {

// The digit count is a minimum: 0x1A with 6 digits gives 00001A, while a value that needs more
// digits is printed in full.
QString Hex(std::uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QChar Printable(std::uint8_t byte) { return byte < 0x20 || byte > 0x7F ? QLatin1Char('.') : QChar(byte); }

// Returns -1 for a character that is no hexadecimal digit. One outside Latin-1 becomes 0 in
// toLatin1 and so ends at -1 too.
int HexValue(QChar c)
{
    const char u = c.toUpper().toLatin1();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

CBufEditView::CBufEditView(vimbrel::MainFrameState& state, QWidget* parent)
    : QAbstractScrollArea(parent), m_state(state)
{
    setObjectName(QStringLiteral("CBufEditView"));
    m_font = QFont(QStringLiteral("돋움"));
    m_font.setPixelSize(16);
    m_font.setWeight(QFont::Thin);
    // The face is rare outside Korean Windows: any fixed-pitch face stands in.
    if (!QFontInfo(m_font).fixedPitch()) {
        // The assignment replaces the whole font, weight and size included, so the pixel size has
        // to be set again.
        m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        m_font.setPixelSize(14);
    }
    viewport()->setFont(m_font);
    // paintEvent fills the viewport white itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    UpdateMetrics();
    // Always the same start: 32-bit cells, 32-bit word addresses, little-endian values.
    SetDataType(1);
    SetAddrMode(2);
    SetViewMode(2);
}

std::span<std::uint8_t> CBufEditView::Buffer() const { return m_state.Buffer(); }

void CBufEditView::UpdateMetrics()
{
    const QFontMetrics metrics(m_font);
    // Both sizes are used as divisors, in the line count and the mouse hit test, so they must
    // never be 0.
    m_charWidth = std::max(1, metrics.averageCharWidth());
    m_lineHeight = std::max(1, metrics.height() + metrics.leading());
    m_ascent = metrics.ascent();
}

void CBufEditView::SetViewMode(int mode)
{
    // The cell size is 1 << mode, so the clamp keeps it at 1, 2 or 4 bytes, which all divide a
    // line evenly.
    m_viewMode = std::clamp(mode, 0, 2);
    m_state.GetSettings().viewMode = m_viewMode;
    viewport()->update();
}

void CBufEditView::SetAddrMode(int mode)
{
    m_addrMode = std::clamp(mode, 0, 2);
    m_state.GetSettings().addrMode = m_addrMode;
    viewport()->update();
}

void CBufEditView::SetDataType(int type)
{
    m_dataType = std::clamp(type, 0, 1);
    m_state.GetSettings().dataType = m_dataType;
    viewport()->update();
}

void CBufEditView::ComputeLines(int height)
{
    // A height of 400 gives 400 / 15.5 = 25 lines, 320 gives 20, and 40 takes the short-window
    // divisor below and gives 2. The font may then lower this: at a line height of 20, 400 pixels
    // leave 400 / 20 - 1 = 19.
    int lines = height > 350 ? static_cast<int>(height / 15.5) : height / 16;
    if (height < 50)
        lines = static_cast<int>(height / 16.5);
    // Never more lines than the viewport shows below the header, nor than the buffer holds.
    lines = std::min(lines, std::max(0, height / m_lineHeight - 1));
    // Whole lines only: 40 bytes allow 2 lines, and an empty buffer gives 0.
    const auto bufferLines = static_cast<std::int64_t>(Buffer().size()) / kBytesPerLine;
    m_lines = static_cast<int>(std::min<std::int64_t>(std::max(lines, 0), bufferLines));
}

void CBufEditView::SetTopOffset(std::int64_t offset)
{
    const auto size = static_cast<std::int64_t>(Buffer().size());
    // With 1024 bytes and 25 lines the last top is 1024 - 400 = 624, so a request for 1000 lands
    // there and a negative one lands on 0. The top need not be a multiple of 16.
    const std::int64_t last = std::max<std::int64_t>(0, size - std::int64_t{kBytesPerLine} * m_lines);
    m_top = std::clamp<std::int64_t>(offset, 0, last);
    UpdateScrollBars();
    viewport()->update();
}

void CBufEditView::UpdateScrollBars()
{
    // Setting a range or value makes Qt call scrollContentsBy at once. Without the flag that call
    // would take a half-updated bar position as a user scroll, overwrite m_top and report it.
    m_settingScroll = true;
    const auto size = static_cast<std::int64_t>(Buffer().size());
    const auto maxLine = std::max<std::int64_t>(0, (size - std::int64_t{kBytesPerLine} * m_lines) / kBytesPerLine);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<std::int64_t>(maxLine, INT32_MAX)));
    verticalScrollBar()->setPageStep(std::max(1, m_lines));
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(static_cast<int>(m_top / kBytesPerLine));
    // At a character width of 9 the ASCII column starts at 525, so the content is 525 + 144 + 10 =
    // 679 pixels wide.
    const int contentWidth = AsciiX() + kBytesPerLine * m_charWidth + 10;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    m_settingScroll = false;
}

void CBufEditView::scrollContentsBy(int, int dy)
{
    if (m_settingScroll)
        return;
    if (dy != 0) {
        // The thumb counts lines; the top keeps its place within the line.
        const std::int64_t within = m_top % kBytesPerLine;
        SetTopOffset(std::int64_t{verticalScrollBar()->value()} * kBytesPerLine + within);
        SaveViewState();
    }
    viewport()->update();
}

void CBufEditView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The line count has to be fresh before the top and the caret row are clamped, since both
    // limits depend on it.
    ComputeLines(viewport()->height());
    // A taller window at the buffer's end moves the top up instead of reading past the end.
    SetTopOffset(m_top);
    m_row = std::clamp(m_row, 0, std::max(0, m_lines - 1));
}

void CBufEditView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    ComputeLines(viewport()->height());
    SetTopOffset(m_top);
}

QString CBufEditView::AddressText(int row) const
{
    const std::int64_t offset = m_top + std::int64_t{row} * kBytesPerLine;
    // Modes 1 and 2 count in units of 2 and 4 bytes: byte offset 0x120 is shown as 000120, 000090
    // or 000048 in modes 0, 1 and 2.
    const std::int64_t shown = m_addrMode == 1 ? offset / 2 : m_addrMode == 2 ? offset / 4 : offset;
    return Hex(static_cast<std::uint32_t>(shown), 6);
}

QStringList CBufEditView::CellTexts(int row) const
{
    QStringList cells;
    const std::span<std::uint8_t> buffer = Buffer();
    const int width = CellBytes();
    const std::int64_t rowOffset = m_top + std::int64_t{row} * kBytesPerLine;
    for (int c = 0; c < kBytesPerLine / width; ++c) {
        const std::int64_t at = rowOffset + std::int64_t{c} * width;
        // A cell that would run past the buffer is left out whole, so the list may be shorter than
        // a full line.
        if (at < 0 || at + width > static_cast<std::int64_t>(buffer.size()))
            break;
        // The mark only grows, and it moves for any caller of this const method, not just for
        // painting.
        m_highestRead = std::max(m_highestRead, at + width);
        QString text;
        if (m_dataType == 1) {
            std::uint32_t value = 0;
            // Starting at the highest byte puts the lowest address in the low digits: bytes 78 56
            // 34 12 give 12345678. The other data type prints them in memory order, as 78563412.
            for (int b = width - 1; b >= 0; --b)
                value = value << 8 | buffer[static_cast<std::size_t>(at + b)];
            text = Hex(value, 2 * width);
        } else {
            for (int b = 0; b < width; ++b)
                text += Hex(buffer[static_cast<std::size_t>(at + b)], 2);
        }
        cells << text;
    }
    return cells;
}

QString CBufEditView::AsciiText(int row) const
{
    const std::span<std::uint8_t> buffer = Buffer();
    const std::int64_t rowOffset = m_top + std::int64_t{row} * kBytesPerLine;
    QString text;
    for (int i = 0; i < kBytesPerLine; ++i) {
        const std::int64_t at = rowOffset + i;
        if (at < 0 || at >= static_cast<std::int64_t>(buffer.size()))
            break;
        m_highestRead = std::max(m_highestRead, at + 1);
        text += Printable(buffer[static_cast<std::size_t>(at)]);
    }
    return text;
}

QStringList CBufEditView::HeaderLabels() const
{
    QStringList labels;
    const int width = CellBytes();
    QString previous;
    for (int i = 0; i < kBytesPerLine / width; ++i) {
        const int bytes = i * width;
        // With 1-byte cells and mode 2, bytes 0 to 3 all give 00, so the header reads 00, three
        // empty labels, then 01.
        const int value = m_addrMode == 1 ? bytes / 2 : m_addrMode == 2 ? bytes / 4 : bytes;
        QString label = Hex(static_cast<std::uint32_t>(value), 2);
        // Each word address once: a label equal to the one before it stays empty.
        if (m_addrMode != 0 && label == previous)
            labels << QString();
        else
            labels << label;
        previous = label;
    }
    return labels;
}

void CBufEditView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    painter.setFont(m_font);
    const int originX = horizontalScrollBar()->value();
    const int cw = m_charWidth;
    const int width = CellBytes();
    const int hexX = HexX() - originX;
    const int asciiX = AsciiX() - originX;
    const int addressX = 10 - originX;

    painter.setPen(Qt::red);
    painter.drawText(addressX, m_ascent, QStringLiteral("Address"));
    painter.setPen(Qt::blue);
    const QStringList labels = HeaderLabels();
    // Centres the two-digit label over its cell: at 4 bytes a cell has 8 digits, and label 0
    // starts 3 characters in, over digits 3 and 4. At 1 byte it sits right on the cell.
    for (int i = 0; i < labels.size(); ++i)
        painter.drawText(hexX + ((3 * i + 1) * width - 1) * cw, m_ascent, labels.at(i));
    painter.drawText(asciiX + 40, m_ascent, QStringLiteral("ASCII"));

    // Only the lines the viewport shows are read.
    for (int r = 0; r < m_lines; ++r) {
        // Row 0 is drawn one line down because the header takes the first line; CaretRect and the
        // mouse code allow for the same line.
        const int y = (r + 1) * m_lineHeight + m_ascent;
        painter.setPen(Qt::blue);
        painter.drawText(addressX, y, AddressText(r));
        painter.setPen(Qt::black);
        const QStringList cells = CellTexts(r);
        for (int c = 0; c < cells.size(); ++c)
            painter.drawText(hexX + c * width * 3 * cw, y, cells.at(c));
        const QString ascii = AsciiText(r);
        // Drawn one by one so that each character stays on the grid that clicks and the caret rely
        // on, whatever its own advance.
        for (int i = 0; i < ascii.size(); ++i)
            painter.drawText(asciiX + i * cw, y, QString(ascii.at(i)));
    }
    if (hasFocus() && m_lines > 0)
        painter.fillRect(CaretRect(), QColor(0, 0, 0, 110));
}

QRect CBufEditView::CaretRect() const
{
    const int cw = m_charWidth;
    const int width = CellBytes();
    // A cell takes 2 * width digit columns and then width blank ones. With 4-byte cells, digit
    // column 9 is digit 1 of cell 1 and lands at 12 + 1 = 13 characters.
    int x = 0;
    if (m_area == 1)
        x = AsciiX() + (m_column / 2) * cw;
    else
        x = HexX() + ((m_column / (2 * width)) * 3 * width + m_column % (2 * width)) * cw;
    x -= horizontalScrollBar()->value();
    const int y = m_row * m_lineHeight + m_lineHeight;
    return QRect(x, y, cw, m_lineHeight);
}

std::int64_t CBufEditView::CaretOffset() const
{
    // Little-endian cells show their bytes reversed, so the position is mirrored within the cell:
    // at 4 bytes, j = 0 gives 0 + 3 - 0 = 3 and j = 1 gives 1 + 3 - 2 = 2. With e = 1 the formula
    // is just j.
    const int e = m_dataType == 1 && m_area == 0 ? CellBytes() : 1;
    const int j = m_column / 2;
    return m_top + std::int64_t{m_row} * kBytesPerLine + j + (e - 1) - 2 * (j % e);
}

void CBufEditView::SetCaret(int column, int row)
{
    m_column = std::clamp(column, 0, 31);
    m_row = std::clamp(row, 0, std::max(0, m_lines - 1));
    viewport()->update();
}

void CBufEditView::SaveViewState()
{
    if (onViewState)
        onViewState(m_top, m_column, m_row);
}

void CBufEditView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int cw = m_charWidth;
    const int width = CellBytes();
    const int x = static_cast<int>(event->position().x()) + horizontalScrollBar()->value();
    const int y = static_cast<int>(event->position().y()) - m_lineHeight;
    const int height = m_lines * m_lineHeight;
    const bool inRows = y >= 0 && y < height;
    if (inRows && x >= HexX() && x < HexX() + kBytesPerLine * cw * 3) {
        // The inverse of CaretRect. At 4 bytes, k = 13 is cell 1, digit 1, so column 9; k = 10
        // falls in the gap after cell 0 and is held at its last digit, column 7.
        const int k = (x - HexX()) / cw;
        const int g = k / (3 * width);
        m_area = 0;
        m_column = std::clamp(g * 2 * width + std::min(k - g * 3 * width, 2 * width - 1), 0, 31);
        m_row = y / m_lineHeight;
    } else if (inRows && x >= AsciiX() && x < AsciiX() + kBytesPerLine * cw) {
        m_area = 1;
        m_column = std::clamp(((x - AsciiX()) / cw) * 2, 0, 31);
        m_row = y / m_lineHeight;
    }
    // An ASCII character covers two digit columns, so the caret steps by 2 there and by 1 among
    // the digits.
    m_columnStep = m_area + 1;
    viewport()->update();
    SaveViewState();
}

void CBufEditView::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units and moves one line; turning away from the user is positive and
    // goes to lower offsets.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        ScrollLines(-steps);
    event->accept();
}

void CBufEditView::ScrollLines(int lines)
{
    SetTopOffset(m_top + std::int64_t{lines} * kBytesPerLine);
    SaveViewState();
}

// Refusing the focus change lets Tab and Backtab reach keyPressEvent, where they switch between
// the digits and the ASCII column.
bool CBufEditView::focusNextPrevChild(bool) { return false; }

void CBufEditView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: ScrollLines(-m_lines); return;
    case Qt::Key_PageDown: ScrollLines(m_lines); return;
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: MoveCaret(event->key()); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_area = 1 - m_area;
        m_columnStep = m_area + 1;
        viewport()->update();
        return;
    default: break;
    }
    const QString text = event->text();
    if (text.isEmpty() || m_lines == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    for (const QChar c : text)
        TypeCharacter(c);
    emit bytesTyped();
}

void CBufEditView::TypeCharacter(QChar c)
{
    const std::span<std::uint8_t> buffer = Buffer();
    const std::int64_t offset = CaretOffset();
    // The caret may stand on a row or cell the buffer does not reach; nothing is written then.
    if (offset >= 0 && offset < static_cast<std::int64_t>(buffer.size())) {
        std::uint8_t& byte = buffer[static_cast<std::size_t>(offset)];
        if (m_area == 0) {
            // An even column sets the high half of the byte and an odd one the low half: typing A
            // on 3C gives AC or 3A. Other characters leave the byte alone, though the caret still
            // advances.
            const int value = HexValue(c);
            if (value >= 0)
                byte = m_column % 2 == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | value << 4)
                                         : static_cast<std::uint8_t>((byte & 0xF0) | value);
        } else if (c.unicode() <= 0xFF) {
            byte = static_cast<std::uint8_t>(c.unicode());
        }
    }
    MoveCaret(Qt::Key_Right);
}

void CBufEditView::MoveCaret(int key)
{
    int c = m_column;
    int r = m_row;
    switch (key) {
    case Qt::Key_End: c = 31; break;
    case Qt::Key_Home: c = 0; break;
    case Qt::Key_Left: c -= m_columnStep; break;
    case Qt::Key_Right: c += m_columnStep; break;
    case Qt::Key_Up: r -= 1; break;
    case Qt::Key_Down: r += 1; break;
    default: return;
    }
    // Past either end of a line the caret goes on at the other end of the next line.
    if (c < 0) {
        // The cast wraps a negative column: -1 becomes 65535, and 65535 % 32 = 31; a step of 2
        // from column 0 gives 30.
        c = static_cast<std::uint16_t>(c) % 32;
        r -= 1;
    } else if (c > 31) {
        c %= 32;
        r += 1;
    }
    // Column and row are stored before ScrollLines, which passes them on to onViewState.
    m_column = c;
    if (r < 0) {
        m_row = 0;
        ScrollLines(-1);
    } else if (r > m_lines - 1) {
        m_row = std::max(0, m_lines - 1);
        ScrollLines(1);
    } else {
        m_row = r;
    }
    viewport()->update();
}

void CBufEditView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Coff_View"));
    QAction* bar = menu.addAction(QStringLiteral("도구 모음"));
    bar->setObjectName(QStringLiteral("a32797"));
    bar->setCheckable(true);
    // Both callbacks are optional; without isBarVisible the entry is shown unchecked.
    bar->setChecked(isBarVisible && isBarVisible());
    if (menu.exec(event->globalPos()) == bar && toggleBar)
        toggleBar();
}

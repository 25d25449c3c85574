#include "wistrel/widgets/CFrameList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

namespace wistrel {
namespace {

// Room between a cell's edge and its text.
constexpr int kCellPadding = 4;
// The number and the time differ on every row; the texts of the columns from here on repeat.
constexpr int kFirstRepeatingColumn = 2;

} // namespace

CFrameList::CFrameList(QWidget* parent) : RowScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Rows paint their own background, a row at a time; the area below the last row too.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_headings = new QStandardItemModel(0, kColumnCount, this);
    QStringList headings;
    for (const char* heading : ColumnHeadings())
        headings << QString::fromUtf8(heading);
    m_headings->setHorizontalHeaderLabels(headings);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setModel(m_headings);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSectionsClickable(false);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(8);
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        UpdateGeometry();
        ForgetDrawn(); // the cells stand elsewhere now
        RefreshSlots();
    });
    UpdateMetrics();
}

void CFrameList::UpdateMetrics()
{
    const QFontMetrics metrics(font());
    SetRowHeight(metrics.height() + 4);
    m_textTop = 2 + metrics.ascent();
    m_glyphs.SetFont(font());
    setViewportMargins(0, m_header->sizeHint().height(), 0, 0);
    UpdateGeometry();
}

void CFrameList::UpdateGeometry()
{
    const int headerHeight = m_header->sizeHint().height();
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    SyncScrollBars();
}

void CFrameList::UpdateHorizontalRange()
{
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(std::max(1, width));
    horizontalScrollBar()->setSingleStep(RowHeight());
    SetHorizontalRange(m_header->length() - width);
}

QString CFrameList::Text(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnCount)
        return {};
    return QString::fromStdString(m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
}

QString CFrameList::HeaderText(int column) const { return m_headings->headerData(column, Qt::Horizontal).toString(); }

void CFrameList::InsertAtTop(std::vector<FrameColumns> rows, int limit)
{
    const int added = static_cast<int>(rows.size());
    if (added == 0)
        return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_rows.push_front(std::move(*it));
    m_newestSerial += static_cast<std::uint64_t>(added);
    while (static_cast<int>(m_rows.size()) > limit)
        m_rows.pop_back();
    if (m_hasCurrent && m_newestSerial - m_currentSerial >= m_rows.size())
        m_hasCurrent = false;

    // The list keeps its place by row number, as a list control does: the rows on screen move
    // down and the rows that came in above take their places. The rows in sight are thus the same
    // numbers however long a capture runs, and the first hundred stay those the monitor keeps
    // the frames of.
    BarFollowsLater();
    MoveRows(added);
}

void CFrameList::Clear()
{
    m_rows.clear();
    m_hasCurrent = false;
    SetFirstRow(0);
    SyncScrollBars();
    RefreshSlots();
}

int CFrameList::FirstVisibleRow() const { return FirstRow(); }

int CFrameList::RowAt(QPoint point) const
{
    if (point.y() < 0)
        return -1;
    const int row = FirstVisibleRow() + point.y() / RowHeight();
    return row < RowCount() ? row : -1;
}

QRect CFrameList::RowRect(int row) const
{
    return QRect(0, (row - FirstVisibleRow()) * RowHeight(), viewport()->width(), RowHeight());
}

void CFrameList::ScrollToRow(int row)
{
    SyncScrollBars();
    const int first = FirstVisibleRow(), visible = VisibleRowCount();
    if (row < first)
        verticalScrollBar()->setValue(row);
    else if (row >= first + visible)
        verticalScrollBar()->setValue(row - visible + 1);
}

int CFrameList::CurrentRow() const
{
    if (!m_hasCurrent)
        return -1;
    const std::uint64_t row = m_newestSerial - m_currentSerial;
    return row < m_rows.size() ? static_cast<int>(row) : -1;
}

void CFrameList::SetCurrentRow(int row, bool bringIntoSight)
{
    const int old = CurrentRow();
    if (row < 0 || row >= RowCount()) {
        m_hasCurrent = false;
    } else {
        m_hasCurrent = true;
        m_currentSerial = m_newestSerial - static_cast<std::uint64_t>(row);
    }
    if (m_hasCurrent && bringIntoSight)
        ScrollToRow(row);
    RefreshSlots();
    if (CurrentRow() != old && m_hasCurrent)
        emit currentRowChanged(row);
}

RowScrollArea::SlotLook CFrameList::LookOf(int slot) const
{
    const int row = FirstVisibleRow() + slot;
    if (row >= RowCount())
        return {0, std::string()}; // below the last row: the background alone
    const int width = viewport()->width();
    if (row == CurrentRow())
        return {width, std::nullopt};
    const FrameColumns& cells = m_rows[static_cast<std::size_t>(row)];
    // the row's background reaches as far as its texts
    int right = 0;
    for (int column = 0; column < kColumnCount; ++column)
        if (!cells[static_cast<std::size_t>(column)].empty())
            right = m_header->sectionViewportPosition(column) + m_header->sectionSize(column);
    // The number and the time differ on every row; the columns from there on may stand as they
    // are in a slot that shows the same traffic, while those two are drawn again.
    SlotLook look{std::clamp(right, 0, width), std::string()};
    for (int column = 0; column < kColumnCount; ++column) {
        if (column == kFirstRepeatingColumn)
            look.freshBytes = look.content->size();
        look.content->append(cells[static_cast<std::size_t>(column)]).push_back('\n');
    }
    look.fresh = std::clamp(m_header->sectionViewportPosition(kFirstRepeatingColumn), 0, width);
    return look;
}

void CFrameList::paintEvent(QPaintEvent* event)
{
    // Every pixel of the area is painted: what stood there before may be gone.
    QPainter painter(viewport());
    const QRegion& region = event->region();
    const QRect area = event->rect();
    const int first = FirstVisibleRow();
    const int current = CurrentRow();
    const int width = viewport()->width();
    const int rowHeight = RowHeight();
    // The texts of all rows go out in one glyph run (the highlighted row in a second one), each
    // cut at its cell's edge.
    AsciiGlyphs::Run plain, highlighted;
    for (int slot = area.top() / rowHeight; slot <= area.bottom() / rowHeight; ++slot) {
        const int row = first + slot;
        const int top = slot * rowHeight;
        const QRect strip(0, top, width, rowHeight);
        if (!region.intersects(strip))
            continue;
        const SlotLook look = LookOf(slot);
        NoteDrawn(slot, look.right, look.content);
        const bool selected = row == current;
        // one fill per row (many small ones cost more than the pixels they spare)
        painter.fillRect(strip, selected ? palette().highlight() : palette().base());
        if (row >= RowCount())
            continue;
        const FrameColumns& cells = m_rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < kColumnCount; ++column) {
            const int x = m_header->sectionViewportPosition(column);
            const int size = m_header->sectionSize(column);
            const std::string& text = cells[static_cast<std::size_t>(column)];
            const QRect cell(x + kCellPadding, top, size - 2 * kCellPadding, rowHeight);
            if (x >= width || x + size <= 0 || text.empty() || !region.intersects(cell))
                continue;
            const QPoint origin(cell.left(), top + m_textTop);
            // the texts that come back row after row are copied from images
            if (!selected && column >= kFirstRepeatingColumn && AsciiGlyphs::IsPlain(text)) {
                const std::string_view fitting = m_glyphs.Fitting(text, cell.width());
                if (fitting.empty() ||
                    m_cellImages.Draw(painter, cell.topLeft(), fitting, m_glyphs, palette(), rowHeight, m_textTop) >= 0)
                    continue;
            }
            if (m_glyphs.Add(selected ? highlighted : plain, origin, text, cell.right() + 1))
                continue;
            painter.save();
            painter.setClipRect(cell, Qt::IntersectClip);
            painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(origin, QString::fromStdString(text));
            painter.restore();
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    m_glyphs.Draw(painter, plain);
    painter.setPen(palette().color(QPalette::HighlightedText));
    m_glyphs.Draw(painter, highlighted);
}

void CFrameList::resizeEvent(QResizeEvent* event)
{
    RowScrollArea::resizeEvent(event);
    SetFirstRow(std::clamp(FirstRow(), 0, std::max(0, RowCount() - VisibleRowCount())));
    UpdateGeometry();
}

void CFrameList::scrollContentsBy(int dx, int dy)
{
    m_header->setOffset(horizontalScrollBar()->value());
    RowScrollArea::scrollContentsBy(dx, dy);
}

void CFrameList::mousePressEvent(QMouseEvent* event)
{
    const int row = RowAt(event->position().toPoint());
    // the list does not move under the pointer, not even for a row cut off at the bottom
    if (row >= 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        SetCurrentRow(row, false);
    RowScrollArea::mousePressEvent(event);
}

void CFrameList::keyPressEvent(QKeyEvent* event)
{
    // the context menu key of the keyboard (the Menu key comes as a context menu event of its own)
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        emit rowContextRequested(CurrentRow());
        return;
    }
    SyncScrollBars();
    const int current = std::max(0, CurrentRow());
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Up: next = current - 1; break;
    case Qt::Key_Down: next = CurrentRow() < 0 ? 0 : current + 1; break;
    case Qt::Key_PageUp: next = current - VisibleRowCount(); break;
    case Qt::Key_PageDown: next = current + VisibleRowCount(); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = RowCount() - 1; break;
    default: RowScrollArea::keyPressEvent(event); return;
    }
    if (RowCount() > 0)
        SetCurrentRow(std::clamp(next, 0, RowCount() - 1));
}

void CFrameList::contextMenuEvent(QContextMenuEvent* event)
{
    // from the keyboard (the Menu key, Shift+F10): the highlighted row, wherever it is
    emit rowContextRequested(event->reason() == QContextMenuEvent::Mouse ? RowAt(event->pos()) : CurrentRow());
}

void CFrameList::changeEvent(QEvent* event)
{
    RowScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        m_cellImages.Clear();
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
        viewport()->update();
    }
}

} // namespace wistrel

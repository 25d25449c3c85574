#include "wistrel/widgets/CFrameList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <algorithm>

namespace wistrel {
namespace {

// Room between a cell's edge and its text.
constexpr int kCellPadding = 4;

} // namespace

CFrameList::CFrameList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_barTimer = new QTimer(this);
    m_barTimer->setSingleShot(true);
    m_barTimer->setInterval(kBarLag);
    connect(m_barTimer, &QTimer::timeout, this, &CFrameList::SyncScrollBars);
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
        viewport()->update();
    });
    verticalScrollBar()->setSingleStep(1);
    // A bar that lags behind is brought up to date before anyone uses it.
    verticalScrollBar()->installEventFilter(this);
    UpdateMetrics();
}

void CFrameList::UpdateMetrics()
{
    const QFontMetrics metrics(font());
    m_rowHeight = metrics.height() + 4;
    m_textTop = 2 + metrics.ascent();
    m_glyphs.SetFont(font());
    setViewportMargins(0, m_header->sizeHint().height(), 0, 0);
    UpdateGeometry();
}

int CFrameList::VisibleRows() const { return std::max(1, viewport()->height() / m_rowHeight); }

int CFrameList::ContentWidth() const { return m_header->length(); }

void CFrameList::UpdateGeometry()
{
    const int headerHeight = m_header->sizeHint().height();
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    SyncScrollBars();
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, m_rowHeight));
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - area.width()));
}

QString CFrameList::Text(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnCount)
        return {};
    return QString::fromStdString(m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
}

QString CFrameList::HeaderText(int column) const
{
    return m_headings->headerData(column, Qt::Horizontal).toString();
}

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

    // The vertical bar follows a little later: redrawing it costs more than the new rows.
    if (!m_barTimer->isActive())
        m_barTimer->start();
    if (m_first == 0) {
        // the top is in sight: the rows on screen move down and the new ones are drawn above
        if (added < VisibleRows())
            viewport()->scroll(0, added * m_rowHeight);
        else
            viewport()->update();
        return;
    }
    // further down the list the same rows stay in sight
    const int last = std::max(0, RowCount() - VisibleRows());
    m_first += added;
    if (m_first > last) {
        m_first = last;
        viewport()->update();
    }
}

void CFrameList::SyncScrollBars()
{
    m_barTimer->stop();
    m_syncing = true;
    verticalScrollBar()->setPageStep(VisibleRows());
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - VisibleRows()));
    verticalScrollBar()->setValue(m_first);
    m_syncing = false;
}

void CFrameList::ScrollRowsTo(int first)
{
    const int moved = first - m_first;
    m_first = first;
    if (std::abs(moved) >= VisibleRows())
        viewport()->update();
    else if (moved != 0)
        viewport()->scroll(0, -moved * m_rowHeight);
}

bool CFrameList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && m_barTimer->isActive() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel ||
         event->type() == QEvent::KeyPress))
        SyncScrollBars();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CFrameList::Clear()
{
    m_rows.clear();
    m_hasCurrent = false;
    m_first = 0;
    SyncScrollBars();
    viewport()->update();
}

int CFrameList::FirstVisibleRow() const { return m_first; }

int CFrameList::RowAt(QPoint point) const
{
    if (point.y() < 0)
        return -1;
    const int row = FirstVisibleRow() + point.y() / m_rowHeight;
    return row < RowCount() ? row : -1;
}

QRect CFrameList::RowRect(int row) const
{
    return QRect(0, (row - FirstVisibleRow()) * m_rowHeight, viewport()->width(), m_rowHeight);
}

void CFrameList::ScrollToRow(int row)
{
    SyncScrollBars();
    const int first = FirstVisibleRow(), visible = VisibleRows();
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

void CFrameList::SetCurrentRow(int row)
{
    const int old = CurrentRow();
    if (row < 0 || row >= RowCount()) {
        m_hasCurrent = false;
    } else {
        m_hasCurrent = true;
        m_currentSerial = m_newestSerial - static_cast<std::uint64_t>(row);
    }
    if (old >= 0)
        viewport()->update(RowRect(old));
    if (m_hasCurrent) {
        ScrollToRow(row);
        viewport()->update(RowRect(row));
    }
    if (CurrentRow() != old && m_hasCurrent)
        emit currentRowChanged(row);
}

void CFrameList::paintEvent(QPaintEvent* event)
{
    // the viewport fills its own background
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = FirstVisibleRow();
    const int current = CurrentRow();
    const int width = viewport()->width();
    for (int slot = area.top() / m_rowHeight; slot <= area.bottom() / m_rowHeight; ++slot) {
        const int row = first + slot;
        if (row >= RowCount())
            break;
        const int top = slot * m_rowHeight;
        const bool selected = row == current;
        if (selected)
            painter.fillRect(QRect(0, top, width, m_rowHeight), palette().highlight());
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        const FrameColumns& cells = m_rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < kColumnCount; ++column) {
            const int x = m_header->sectionViewportPosition(column);
            const int size = m_header->sectionSize(column);
            if (x >= width || x + size <= 0 || cells[static_cast<std::size_t>(column)].empty())
                continue;
            const QRect cell(x + kCellPadding, top, size - 2 * kCellPadding, m_rowHeight);
            painter.setClipRect(cell);
            const std::string& text = cells[static_cast<std::size_t>(column)];
            if (!m_glyphs.Draw(painter, QPointF(cell.left(), top + m_textTop), text))
                painter.drawText(QPoint(cell.left(), top + m_textTop), QString::fromStdString(text));
        }
        painter.setClipping(false);
    }
}

void CFrameList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_first = std::clamp(m_first, 0, std::max(0, RowCount() - VisibleRows()));
    UpdateGeometry();
}

void CFrameList::scrollContentsBy(int dx, int dy)
{
    // the horizontal bar counts pixels; the vertical one counts rows and may lag behind m_first
    m_header->setOffset(horizontalScrollBar()->value());
    if (dx != 0)
        viewport()->scroll(dx, 0);
    if (dy != 0 && !m_syncing)
        ScrollRowsTo(verticalScrollBar()->value());
}

void CFrameList::wheelEvent(QWheelEvent* event)
{
    SyncScrollBars();
    QAbstractScrollArea::wheelEvent(event);
}

void CFrameList::mousePressEvent(QMouseEvent* event)
{
    const int row = RowAt(event->position().toPoint());
    if (row >= 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        SetCurrentRow(row);
    QAbstractScrollArea::mousePressEvent(event);
}

void CFrameList::keyPressEvent(QKeyEvent* event)
{
    SyncScrollBars();
    const int current = std::max(0, CurrentRow());
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Up: next = current - 1; break;
    case Qt::Key_Down: next = CurrentRow() < 0 ? 0 : current + 1; break;
    case Qt::Key_PageUp: next = current - VisibleRows(); break;
    case Qt::Key_PageDown: next = current + VisibleRows(); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = RowCount() - 1; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    if (RowCount() > 0)
        SetCurrentRow(std::clamp(next, 0, RowCount() - 1));
}

void CFrameList::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos() : RowRect(CurrentRow()).center();
    emit rowContextRequested(RowAt(at));
}

void CFrameList::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
        viewport()->update();
    }
}

} // namespace wistrel

#include "wistrel/widgets/RowScrollArea.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace wistrel {

RowScrollArea::RowScrollArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    m_barTimer = new QTimer(this);
    m_barTimer->setSingleShot(true);
    m_barTimer->setInterval(kBarLag);
    connect(m_barTimer, &QTimer::timeout, this, &RowScrollArea::SyncScrollBars);
    verticalScrollBar()->setSingleStep(1);
    // A bar that lags behind is brought up to date before anyone uses it.
    verticalScrollBar()->installEventFilter(this);
}

void RowScrollArea::SetRowHeight(int height) { m_rowHeight = std::max(1, height); }

int RowScrollArea::VisibleRowCount() const { return std::max(1, viewport()->height() / m_rowHeight); }

void RowScrollArea::SyncScrollBars()
{
    m_barTimer->stop();
    const int visible = VisibleRowCount();
    m_syncing = true;
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setRange(0, std::max(0, RowTotal() - visible));
    verticalScrollBar()->setValue(m_first);
    m_syncing = false;
    UpdateHorizontalRange();
}

void RowScrollArea::BarFollowsLater()
{
    if (!m_barTimer->isActive())
        m_barTimer->start();
}

void RowScrollArea::ScrollRowsTo(int first)
{
    const int moved = first - m_first;
    m_first = first;
    if (std::abs(moved) >= VisibleRowCount())
        viewport()->update();
    else if (moved != 0)
        viewport()->scroll(0, -moved * m_rowHeight);
}

bool RowScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && m_barTimer->isActive() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel ||
         event->type() == QEvent::KeyPress))
        SyncScrollBars();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void RowScrollArea::scrollContentsBy(int dx, int dy)
{
    // the horizontal bar counts pixels; the vertical one counts rows and may lag behind the first row
    if (dx != 0)
        viewport()->scroll(dx, 0);
    if (dy != 0 && !m_syncing)
        ScrollRowsTo(verticalScrollBar()->value());
}

void RowScrollArea::wheelEvent(QWheelEvent* event)
{
    SyncScrollBars();
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace wistrel

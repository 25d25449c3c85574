#include "wistrel/widgets/RowScrollArea.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace wistrel {
namespace {

constexpr int kUnknown = std::numeric_limits<int>::max();

// A scroll bar that repaints only when what it shows changes. Over thousands of rows that keep
// coming its handle mostly stays put to the pixel, and drawing a bar costs far more than a row.
class SteadyScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // Range, steps and value set until Release show once, and only if the bar then looks
    // different: a range that grows before the value follows would otherwise move the handle
    // there and back.
    void Hold() { m_holding = true; }
    void Release()
    {
        m_holding = false;
        if (Look() != m_shown)
            update();
    }

    // A new range from 0 that the scroll area does not hear of while the bar stays needed: it
    // would lay its bars out again and repaint them, frame and all, for nothing. A range that
    // cuts the value is told as usual, so the area's idea of the value stays right.
    void SetRange(int maximum)
    {
        maximum = std::max(0, maximum);
        const bool quiet = value() <= maximum && (maximum > 0) == (this->maximum() > 0);
        const QSignalBlocker blocker(quiet ? this : nullptr);
        setRange(0, maximum);
    }

protected:
    void sliderChange(SliderChange change) override
    {
        if (change != SliderOrientationChange && (m_holding || Look() == m_shown))
            return;
        QScrollBar::sliderChange(change);
    }

    void paintEvent(QPaintEvent* event) override
    {
        m_shown = Look();
        QScrollBar::paintEvent(event);
    }

private:
    struct Looks {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Looks&) const = default;
    };

    Looks Look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }

    Looks m_shown;
    bool m_holding = false;
};

} // namespace

RowScrollArea::RowScrollArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    m_barTimer = new QTimer(this);
    m_barTimer->setSingleShot(true);
    m_barTimer->setInterval(kBarLag);
    connect(m_barTimer, &QTimer::timeout, this, &RowScrollArea::SyncScrollBars);
    verticalScrollBar()->setSingleStep(1);
    // A bar that lags behind is brought up to date before anyone uses it.
    verticalScrollBar()->installEventFilter(this);
}

void RowScrollArea::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    ForgetDrawn();
}

int RowScrollArea::VisibleRowCount() const { return std::max(1, viewport()->height() / m_rowHeight); }

void RowScrollArea::SyncScrollBars()
{
    m_barTimer->stop();
    auto* vertical = static_cast<SteadyScrollBar*>(verticalScrollBar());
    auto* horizontal = static_cast<SteadyScrollBar*>(horizontalScrollBar());
    vertical->Hold();
    horizontal->Hold();
    const int visible = VisibleRowCount();
    m_syncing = true;
    vertical->setPageStep(visible);
    vertical->SetRange(RowTotal() - visible);
    vertical->setValue(m_first);
    m_syncing = false;
    UpdateHorizontalRange();
    vertical->Release();
    horizontal->Release();
}

void RowScrollArea::SetHorizontalRange(int maximum)
{
    static_cast<SteadyScrollBar*>(horizontalScrollBar())->SetRange(maximum);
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
        RepaintOwn(viewport()->rect());
    else if (moved != 0)
        MoveRows(-moved);
}

int RowScrollArea::SlotCount() const { return (viewport()->height() + m_rowHeight - 1) / m_rowHeight; }

void RowScrollArea::ForgetDrawn() { m_drawn.assign(static_cast<std::size_t>(SlotCount()), Drawn{}); }

void RowScrollArea::MoveRows(int rows)
{
    viewport()->scroll(0, rows * m_rowHeight);
    // What stays in sight moves with the rows; the slots that come into sight still hold what
    // was drawn there before. A partial last slot brings only part of a row along.
    const int count = SlotCount();
    if (static_cast<int>(m_drawn.size()) != count)
        ForgetDrawn();
    std::vector<Drawn> before = m_drawn;
    const bool partial = viewport()->height() % m_rowHeight != 0;
    for (int slot = 0; slot < count; ++slot) {
        const int from = slot - rows;
        if (from < 0 || from >= count)
            continue;
        Drawn& drawn = m_drawn[static_cast<std::size_t>(slot)];
        if (rows < 0 && partial && from == count - 1) {
            drawn.right = std::max(before[static_cast<std::size_t>(from)].right, drawn.right);
            drawn.content.reset();
        } else {
            drawn = std::move(before[static_cast<std::size_t>(from)]);
        }
    }
    const int height = std::min(std::abs(rows) * m_rowHeight, viewport()->height());
    m_ownRepaint += QRect(0, rows > 0 ? 0 : viewport()->height() - height, viewport()->width(), height);
}

void RowScrollArea::RepaintOwn(const QRect& rect)
{
    m_ownRepaint += rect;
    viewport()->update(rect);
}

void RowScrollArea::BeginRowPaint(const QRegion& region)
{
    if (static_cast<int>(m_drawn.size()) != SlotCount())
        ForgetDrawn();
    m_paintRegion = region;
    m_overOwn = region.subtracted(m_ownRepaint).isEmpty();
    m_ownRepaint = QRegion();
}

const RowScrollArea::Drawn* RowScrollArea::OwnSlot(int slot) const
{
    return m_overOwn && slot >= 0 && slot < static_cast<int>(m_drawn.size()) ? &m_drawn[static_cast<std::size_t>(slot)]
                                                                              : nullptr;
}

int RowScrollArea::StaleRight(int slot) const
{
    const Drawn* drawn = OwnSlot(slot);
    return drawn ? std::min(viewport()->width(), drawn->right) : viewport()->width();
}

bool RowScrollArea::ShowsAlready(int slot, std::string_view content) const
{
    const Drawn* drawn = OwnSlot(slot);
    return drawn && drawn->right != kUnknown && drawn->content && *drawn->content == content;
}

void RowScrollArea::SetDrawn(int slot, int right, std::optional<std::string_view> content)
{
    if (slot < 0 || slot >= static_cast<int>(m_drawn.size()))
        return;
    Drawn& drawn = m_drawn[static_cast<std::size_t>(slot)];
    // Only a paint over this area's own drawing is known to reach the screen whole (a grab paints
    // elsewhere): any other only widens what a slot may hold.
    const QRect strip = QRect(0, slot * m_rowHeight, viewport()->width(), m_rowHeight) & viewport()->rect();
    const bool whole = m_overOwn && (m_paintRegion.rectCount() == 1 ? m_paintRegion.boundingRect().contains(strip)
                                                                    : QRegion(strip).subtracted(m_paintRegion).isEmpty());
    drawn.right = whole ? right : std::max(drawn.right, right);
    if (whole && content)
        drawn.content.emplace(*content);
    else
        drawn.content.reset();
}

void RowScrollArea::ClearSlots(QPainter& painter, int from, int to)
{
    for (int slot = from; slot <= to; ++slot) {
        if (const int stale = StaleRight(slot); stale > 0)
            painter.fillRect(QRect(0, slot * m_rowHeight, stale, m_rowHeight), palette().base());
        SetDrawn(slot, 0);
    }
}

void RowScrollArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ForgetDrawn();
}

void RowScrollArea::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    ForgetDrawn();
    // A window that changes its size gets a new backing store, whether or not this area resizes.
    if (window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
}

void RowScrollArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        ForgetDrawn();
}

bool RowScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        ForgetDrawn();
    if (watched == verticalScrollBar() && m_barTimer->isActive() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel ||
         event->type() == QEvent::KeyPress))
        SyncScrollBars();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void RowScrollArea::scrollContentsBy(int dx, int dy)
{
    // the horizontal bar counts pixels; the vertical one counts rows and may lag behind the first row
    if (dx != 0) {
        viewport()->scroll(dx, 0);
        ForgetDrawn();
    }
    if (dy != 0 && !m_syncing)
        ScrollRowsTo(verticalScrollBar()->value());
}

void RowScrollArea::wheelEvent(QWheelEvent* event)
{
    SyncScrollBars();
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace wistrel

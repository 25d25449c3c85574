#include "wistrel/widgets/RowScrollArea.h"

#include <QEvent>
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
    MoveRows(-moved);
}

int RowScrollArea::SlotCount() const { return (viewport()->height() + m_rowHeight - 1) / m_rowHeight; }

void RowScrollArea::ForgetDrawn() { m_drawn.assign(static_cast<std::size_t>(SlotCount()), SlotLook{kUnknown, {}}); }

std::vector<RowScrollArea::SlotLook> RowScrollArea::Looks() const
{
    std::vector<SlotLook> looks(static_cast<std::size_t>(SlotCount()));
    for (std::size_t slot = 0; slot < looks.size(); ++slot)
        looks[slot] = LookOf(static_cast<int>(slot));
    return looks;
}

QRect RowScrollArea::Difference(int slot, const SlotLook& shown, const SlotLook& look) const
{
    const int width = viewport()->width();
    const QRect strip(0, slot * m_rowHeight, width, m_rowHeight);
    if (shown.right == look.right && shown.content && look.content) {
        if (*shown.content == *look.content)
            return {};
        // the texts that repeat stand as they are: only the fresh part is drawn again
        if (shown.freshBytes == look.freshBytes && shown.fresh == look.fresh &&
            std::string_view(*shown.content).substr(shown.freshBytes) ==
                std::string_view(*look.content).substr(look.freshBytes))
            return strip & QRect(0, strip.top(), look.fresh, m_rowHeight);
    }
    const int right = std::max(look.right, std::min(width, shown.right));
    return strip & QRect(0, strip.top(), right, m_rowHeight);
}

void RowScrollArea::Show(const std::vector<SlotLook>& looks)
{
    QRegion repaint;
    for (std::size_t slot = 0; slot < looks.size(); ++slot) {
        repaint += Difference(static_cast<int>(slot), m_drawn[slot], looks[slot]);
        m_drawn[slot] = looks[slot];
    }
    if (!repaint.isEmpty())
        viewport()->update(repaint);
}

void RowScrollArea::RefreshSlots()
{
    if (static_cast<int>(m_drawn.size()) != SlotCount())
        ForgetDrawn();
    Show(Looks());
}

void RowScrollArea::MoveRows(int rows)
{
    if (static_cast<int>(m_drawn.size()) != SlotCount())
        ForgetDrawn();
    const std::vector<SlotLook> looks = Looks();
    const int count = SlotCount();
    const int height = viewport()->height(), width = viewport()->width();
    const auto area = [](const QRect& rect) { return static_cast<long long>(rect.width()) * rect.height(); };
    long long inPlace = 0;
    for (int slot = 0; slot < count; ++slot)
        inPlace +=
            area(Difference(slot, m_drawn[static_cast<std::size_t>(slot)], looks[static_cast<std::size_t>(slot)]));
    if (rows == 0 || inPlace == 0 || std::abs(rows) >= VisibleRowCount() || !viewport()->isVisible()) {
        Show(looks);
        return;
    }
    // What moving the pixels leaves: the slots that come into sight are painted whole (the window
    // system asks for them); the others show what moved into them.
    const int exposedTop = rows > 0 ? 0 : height + rows * m_rowHeight;
    const int exposedBottom = rows > 0 ? rows * m_rowHeight : height;
    std::vector<SlotLook> moved(static_cast<std::size_t>(count));
    long long cost = static_cast<long long>(exposedBottom - exposedTop) * width;
    for (int slot = 0; slot < count; ++slot) {
        const int top = slot * m_rowHeight, bottom = std::min(height, top + m_rowHeight);
        const int exposed = std::max(0, std::min(bottom, exposedBottom) - std::max(top, exposedTop));
        SlotLook& shown = moved[static_cast<std::size_t>(slot)];
        const SlotLook& look = looks[static_cast<std::size_t>(slot)];
        const int from = slot - rows;
        if (exposed == bottom - top) {
            shown = look;
            continue;
        }
        shown = from >= 0 && from < count ? m_drawn[static_cast<std::size_t>(from)] : SlotLook{kUnknown, {}};
        // part of the slot comes into sight, or what moved in was only partly in sight
        const bool partial = exposed > 0 || (from == count - 1 && height % m_rowHeight != 0);
        if (partial)
            shown = SlotLook{std::max(shown.right, look.right), {}};
        cost += area(Difference(slot, shown, look));
    }
    // moving costs too: the whole area is copied and goes to the screen again
    cost += static_cast<long long>(width) * height * 3 / 4;
    if (cost >= inPlace) {
        Show(looks);
        return;
    }
    viewport()->scroll(0, rows * m_rowHeight);
    m_drawn = std::move(moved);
    Show(looks);
}

void RowScrollArea::NoteDrawn(int slot, int right, std::optional<std::string_view> content)
{
    if (slot < 0 || slot >= static_cast<int>(m_drawn.size()))
        return;
    SlotLook& shown = m_drawn[static_cast<std::size_t>(slot)];
    // A paint draws what it was asked to; one that draws something else (things changed without
    // a refresh, or it paints elsewhere, as a grab does) only widens what the slot may show.
    if (shown.content && content && *shown.content == *content && right <= shown.right)
        return;
    shown = SlotLook{std::max(shown.right, right), {}};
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

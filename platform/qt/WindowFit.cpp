#include "qt/WindowFit.h"

#include "qt/WindowPlacement.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

namespace platform {

FitScrollArea::FitScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
}

QSize FitScrollArea::sizeHint() const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize()) +
           QSize(frame, frame);
}

bool FitScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

QSize AvailableClientSize(QWidget* window)
{
    return AvailableArea(*window).size().shrunkBy(ExpectedFrameMargins(*window));
}

namespace {

// Lays out again what changed, so controls just filled or shown count with their new sizes (a
// scroll area hears of its content's first, then tells its own parents).
void SettleLayouts()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// What the window's content needs, bounded by `room`: where one direction does not fit, a scroll
// bar takes room from the other.
QSize NeededSize(QWidget* window, QSize room)
{
    SettleLayouts();
    QSize size = window->sizeHint();
    if (!size.isValid())
        size = window->size();
    size = size.expandedTo(window->minimumSize());
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    if (size.width() > room.width())
        size.rheight() += bar;
    if (size.height() > room.height())
        size.rwidth() += bar;
    return size.boundedTo(room);
}

// Resizes the window around its centre, keeping its whole frame on the screen.
void ResizeOnScreen(QWidget* window, QSize size)
{
    PlaceWhole(*window, size, ExpectedFrameMargins(*window), AvailableArea(*window), window->geometry().center());
}

} // namespace

void FitWindowToScreen(QWidget* window)
{
    const QSize room = AvailableClientSize(window);
    SettleLayouts();
    // what the content needs at least, also where an earlier fit bounded the minimum for less room
    window->setMinimumSize(window->minimumSize().expandedTo(window->minimumSizeHint()).boundedTo(room));
    // the window system sizes a maximised window; resizing would restore it
    if (!window->isMaximized() && !window->isFullScreen())
        ResizeOnScreen(window, NeededSize(window, room));
    // fitted for a usual frame: again for the real one, which may leave more room
    PlaceAgainWhenFramed(*window, [window] { FitWindowToScreen(window); });
}

void GrowWindowToContent(QWidget* window)
{
    if (!window || !window->isVisible() || window->isMaximized() || window->isFullScreen())
        return;
    const QSize size = window->size().expandedTo(NeededSize(window, AvailableClientSize(window)));
    if (size != window->size())
        ResizeOnScreen(window, size);
}

void FitToolbarWindow(QWidget* window)
{
    const QSize room = AvailableClientSize(window);
    int width = window->sizeHint().width();
    const QMargins margins = window->layout() ? window->layout()->contentsMargins() : QMargins();
    for (const QToolBar* bar : window->findChildren<QToolBar*>())
        width = std::max(width, bar->sizeHint().width() + margins.left() + margins.right());
    std::optional<QPoint> centre;
    if (const QWidget* parent = window->parentWidget())
        centre = parent->window()->geometry().center();
    PlaceWhole(*window, QSize(width, room.height()).boundedTo(room), ExpectedFrameMargins(*window),
               AvailableArea(*window), centre);
    PlaceAgainWhenFramed(*window, [window] { FitToolbarWindow(window); });
}

void FitToScreenWhenShown(QWidget* window)
{
    AfterFirstEvent(
        *window, [](const QEvent& event) { return event.type() == QEvent::Show; },
        [window] { FitWindowToScreen(window); });
}

} // namespace platform

#include "qt/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

// Waits for the first move or resize of the window that comes with its frame known, lets the
// window handle it, places the window again and goes.
class PlaceWhenFramed final : public QObject {
public:
    PlaceWhenFramed(QWidget& window, std::function<void()> place)
        : QObject(&window), m_window(window), m_place(std::move(place))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || (event->type() != QEvent::Move && event->type() != QEvent::Resize) ||
            KnownFrameMargins(m_window).isNull())
            return false;
        m_window.removeEventFilter(this);
        QCoreApplication::sendEvent(&m_window, event);
        m_place();
        deleteLater();
        return true;
    }

private:
    QWidget& m_window;
    std::function<void()> m_place;
};

} // namespace

QRect AvailableArea(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QMargins KnownFrameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QMargins ExpectedFrameMargins(const QWidget& window)
{
    const QMargins known = KnownFrameMargins(window);
    return known.isNull() ? kUsualWindowFrame : known;
}

void PlaceAgainWhenFramed(QWidget& window, std::function<void()> place)
{
    if (KnownFrameMargins(window).isNull())
        new PlaceWhenFramed(window, std::move(place));
}

void PlaceWhole(QWidget& window, QSize size, const QMargins& frame, const QRect& area, std::optional<QPoint> centre)
{
    QRect outer(QPoint(), size.grownBy(frame));
    if (centre) {
        QRect inner(QPoint(), size);
        inner.moveCenter(*centre);
        outer.moveTopLeft(inner.topLeft() - QPoint(frame.left(), frame.top()));
    } else {
        outer.moveTopLeft(area.topLeft() +
                          QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2));
    }
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    window.resize(size);
    // a window's position is the top left of its frame
    window.move(outer.topLeft());
}

void PlaceInAvailableArea(QWidget& window, QSize wanted)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    PlaceInArea(window, wanted, screen ? screen->availableGeometry() : QRect(0, 0, 800, 600));
}

void PlaceInArea(QWidget& window, QSize wanted, const QRect& area)
{
    const QMargins frame = ExpectedFrameMargins(window);
    const QSize size = wanted.boundedTo(area.size().shrunkBy(frame)).expandedTo(window.minimumSize());
    PlaceWhole(window, size, frame, area);
}

} // namespace platform

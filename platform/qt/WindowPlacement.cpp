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

// Waits for the first event of the window that `wanted` accepts, lets the window handle it, runs
// `then` and goes.
class AfterFirst final : public QObject {
public:
    AfterFirst(QWidget& window, std::function<bool(const QEvent&)> wanted, std::function<void()> then)
        : QObject(&window), m_window(window), m_wanted(std::move(wanted)), m_then(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || !m_wanted(*event))
            return false;
        m_window.removeEventFilter(this);
        QCoreApplication::sendEvent(&m_window, event);
        m_then();
        deleteLater();
        return true;
    }

private:
    QWidget& m_window;
    std::function<bool(const QEvent&)> m_wanted;
    std::function<void()> m_then;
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

void AfterFirstEvent(QWidget& window, std::function<bool(const QEvent&)> wanted, std::function<void()> then)
{
    new AfterFirst(window, std::move(wanted), std::move(then));
}

void PlaceAgainWhenFramed(QWidget& window, std::function<void()> place)
{
    if (!KnownFrameMargins(window).isNull())
        return;
    AfterFirstEvent(
        window,
        [&window](const QEvent& event) {
            return (event.type() == QEvent::Move || event.type() == QEvent::Resize) &&
                   !KnownFrameMargins(window).isNull();
        },
        std::move(place));
}

QRect WholeFrameRect(QSize size, const QMargins& frame, const QRect& area, std::optional<QPoint> centre)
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
    return outer;
}

void PlaceWhole(QWidget& window, QSize size, const QMargins& frame, const QRect& area, std::optional<QPoint> centre)
{
    window.resize(size);
    // a window's position is the top left of its frame
    window.move(WholeFrameRect(size, frame, area, centre).topLeft());
}

void PlaceMainWindow(QWidget& window, MainWindowRule rule)
{
    const QMargins frame = ExpectedFrameMargins(window);
    const MainWindowPlace place = rule(AvailableArea(window), frame);
    if (place.minimum.isValid())
        window.setMinimumSize(place.minimum);
    // the window system sizes a maximised window; resizing would restore it
    if (!window.isMaximized() && !window.isFullScreen()) {
        window.resize(place.rect.size());
        window.move(place.rect.topLeft() - QPoint(frame.left(), frame.top()));
    }
    if (place.maximised)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // placed for a usual frame until the window system tells its own, maybe only once the window
    // is up; a window given another size meanwhile keeps it
    const QSize placed = window.size();
    PlaceAgainWhenFramed(window, [&window, placed, rule = std::move(rule)] {
        if (window.size() == placed || window.isMaximized() || window.isFullScreen())
            PlaceMainWindow(window, rule);
    });
}

MainWindowRule AtWantedSize(QSize wanted)
{
    return [wanted](const QRect& area, const QMargins& frame) {
        const QSize size = wanted.boundedTo(area.size().shrunkBy(frame));
        const QRect outer = WholeFrameRect(size, frame, area);
        return MainWindowPlace{outer.marginsRemoved(frame), QSize(), false};
    };
}

} // namespace platform

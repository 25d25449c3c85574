#include "qt/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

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

// Runs `place` once the window system has told the frame around `window`, after the event that
// brought it has been handled, and again whenever the frame it tells changes: X tells a frame by
// the client's place inside the manager's window, and while a move or resize is on its way the two
// can disagree (a right or bottom edge off by the change), so a window placed for such a frame is
// placed again when the next event brings the settled one. A reparenting manager frames a window
// before it maps it, so its first expose comes framed; later moves and resizes count too.
class WhenFramed final : public QObject {
public:
    WhenFramed(QWidget& window, std::function<void()> place)
        : QObject(&window), m_window(window), m_place(std::move(place))
    {
        window.installEventFilter(this);
        WatchHandle();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window)
            WatchHandle();
        const bool framing =
            (watched == &m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) ||
            (watched == m_handle && event->type() == QEvent::Expose);
        if (!framing || m_queued || KnownFrameMargins(m_window).isNull() || KnownFrameMargins(m_window) == m_placedFor)
            return false;
        m_queued = true;
        QMetaObject::invokeMethod(
            this, [this] { Place(); }, Qt::QueuedConnection);
        return false;
    }

private:
    // a frame that keeps changing (a window manager at odds with the window) is followed this often
    static constexpr int kMostPlacings = 8;

    void Place()
    {
        m_queued = false;
        const QMargins frame = KnownFrameMargins(m_window);
        if (frame.isNull() || frame == m_placedFor)
            return;
        m_placedFor = frame;
        m_place();
        if (++m_placings == kMostPlacings) {
            m_window.removeEventFilter(this);
            if (m_handle)
                m_handle->removeEventFilter(this);
            deleteLater();
        }
    }

    // the native window exists only once the window is first shown
    void WatchHandle()
    {
        QWindow* handle = m_window.windowHandle();
        if (handle && handle != m_handle) {
            if (m_handle)
                m_handle->removeEventFilter(this);
            m_handle = handle;
            m_handle->installEventFilter(this);
        }
    }

    QWidget& m_window;
    std::function<void()> m_place;
    QPointer<QWindow> m_handle;
    QMargins m_placedFor;
    bool m_queued = false;
    int m_placings = 0;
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
    return handle ? ToldFrame(handle->frameMargins()) : QMargins();
}

QMargins ToldFrame(const QMargins& margins)
{
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins;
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
    new WhenFramed(window, std::move(place));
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
    // placed by its client area from the frame we were given: Qt's own idea of the frame may be
    // older than the window system's (moving by the frame's corner then puts the title bar above
    // the screen when the window system frames it late)
    const QRect outer = WholeFrameRect(size, frame, area, centre);
    window.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size));
}

namespace {

// Sizes and places a main window by `rule` for the frame known or expected now; the size it has then.
QSize PlaceMainWindowOnce(QWidget& window, const MainWindowRule& rule)
{
    const MainWindowPlace place = rule(AvailableArea(window), ExpectedFrameMargins(window));
    if (place.minimum.isValid())
        window.setMinimumSize(place.minimum);
    // the window system sizes a maximised window; resizing would restore it
    if (!window.isMaximized() && !window.isFullScreen())
        window.setGeometry(place.rect);
    if (place.maximised)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return window.size();
}

} // namespace

void PlaceMainWindow(QWidget& window, MainWindowRule rule)
{
    // placed for a usual frame until the window system tells its own, maybe only once the window
    // is up, and again for each other frame it tells; a window given another size meanwhile keeps it
    auto placed = std::make_shared<QSize>(PlaceMainWindowOnce(window, rule));
    PlaceAgainWhenFramed(window, [&window, placed, rule = std::move(rule)] {
        if (window.size() == *placed || window.isMaximized() || window.isFullScreen())
            *placed = PlaceMainWindowOnce(window, rule);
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

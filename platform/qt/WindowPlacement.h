#pragma once
// A top-level window sized and placed whole, frame included, inside a screen's available area.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QEvent;
class QWidget;

namespace platform {

// What the window system adds around a top-level window, borders and a title bar, while it has
// not told its own frame yet.
inline constexpr QMargins kUsualWindowFrame{8, 32, 8, 8};
inline constexpr QSize kWindowFrameAllowance{kUsualWindowFrame.left() + kUsualWindowFrame.right(),
                                             kUsualWindowFrame.top() + kUsualWindowFrame.bottom()};

// The available area of the screen `window` is on (before it is shown: the screen under its
// place, else the primary one).
QRect AvailableArea(const QWidget& window);

// The frame the window system put around top-level `window`; none until it has told it.
QMargins KnownFrameMargins(const QWidget& window);

// The frame that margins the window system gives tell: none where an edge is below zero, as one
// read while a resize is on its way can be.
QMargins ToldFrame(const QMargins& margins);

// The known frame, or kUsualWindowFrame until the window system has told it.
QMargins ExpectedFrameMargins(const QWidget& window);

// Runs `then` once `window` has handled the first event `wanted` accepts, and watches it no more.
void AfterFirstEvent(QWidget& window, std::function<bool(const QEvent&)> wanted, std::function<void()> then);

// Runs `place` once the window system has told the frame it put around top-level `window` (an X
// window manager frames a window as it maps it), right after the window has handled the expose,
// move or resize that came with it, and again each time a later one tells another frame (one read
// while a resize is on its way can be off); nothing when the frame is known already. A window
// placed for kUsualWindowFrame is placed again this way for its real frame.
void PlaceAgainWhenFramed(QWidget& window, std::function<void()> place);

// Where `size` (a window without its frame) lies with `frame` around it, whole inside `area`:
// centred on `centre` (of the window without its frame), or on the area, then moved as little as
// that takes; one larger than the area keeps its top left on it. The frame's rectangle.
QRect WholeFrameRect(QSize size, const QMargins& frame, const QRect& area, std::optional<QPoint> centre = std::nullopt);

// Gives top-level `window` the size `size` (without its frame) and moves it so that, with `frame`
// around it, it lies whole inside `area`, as WholeFrameRect says.
void PlaceWhole(QWidget& window, QSize size, const QMargins& frame, const QRect& area,
                std::optional<QPoint> centre = std::nullopt);

// Where a main window goes on a screen: worked out for the screen's available area and the frame
// around the window.
struct MainWindowPlace {
    QRect rect;    // the window without its frame
    QSize minimum; // the smallest it may be made there; invalid: as it is
    bool maximised = false;
};
using MainWindowRule = std::function<MainWindowPlace(const QRect& area, const QMargins& frame)>;

// Places main window `window` by `rule` on the available area of its own screen, for the frame the
// window system is expected to put around it, and again once the window system has told the real
// frame (a maximised window keeps the size the window system gave it, one given another size in
// between keeps that). Call it before the window is first shown: a window manager that frames a
// window shown already may leave no event to place it again by.
void PlaceMainWindow(QWidget& window, MainWindowRule rule);

// The rule of a main window that opens at `wanted` (its own size, without the frame), shrunk where
// the area less the frame is smaller, centred on the area: its title bar, its frame and everything
// inside show on the screen.
MainWindowRule AtWantedSize(QSize wanted);

} // namespace platform

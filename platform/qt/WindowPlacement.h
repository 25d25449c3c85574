#pragma once
// A top-level window sized and placed whole, frame included, inside a screen's available area.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// What the window system adds around a top-level window, borders and a title bar, while it has
// not told its own frame yet.
inline constexpr QMargins kUsualWindowFrame{8, 32, 8, 8};
inline constexpr QSize kWindowFrameAllowance{kUsualWindowFrame.left() + kUsualWindowFrame.right(),
                                             kUsualWindowFrame.top() + kUsualWindowFrame.bottom()};

// The available area of the screen `window` is on (the primary screen before it is shown).
QRect AvailableArea(const QWidget& window);

// The frame the window system put around top-level `window`; none until it has told it.
QMargins KnownFrameMargins(const QWidget& window);

// The known frame, or kUsualWindowFrame until the window system has told it.
QMargins ExpectedFrameMargins(const QWidget& window);

// Runs `place` once the window system has told the frame it put around top-level `window` (an X
// window manager frames a window only after it is mapped), right after the window has handled the
// move or resize that came with it; nothing when the frame is known already. A window placed for
// kUsualWindowFrame is placed again this way for its real frame.
void PlaceAgainWhenFramed(QWidget& window, std::function<void()> place);

// Gives top-level `window` the size `size` (without its frame) and moves it so that, with `frame`
// around it, it lies whole inside `area`: centred on `centre` (of the window without its frame),
// or on the area, then moved as little as that takes; one larger than the area keeps its top left
// on it.
void PlaceWhole(QWidget& window, QSize size, const QMargins& frame, const QRect& area,
                std::optional<QPoint> centre = std::nullopt);

// Sizes a main window to `wanted` (its own size, without the frame), shrunk where the primary
// screen's available area is smaller, and centres it there, so that its title bar, its frame and
// everything inside show on the screen.
void PlaceInAvailableArea(QWidget& window, QSize wanted);
// The same inside `area` (a screen's available area).
void PlaceInArea(QWidget& window, QSize wanted, const QRect& area);

} // namespace platform

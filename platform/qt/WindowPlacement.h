#pragma once
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Room for what the window system adds around a main window: borders and a title bar.
inline constexpr QSize kWindowFrameAllowance{16, 40};

// Sizes a main window to `wanted` (its own size, without the frame), shrunk where the primary
// screen's available area is smaller, and centres it there, so that its title bar, its frame and
// everything inside show on the screen.
void PlaceInAvailableArea(QWidget& window, QSize wanted);
// The same inside `area` (a screen's available area).
void PlaceInArea(QWidget& window, QSize wanted, const QRect& area);

} // namespace platform

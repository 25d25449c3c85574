#include "qt/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

void PlaceInAvailableArea(QWidget& window, QSize wanted)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    PlaceInArea(window, wanted, screen ? screen->availableGeometry() : QRect(0, 0, 800, 600));
}

void PlaceInArea(QWidget& window, QSize wanted, const QRect& area)
{
    const QSize size = wanted.boundedTo(area.size() - kWindowFrameAllowance).expandedTo(window.minimumSize());
    window.resize(size);
    // a window's position is the top left of its frame
    window.move(area.topLeft() + QPoint(std::max(0, area.width() - size.width() - kWindowFrameAllowance.width()) / 2,
                                        std::max(0, area.height() - size.height() - kWindowFrameAllowance.height()) / 2));
}

} // namespace platform

#pragma once
// Top-level windows on small screens (800 by 600): a window opens at the size its content needs,
// within the screen's available area, and scrolls inside where that area is too small.
#include <QScrollArea>
#include <QSize>

class QWidget;

namespace platform {

// A scroll area (content resizable, no frame) that asks for room for all of its content, where
// Qt's own asks for a fixed few lines; made smaller, its content keeps its minimum size and scrolls.
class FitScrollArea : public QScrollArea {
public:
    explicit FitScrollArea(QWidget* content, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // A change of the content's layout changes what the area asks for.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The room a top-level window's client area has on the screen it opens on: the available area
// less the window's frame (a usual title bar and border while the desktop has not told it yet).
QSize AvailableClientSize(QWidget* window);

// Gives `window` the size its content needs (its size hint), bounded by AvailableClientSize; its
// own minimum size is bounded the same way. The window keeps its centre and stays on the screen.
// Called once, as the window is first shown; fitted for a usual frame, it is fitted again when the
// window system tells its real frame (a maximised window keeps the size the window system gave it).
void FitWindowToScreen(QWidget* window);

// After a page needing more room than the window has was shown: the window grows towards what its
// content needs, within AvailableClientSize; it never shrinks (the user may have made it larger).
void GrowWindowToContent(QWidget* window);

// Sizes a window whose toolbar runs along its top (a print preview) before it is first shown:
// wide enough for the whole toolbar and as tall as the available area, within that area, centred
// over its parent's window; again once the window system tells its real frame.
void FitToolbarWindow(QWidget* window);

// FitWindowToScreen as `window` is first shown, once the window's own show handling (which may
// fill or hide controls) has run.
void FitToScreenWhenShown(QWidget* window);

} // namespace platform

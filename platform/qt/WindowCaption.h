#pragma once
// A window's caption shown whole: the window system draws it beside an icon and buttons.
class QString;
class QWidget;

namespace platform {

// The width a window needs to show `caption` whole beside its icon and title-bar buttons.
int CaptionWidth(const QWidget& window, const QString& caption);

} // namespace platform

#include "qt/WindowCaption.h"

#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace platform {

int CaptionWidth(const QWidget& window, const QString& caption)
{
    // The window system draws the caption, often in bold, beside an icon and three buttons; give
    // each of those four a title bar's height (at least 24 pixels) and the frame some room.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int button = std::max({24, metrics.height() + 12, window.style()->pixelMetric(QStyle::PM_TitleBarHeight)});
    return metrics.horizontalAdvance(caption) + 4 * button + 32;
}

} // namespace platform

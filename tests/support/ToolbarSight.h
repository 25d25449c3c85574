#pragma once
// What a window's toolbars keep out of sight: the overflow arrow, when a toolbar is narrower than
// its commands, and every command it hides behind it. Empty when every command shows.
#include <QAction>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

namespace testsupport {

inline QStringList ToolbarCommandsOutOfSight(const QWidget& window)
{
    QStringList hidden;
    for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        const QWidget* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        if (more && more->isVisible())
            hidden << QStringLiteral("overflow arrow");
        for (QAction* action : bar->actions()) {
            const QWidget* widget = bar->widgetForAction(action);
            if (action->isVisible() && !action->isSeparator() && (!widget || !widget->isVisible()))
                hidden << action->text();
        }
    }
    return hidden;
}

} // namespace testsupport

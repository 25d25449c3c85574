/*
 * A dock widget held to the left dock area that signals when it is closed, and a plain named
 * widget for the main view.
 */
#include "ostrel/shell/CWorkspaceBar.h"

#include <QCloseEvent>
#include <QVBoxLayout>

CWorkspaceBar::CWorkspaceBar(const QString& title, QWidget* parent) : QDockWidget(title, parent)
{
    setObjectName(QStringLiteral("CWorkspaceBar"));
    setAllowedAreas(Qt::LeftDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    setMinimumWidth(kMinSize);
}

void CWorkspaceBar::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    // Tested after the base class has handled the event, so a refused close emits nothing.
    if (event->isAccepted())
        emit hiddenByUser(this);
}

CProjectView::CProjectView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectView"));
}

/*
 * Builds the drop arrow as a tool button with a painted icon and places it in the toolbar, keeping
 * both the button and its toolbar action.
 */
#include "vimbrel/shell/widgets/CMainToolBar.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

CMainToolBar::CMainToolBar(QWidget* parent) : QToolBar(parent) {}

void CMainToolBar::AddDropArrow(QAction* before, int id, int width, int height)
{
    m_dropArrow = new QToolButton(this);
    m_dropArrow->setObjectName(QStringLiteral("c%1").arg(id));
    m_dropArrow->setAutoRaise(true);
    m_dropArrow->setFixedSize(width, height);
    QPixmap arrow(width, 29);
    arrow.fill(QColor(192, 192, 192));
    QPainter painter(&arrow);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    // With width 13 the corners are (1, 12), (12, 12) and (6, 18), a triangle pointing down.
    const QPoint triangle[3] = {QPoint(1, 12), QPoint(width - 1, 12), QPoint(width / 2, 18)};
    painter.drawPolygon(triangle, 3);
    painter.end();
    m_dropArrow->setIcon(QIcon(arrow));
    m_dropArrow->setIconSize(arrow.size());
    m_dropArrowAction = before ? insertWidget(before, m_dropArrow) : addWidget(m_dropArrow);
}

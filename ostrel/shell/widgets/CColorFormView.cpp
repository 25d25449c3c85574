#include "ostrel/shell/widgets/CColorFormView.h"

#include <QPainter>
#include <QPaintEvent>

CColorFormView::CColorFormView(QWidget* parent)
    : QWidget(parent), m_clrBackground(palette().color(QPalette::Button))
{
}

void CColorFormView::SetBackgroundColor(const QColor& colour)
{
    m_clrBackground = colour;
    update();
}

void CColorFormView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_clrBackground);
}

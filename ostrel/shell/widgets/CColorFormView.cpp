/*
 * Fills the exposed part of each paint with one stored colour, taken from the palette's button
 * colour until SetBackgroundColor replaces it and asks for a repaint.
 */
#include "ostrel/shell/widgets/CColorFormView.h"

#include <QPaintEvent>
#include <QPainter>

CColorFormView::CColorFormView(QWidget* parent) : QWidget(parent), m_clrBackground(palette().color(QPalette::Button)) {}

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

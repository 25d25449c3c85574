/*
 * Replaces QLabel's own painting with a single line of text, left-aligned and vertically centred,
 * in a stored colour instead of the palette's.
 */
#include "ostrel/shell/widgets/CColorLabel.h"

#include <QPainter>

CColorLabel::CColorLabel(QWidget* parent) : QLabel(parent)
{
    // texts come from files and registrations
    setTextFormat(Qt::PlainText);
}

void CColorLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_clrText);
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

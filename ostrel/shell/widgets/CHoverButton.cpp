/*
 * Keeps the colours, icons, layout choices and pointer state of a hand-painted push button and
 * draws it from them. The setters store a value and can ask for a repaint, and the enter, leave
 * and focus handlers do the same with m_bHovering, so paintEvent is where the state becomes
 * pixels. Active(), true while hover is tracked or the button is down, picks between the active
 * and inactive colours and icons. Hover is switched on only in flat mode, so a raised button turns
 * active only while pressed.
 */
#include "ostrel/shell/widgets/CHoverButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kIconSize = 16;

void Line(QPainter& painter, const QColor& colour, int x1, int y1, int x2, int y2)
{
    painter.setPen(colour);
    painter.drawLine(x1, y1, x2, y2);
}

// A 3-D rectangle: topLeft colour on the left and top, bottomRight on the right and bottom.
void Draw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    Line(painter, topLeft, r.left(), r.top(), r.right(), r.top());
    Line(painter, topLeft, r.left(), r.top(), r.left(), r.bottom());
    // Drawn after the left and top lines, so the top right and bottom left corner pixels end up in
    // the bottomRight colour.
    Line(painter, bottomRight, r.right(), r.top(), r.right(), r.bottom());
    Line(painter, bottomRight, r.left(), r.bottom(), r.right(), r.bottom());
}

} // namespace

CHoverButton::CHoverButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // A default-constructed QColor is invalid, so all four colours get a value before the first
    // paint.
    SetDefaultColors(false);
    setAttribute(Qt::WA_Hover, true);
}

void CHoverButton::SetFlat(bool flat)
{
    m_bFlat = flat;
    // enterEvent sets the flag only in flat mode. Clearing it here keeps a button made raised
    // under the pointer from staying in its active colours until the pointer leaves.
    if (!flat)
        m_bHovering = false;
    update();
}

void CHoverButton::SetShowText(bool show)
{
    m_bShowText = show;
    update();
}

void CHoverButton::SetDrawBorder(bool draw)
{
    m_bDrawBorder = draw;
    update();
}

void CHoverButton::SetFocusInFlatMode(bool draw)
{
    m_bDrawFlatFocus = draw;
    update();
}

void CHoverButton::SetIconAlign(IconAlign align)
{
    m_nAlign = align;
    update();
}

void CHoverButton::SetIcon(const QIcon& in, const QIcon& out)
{
    m_iconIn = in;
    m_iconOut = out.isNull() ? in : out;
    update();
}

void CHoverButton::SetInactiveBgColor(const QColor& colour, bool repaint)
{
    m_crInactiveBg = colour;
    if (repaint)
        update();
}

void CHoverButton::SetInactiveFgColor(const QColor& colour, bool repaint)
{
    m_crInactiveFg = colour;
    if (repaint)
        update();
}

void CHoverButton::SetActiveBgColor(const QColor& colour, bool repaint)
{
    m_crActiveBg = colour;
    if (repaint)
        update();
}

void CHoverButton::SetActiveFgColor(const QColor& colour, bool repaint)
{
    m_crActiveFg = colour;
    if (repaint)
        update();
}

// Copies the palette as it is now, over any custom colours. A later palette change does not reach
// these four until the next call, while the bevel colours are read from the palette at each paint.
void CHoverButton::SetDefaultColors(bool repaint)
{
    const QPalette& p = palette();
    m_crInactiveBg = p.color(QPalette::Button);
    m_crInactiveFg = p.color(QPalette::ButtonText);
    m_crActiveBg = p.color(QPalette::Button);
    m_crActiveFg = p.color(QPalette::ButtonText);
    if (repaint)
        update();
}

QColor CHoverButton::CurrentBgColor() const { return Active() ? m_crActiveBg : m_crInactiveBg; }

QColor CHoverButton::CurrentFgColor() const { return Active() ? m_crActiveFg : m_crInactiveFg; }

void CHoverButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (m_bFlat && !m_bHovering) {
        m_bHovering = true;
        update();
    }
}

void CHoverButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    if (m_bHovering) {
        m_bHovering = false;
        update();
    }
}

void CHoverButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    // Losing the focus drops the highlight even when the pointer is still inside; the next
    // enterEvent brings it back.
    if (m_bFlat && m_bHovering) {
        m_bHovering = false;
        update();
    }
}

void CHoverButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // a double click is a second press
    mousePressEvent(event);
}

void CHoverButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const bool pressed = isDown();
    QRect r = rect();

    // The black frame takes the outermost pixel on each side. Shrinking r then keeps the fill and
    // the bevel from painting over it.
    if (!m_bFlat && (hasFocus() || isDefault())) {
        Draw3dRect(painter, r, Qt::black, Qt::black);
        r.adjust(1, 1, -1, -1);
    }
    painter.fillRect(r, CurrentBgColor());

    if (pressed) {
        if (!m_bFlat)
            Draw3dRect(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Dark));
        else if (m_bDrawBorder)
            Draw3dRect(painter, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    } else if (!m_bFlat) {
        // The raised bevel is two pixels deep. The light lines stop one pixel short of the right
        // and bottom edges, which belong to the shadow lines: with r from 0 to 79 across, the top
        // light line ends at 78 and the shadow stands at 79.
        Line(painter, pal.color(QPalette::Light), r.left(), r.top(), r.right() - 1, r.top());
        Line(painter, pal.color(QPalette::Light), r.left(), r.top(), r.left(), r.bottom() - 1);
        Line(painter, pal.color(QPalette::Midlight), r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
        Line(painter, pal.color(QPalette::Midlight), r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 2);
        Line(painter, pal.color(QPalette::Shadow), r.left(), r.bottom(), r.right(), r.bottom());
        Line(painter, pal.color(QPalette::Shadow), r.right(), r.top(), r.right(), r.bottom());
        Line(painter, pal.color(QPalette::Dark), r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        Line(painter, pal.color(QPalette::Dark), r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    } else if (m_bDrawBorder && m_bHovering) {
        Draw3dRect(painter, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    }

    const QString label = m_bShowText ? text() : QString();
    QRect textRect = r;
    const QIcon& icon = Active() ? m_iconIn : m_iconOut;
    if (!icon.isNull()) {
        QRect iconRect(0, 0, kIconSize, kIconSize);
        const bool withText = !label.isEmpty();
        // Centred on both axes first; the cases below move one axis, so the other stays centred.
        iconRect.moveCenter(r.center());
        switch (m_nAlign) {
        case kIconLeft:
            if (withText) {
                iconRect.moveLeft(r.left() + 3);
                // QRect::right() is the last pixel inside, hence the + 1. With r.left() at 0 the
                // icon covers 3 to 18 and the text starts at 22.
                textRect.setLeft(iconRect.right() + 1 + 3);
            }
            break;
        case kIconTop:
            if (withText) {
                iconRect.moveTop(r.top() + 3);
                textRect.setTop(iconRect.bottom() + 1);
            }
            break;
        case kIconRight:
            if (withText) {
                iconRect.moveRight(rect().right() - 3);
                textRect.setRight(iconRect.left() - 1);
            } else {
                iconRect.moveTop(r.top() + 3);
            }
            break;
        }
        if (pressed)
            iconRect.translate(1, 1);
        icon.paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

    if (!label.isEmpty()) {
        if (pressed)
            textRect.translate(1, 1);
        painter.setPen(isEnabled() ? CurrentFgColor() : pal.color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, label);
    }

    if (hasFocus() && (!m_bFlat || m_bDrawFlatFocus)) {
        QPen pen(pal.color(QPalette::ButtonText), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect reaches one pixel past the rectangle on the right and
        // bottom, which -4 against 3 evens out: for r from 0 to 79 the outline runs from 3 to 76,
        // three pixels in on either side.
        painter.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

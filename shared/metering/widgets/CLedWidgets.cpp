/*
 * Draws a round lamp and a switch carrying such a lamp, and turns mouse and keyboard input on the
 * switch into two signals. The owner sets the state through SetOn, which schedules a repaint;
 * input only emits commandRequested or invertRequested and leaves the decision to whoever is
 * connected. A left press is remembered in m_pressed until the release, which decides whether it
 * counts as a click.
 */
#include "shared/metering/widgets/CLedWidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace metering {
namespace {

const QColor kLime(0, 255, 0);
const QColor kOff(0, 70, 0);
constexpr int kLampSize = 14;

// Leaves its own pen, brush and antialiasing set on the painter, so callers draw the lamp last.
// The highlight sits two pixels up and left of the centre.
void PaintLamp(QPainter& p, const QRect& r, bool on)
{
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(r.center() - QPoint(2, 2), r.width() / 1.5);
    const QColor base = on ? kLime : kOff;
    g.setColorAt(0, base.lighter(on ? 160 : 130));
    g.setColorAt(1, base);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
}

} // namespace

CLampWidget::CLampWidget(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    setToolTip(caption);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CLampWidget::SetOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QSize CLampWidget::sizeHint() const { return {kLampSize + 2, kLampSize + 2}; }

void CLampWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The largest centred square keeps the lamp round: at 30 x 16 it is 16 wide and starts at x =
    // 7.
    const int side = std::min(width(), height());
    PaintLamp(p, QRect((width() - side) / 2, (height() - side) / 2, side, side), m_on);
}

CSwitchWidget::CSwitchWidget(const QString& caption, LampPlacement placement, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_placement(placement)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption);
}

void CSwitchWidget::SetOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QSize CSwitchWidget::sizeHint() const
{
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(m_caption);
    if (m_placement == LampPlacement::Above)
        return {std::max(textWidth, kLampSize) + 16, kLampSize + fm.height() + 16};
    // Text 40 wide and 16 high gives 78 x 28; in paintEvent the lamp then starts at x = 58 and the
    // text area stops two pixels before it. A change to either method has to be matched in the
    // other.
    return {textWidth + kLampSize + 24, std::max(fm.height(), kLampSize) + 12};
}

void CSwitchWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Shrunk by one because a one-pixel outline extends past the right and bottom edges of its
    // rectangle and would be clipped.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(m_pressed ? palette().color(QPalette::Mid) : palette().color(QPalette::Button));
    p.drawRoundedRect(r, 3, 3);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 2, 2);
    }
    const QFontMetrics fm(font());
    QRect lamp;
    QRect text;
    if (m_placement == LampPlacement::Above) {
        lamp = QRect((width() - kLampSize) / 2, 5, kLampSize, kLampSize);
        text = QRect(0, lamp.bottom() + 2, width(), height() - lamp.bottom() - 4);
    } else {
        lamp = QRect(width() - kLampSize - 6, (height() - kLampSize) / 2, kLampSize, kLampSize);
        text = QRect(6, 0, lamp.left() - 8, height());
    }
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    PaintLamp(p, lamp, m_on);
}

void CSwitchWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    event->accept();
}

void CSwitchWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_pressed) {
        // Cleared before the signal, as its handler can open a prompt and the switch must not stay
        // drawn as pressed meanwhile. A release outside clears it too but sends nothing.
        m_pressed = false;
        update();
        if (inside)
            emit commandRequested();
    } else if (event->button() == Qt::RightButton && inside) {
        emit invertRequested();
    }
    event->accept();
}

void CSwitchWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click inverts instead of raising a second command.
    m_pressed = false;
    update();
    // Left only: a right double click already inverts on each of its two releases.
    if (event->button() == Qt::LeftButton)
        emit invertRequested();
    event->accept();
}

void CSwitchWidget::keyPressEvent(QKeyEvent* event)
{
    // Space, as on a push button; Enter never sends a command to the control
    if (event->key() == Qt::Key_Space) {
        emit commandRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace metering

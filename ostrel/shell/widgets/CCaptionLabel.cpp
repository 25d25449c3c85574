/*
 * Paints a caption in one pass: background first, then the text centred on one line over it. The
 * setters store colours and flags and ask for a repaint, and paintEvent combines them. A gradient
 * takes precedence over a frame, and a frame over the plain fill. Text stays hidden until a colour
 * setter turns it on, since the drawing flag starts out false.
 */
#include "ostrel/shell/widgets/CCaptionLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CCaptionLabel::CCaptionLabel(const QString& text, QWidget* parent) : QWidget(parent), m_strText(text)
{
    // The colours are copied from the palette here, so a later palette change does not reach them;
    // engraved text reads the palette at each paint instead.
    const QPalette& p = palette();
    m_clrText = p.color(QPalette::WindowText);
    m_clrBackground = p.color(QPalette::Base);
    m_clrFrame = p.color(QPalette::Base);
    m_font.setFamily(QStringLiteral("Ariel"));
    m_font.setPixelSize(13);
    m_font.setWeight(QFont::Normal);
}

void CCaptionLabel::SetTextColor(const QColor& colour, bool drawText)
{
    m_clrText = colour;
    m_bDrawText = drawText;
    update();
}

void CCaptionLabel::SetBkColor(const QColor& colour, bool drawText)
{
    m_clrBackground = colour;
    m_bDrawText = drawText;
    update();
}

void CCaptionLabel::SetFont(const QFont& font, bool ownFont)
{
    m_font = font;
    m_bOwnFont = ownFont;
    update();
}

void CCaptionLabel::FixSize(bool fix)
{
    m_bFixedSize = fix;
    if (!fix)
        return;
    const QFontMetrics metrics(m_bOwnFont ? m_font : font());
    // This is a snapshot: later resizes or text changes leave it alone until FixSize(true) runs
    // again. Five characters at an "A" advance of 9 need 45 pixels, so a widget 30 wide gets 45
    // and one 60 wide keeps 60.
    m_rectFixed = rect();
    const int minWidth = static_cast<int>(m_strText.size()) * metrics.horizontalAdvance(QLatin1Char('A'));
    m_rectFixed.setWidth(std::max(m_rectFixed.width(), minWidth));
    m_rectFixed.setHeight(std::max(m_rectFixed.height(), metrics.height()));
}

void CCaptionLabel::PaintGradient(QPainter& painter, const QRect& r) const
{
    const int width = r.width();
    const int d = (5 * width) / 6;
    // The right sixth stays plain and the rest is cut into about 64 strips, at least one pixel
    // wide each. For a width of 768, d is 640 and step is 10; the last strip starts at x 10 with k
    // 63, where a channel of 200 fades to 7, and the remaining 10 pixels are filled black.
    const int step = std::max(d / 64, 1);
    painter.fillRect(QRect(r.left() + d, r.top(), width - d, r.height()), m_clrBackground);
    const int red = m_clrBackground.red(), green = m_clrBackground.green(), blue = m_clrBackground.blue();
    // darkens quadratically from the full colour at d to black at the left edge
    int left = d;
    if (d > step) {
        const long long d2 = static_cast<long long>(d) * d;
        for (int k = 1;; ++k) {
            const int x = d - k * step;
            // Widened to 64 bits because f2 is multiplied by a colour channel below.
            const long long f2 = static_cast<long long>(k * step) * (k * step);
            const auto fade = [&](int c) { return static_cast<int>(c - (f2 * c) / d2); };
            painter.fillRect(QRect(r.left() + x, r.top(), step, r.height()),
                             QColor(std::max(fade(red), 0), std::max(fade(green), 0), std::max(fade(blue), 0)));
            left = x;
            if (x <= step)
                break;
        }
    }
    if (left > 0)
        painter.fillRect(QRect(r.left(), r.top(), left, r.height()), Qt::black);
}

void CCaptionLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect r = m_bFixedSize ? m_rectFixed : rect();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (m_bOwnFont)
        painter.setFont(m_font);

    if (m_bGradient) {
        PaintGradient(painter, r);
    } else if (m_bFrame) {
        painter.fillRect(r, m_clrFrame);
        painter.fillRect(r.adjusted(m_nFrameWidth, m_nFrameWidth, -m_nFrameWidth, -m_nFrameWidth), m_clrBackground);
    } else {
        painter.fillRect(r, m_clrBackground);
    }

    if (!m_bDrawText || m_strText.isEmpty())
        return;
    painter.setClipRect(r);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The light copy, one pixel right and down, must come first so that the dark text covers it;
    // m_clrText is not used in this mode.
    if (m_b3DText) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(r.translated(1, 1), flags, m_strText);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(r, flags, m_strText);
    } else {
        painter.setPen(m_clrText);
        painter.drawText(r, flags, m_strText);
    }
}

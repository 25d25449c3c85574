/*
 * Turns printable ASCII text into positioned glyph indexes through two per-character tables, and
 * keeps finished images of texts that come back. SetFont has to run first, since Draws refuses
 * text until the tables are complete. Add can gather several texts into one Run, which Draw then
 * paints with the painter's current pen. TextImages builds on this: a text it has not stored is
 * painted into an image through AsciiGlyphs, a stored one is only copied.
 */
#include "wistrel/widgets/AsciiGlyphs.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace wistrel {

void AsciiGlyphs::SetFont(const QFont& font, qreal step)
{
    m_raw = QRawFont::fromFont(font);
    m_complete = m_raw.isValid();
    for (char32_t c = 32; c < 127 && m_complete; ++c) {
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString(QChar(c)));
        // Glyph 0 means the font lacks the character. A space may have it, because Add moves past
        // spaces without drawing them. One missing glyph ends the loop and makes Draws refuse
        // every text.
        m_complete = glyphs.size() == 1 && (glyphs[0] != 0 || c == ' ');
        if (!m_complete)
            break;
        m_glyph[c] = glyphs[0];
        m_advance[c] = step > 0 ? step : m_raw.advancesForGlyphIndexes(glyphs).value(0).x();
    }
}

bool AsciiGlyphs::IsPlain(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= 32 && c < 127) || c == '\r'; });
}

bool AsciiGlyphs::Add(Run& run, QPointF origin, std::string_view text, qreal right) const
{
    if (!Draws(text))
        return false;
    qreal x = origin.x();
    for (const char c : text) {
        if (c == '\r')
            continue;
        const auto code = static_cast<unsigned char>(c);
        const qreal next = x + m_advance[code];
        // With a step of 8, an origin at 0 and `right` at 20, two characters end at 16 and the
        // third, ending at 24, is left out. The cut text still counts as added.
        if (next > right)
            break;
        if (c != ' ') {
            run.glyphs.append(m_glyph[code]);
            run.positions.append(QPointF(x, origin.y()));
        }
        x = next;
    }
    return true;
}

void AsciiGlyphs::Draw(QPainter& painter, const Run& run) const
{
    if (run.glyphs.isEmpty())
        return;
    QGlyphRun glyphs;
    glyphs.setRawFont(m_raw);
    // The glyph run only points at the arrays of `run`, so they must stay alive and unchanged
    // until the draw call returns.
    glyphs.setRawData(run.glyphs.constData(), run.positions.constData(), static_cast<int>(run.glyphs.size()));
    painter.drawGlyphRun(QPointF(0, 0), glyphs);
}

qreal AsciiGlyphs::Advance(std::string_view text) const
{
    qreal width = 0;
    for (const char c : text)
        if (c != '\r')
            width += m_advance[static_cast<unsigned char>(c) & 0x7F];
    return width;
}

std::string_view AsciiGlyphs::Fitting(std::string_view text, qreal width) const
{
    qreal x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            continue;
        x += m_advance[static_cast<unsigned char>(text[i]) & 0x7F];
        if (x > width)
            return text.substr(0, i);
    }
    return text;
}

bool AsciiGlyphs::Draw(QPainter& painter, QPointF origin, std::string_view text) const
{
    Run run;
    if (!Add(run, origin, text))
        return false;
    Draw(painter, run);
    return true;
}

int TextImages::Draw(QPainter& painter, QPoint topLeft, std::string_view text, const AsciiGlyphs& glyphs,
                     const QPalette& palette, int height, int baseline, int extra)
{
    if (!AsciiGlyphs::IsPlain(text))
        return -1;
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (ratio != m_ratio) { // moved to a screen of another pixel density
        m_images.clear();
        m_ratio = ratio;
    }
    // The text alone is the key: a hit brings back the height, base line and extra width of the
    // first drawing.
    const QByteArray key(text.data(), static_cast<qsizetype>(text.size()));
    if (const QImage* image = m_images.object(key)) {
        painter.drawImage(topLeft, *image);
        return qRound(image->deviceIndependentSize().width());
    }
    const int width = static_cast<int>(std::ceil(glyphs.Advance(text))) + extra;
    // At least one pixel wide, since a painter cannot work on an empty image. A width of 50 at
    // ratio 1.5 takes 75 device pixels.
    QImage image(QSize(std::max(1, width), height) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette.color(QPalette::Base));
    {
        QPainter textPainter(&image);
        textPainter.setPen(palette.color(QPalette::Text));
        if (!glyphs.Draw(textPainter, QPointF(0, baseline), text))
            return -1;
    }
    painter.drawImage(topLeft, image);
    // The size is read before the move empties `image`. The cache owns the copy and may delete it
    // at once when it exceeds the limit, so the drawing comes before the insert.
    const auto cost = static_cast<qsizetype>(image.sizeInBytes());
    m_images.insert(key, new QImage(std::move(image)), cost);
    return width;
}

} // namespace wistrel

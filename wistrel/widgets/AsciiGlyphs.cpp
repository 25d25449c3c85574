#include "wistrel/widgets/AsciiGlyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>

namespace wistrel {

void AsciiGlyphs::SetFont(const QFont& font, qreal step)
{
    m_raw = QRawFont::fromFont(font);
    m_complete = m_raw.isValid();
    for (char32_t c = 32; c < 127 && m_complete; ++c) {
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString(QChar(c)));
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
    if (!m_complete || !IsPlain(text))
        return false;
    qreal x = origin.x();
    for (const char c : text) {
        if (c == '\r')
            continue;
        const auto code = static_cast<unsigned char>(c);
        const qreal next = x + m_advance[code];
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
    glyphs.setRawData(run.glyphs.constData(), run.positions.constData(), static_cast<int>(run.glyphs.size()));
    painter.drawGlyphRun(QPointF(0, 0), glyphs);
}

bool AsciiGlyphs::Draw(QPainter& painter, QPointF origin, std::string_view text) const
{
    Run run;
    if (!Add(run, origin, text))
        return false;
    Draw(painter, run);
    return true;
}

} // namespace wistrel

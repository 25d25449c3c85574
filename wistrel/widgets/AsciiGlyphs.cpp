#include "wistrel/widgets/AsciiGlyphs.h"

#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>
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

bool AsciiGlyphs::Draw(QPainter& painter, QPointF origin, std::string_view text) const
{
    if (!m_complete || !IsPlain(text))
        return false;
    QVarLengthArray<quint32, 256> glyphs;
    QVarLengthArray<QPointF, 256> positions;
    qreal x = 0;
    for (const char c : text) {
        if (c == '\r')
            continue;
        const auto code = static_cast<unsigned char>(c);
        if (c != ' ') {
            glyphs.append(m_glyph[code]);
            positions.append(QPointF(x, 0));
        }
        x += m_advance[code];
    }
    if (glyphs.isEmpty())
        return true;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setRawData(glyphs.constData(), positions.constData(), static_cast<int>(glyphs.size()));
    painter.drawGlyphRun(origin, run);
    return true;
}

} // namespace wistrel

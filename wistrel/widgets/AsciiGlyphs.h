#pragma once
#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QVarLengthArray>
#include <array>
#include <limits>
#include <string_view>

class QPainter;

namespace wistrel {

// Draws plain ASCII text (what the decoder writes) from glyphs looked up once per font, without
// shaping every string again: a busy monitor draws thousands of short lines a second.
// Text with other characters is left to the caller (Add and Draw return false).
class AsciiGlyphs {
public:
    // Glyphs and their places, gathered to be drawn in one call.
    struct Run {
        QVarLengthArray<quint32, 256> glyphs;
        QVarLengthArray<QPointF, 256> positions;
    };

    // `step` > 0 places every character that far from the last (a fixed-pitch view); 0 uses the
    // font's own advances.
    void SetFont(const QFont& font, qreal step = 0);

    // Adds `text` with its base line starting at `origin` ("\r" characters are skipped); a
    // character that would reach past `right` ends it. Cutting text this way costs nothing,
    // where a clip rectangle per cell makes the painter blend every glyph the slow way.
    bool Add(Run& run, QPointF origin, std::string_view text,
             qreal right = std::numeric_limits<qreal>::infinity()) const;
    void Draw(QPainter& painter, const Run& run) const;
    // Draws `text` with its base line starting at `origin`.
    bool Draw(QPainter& painter, QPointF origin, std::string_view text) const;
    static bool IsPlain(std::string_view text);

private:
    QRawFont m_raw;
    std::array<quint32, 128> m_glyph{};
    std::array<qreal, 128> m_advance{};
    bool m_complete = false; // every printable ASCII character has a glyph
};

} // namespace wistrel

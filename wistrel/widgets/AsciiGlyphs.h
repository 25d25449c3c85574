#pragma once
#include <QFont>
#include <QRawFont>
#include <array>
#include <string_view>

class QPainter;

namespace wistrel {

// Draws plain ASCII text (what the decoder writes) from glyphs looked up once per font, without
// shaping every string again: a busy monitor draws thousands of short lines a second.
// Text with other characters is left to the caller (Draw returns false).
class AsciiGlyphs {
public:
    // `step` > 0 places every character that far from the last (a fixed-pitch view); 0 uses the
    // font's own advances.
    void SetFont(const QFont& font, qreal step = 0);

    // Draws `text` with its base line starting at `origin`; "\r" characters are skipped.
    bool Draw(QPainter& painter, QPointF origin, std::string_view text) const;
    static bool IsPlain(std::string_view text);

private:
    QRawFont m_raw;
    std::array<quint32, 128> m_glyph{};
    std::array<qreal, 128> m_advance{};
    bool m_complete = false; // every printable ASCII character has a glyph
};

} // namespace wistrel

#pragma once
#include <QByteArray>
#include <QCache>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QVarLengthArray>
#include <array>
#include <limits>
#include <string_view>

class QPainter;
class QPalette;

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
    // How far plain `text` reaches ("\r" characters take no room).
    qreal Advance(std::string_view text) const;
    // The start of plain `text` that Add draws within `width`.
    std::string_view Fitting(std::string_view text, qreal width) const;
    static bool IsPlain(std::string_view text);
    // Whether Add and Draw take `text` (plain, and the font has every glyph).
    bool Draws(std::string_view text) const { return m_complete && IsPlain(text); }

private:
    QRawFont m_raw;
    std::array<quint32, 128> m_glyph{};
    std::array<qreal, 128> m_advance{};
    bool m_complete = false; // every printable ASCII character has a glyph
};

// Plain ASCII texts drawn once into images and copied after: monitor lines and list cells come
// back again and again (separators, header lines, function names), and copying a text costs
// less than drawing its glyphs again. Clear it when the font or the colours change.
class TextImages {
public:
    explicit TextImages(qsizetype maxBytes) { m_images.setMaxCost(maxBytes); }
    void Clear() { m_images.clear(); }
    // Draws `text` with its top left at `topLeft`, `height` high with its base line at `baseline`,
    // in the palette's text colour on its base colour, followed by `extra` pixels of that
    // background. Returns the width covered, -1 (nothing drawn) for text that is not plain ASCII.
    int Draw(QPainter& painter, QPoint topLeft, std::string_view text, const AsciiGlyphs& glyphs,
             const QPalette& palette, int height, int baseline, int extra = 0);

private:
    QCache<QByteArray, QImage> m_images; // by text
    qreal m_ratio = 1;                   // the pixel density they were drawn for
};

} // namespace wistrel

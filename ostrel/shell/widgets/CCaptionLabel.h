#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

// A caption with its own font, an optional colour gradient and optional engraved text.
// Its text is taken from the window text at the first paint and drawn as plain text.
class CCaptionLabel : public QWidget {
    Q_OBJECT
public:
    explicit CCaptionLabel(const QString& text = {}, QWidget* parent = nullptr);

    // Each colour setter also decides whether the text is drawn at all.
    void SetTextColor(const QColor& colour, bool drawText = true);
    void SetBkColor(const QColor& colour, bool drawText = true);
    void SetFrameColor(const QColor& colour)
    {
        m_clrFrame = colour;
        update();
    }
    void SetGradient(bool gradient)
    {
        m_bGradient = gradient;
        update();
    }
    void Set3DText(bool engraved)
    {
        m_b3DText = engraved;
        update();
    }
    void SetFrame(bool frame, int width = 5)
    {
        m_bFrame = frame;
        m_nFrameWidth = width;
        update();
    }
    void SetFont(const QFont& font, bool ownFont = true);
    // Fixes the drawn rectangle to the current client area, at least one "A" high and the text's
    // length in "A" widths wide.
    void FixSize(bool fix);

    QString Text() const { return m_strText; }
    void SetText(const QString& text)
    {
        m_strText = text;
        update();
    }
    bool DrawsText() const { return m_bDrawText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintGradient(QPainter& painter, const QRect& r) const;

    QColor m_clrText;
    QColor m_clrBackground;
    QColor m_clrFrame;
    bool m_bDrawText = false;
    bool m_bGradient = false;
    bool m_bOwnFont = false;
    bool m_bFixedSize = false;
    bool m_bFrame = false;
    bool m_b3DText = false;
    QString m_strText;
    QFont m_font;
    QRect m_rectFixed;
    int m_nFrameWidth = 5;
};

#pragma once
#include <QColor>
#include <QIcon>
#include <QPushButton>

// A push button drawn by hand with its own colours, optional icons and an optional
// flat mode that tracks the pointer.
class CHoverButton : public QPushButton {
    Q_OBJECT
public:
    enum IconAlign { kIconLeft = 0, kIconTop = 1, kIconRight = 2 };

    explicit CHoverButton(const QString& text, QWidget* parent = nullptr);

    void SetFlat(bool flat);
    bool IsFlat() const { return m_bFlat; }
    void SetShowText(bool show);
    void SetDrawBorder(bool draw);
    void SetFocusInFlatMode(bool draw);
    void SetIconAlign(IconAlign align);
    // `out` is shown unless the pointer is over the button or it is pressed; empty: the same as `in`.
    void SetIcon(const QIcon& in, const QIcon& out = {});

    void SetInactiveBgColor(const QColor& colour, bool repaint = true);
    void SetInactiveFgColor(const QColor& colour, bool repaint = true);
    void SetActiveBgColor(const QColor& colour, bool repaint = true);
    void SetActiveFgColor(const QColor& colour, bool repaint = true);
    // Back to the system colours.
    void SetDefaultColors(bool repaint = true);

    bool IsHovering() const { return m_bHovering; }
    // The colours the next paint uses.
    QColor CurrentBgColor() const;
    QColor CurrentFgColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool Active() const { return m_bHovering || isDown(); }

    IconAlign m_nAlign = kIconLeft;
    bool m_bShowText = true;
    bool m_bDrawBorder = true;
    bool m_bFlat = true;
    bool m_bHovering = false;
    bool m_bDrawFlatFocus = false;
    QIcon m_iconIn;
    QIcon m_iconOut;
    QColor m_crInactiveBg;
    QColor m_crInactiveFg;
    QColor m_crActiveBg;
    QColor m_crActiveFg;
};

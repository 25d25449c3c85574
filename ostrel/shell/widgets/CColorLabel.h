#pragma once
#include <QColor>
#include <QLabel>

// A label that draws its plain text in its own colour at its top-left corner.
class CColorLabel : public QLabel {
    Q_OBJECT
public:
    explicit CColorLabel(QWidget* parent = nullptr);

    // Takes effect at the next paint; the owner calls update() when it wants it at once.
    void SetTextColor(const QColor& colour) { m_clrText = colour; }
    QColor TextColor() const { return m_clrText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_clrText = Qt::black;
};

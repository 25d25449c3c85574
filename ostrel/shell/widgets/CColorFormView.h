#pragma once
#include <QColor>
#include <QWidget>

// A form whose background is one plain colour (the button face by default).
class CColorFormView : public QWidget {
    Q_OBJECT
public:
    explicit CColorFormView(QWidget* parent = nullptr);

    void SetBackgroundColor(const QColor& colour);
    QColor BackgroundColor() const { return m_clrBackground; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_clrBackground;
};

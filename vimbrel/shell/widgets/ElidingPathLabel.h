#pragma once
#include <QLabel>

// A one-line label for a text that names a file: when the text does not fit, the path
// inside it is shortened in its middle and everything around it (a line number, a reason)
// shows whole; the whole text is the tool tip. It takes the width its layout gives it.
class ElidingPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingPathLabel(QWidget* parent = nullptr);

    // The text, and the path within it that may be shortened (empty: nothing is).
    void SetTextWithPath(const QString& text, const QString& path);
    QString FullText() const { return m_text; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();

    QString m_text;
    QString m_path;
};

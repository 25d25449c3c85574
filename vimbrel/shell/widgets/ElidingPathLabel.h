#pragma once
#include <QLabel>

// A label for a text that names a file: when the text does not fit its width, the folders of
// the path inside it give way first (shortened in their middle); the file's name and everything
// around it (a line number, a reason) always show whole, on further lines where one is not
// enough. The whole text is the tool tip. It takes the width its layout gives it and asks for
// the height of its lines.
class ElidingPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingPathLabel(QWidget* parent = nullptr);

    // The text, and the path within it whose folders may be shortened (empty: nothing is).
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

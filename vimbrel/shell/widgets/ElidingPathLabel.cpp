#include "vimbrel/shell/widgets/ElidingPathLabel.h"

#include <QFontMetrics>

ElidingPathLabel::ElidingPathLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void ElidingPathLabel::SetTextWithPath(const QString& text, const QString& path)
{
    m_text = text;
    m_path = text.contains(path) ? path : QString();
    setToolTip(text);
    Fit();
}

QSize ElidingPathLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidingPathLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Fit();
}

void ElidingPathLabel::Fit()
{
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width() - 2 * margin();
    QString shown = m_text;
    if (!m_path.isEmpty() && metrics.horizontalAdvance(m_text) > room) {
        const qsizetype at = m_text.indexOf(m_path);
        const QString before = m_text.left(at);
        const QString after = m_text.mid(at + m_path.size());
        const int pathRoom = room - metrics.horizontalAdvance(before + after);
        // the file's own name stays whole while the folders can give way
        const qsizetype slash = m_path.lastIndexOf(QLatin1Char('/'));
        const QString name = m_path.mid(slash + 1);
        const int folderRoom = pathRoom - metrics.horizontalAdvance(name);
        const QString path = slash >= 0 && folderRoom >= metrics.horizontalAdvance(QChar(0x2026))
                                 ? metrics.elidedText(m_path.left(slash + 1), Qt::ElideMiddle, folderRoom) + name
                                 : metrics.elidedText(m_path, Qt::ElideMiddle, qMax(0, pathRoom));
        shown = before + path + after;
    }
    if (text() != shown)
        setText(shown);
}

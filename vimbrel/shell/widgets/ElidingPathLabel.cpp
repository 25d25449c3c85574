#include "vimbrel/shell/widgets/ElidingPathLabel.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

// Lines keep the blank they break at, so that the lines put together are the text again; a
// trailing blank takes no room.
int Width(const QFontMetrics& metrics, const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return metrics.horizontalAdvance(line.left(end));
}

// The most characters from the start of `text` that fit in `room`, never splitting a surrogate pair.
qsizetype Fitting(const QFontMetrics& metrics, const QString& text, int room)
{
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (Width(metrics, text.left(middle)) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    if (low > 0 && low < text.size() && text.at(low - 1).isHighSurrogate())
        --low;
    return low;
}

// True when the text from `from` to the next blank holds no letter or digit: marks alone, as the
// ':' or ',' written against a file's name.
bool MarksOnly(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size() && !text.at(i).isSpace(); ++i)
        if (text.at(i).isLetterOrNumber())
            return false;
    return true;
}

// `text` in lines no wider than `room`: broken after a blank where one is in reach, inside a
// word only where the word alone is wider, and then never before the marks at the word's end
// alone (they take its last letter with them). Its own line breaks stay.
QStringList Wrap(const QFontMetrics& metrics, const QString& text, int room)
{
    QStringList lines;
    for (QString rest : text.split(QLatin1Char('\n'))) {
        while (Width(metrics, rest) > room) {
            const qsizetype fit = Fitting(metrics, rest, room);
            qsizetype cut = fit;
            while (cut > 0 && !rest.at(cut).isSpace())
                --cut;
            if (cut == 0) {
                cut = qMax<qsizetype>(fit, 1);
                if (cut < rest.size() && rest.at(cut - 1).isHighSurrogate())
                    ++cut;
                while (cut > 1 && cut < rest.size() && !rest.at(cut).isSpace() && MarksOnly(rest, cut))
                    --cut;
                if (cut > 1 && rest.at(cut).isLowSurrogate())
                    --cut;
            }
            while (cut < rest.size() && rest.at(cut).isSpace())
                ++cut;
            lines << rest.left(cut);
            rest = rest.mid(cut);
        }
        lines << rest;
    }
    return lines;
}

// The shortest form of a path's folders: an ellipsis and the last slash.
QString Shortest(const QString& folders)
{
    return folders.size() <= 2 ? folders : QString(QChar(0x2026)) + QLatin1Char('/');
}

// The folders in `room`, shortened in their middle where they do not fit, never below Shortest.
QString Shorten(const QFontMetrics& metrics, const QString& folders, int room)
{
    if (metrics.horizontalAdvance(folders) <= room)
        return folders;
    const QString shortest = Shortest(folders);
    const int least = metrics.horizontalAdvance(shortest);
    if (room <= least)
        return shortest;
    const QString elided = metrics.elidedText(folders, Qt::ElideMiddle, room);
    return metrics.horizontalAdvance(elided) < least ? shortest : elided;
}

// The lines of a text too wide for one line that names the path at `at`.
QStringList PathLines(const QFontMetrics& metrics, const QString& text, qsizetype at, const QString& path, int room)
{
    const QString before = text.left(at);
    const QString after = text.mid(at + path.size());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folders = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    // One line, when the folders can give way enough.
    if (!after.contains(QLatin1Char('\n'))) {
        const int folderRoom = room - metrics.horizontalAdvance(before + name + after);
        if (folderRoom >= metrics.horizontalAdvance(Shortest(folders)))
            return {before + Shorten(metrics, folders, folderRoom) + name + after};
    }
    // The file's word (with what is written against it, as ": " behind) on a line of its own
    // and the rest from the next line; only a name wider than the pane is broken.
    qsizetype start = before.size();
    while (start > 0 && !before.at(start - 1).isSpace())
        --start;
    const QString opening = before.left(start);
    const QString lead = before.mid(start);
    qsizetype end = 0;
    while (end < after.size() && !after.at(end).isSpace())
        ++end;
    while (end < after.size() && after.at(end) == QLatin1Char(' '))
        ++end;
    const QString glued = after.left(end);
    const QString rest = after.mid(end);
    QStringList lines;
    const QString word = lead + Shortest(folders) + name + glued;
    if (!opening.isEmpty() && Width(metrics, opening + word) <= room) {
        lines << opening + lead + Shorten(metrics, folders, room - Width(metrics, opening + lead + name + glued)) +
                     name + glued;
    } else {
        if (!opening.isEmpty())
            lines << Wrap(metrics, opening, room);
        if (Width(metrics, word) <= room)
            lines << lead + Shorten(metrics, folders, room - Width(metrics, lead + name + glued)) + name + glued;
        else
            lines << Wrap(metrics, word, room);
    }
    if (!rest.isEmpty())
        lines << Wrap(metrics, rest, room);
    return lines;
}

} // namespace

ElidingPathLabel::ElidingPathLabel(QWidget* parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
    // Lines from the top: while the pane is shorter than its lines (until its bar has grown, or
    // where the bar cannot), the first line, which names the file, shows whole.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    const int room = qMax(1, contentsRect().width() - 2 * margin());
    const qsizetype at = m_path.isEmpty() ? -1 : m_text.indexOf(m_path);
    const bool fits = !m_text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(m_text) <= room;
    const QStringList lines = fits     ? QStringList{m_text}
                              : at < 0 ? Wrap(metrics, m_text, room)
                                       : PathLines(metrics, m_text, at, m_path, room);
    const QString shown = lines.join(QLatin1Char('\n'));
    if (text() != shown)
        setText(shown);
}

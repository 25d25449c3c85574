/*
 * Turns one registration into numbered text lines and prints them as a framed page. Lines() gives
 * the text and Draw() places it by position, so the two must agree on the number and order of
 * lines: six from TableLines, with the controller type in front when it is set. Vertical places
 * are multiples of the page's line pitch, horizontal ones mostly of cx.
 */
#include "ostrel/shell/widgets/CInformationReport.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include "ostrel/report/widgets/ReportPage.h"

namespace {

struct ItemLine {
    const char* label;
    QString value;
};

QString OneLine(QString text)
{
    // the printed line has no room for the specification's line breaks
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // The \r\n pairs are gone by now, so a pair gives one space and not two.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString Numbered(int number, const char* label, const QString& value)
{
    // Label and value go in through one arg() call, so a value that contains text like %3 is
    // printed as it is and not taken for a placeholder.
    return QStringLiteral("%1. %2  :     %3").arg(number).arg(QString::fromLatin1(label), value);
}

QString PrintTime(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    // The date is not padded but the time is, for example 2024/3/5, 09:07:02.
    return QString::asprintf("%d/%d/%d, %02d:%02d:%02d", d.year(), d.month(), d.day(), c.hour(), c.minute(),
                             c.second());
}

// Draw() has one offset for each of these six lines; a line added here needs a row there.
std::vector<ItemLine> TableLines(const CInformationReport& report)
{
    return {
        {"Area of Equipment", report.area},
        {"Date of Equipment", report.setupDate},
        {"Mfg. Serial No.", report.serial},
        {"Date of Manufacture", report.madeDate},
        {"Specification", OneLine(report.specification)},
        {"Date of Print", PrintTime(report.printed)},
    };
}

} // namespace

QStringList CInformationReport::Lines() const
{
    QStringList lines;
    int number = 1;
    if (!controllerType.isEmpty())
        lines << Numbered(number++, "Controller Type", OneLine(controllerType));
    for (const ItemLine& line : TableLines(*this))
        lines << Numbered(number++, line.label, line.value);
    return lines;
}

void CInformationReport::Draw(QPainter& painter, QPrinter& printer) const
{
    // the frame's bottom line stands on line 47
    const ostrel::report::PageMetrics page = ostrel::report::SetUpPage(painter, printer, 48);
    const int ascent = QFontMetrics(painter.font(), &printer).ascent();
    // Takes y as the top of the text, while drawText wants the baseline, so the ascent is added.
    const auto text = [&](int x, int y, const QString& s) { painter.drawText(x, y + ascent, s); };

    const int w = page.right;
    const int cx = page.w;
    const int pitch = page.h;
    QPen pen(Qt::black);
    // 600 dpi gives a width of 2; below 300 dpi the division gives 0 and the minimum of 1 applies.
    pen.setWidth(std::max(1, printer.resolution() / 300));
    painter.setPen(pen);

    const QString title = QString::fromLatin1(kTitle);
    const int n = static_cast<int>(title.size());
    text(w / 2 - (cx * n) / 3, 12 * pitch, title);
    painter.drawLine(w / 2 - (cx * n) / 2, 13 * pitch, w / 2 + (cx * n) / 2, 13 * pitch);
    painter.drawLine(w / 2 - (cx * n) / 2, 13 * pitch + 5, w / 2 + (cx * n) / 2, 13 * pitch + 5);
    painter.drawLine(10 * cx, 23 * pitch, w - 10 * cx, 23 * pitch);

    const QStringList lines = Lines();
    int h = 26;
    int index = 0;
    if (!controllerType.isEmpty()) {
        text(15 * cx, 26 * pitch, lines[index++]);
        h = 29;
    }
    const int offsets[6][2] = {{0, 0}, {3, 2}, {6, 0}, {9, 2}, {12, 2}, {15, 2}};
    for (const auto& offset : offsets)
        text(15 * cx, (h + offset[0]) * pitch + offset[1], lines[index++]);

    // Three pitches below the last item: 26 + 18 = 44 without a controller type, 29 + 18 = 47 with
    // one.
    const int bottom = (h + 18) * pitch;
    painter.drawLine(10 * cx, bottom + 2, w - 10 * cx, bottom + 2);
    painter.drawLine(10 * cx, 23 * pitch, 10 * cx, bottom);
    painter.drawLine(w - 10 * cx, 23 * pitch, w - 10 * cx, bottom);
}

#pragma once
// Reports printed to PDF, read back with the poppler tools (pdfinfo, pdftotext).
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace ostrel_testing {

// What `tool` writes to its output for these arguments; empty when it does not run.
inline QString RunTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (from 1) of `pdf`, laid out as printed.
inline QString PageText(const QString& pdf, int page)
{
    return RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
}

// One word as `pdftotext -bbox` finds it, in points from the page's top left corner.
struct PdfWord {
    int page;
    QRectF box;
    QString text;
};

// The words of every page (pages counted from 1).
inline std::vector<PdfWord> PdfWords(const QString& pdf)
{
    const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, QRectF(topLeft, bottomRight), m.captured(5)});
    }
    return words;
}

// The first two words of a page whose boxes overlap, as a message; empty when none do. A box
// counts from its top to three quarters of its height: pdftotext's boxes reach below a line's
// last pixel into the gap before the next line.
inline QString Overprint(const std::vector<PdfWord>& words)
{
    const auto glyphs = [](const QRectF& box) { return box.adjusted(0, 0, 0, -box.height() / 4); };
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = a + 1; b < words.size(); ++b) {
            if (words[a].page != words[b].page)
                continue;
            const QRectF both = glyphs(words[a].box).intersected(glyphs(words[b].box));
            if (both.width() > 0.01 && both.height() > 0.01)
                return QString("page %1: \"%2\" and \"%3\" overprint")
                    .arg(words[a].page)
                    .arg(words[a].text, words[b].text);
        }
    return {};
}

} // namespace ostrel_testing

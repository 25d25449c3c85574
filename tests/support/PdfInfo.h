#pragma once
// What pdfinfo says of a PDF that a test printed.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// One field of pdfinfo's answer ("Pages:", "Page size:"), without its name; empty when pdfinfo
// does not run or gives no such field.
inline QString PdfInfo(const QString& pdf, const QString& field)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed();
    return {};
}

// The page size pdfinfo gives an A5 sheet across (half an A4 page), in points.
inline constexpr const char* kA5LandscapePageSize = R"(^595(\.\d+)? x 4(19|20)(\.\d+)? pts)";

} // namespace testsupport

#pragma once
// Reports printed to PDF, read back with the poppler tools (pdfinfo, pdftotext).
#include <QProcess>
#include <QString>
#include <QStringList>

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

} // namespace ostrel_testing

#include "qt/ReportPrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <optional>

namespace platform {
namespace {

QString& ExplicitTarget()
{
    static QString target;
    return target;
}

} // namespace

void ReportPrinter::SetPdfTarget(const QString& path) { ExplicitTarget() = path; }

QString ReportPrinter::PdfTarget()
{
    if (!ExplicitTarget().isEmpty())
        return ExplicitTarget();
    return QString::fromLocal8Bit(qgetenv("MOLT4K_PRINT_PDF"));
}

ReportPrinter::Outcome ReportPrinter::Print(QWidget* parent, const QString& documentName, const DrawFn& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    return Print(parent, printer, documentName, draw);
}

ReportPrinter::Outcome ReportPrinter::Print(QWidget* parent, QPrinter& printer, const QString& documentName,
                                            const DrawFn& draw)
{
    const QString pdf = PdfTarget();
    // the window's printer keeps its own output: the redirect goes to a printer of its own
    std::optional<QPrinter> pdfPrinter;
    QPrinter* target = &printer;
    if (!pdf.isEmpty()) {
        pdfPrinter.emplace(QPrinter::HighResolution);
        pdfPrinter->setOutputFormat(QPrinter::PdfFormat);
        pdfPrinter->setOutputFileName(pdf);
        pdfPrinter->setPageLayout(printer.pageLayout());
        pdfPrinter->setColorMode(printer.colorMode());
        pdfPrinter->setFullPage(printer.fullPage());
        target = &*pdfPrinter;
    } else {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return Outcome::Cancelled;
    }
    target->setDocName(documentName);
    QPainter painter;
    if (!painter.begin(target))
        return Outcome::Failed;
    draw(painter, *target);
    return painter.end() ? Outcome::Printed : Outcome::Failed;
}

} // namespace platform

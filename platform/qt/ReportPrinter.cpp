#include "qt/ReportPrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

#include "qt/WindowFit.h"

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

namespace {

ReportPrinter::Outcome Draw(QPrinter& printer, const ReportPrinter::DrawFn& draw)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return ReportPrinter::Outcome::Failed;
    draw(painter, printer);
    return painter.end() ? ReportPrinter::Outcome::Printed : ReportPrinter::Outcome::Failed;
}

// True when the printer writes to the PDF target.
bool AimAtPdfTarget(QPrinter& printer)
{
    const QString pdf = ReportPrinter::PdfTarget();
    if (pdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
}

} // namespace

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
    return Draw(*target, draw);
}

ReportPrinter::Outcome ReportPrinter::PrintDirect(const QString& documentName, const DrawFn& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    if (!AimAtPdfTarget(printer)) {
        const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
        if (printerInfo.isNull())
            return Outcome::Failed;
        printer.setPrinterName(printerInfo.printerName());
    }
    return Draw(printer, draw);
}

void ReportPrinter::Preview(QWidget* parent, QPrinter& printer, const DrawFn& draw)
{
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("printPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&draw](QPrinter* target) {
        QPainter painter(target);
        draw(painter, *target);
    });
    FitToolbarWindow(&preview);
    preview.exec();
}

} // namespace platform

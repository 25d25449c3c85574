/*
 * Runs a caller's drawing function against a printer chosen per call: a PDF file when a target is
 * set, otherwise the printer from the dialog or the system default. Both printing routes end in
 * one helper that opens the painter, draws and turns the result into an outcome. Preview goes its
 * own way and does not consult the PDF target.
 */
#include "qt/ReportPrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "qt/WindowFit.h"

namespace platform {
namespace {

// One string for the whole process, created on first use, so a target set once affects every later
// print.
QString& ExplicitTarget()
{
    static QString target;
    return target;
}

} // namespace

void ReportPrinter::SetPdfTarget(const QString& path) { ExplicitTarget() = path; }

QString ReportPrinter::PdfTarget()
{
    // The explicit path wins over the environment; setting it to an empty string brings the
    // variable back into play.
    if (!ExplicitTarget().isEmpty())
        return ExplicitTarget();
    return QString::fromLocal8Bit(qgetenv("MOLT4K_PRINT_PDF"));
}

namespace {

ReportPrinter::Outcome Draw(QPrinter& printer, const ReportPrinter::DrawFn& draw)
{
    QPainter painter;
    // When the printer cannot be opened, the drawing function is never called.
    if (!painter.begin(&printer))
        return ReportPrinter::Outcome::Failed;
    draw(painter, printer);
    return painter.end() ? ReportPrinter::Outcome::Printed : ReportPrinter::Outcome::Failed;
}

// A printer that writes to the PDF target, or none while no target is set.
std::unique_ptr<QPrinter> PdfTargetPrinter()
{
    const QString pdf = ReportPrinter::PdfTarget();
    if (pdf.isEmpty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set explicitly, so a target name without a .pdf suffix still produces PDF.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return printer;
}

} // namespace

ReportPrinter::Outcome ReportPrinter::Print(QWidget* parent, const QString& documentName, const DrawFn& draw)
{
    // This printer lives for one call, so choices made in the dialog are not remembered.
    QPrinter printer(QPrinter::HighResolution);
    return Print(parent, printer, documentName, draw);
}

ReportPrinter::Outcome ReportPrinter::Print(QWidget* parent, QPrinter& printer, const QString& documentName,
                                            const DrawFn& draw)
{
    // the window's printer keeps its own output: the redirect goes to a printer of its own with
    // the window's page, colour mode and full-page choice
    std::unique_ptr<QPrinter> pdf = PdfTargetPrinter();
    QPrinter* target = &printer;
    if (pdf) {
        pdf->setPageLayout(printer.pageLayout());
        pdf->setColorMode(printer.colorMode());
        pdf->setFullPage(printer.fullPage());
        target = pdf.get();
    } else {
        // The dialog edits the caller's printer in place. Cancelling returns before anything is
        // drawn.
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return Outcome::Cancelled;
    }
    target->setDocName(documentName);
    return Draw(*target, draw);
}

ReportPrinter::Outcome ReportPrinter::PrintDirect(const QString& documentName, const DrawFn& draw)
{
    std::unique_ptr<QPrinter> printer = PdfTargetPrinter();
    if (!printer) {
        const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
        if (printerInfo.isNull())
            return Outcome::Failed;
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(printerInfo.printerName());
    }
    printer->setDocName(documentName);
    return Draw(*printer, draw);
}

void ReportPrinter::Preview(QWidget* parent, QPrinter& printer, const DrawFn& draw)
{
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("printPreview"));
    // The preview can request painting repeatedly, for instance after a page setup change, so the
    // function must draw the full report each time. Capturing it by reference works because exec()
    // blocks until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&draw](QPrinter* target) {
        QPainter painter(target);
        draw(painter, *target);
    });
    FitToolbarWindow(&preview);
    preview.exec();
}

} // namespace platform

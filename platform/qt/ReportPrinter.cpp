#include "qt/ReportPrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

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
    printer.setDocName(documentName);
    const QString pdf = PdfTarget();
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return Outcome::Cancelled;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return Outcome::Failed;
    draw(painter, printer);
    return painter.end() ? Outcome::Printed : Outcome::Failed;
}

} // namespace platform

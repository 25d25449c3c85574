#pragma once
#include <QString>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace platform {

// Prints a report drawn by hand on the printer's painter.
// When a PDF target is set (SetPdfTarget, or the environment variable
// MOLT4K_PRINT_PDF), the report goes to that file without a dialog.
class ReportPrinter {
public:
    enum class Outcome { Printed, Cancelled, Failed };
    // Draws every page: call printer.newPage() between pages.
    using DrawFn = std::function<void(QPainter& painter, QPrinter& printer)>;

    static void SetPdfTarget(const QString& path);
    static QString PdfTarget();

    static Outcome Print(QWidget* parent, const QString& documentName, const DrawFn& draw);
    // The same without a dialog: to the PDF target when one is set, else to the default printer
    // (Failed when there is none).
    static Outcome PrintDirect(const QString& documentName, const DrawFn& draw);
    // The same on a window's own printer set-up (Print Setup, Print and Print Preview share it):
    // the print dialog opens on it and keeps what is chosen there; a PDF target gets its page
    // size, orientation and margins.
    static Outcome Print(QWidget* parent, QPrinter& printer, const QString& documentName, const DrawFn& draw);
    // The print preview of a window's report on its own printer set-up (named "printPreview"),
    // wide enough for its whole toolbar and as tall as the screen allows; returns once it is closed.
    static void Preview(QWidget* parent, QPrinter& printer, const DrawFn& draw);
};

} // namespace platform

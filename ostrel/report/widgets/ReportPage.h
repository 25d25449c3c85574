#pragma once
// Printing a report on paper or to PDF through the platform's report printer: the page object
// with the printer font, the metrics measured on it and a canvas over the printer's painter.
#include <QString>
#include <cstdint>
#include <functional>

#include "ostrel/report/core/Report.h"
#include "ostrel/report/core/SettingReport.h"

class QPainter;
class QPrinter;
class QWidget;

namespace ostrel::report {

// The largest report font point size; a page that cannot hold its lines gets a smaller one.
inline constexpr int kReportPointSize = 10;
// The font shrinks no further to keep a line's texts apart.
inline constexpr int kSmallestReportPointSize = 4;

// Draws on a printer's painter: text tops at y, pages through printer.newPage().
class PainterCanvas final : public ReportCanvas {
public:
    PainterCanvas(QPainter& painter, QPrinter& printer);
    void TextOut(int x, int y, std::string_view text) override;
    void NewPage() override;

private:
    QPainter& m_painter;
    QPrinter& m_printer;
    int m_ascent = 0;
};

// Sets the report font (Liberation Sans, Arial's metrics) on the painter and measures the page:
// the printable rectangle, w = width of "A", h = (int)(1.3 x its height). The size shrinks from
// kReportPointSize until `linesPerPage` lines (line n has its top at n x h) fit the page height.
PageMetrics SetUpPage(QPainter& painter, QPrinter& printer, int linesPerPage);

using ReportBody = std::function<void(ReportCanvas& canvas, const PageMetrics& metrics)>;

// Draws the body on the printer's pages with no text over another: the body is recorded, its
// columns spread by the widths of the printer's font (SpreadColumns), the font made smaller where
// a line would then leave the page, and the texts drawn.
void DrawWithoutOverprint(QPainter& painter, QPrinter& printer, const PageMetrics& metrics, const ReportBody& body);

enum class PrintOutcome { Printed, Cancelled, Failed };

// One print job: the print dialog (or the PDF target), the page set-up, the body. A job that
// cannot start shows "Fail to Get Print DC." (error icon).
PrintOutcome PrintReport(QWidget* parent, const QString& documentName, int linesPerPage, const ReportBody& body);

// The print command of a setup view: for six-bank data the bank choice first (its Cancel prints
// nothing), then PrintReport with the banks chosen.
struct SetupReportSource {
    std::span<const std::uint16_t> banks; // the view's copy, 384 words a bank
    bool sixBanks = false;                // firmware 4.00 or later
    int primaryIndex = 0;                 // 0-based, six-bank data
    int alternateIndex = 1;
};
using SetupReportBody = std::function<void(ReportCanvas& canvas, const PageMetrics& metrics, const ReportBanks& banks)>;
PrintOutcome PrintSetupReport(QWidget* parent, const QString& documentName, int linesPerPage,
                              const SetupReportSource& source, std::uint8_t& printBankMask,
                              const SetupReportBody& body);

// The date line of a page header: "Printed ..." from the clock while connected, else
// "Saved ..." with the opened file's save time.
struct HeaderDate {
    std::function<bool()> isOnline;
    std::function<std::string()> savedTime;
    std::function<std::chrono::system_clock::time_point()> now;
    std::string Line() const;
};

} // namespace ostrel::report

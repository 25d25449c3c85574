/*
 * Runs a print job from the choice of banks to the drawn pages. PrintSetupReport settles the banks
 * and hands over to PrintReport, whose callback first measures the page and then draws the body by
 * way of a recording. The painter's font is shared state: SetUpPage sets it, DrawWithoutOverprint
 * may shrink it, and PainterCanvas reads its ascent once when constructed.
 */
#include "ostrel/report/widgets/ReportPage.h"

#include "core/Clock.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "core/PromptService.h"
#include "ostrel/report/widgets/CBankPrintDlg.h"
#include "qt/ReportPrinter.h"

namespace ostrel::report {

PainterCanvas::PainterCanvas(QPainter& painter, QPrinter& printer) : m_painter(painter), m_printer(printer)
{
    m_ascent = QFontMetrics(painter.font(), &printer).ascent();
}

void PainterCanvas::TextOut(int x, int y, std::string_view text)
{
    // drawText takes the baseline, so the ascent is added to make `y` the top of the text.
    m_painter.drawText(x, y + m_ascent, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PainterCanvas::NewPage() { m_printer.newPage(); }

PageMetrics SetUpPage(QPainter& painter, QPrinter& printer, int linesPerPage)
{
    PageMetrics m;
    m.right = painter.device()->width();
    m.bottom = painter.device()->height();
    for (int points = kReportPointSize; points >= kSmallestReportPointSize; --points) {
        // Arial's metrics (Liberation Sans) keep the positions the same on every machine
        QFont font(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(points);
        painter.setFont(font);
        const QFontMetrics metrics(painter.font(), &printer);
        m.w = metrics.horizontalAdvance(QLatin1Char('A'));
        m.h = static_cast<int>(1.3 * metrics.height());
        // One height more than the line count, since line n starts at n x h and needs its own
        // height below: 48 lines need 49 heights. If even the smallest size fails, its metrics are
        // returned all the same.
        if ((linesPerPage + 1) * m.h <= m.bottom)
            break;
    }
    return m;
}

void DrawWithoutOverprint(QPainter& painter, QPrinter& printer, const PageMetrics& metrics, const ReportBody& body)
{
    RecordingCanvas recorded;
    body(recorded, metrics);
    // the columns start after the widest text before them; where the page is then too narrow,
    // the font shrinks until every line fits (the positions stay those of the page's metrics)
    QFont font = painter.font();
    std::vector<DrawnText> laid;
    for (qreal points = font.pointSizeF();; points -= 0.5) {
        font.setPointSizeF(points);
        const QFontMetrics fontMetrics(font, &printer);
        // Each pass starts again from the recorded positions; spreading the previous result would
        // keep gaps made for the larger font.
        laid = recorded.Items();
        const int rightEnd = SpreadColumns(
            laid,
            [&fontMetrics](std::string_view text) {
                return fontMetrics.horizontalAdvance(
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            },
            metrics.w);
        // Goes down in half points, 10, 9.5, 9 and so on. At the smallest size the layout is
        // accepted even if it is still too wide.
        if (rightEnd <= metrics.right || points <= kSmallestReportPointSize)
            break;
    }
    // Has to come before the canvas is constructed, or the texts would be placed with the larger
    // font's ascent.
    painter.setFont(font);
    PainterCanvas canvas(painter, printer);
    int page = 1;
    for (const DrawnText& item : laid) {
        // Catches up page by page, so a recorded page without text still comes out blank. This
        // relies on the items being in page order.
        for (; page < item.page; ++page)
            canvas.NewPage();
        canvas.TextOut(item.x, item.y, item.text);
    }
    // Pages after the last text are printed too.
    for (; page < recorded.Pages(); ++page)
        canvas.NewPage();
}

PrintOutcome PrintReport(QWidget* parent, const QString& documentName, int linesPerPage, const ReportBody& body)
{
    const auto outcome =
        platform::ReportPrinter::Print(parent, documentName, [&](QPainter& painter, QPrinter& printer) {
            const PageMetrics metrics = SetUpPage(painter, printer, linesPerPage);
            DrawWithoutOverprint(painter, printer, metrics, body);
        });
    switch (outcome) {
    case platform::ReportPrinter::Outcome::Printed: return PrintOutcome::Printed;
    case platform::ReportPrinter::Outcome::Cancelled: return PrintOutcome::Cancelled;
    case platform::ReportPrinter::Outcome::Failed: break;
    }
    platform::Prompts().Show("Fail to Get Print DC.", platform::PromptIcon::Error);
    return PrintOutcome::Failed;
}

PrintOutcome PrintSetupReport(QWidget* parent, const QString& documentName, int linesPerPage,
                              const SetupReportSource& source, std::uint8_t& printBankMask, const SetupReportBody& body)
{
    // The dialog writes `printBankMask` while it is open, so the banks are chosen only afterwards.
    // Cancelling stops the job but keeps a bank already clicked.
    if (source.sixBanks) {
        CBankPrintDlg dialog(printBankMask);
        if (dialog.exec() != QDialog::Accepted)
            return PrintOutcome::Cancelled;
    }
    const auto banks =
        ChooseBanks(source.banks, source.sixBanks, source.primaryIndex, source.alternateIndex, printBankMask);
    // Unusable banks end here, before PrintReport is called.
    if (!banks) {
        platform::Prompts().Show("Fail to Get Print DC.", platform::PromptIcon::Error);
        return PrintOutcome::Failed;
    }
    return PrintReport(parent, documentName, linesPerPage,
                       [&](ReportCanvas& canvas, const PageMetrics& metrics) { body(canvas, metrics, *banks); });
}

std::string HeaderDate::Line() const
{
    // An unset `isOnline` counts as not connected, and an unset `now` falls back to the system
    // clock. The time is read on each call, so a report that asks per page can show different
    // times.
    if (isOnline && isOnline())
        return PrintedLine(ToLocalTime(now ? now() : platform::SystemClock::Instance().WallNow()));
    return SavedLine(savedTime ? savedTime() : std::string());
}

} // namespace ostrel::report

// Nothing overprints on paper: every list report and every setup report printed to PDF with the
// widest texts its cells can hold, and the word boxes pdftotext finds on each page checked not to
// overlap.
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/PromptService.h"
#include "ostrel/model/DataLayout.h"
#include "ostrel/records/core/ListReport.h"
#include "ostrel/report/widgets/CBankPrintDlg.h"
#include "ostrel/setup/widgets/SetupReportPrint.h"
#include "ostrel/support/PdfText.h"
#include "qt/ReportPrinter.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using namespace ostrel::records;

namespace {

using ostrel_testing::PdfWord;

// The widest text a list cell can hold, by its column's heading; columns of one kind differ in
// their digits (all digits are equally wide), so each column's texts are its own.
std::string WidestCell(std::string_view heading, std::size_t column, int row)
{
    if (heading == "No")
        return std::to_string(row);
    if (heading == "Target")
        return " 27 59 25 81 A B C G S";
    if (heading == "TYPE")
        return "A/D CONVERSION FAIL";
    if (heading == "STATUS")
        return "LO/DEASSERT";
    if (heading == "Fault Locator")
        return "6553.5";
    if (heading == "Y" || heading == "Year")
        return "2009";
    if (heading == "MS" || heading == "msec")
        return "999";
    if (heading.size() <= 2 || heading == "Month" || heading == "Day" || heading == "Hour" || heading == "Minute" ||
        heading == "Sec")
        return heading.front() == 'I' ? std::to_string(-32768 + static_cast<int>(column)) : std::to_string(10 + column);
    return "-327." + std::to_string(10 + column);
}

std::vector<ListRow> WidestRows(const ViewerSpec& spec, int count)
{
    std::vector<ListRow> rows;
    for (int r = 0; r < count; ++r) {
        ListRow row;
        for (std::size_t c = 0; c < spec.columns.size(); ++c)
            row.push_back(WidestCell(spec.columns[c].heading, c, r + 1));
        rows.push_back(row);
    }
    return rows;
}

// Where a printed row does not read, left to right, as its cells in the report's column order;
// empty when every row of `rows` does. The rows are the lines below each page's headings.
QString ColumnOrderFault(std::vector<PdfWord> words, const ViewerSpec& spec, const std::vector<ListRow>& rows)
{
    const ListReportLayout& layout = ReportLayout(spec.kind);
    const QString firstHeading = QString::fromUtf8(layout.headings.front().text.data(),
                                                   static_cast<qsizetype>(layout.headings.front().text.size()));
    std::map<std::pair<int, int>, std::vector<PdfWord>> lines; // by page and top, in quarter points
    for (const PdfWord& word : words)
        lines[{word.page, qRound(word.box.top() * 4)}].push_back(word);
    std::size_t row = 0;
    int page = 0;
    bool belowHeadings = false;
    for (auto& [where, line] : lines) {
        std::sort(line.begin(), line.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        if (where.first != page) {
            page = where.first;
            belowHeadings = false;
        }
        if (!belowHeadings) {
            belowHeadings = line.front().text == firstHeading;
            continue;
        }
        if (row >= rows.size())
            return QString("page %1: more rows than the list holds").arg(page);
        QStringList expected;
        for (const ReportCell& cell : layout.cells)
            expected << QString::fromStdString(CellText(rows[row], cell)).split(' ', Qt::SkipEmptyParts);
        QStringList read;
        for (const PdfWord& word : line)
            read << word.text;
        if (read != expected)
            return QString("page %1: row %2 reads \"%3\"").arg(page).arg(row + 1).arg(read.join(' '));
        ++row;
    }
    return row == rows.size() ? QString() : QString("%1 of %2 rows found in order").arg(row).arg(rows.size());
}

} // namespace

Q_DECLARE_METATYPE(ostrel::records::ViewerKind)
Q_DECLARE_METATYPE(ostrel::SetupReportKind)

class NoOverprintTest : public QObject {
    Q_OBJECT

    platform::ScriptedPromptService m_prompts;
    QTemporaryDir m_dir;

    void VerifyNothingOverprints(const QString& pdf)
    {
        const std::vector<PdfWord> words = ostrel_testing::PdfWords(pdf);
        QVERIFY2(words.size() > 20, qPrintable(pdf + " holds no text"));
        const QString overprint = ostrel_testing::Overprint(words);
        QVERIFY2(overprint.isEmpty(), qPrintable(overprint));
    }

private slots:
    void listReports_data()
    {
        QTest::addColumn<ViewerKind>("kind");
        QTest::newRow("Load Profile") << ViewerKind::LoadProfile;
        QTest::newRow("Fault Cycle Event Summary") << ViewerKind::FaultCycle;
        QTest::newRow("Diagnostic Event") << ViewerKind::Diagnostic;
        QTest::newRow("Fault Trip Event") << ViewerKind::FaultTrip;
        QTest::newRow("System Status") << ViewerKind::SystemStatus;
    }
    void listReports()
    {
        QFETCH(ViewerKind, kind);
        platform::ScopedPrompts scoped(m_prompts);
        const ViewerSpec& spec = Spec(kind);
        const std::vector<ListRow> rows = WidestRows(spec, 40);
        const QString pdf =
            m_dir.filePath(QString::fromUtf8(spec.title.data(), static_cast<int>(spec.title.size())) + ".pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        const auto outcome = report::PrintReport(
            nullptr, "list", kLastListLine, [&](report::ReportCanvas& canvas, const report::PageMetrics& m) {
                DrawListReport(canvas, m, spec, rows, [] { return std::string("Printed 2009/12/31  PM 11:59:59"); });
            });
        platform::ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, report::PrintOutcome::Printed);
        VerifyNothingOverprints(pdf);
        // the columns keep their order: every row's words read left to right as its cells
        const std::vector<PdfWord> words = ostrel_testing::PdfWords(pdf);
        const QString fault = ColumnOrderFault(words, spec, rows);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // which lines mirrored on the page, or two columns swapped, would not pass
        std::vector<PdfWord> mirrored = words;
        const double pageWidth = 595; // A4, in points
        for (PdfWord& word : mirrored)
            word.box.moveLeft(pageWidth - word.box.right());
        QVERIFY(!ColumnOrderFault(mirrored, spec, rows).isEmpty());
        std::vector<ListRow> swapped = rows;
        for (ListRow& row : swapped)
            std::swap(row[1], row[2]);
        QVERIFY(!ColumnOrderFault(words, spec, swapped).isEmpty());
    }

    void setupReports_data()
    {
        QTest::addColumn<SetupReportKind>("kind");
        QTest::newRow("Protection Setup") << SetupReportKind::Protection;
        QTest::newRow("Monitoring Setup") << SetupReportKind::Monitoring;
        QTest::newRow("Relay Setup") << SetupReportKind::Relay;
        QTest::newRow("System Setup") << SetupReportKind::System;
    }
    void setupReports()
    {
        QFETCH(SetupReportKind, kind);
        platform::ScopedPrompts scoped(m_prompts);
        // the largest numbers every word can hold, in six banks
        std::vector<std::uint16_t> banks(kSettingImageWords, 0xFFFF);
        std::uint8_t mask = 0x40;
        SetupReportContext context;
        context.printBankMask = &mask;
        context.date.isOnline = [] { return false; };
        context.date.savedTime = [] { return std::string("2009/12/31 23:59:59"); };
        context.capability.kindS = true;
        context.capability.lineL = true;
        context.capability.atLeast440 = true;
        context.capability.protocolFlags = 0x13;
        const QString pdf = m_dir.filePath(QString("setup%1.pdf").arg(static_cast<int>(kind)));
        platform::ReportPrinter::SetPdfTarget(pdf);
        testsupport::WhenModalOf<CBankPrintDlg>([](CBankPrintDlg* d) { d->accept(); });
        const auto outcome = PrintSetupView(nullptr, kind, {banks, true, 0, 1}, context);
        platform::ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, report::PrintOutcome::Printed);
        VerifyNothingOverprints(pdf);
    }
};

QTEST_MAIN(NoOverprintTest)
#include "NoOverprintTest.moc"

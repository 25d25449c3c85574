// Nothing overprints on paper: every list report and every setup report printed to PDF with the
// widest texts its cells can hold, and the word boxes pdftotext finds on each page checked not to
// overlap.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "core/PromptService.h"
#include "ostrel/model/DataLayout.h"
#include "ostrel/records/core/ListReport.h"
#include "ostrel/setup/widgets/SetupReportPrint.h"
#include "qt/ReportPrinter.h"
#include "support/ModalDriver.h"
#include "ostrel/report/widgets/CBankPrintDlg.h"
#include "testing/ScriptedPromptService.h"
#include "ostrel/support/PdfText.h"

using namespace ostrel;
using namespace ostrel::records;

namespace {

using ostrel_testing::RunTool;

struct Word {
    int page;
    QRectF box;
    QString text;
};

// The words of every page as `pdftotext -bbox` finds them.
std::vector<Word> PdfWords(const QString& pdf)
{
    const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
    std::vector<Word> words;
    int page = 0;
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, QRectF(topLeft, bottomRight), m.captured(5)});
    }
    return words;
}

// The first two words of a page whose boxes overlap, as a message; empty when none do. A box
// counts from its top to three quarters of its height: pdftotext's boxes reach below a line's
// last pixel into the gap before the next line.
QString Overprint(const std::vector<Word>& words)
{
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = a + 1; b < words.size(); ++b) {
            if (words[a].page != words[b].page)
                continue;
            const auto glyphs = [](const QRectF& box) { return box.adjusted(0, 0, 0, -box.height() / 4); };
            const QRectF both = glyphs(words[a].box).intersected(glyphs(words[b].box));
            if (both.width() > 0.01 && both.height() > 0.01)
                return QString("page %1: \"%2\" and \"%3\" overprint").arg(words[a].page).arg(words[a].text, words[b].text);
        }
    return {};
}

// The widest text a list cell can hold, by its column's heading.
std::string WidestCell(std::string_view heading, int row)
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
        return heading.front() == 'I' ? "-32768" : "12";
    return "-327.68";
}

std::vector<ListRow> WidestRows(const ViewerSpec& spec, int count)
{
    std::vector<ListRow> rows;
    for (int r = 0; r < count; ++r) {
        ListRow row;
        for (const ListColumn& column : spec.columns)
            row.push_back(WidestCell(column.heading, r + 1));
        rows.push_back(row);
    }
    return rows;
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
        const std::vector<Word> words = PdfWords(pdf);
        QVERIFY2(words.size() > 20, qPrintable(pdf + " holds no text"));
        const QString overprint = Overprint(words);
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
        const QString pdf = m_dir.filePath(QString::fromUtf8(spec.title.data(), static_cast<int>(spec.title.size())) + ".pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        const auto outcome = report::PrintReport(nullptr, "list", kLastListLine,
                                                 [&](report::ReportCanvas& canvas, const report::PageMetrics& m) {
                                                     DrawListReport(canvas, m, spec, rows, [] {
                                                         return std::string("Printed 2009/12/31  PM 11:59:59");
                                                     });
                                                 });
        platform::ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, report::PrintOutcome::Printed);
        VerifyNothingOverprints(pdf);
        // the columns keep their order: a row's cells read left to right as the list shows them
        const QString text = ostrel_testing::PageText(pdf, 1);
        QVERIFY2(text.contains(QRegularExpression("2009/12/12")), qPrintable(text.left(600)));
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

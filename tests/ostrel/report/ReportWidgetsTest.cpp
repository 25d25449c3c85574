// The bank choice, the printer font set-up and the print path of the setup reports.
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/PromptService.h"
#include "ostrel/report/widgets/CBankPrintDlg.h"
#include "ostrel/report/widgets/ReportPage.h"
#include "qt/ReportPrinter.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel::report;

// Drives the print dialog, the page set-up and the print path as a user would, with QTest clicks
// and real QPrinter jobs that go to PDF files instead of paper. A bank mask owned by the test runs
// through the dialog into PrintSetupReport, which hands the chosen bank to the draw callback.
// Because a modal dialog blocks its caller, the handler that answers it is armed before each call
// that opens one. The PDF target belongs to no object a test owns, so it is set before the print
// call and cleared again afterwards.
class ReportWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void bankDialogTicksTheMaskAndKeepsTheLastClickOnEscape()
    {
        std::uint8_t mask = kDefaultPrintBankMask;
        {
            // The dialog writes each click straight into the caller's mask, where bit n stands for
            // button n: button 5 gives 1 << 5 = 0x20 and button 6 gives 0x40. Rejecting the dialog
            // does not bring the old mask back.
            CBankPrintDlg dialog(mask);
            QCOMPARE(dialog.windowTitle(), QString("Print"));
            QVERIFY(dialog.BankButton(1)->isChecked());
            QCOMPARE(dialog.findChild<QRadioButton*>("c1854"), dialog.BankButton(5));
            QTest::mouseClick(dialog.BankButton(5), Qt::LeftButton);
            QCOMPARE(mask, std::uint8_t(0x20));
            dialog.reject();
        }
        QCOMPARE(mask, std::uint8_t(0x20));
        CBankPrintDlg again(mask);
        QVERIFY(again.BankButton(5)->isChecked());
        QVERIFY(!again.BankButton(1)->isChecked());
        QTest::mouseClick(again.BankButton(6), Qt::LeftButton);
        QCOMPARE(mask, std::uint8_t(0x40));
    }

    void listPagesFitA4AndLetterPortrait_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("lines");
        // Each row runs the test once: 41 lines must leave room for 42 line heights, 70 lines for
        // 71.
        QTest::newRow("A4 list") << int(QPageSize::A4) << 41;
        QTest::newRow("Letter list") << int(QPageSize::Letter) << 41;
        QTest::newRow("Letter long report") << int(QPageSize::Letter) << 70;
    }
    void listPagesFitA4AndLetterPortrait()
    {
        QFETCH(int, size);
        QFETCH(int, lines);
        // Declared before the printer and the painter so that it is destroyed last: the painter
        // ends the job before the directory with the PDF is removed.
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("fit.pdf"));
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(size)));
        printer.setPageOrientation(QPageLayout::Portrait);
        // Constructing the painter starts the print job, so output format, file, page size and
        // orientation are all set by now.
        QPainter painter(&printer);
        const PageMetrics m = SetUpPage(painter, printer, lines);
        QVERIFY(m.w > 0);
        QVERIFY(m.h > 0);
        QVERIFY2((lines + 1) * m.h <= m.bottom,
                 qPrintable(QString("%1 x %2 > %3").arg(lines + 1).arg(m.h).arg(m.bottom)));
        QVERIFY(m.right > m.w * 80); // room for the widest list line
    }

    void sixBankReportCancelledInTheBankDialogPrintsNothing()
    {
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("setup.pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        std::vector<std::uint16_t> banks(6 * 384, 1);
        std::uint8_t mask = 0x08;
        bool drawn = false;
        // The click changes the mask from 0x08 to 0x04 before the rejection, so one run shows both
        // that nothing is printed and that the choice is kept.
        testsupport::WhenModalOf<CBankPrintDlg>([](CBankPrintDlg* d) {
            QTest::mouseClick(d->BankButton(2), Qt::LeftButton);
            d->reject();
        });
        const auto outcome =
            PrintSetupReport(nullptr, "Protection Setup", 50, {banks, true, 0, 1}, mask,
                             [&](ReportCanvas&, const PageMetrics&, const ReportBanks&) { drawn = true; });
        QCOMPARE(outcome, PrintOutcome::Cancelled);
        QVERIFY(!drawn);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(prompts.Shown().empty());
        QCOMPARE(mask, std::uint8_t(0x04));

        // OK: the third bank is the one ticked
        testsupport::WhenModalOf<CBankPrintDlg>([](CBankPrintDlg* d) { d->accept(); });
        std::optional<int> third;
        QCOMPARE(PrintSetupReport(nullptr, "Protection Setup", 50, {banks, true, 0, 1}, mask,
                                  [&](ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& b) {
                                      third = b.thirdBank;
                                      DrawPageHeader(canvas, m, "Protection Setup Report", "Saved x", 1, 1);
                                  }),
                 PrintOutcome::Printed);
        QCOMPARE(third, std::optional<int>(2));
        QVERIFY(QFile::exists(pdf));

        // two-bank data: no bank dialog, no third bank
        QCOMPARE(
            PrintSetupReport(nullptr, "Relay Setup", 50, {std::span(banks).first(768), false}, mask,
                             [&](ReportCanvas&, const PageMetrics&, const ReportBanks& b) { third = b.thirdBank; }),
            PrintOutcome::Printed);
        // The print before left 2 in this variable, so an empty value also proves that the
        // callback ran. The mask still holds 0x04 and is not used for two-bank data.
        QVERIFY(!third);
        platform::ReportPrinter::SetPdfTarget({});
    }

    void aJobThatCannotStartSaysSo()
    {
        platform::ScriptedPromptService prompts;
        platform::ScopedPrompts scoped(prompts);
        // No directory can be created under /proc, so the output file cannot be opened, whatever
        // rights the test runs with.
        platform::ReportPrinter::SetPdfTarget("/proc/no-such-dir/report.pdf");
        const auto outcome = PrintReport(nullptr, "x", 41, [](ReportCanvas&, const PageMetrics&) {});
        // Cleared before the checks because a failing QCOMPARE returns at once and would leave the
        // target set for later tests.
        platform::ReportPrinter::SetPdfTarget({});
        QCOMPARE(outcome, PrintOutcome::Failed);
        QCOMPARE(prompts.LastText(), std::string("Fail to Get Print DC."));
        QCOMPARE(prompts.Shown().back().icon, platform::PromptIcon::Error);
    }
};

QTEST_MAIN(ReportWidgetsTest)
#include "ReportWidgetsTest.moc"

// The setup views' Print buttons: the bank choice, then the report as PDF, read back with
// pdftotext.
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/PromptService.h"
#include "ostrel/report/widgets/CBankPrintDlg.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/setup/widgets/SetupReportPrint.h"
#include "ostrel/support/PdfText.h"
#include "qt/ReportPrinter.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;

namespace {

using ostrel_testing::PageText;
using ostrel_testing::RunTool;

} // namespace

// Prints a view through its real button into a PDF and checks the text that comes out. The test
// feeds banks with distinct values, lets a handler pass the job to PrintSetupView, and answers the
// bank choice from a registered callback. It relies on the external tool pdfinfo for the page
// count.
class SetupReportPrintTest : public QObject {
    Q_OBJECT

    CapabilityModel m_capability{[] { return false; }};
    // The tables refer to m_capability and the context to both. Members are built in the order of
    // declaration, so these three must stay in this order.
    SettingDescriptorTables m_tables{m_capability};
    SettingContext m_context{m_capability, m_tables};
    platform::ScriptedPromptService m_prompts;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_tables.BuildSettingDescriptors();
        for (IdentitySource s : {kSourceOnline, kSourceRdb, kSourceSys})
            m_capability.Source(s).m_identity.nVersion = 440;
    }

    void protectionViewPrintsSixPagesWithTheChosenThirdBank()
    {
        platform::ScopedPrompts scoped(m_prompts);
        std::vector<std::uint16_t> banks(kSettingImageWords, 0);
        for (std::size_t b = 0; b < kImageBanks; ++b) {
            banks[b * kBankWords + 61] = static_cast<std::uint16_t>(100 + b); // 1.00 ... 1.05
            // This word carries three decimals against two for word 61: bank 2 holds 26 and prints
            // 0.026, bank 6 holds 30 and prints 0.030.
            banks[b * kBankWords + 63] = static_cast<std::uint16_t>(25 + b);  // 0.025 ... 0.030
        }
        BankNumbers numbers;
        numbers.m_nRdbPrimaryBank = 2;
        numbers.m_nRdbAlternateBank = 3;
        CProtectionSetupViewDlg dialog(m_context);
        dialog.SetRdbName("FEEDER.RDB");
        dialog.LoadBanks(banks, numbers);
        // Starts at a value other than the expected one, so the check after printing proves that
        // the choice was written back.
        std::uint8_t mask = 0x02;
        SetupReportContext context;
        context.printBankMask = &mask;
        context.date.isOnline = [] { return false; };
        context.date.savedTime = [] { return std::string("2009/03/05 08:07:06"); };
        dialog.SetPrintHandler([&](const ProtectionPrintJob& job, QWidget* parent) {
            PrintSetupView(parent, SetupReportKind::Protection,
                           {job.banks, job.bankCount == 6, job.primaryBank, job.alternateBank}, context);
        });
        const QString pdf = m_dir.filePath("protection.pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        // Must be registered before Print is clicked, since the click stays inside the bank dialog
        // until it is accepted.
        testsupport::WhenModalOf<CBankPrintDlg>([](CBankPrintDlg* d) {
            QTest::mouseClick(d->BankButton(6), Qt::LeftButton);
            d->accept();
        });
        auto* print = dialog.findChild<QPushButton*>("c32807");
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        // Cleared before the checks, because a failing one leaves the test at once and the static
        // target would stay set.
        platform::ReportPrinter::SetPdfTarget({});
        QVERIFY(QFile::exists(pdf));
        // Bank n is bit n of the mask, so bank 6 gives 1 << 6 = 0x40.
        QCOMPARE(mask, std::uint8_t(0x40));
        QVERIFY(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+6\\n")));
        const QString page1 = PageText(pdf, 1);
        QVERIFY(page1.contains("Protection Setup Report"));
        QVERIFY(page1.contains("Saved 2009/03/05 08:07:06"));
        QVERIFY(page1.contains("Page 1 / Page 6"));
        QVERIFY(page1.contains("<< Operation / Intervals Setting (Primary,Alternate,Bank6) >>"));
        // primary bank 2, alternate bank 3, third bank 6
        QVERIFY2(page1.contains(QRegularExpression("Pickup current-phase \\(xCT\\)\\s+: 1\\.01\\s+1\\.02\\s+1\\.05")),
                 qPrintable(page1));
        // The columns are primary, alternate and chosen bank: 2, 3 and 6 hold 26, 27 and 30.
        QVERIFY(page1.contains(QRegularExpression("Pickup current-SEF \\(xCT\\s+: 0\\.026\\s+0\\.027\\s+0\\.030")));
        const QString page6 = PageText(pdf, 6);
        QVERIFY(page6.contains("Page 6 / Page 6"));
        QVERIFY(page6.contains("User Curve 4 - Factor rt"));
        QVERIFY(m_prompts.Shown().empty());
    }
};

QTEST_MAIN(SetupReportPrintTest)
#include "SetupReportPrintTest.moc"

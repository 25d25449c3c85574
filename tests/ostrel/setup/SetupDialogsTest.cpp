// The Monitoring and System Setup dialogs and their views, offscreen: loading, editing, Apply,
// the closing question, the gates over the pages and the reports behind Print.
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "core/PromptService.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/CMonitoringSetupViewDlg.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/setup/widgets/SetupReportPrint.h"
#include "qt/ReportPrinter.h"
#include "testing/ScriptedPromptService.h"
#include "ostrel/support/DialogInput.h"
#include "ostrel/support/PdfText.h"
#include "ostrel/support/SettingDialogRig.h"

using namespace ostrel;

namespace {

using ostrel_testing::Images;
using ostrel_testing::RunTool;
using ostrel_testing::ShowActive;
using ostrel_testing::Type;

// Values inside the monitoring and system rows' ranges, different per bank.
std::array<std::uint16_t, kSettingImageWords> SourceBanks()
{
    std::array<std::uint16_t, kSettingImageWords> words{};
    for (std::size_t b = 0; b < kImageBanks; ++b) {
        std::uint16_t* bank = words.data() + b * kBankWords;
        bank[200] = static_cast<std::uint16_t>(100 + b); // demand PHA PU 1.00 ...
        bank[33] = static_cast<std::uint16_t>(10 + b);   // PHA CT ratio
        bank[37] = 1100;
        bank[40] = 1100;
        bank[38] = 100;
        bank[41] = 100;
        bank[42] = 60;
        bank[29] = 7;
    }
    return words;
}

} // namespace

class SetupDialogsTest : public QObject, private ostrel_testing::SettingDialogRig {
    Q_OBJECT

    int m_settingsSaved = 1;
    std::array<int, 4> m_familySaved{1, 1, 1, 1};
    platform::ScriptedPromptService m_prompts;
    std::array<std::uint16_t, kSettingImageWords> m_source = SourceBanks();

    void SetSource(FirmwareVersion version, char kind = 'S', char line = 'L', const char* feature = "0000")
    {
        for (IdentitySource s : {kSourceOnline, kSourceRdb, kSourceSys}) {
            SourceIdentity& id = m_capability.Source(s);
            id.m_identity.nVersion = version;
            id.m_chKind = kind;
            id.m_chLine = line;
            id.m_szControlType.fill('0');
            std::memcpy(id.m_szControlType.data() + 8, feature, 4);
        }
    }

    template <typename D>
    void Load(D& dialog)
    {
        dialog.LoadBanks(m_source, m_numbers);
        dialog.SetTarget(&m_target, {&m_settingsSaved, &m_familySaved});
    }

private slots:
    void initTestCase() { m_tables.BuildSettingDescriptors(); }

    void init()
    {
        m_connected = false;
        m_numbers = BankNumbers{};
        m_numbers.m_nSysPrimaryBank = 3;
        m_numbers.m_nSysAlternateBank = 4;
        m_online = Images{};
        m_sys = Images{};
        m_settingsSaved = 1;
        m_familySaved = {1, 1, 1, 1};
        m_prompts.Clear();
        SetSource(440);
    }

    void monitoringEditAppliesToTheSysImageAndMarksItUnsaved()
    {
        platform::ScopedPrompts scoped(m_prompts);
        CMonitoringSetupDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.Tabs()->tabText(0), QString("Demand"));
        QCOMPARE(dialog.Tabs()->tabText(4), QString("Fault Locator"));
        auto* edit = dialog.findChild<CSettingFloatEdit*>("c1029");
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString("1.02")); // the primary bank is bank 3
        Type(edit, "1.25");
        QVERIFY(!dialog.ApplyButton()->isDefault());
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        QCOMPARE(m_sys.image[2 * kBankWords + 200], std::uint16_t(125));
        QCOMPARE(m_sys.pairs[1][kBankPairMarkerWord], kBankPairMarker);
        QCOMPARE(m_settingsSaved, 0);
        QCOMPARE(m_familySaved[static_cast<int>(SettingFamily::Monitoring)], 0);
        QVERIFY(m_online == Images{});
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        QVERIFY(m_prompts.Shown().empty()); // applied: nothing to ask
    }

    void closingWithUnappliedChangesAsksAndNoKeepsEveryImage()
    {
        platform::ScopedPrompts scoped(m_prompts);
        CMonitoringSetupDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        Type(dialog.findChild<CSettingFloatEdit*>("c1029"), "1.5");
        dialog.findChild<QPushButton*>("c2")->setFocus();
        m_prompts.QueueAnswer(platform::PromptAnswer::No);
        QTest::keyClick(&dialog, Qt::Key_Escape); // Escape runs Close, question included
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QCOMPARE(m_prompts.Shown()[0].text, std::string("Setting isn't applied. Apply it?"));
        QCOMPARE(m_prompts.Shown()[0].caption, std::string("Alert Setting"));
        QVERIFY(m_sys == Images{});
        QVERIFY(m_online == Images{});
        QCOMPARE(m_settingsSaved, 1);
        QVERIFY(!dialog.isVisible());
    }

    void applyRefusesAWrongTypedValueFirst()
    {
        platform::ScopedPrompts scoped(m_prompts);
        CMonitoringSetupDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        auto* edit = dialog.findChild<CSettingFloatEdit*>("c1029");
        Type(edit, "99");
        dialog.OnApply(); // as Enter or the button would
        QCOMPARE(m_prompts.LastText(), std::string("Wrong value, retry again!!"));
        QCOMPARE(edit->text(), QString("1.02"));
        QVERIFY(m_sys == Images{});
        QCOMPARE(m_settingsSaved, 1);
    }

    void gasLowTabAndControlsFollowTheFeatureBit()
    {
        SetSource(440, 'S', 'L', "4000");
        CMonitoringSetupDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.Tabs()->tabText(4), QString("Fault Locator/Gas Low"));
        dialog.Tabs()->setCurrentIndex(4);
        QVERIFY(dialog.findChild<QWidget*>("c1669")->isVisible());
        dialog.Tabs()->setCurrentIndex(1);
        // the relay digits of a kind-X control stay disabled but show their digits
        SetSource(440, 'X');
        CMonitoringSetupDlg x(m_context);
        Load(x);
        QVERIFY(ShowActive(x));
        x.Tabs()->setCurrentIndex(1);
        QVERIFY(!x.findChild<QWidget*>("c1350")->isEnabled());
        x.Tabs()->setCurrentIndex(4);
        QVERIFY(!x.findChild<QWidget*>("c1669")->isVisible());
    }

    void systemPagesFollowVersionKindAndLine_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<char>("kind");
        QTest::addColumn<char>("line");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("optoEnabled");
        QTest::addColumn<bool>("loopEnabled");
        QTest::addColumn<bool>("selectors");
        QTest::newRow("3.99 kind S") << 399 << 'S' << 'L' << 2 << true << false << true;
        QTest::newRow("4.00 kind X line N") << 400 << 'X' << 'N' << 3 << false << false << true;
        QTest::newRow("4.40 kind S line L") << 440 << 'S' << 'L' << 3 << true << true << true;
        QTest::newRow("4.41 kind S line l") << 441 << 'S' << 'l' << 3 << true << true << false;
    }
    void systemPagesFollowVersionKindAndLine()
    {
        QFETCH(int, version);
        QFETCH(char, kind);
        QFETCH(char, line);
        QFETCH(int, tabs);
        QFETCH(bool, optoEnabled);
        QFETCH(bool, loopEnabled);
        QFETCH(bool, selectors);
        SetSource(static_cast<FirmwareVersion>(version), kind, line);
        CSystemSetupSheetDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.Tabs()->count(), tabs);
        QCOMPARE(dialog.Page(0).PrimaryRadio()->isEnabled(), selectors);
        QCOMPARE(dialog.Page(0).OthersRadio()->isVisible(), version >= 400);
        dialog.Tabs()->setCurrentIndex(1);
        QCOMPARE(dialog.findChild<QWidget*>("c1511")->isEnabled(), optoEnabled);
        QCOMPARE(dialog.Page(1).PrimaryRadio()->isEnabled(), optoEnabled && selectors);
        if (tabs == 3) {
            dialog.Tabs()->setCurrentIndex(2);
            QCOMPARE(dialog.findChild<QWidget*>("c1865")->isEnabled(), loopEnabled);
        }
        dialog.Tabs()->setCurrentIndex(0);
        // install direction and the automatic group change stay hidden without their bits
        QVERIFY(!dialog.findChild<QWidget*>("c1231")->isVisible());
    }

    void systemEditOn441WritesAllSixBanks()
    {
        platform::ScopedPrompts scoped(m_prompts);
        SetSource(441, 'S', 'L', "A000");
        CSystemSetupSheetDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        QVERIFY(dialog.findChild<QWidget*>("c1231")->isVisible());
        QVERIFY(dialog.findChild<QWidget*>("c1228")->isVisible());
        Type(dialog.findChild<CSettingFloatEdit*>("c1210"), "500");
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        for (std::size_t b = 0; b < kImageBanks; ++b)
            QCOMPARE(m_sys.image[b * kBankWords + 33], std::uint16_t(500));
        QCOMPARE(m_familySaved[static_cast<int>(SettingFamily::System)], 0);
        // Escape closes at once, without the question
        Type(dialog.findChild<CSettingFloatEdit*>("c1210"), "600");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(m_prompts.Shown().empty());
        QCOMPARE(m_sys.image[33], std::uint16_t(500));
    }

    void monitoringViewShowsBanksAndPrintsTwoPages()
    {
        platform::ScopedPrompts scoped(m_prompts);
        SetSource(399, 'X');
        m_source[29] = 0;
        CMonitoringSetupViewDlg dialog(m_context);
        dialog.SetRdbName("A%1B.RDB");
        dialog.LoadBanks(m_source, m_numbers);
        std::uint8_t mask = 0x02;
        SetupReportContext context;
        context.printBankMask = &mask;
        context.date.isOnline = [] { return false; };
        context.date.savedTime = [] { return std::string("2009/03/05 08:07:06"); };
        context.capability.kindS = false;
        dialog.SetPrintHandler([&](std::span<const std::uint16_t> banks, int count, int p, int a, QWidget* parent) {
            PrintSetupView(parent, SetupReportKind::Monitoring, {banks, count == 6, p, a}, context);
        });
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QString("Monitoring Setup View - OFFLINE(A%1B.RDB)"));
        QVERIFY(!dialog.OthersRadio()->isVisible());
        QCOMPARE(qobject_cast<QLabel*>(dialog.Control(1479))->text(), QString("1.00"));
        QTest::mouseClick(dialog.AlternateRadio(), Qt::LeftButton);
        QCOMPARE(qobject_cast<QLabel*>(dialog.Control(1479))->text(), QString("1.01"));
        // Escape does not close the view
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());

        QTemporaryDir dir;
        const QString pdf = dir.filePath("monitoring.pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        QTest::mouseClick(dialog.findChild<QPushButton*>("c1158"), Qt::LeftButton);
        platform::ReportPrinter::SetPdfTarget({});
        QVERIFY(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
        const QString page2 = ostrel_testing::PageText(pdf, 2);
        QVERIFY2(page2.contains(QRegularExpression("Self battery test interval\\s+: OFF\\s+7 day")), qPrintable(page2));
        QVERIFY(page2.contains("<< Trip Counter (Primary,Alternate) >>"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("c8"), Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
    }

    void systemViewTabsFollowKindAndLine()
    {
        SetSource(400, 'S', 'N');
        {
            CSystemSetupViewSheetDlg view(m_context);
            QCOMPARE(view.Tabs()->count(), 2);
            QCOMPARE(view.Tabs()->tabText(1), QString("Opto Input Set / Output Relay Set"));
        }
        SetSource(440, 'X', 'L');
        CSystemSetupViewSheetDlg view(m_context);
        QCOMPARE(view.Tabs()->count(), 2);
        QCOMPARE(view.Tabs()->tabText(1), QString("Loop Control"));
        QVERIFY(view.PrintButton());
        QVERIFY(!view.ApplyButton());
    }
};

QTEST_MAIN(SetupDialogsTest)
#include "SetupDialogsTest.moc"

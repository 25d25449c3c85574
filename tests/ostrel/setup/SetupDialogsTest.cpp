// The Monitoring and System Setup dialogs and their views, offscreen: loading, editing, Apply,
// the closing question, the gates over the pages and the reports behind Print.
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "core/PromptService.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/CMonitoringSetupViewDlg.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/setup/widgets/SetupReportPrint.h"
#include "ostrel/support/DialogInput.h"
#include "ostrel/support/PdfText.h"
#include "ostrel/support/SettingDialogRig.h"
#include "qt/ReportPrinter.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;

namespace {

using ostrel_testing::Images;
using ostrel_testing::RunTool;
using ostrel_testing::ShowActive;
using ostrel_testing::Type;

// Values inside the monitoring and system rows' ranges, different per bank.
std::array<std::uint16_t, kSettingImageWords> SourceBanks()
{
    // The array starts zeroed, so a word that the loop doesn't set reads as 0 in each bank.
    std::array<std::uint16_t, kSettingImageWords> words{};
    for (std::size_t b = 0; b < kImageBanks; ++b) {
        std::uint16_t* bank = words.data() + b * kBankWords;
        // The word holds the value times 100, so bank 1 (b = 0) shows 1.00 and bank 3 (b = 2)
        // holds 102 and shows 1.02. The shown text therefore tells a test which bank a dialog
        // picked.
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

// Whether a context (and with it a setup dialog) can be made from these, as the dialogs' callers
// write it.
template <typename Capability, typename Tables>
constexpr bool kContextFrom = requires(Capability&& capability, Tables&& tables)
{
    // Forwarding keeps the value category of the template argument: CapabilityModel& arrives as an
    // lvalue, plain CapabilityModel as a temporary. If no usable constructor matches, the requires
    // expression yields false instead of stopping the build, so a test can check a refusal at run
    // time.
    SettingContext{std::forward<Capability>(capability), std::forward<Tables>(tables)};
};

} // namespace

// Runs the setup dialogs against sample banks and reads the result from the rig's images, the
// saved flags and the scripted prompts. Before each test init() puts this shared state back,
// SetSource() then chooses the version and features where a test needs others, and Load() hands a
// dialog its banks and its Apply target. The identity has to be set before the dialog is built,
// since pages and controls depend on it. Controls are found by object names such as "c1029", and
// pages must be the current tab before their visibility means anything.
class SetupDialogsTest : public QObject, private ostrel_testing::SettingDialogRig {
    Q_OBJECT

    int m_settingsSaved = 1;
    // One flag per SettingFamily value, used as the index. All start at 1, and a test expects
    // Apply to turn the flag of the edited family to 0.
    std::array<int, 4> m_familySaved{1, 1, 1, 1};
    platform::ScriptedPromptService m_prompts;
    // Tests may change these banks before loading them, for instance to plant a word outside a
    // field's range; init() builds them afresh afterwards.
    std::array<std::uint16_t, kSettingImageWords> m_source = SourceBanks();

    // Writes the same identity to all three sources, so a test's outcome doesn't hinge on which
    // source a dialog consults. Dialogs built earlier share m_capability, so build a new one after
    // calling this rather than reusing the old.
    void SetSource(FirmwareVersion version, char kind = 'S', char line = 'L', const char* feature = "0000")
    {
        for (IdentitySource s : {kSourceOnline, kSourceRdb, kSourceSys}) {
            SourceIdentity& id = m_capability.Source(s);
            id.m_identity.nVersion = version;
            id.m_chKind = kind;
            id.m_chLine = line;
            id.m_szControlType.fill('0');
            // The four feature characters go to positions 8 to 11 of the control type, the rest
            // staying '0'. Exactly four bytes are copied without a terminator, so feature must
            // point to at least four characters.
            std::memcpy(id.m_szControlType.data() + 8, feature, 4);
        }
    }

    // A template, so that it serves the concrete dialogs as well as a CSetupSheetDlg reference.
    // The target gets pointers to this object's flags, which is how a test sees what Apply did.
    // The view tests call LoadBanks alone, as a view has nothing to apply.
    template <typename D>
    void Load(D& dialog)
    {
        dialog.LoadBanks(m_source, m_numbers);
        dialog.SetTarget(&m_target, {&m_settingsSaved, &m_familySaved});
    }

private slots:
    // Qt Test runs this once ahead of all tests, so the descriptors are built once and shared,
    // while init() runs again before each test and each data row.
    void initTestCase() { m_tables.BuildSettingDescriptors(); }

    void init()
    {
        m_connected = false;
        m_numbers = BankNumbers{};
        // Bank numbers count from 1 while the image is indexed from 0: primary bank 3 starts at
        // word 2 * kBankWords. Picking 3 and 4 instead of 1 and 2 exposes code that simply takes
        // the first banks.
        m_numbers.m_nSysPrimaryBank = 3;
        m_numbers.m_nSysAlternateBank = 4;
        m_online = Images{};
        m_sys = Images{};
        m_settingsSaved = 1;
        m_familySaved = {1, 1, 1, 1};
        m_prompts.Clear();
        m_source = SourceBanks();
        SetSource(440);
    }

    // A dialog keeps what it was given to work with: the context a caller made for the call may be
    // gone, another one in its place, by the time the dialog loads and shows its banks.
    void aSetupDialogKeepsTheContextItWasGiven()
    {
        platform::ScopedPrompts scoped(m_prompts);
        CapabilityModel firstVersion; // 1.00: two banks, the primary one first
        SettingDescriptorTables firstTables{firstVersion};
        firstTables.BuildSettingDescriptors();
        // The optional lets the test replace the context in place: emplace() destroys the first
        // object and builds the second in the same storage.
        std::optional<SettingContext> given(std::in_place, m_capability, m_tables);
        CMonitoringSetupDlg dialog(*given);
        // A dialog that held only a reference to the caller's context would from here on see the
        // 1.00 model, take bank 1 as primary and show 1.00 instead of 1.02.
        given.emplace(firstVersion, firstTables);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        auto* edit = dialog.findChild<CSettingFloatEdit*>("c1029");
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString("1.02")); // 4.40: six banks, the primary one is bank 3
    }

    // A context holds the capability model and the descriptor tables by reference, so it takes only
    // objects that outlive the call: never a model or tables made for it.
    void aSettingContextIsMadeOnlyFromObjectsThatOutliveIt()
    {
        // The inner parentheses are needed because the macro would otherwise split its argument at
        // the comma between the template arguments.
        QVERIFY((kContextFrom<CapabilityModel&, SettingDescriptorTables&>));
        QVERIFY((kContextFrom<const CapabilityModel&, const SettingDescriptorTables&>));
        QVERIFY(!(kContextFrom<CapabilityModel, const SettingDescriptorTables&>));
        QVERIFY(!(kContextFrom<const CapabilityModel&, SettingDescriptorTables>));
        QVERIFY(!(kContextFrom<CapabilityModel, SettingDescriptorTables>));
        // A const temporary needs its own check: it can't bind to a plain T&& parameter but does
        // bind to const T&, so refusing only non-const temporaries would let it through.
        QVERIFY(!(kContextFrom<const CapabilityModel, const SettingDescriptorTables&>));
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
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        // Bank 3 has index 2, and 1.25 is stored as 1.25 * 100 = 125.
        QCOMPARE(m_sys.image[2 * kBankWords + 200], std::uint16_t(125));
        // Banks are marked in pairs, and bank 3 belongs to the second: (3 - 1) / 2 = 1. The marker
        // goes with the edit, so the pair holding the changed bank carries it after Apply.
        QCOMPARE(m_sys.pairs[1][kBankPairMarkerWord], kBankPairMarker);
        QCOMPARE(m_settingsSaved, 0);
        QCOMPARE(m_familySaved[static_cast<int>(SettingFamily::Monitoring)], 0);
        // The rig is not connected here, so the edit must reach the SYS image alone; the online
        // image has to stay as init() left it.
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
        // Takes the focus off the edit, so the typed text has been left like any other entry
        // before Escape reaches the dialog.
        dialog.findChild<QPushButton*>("c2")->setFocus();
        // The answer must be queued before the key press, because the question is raised and
        // answered while keyClick() is still running.
        m_prompts.QueueAnswer(platform::PromptAnswer::No);
        QTest::keyClick(&dialog, Qt::Key_Escape); // Escape runs Close, question included
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QCOMPARE(m_prompts.Shown()[0].text, std::string("Setting isn't applied. Apply it?"));
        QCOMPARE(m_prompts.Shown()[0].caption, std::string("Alert Setting"));
        QVERIFY(m_sys == Images{});
        QVERIFY(m_online == Images{});
        QCOMPARE(m_settingsSaved, 1);
        // No discards the edit but doesn't cancel the closing: the dialog goes away with the
        // images and the saved flag untouched.
        QVERIFY(!dialog.isVisible());
    }

    // Enter presses Apply (it changes only the image), which leaves the typed text first.
    void enterAppliesTheTypedTextOrRefusesIt_data()
    {
        QTest::addColumn<bool>("monitoring");
        QTest::newRow("Monitoring Setup") << true;
        QTest::newRow("System Setup") << false;
    }
    void enterAppliesTheTypedTextOrRefusesIt()
    {
        QFETCH(bool, monitoring);
        platform::ScopedPrompts scoped(m_prompts);
        std::unique_ptr<CSetupSheetDlg> dialog;
        if (monitoring)
            dialog = std::make_unique<CMonitoringSetupDlg>(m_context);
        else
            dialog = std::make_unique<CSystemSetupSheetDlg>(m_context);
        Load(*dialog);
        QVERIFY(ShowActive(*dialog));
        // Enter in a line edit presses the dialog's default button, so the key clicks below reach
        // Apply only while this holds.
        QVERIFY(dialog->ApplyButton()->isDefault());
        auto* edit = dialog->findChild<CSettingFloatEdit*>(monitoring ? "c1029" : "c1210");
        const std::size_t word = monitoring ? 200 : 33;
        Type(edit, monitoring ? "9.99" : "5000"); // out of range
        QTest::keyClick(edit, Qt::Key_Return);
        // Comparing the whole list also proves that the refusal is reported once, although Enter
        // both leaves the field and presses Apply.
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Wrong value, retry again!!"});
        QVERIFY(m_sys == Images{});
        Type(edit, monitoring ? "1.25" : "500");
        QTest::keyClick(edit, Qt::Key_Return);
        // The two fields scale differently: 1.25 is stored as 125 in word 200, while the ratio 500
        // goes unscaled into word 33. Getting here also shows that a refused entry doesn't block
        // the next one.
        QCOMPARE(m_sys.image[2 * kBankWords + word], std::uint16_t(monitoring ? 125 : 500));
        QVERIFY(dialog->isVisible());
    }

    // Close asks only when Apply would change the image: not after the only edit was refused and
    // put back, even where the shown word is one the field itself would refuse.
    void closeAsksNothingAfterTheOnlyEditWasRefused()
    {
        platform::ScopedPrompts scoped(m_prompts);
        for (std::size_t b = 0; b < kImageBanks; ++b)
            m_source[b * kBankWords + 33] = 0; // below the ratio's 1
        CSystemSetupSheetDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        auto* ratio = dialog.findChild<CSettingFloatEdit*>("c1210");
        QCOMPARE(ratio->text(), QString("0"));
        Type(ratio, "5000");
        // Tab leaves the field, which checks the text: 5000 is refused and the shown 0 comes back.
        QTest::keyClick(ratio, Qt::Key_Tab);
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Wrong value, retry again!!"});
        QCOMPARE(ratio->text(), QString("0"));
        // The restored 0 is itself below the field's minimum, so the dialog must judge by whether
        // the value differs from what was loaded, not by whether the field would accept it.
        QVERIFY(!dialog.IsModified());
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        // The list still holds only the message from the Tab key, so Close added neither a
        // question nor a second refusal.
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Wrong value, retry again!!"});
        QVERIFY(!dialog.isVisible());
        QVERIFY(m_sys == Images{});
    }

    void applyRefusesAWrongTypedValueFirst()
    {
        platform::ScopedPrompts scoped(m_prompts);
        CMonitoringSetupDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        auto* edit = dialog.findChild<CSettingFloatEdit*>("c1029");
        Type(edit, "99");
        // Called directly, the focus never leaves the edit and its text hasn't been checked yet.
        // OnApply() has to check it first; without that step 99 would be passed over or written
        // unchecked.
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
        // A widget on a tab that isn't current reports itself as not visible, so its page has to
        // be selected before this check.
        QVERIFY(dialog.findChild<QWidget*>("c1669")->isVisible());
        dialog.Tabs()->setCurrentIndex(1);
        // the relay digits of a kind-X control stay disabled but show their digits
        SetSource(440, 'X');
        // A second dialog is built because the kind has changed. SetSource() also went back to
        // feature "0000", which is why the gas low control is expected to be hidden below even
        // with tab 4 selected.
        CMonitoringSetupDlg x(m_context);
        Load(x);
        QVERIFY(ShowActive(x));
        x.Tabs()->setCurrentIndex(1);
        QVERIFY(!x.findChild<QWidget*>("c1350")->isEnabled());
        x.Tabs()->setCurrentIndex(4);
        QVERIFY(!x.findChild<QWidget*>("c1669")->isVisible());
    }

    // The rows sit around the gates. 3.99 lacks the third page and the third bank choice; kind X
    // keeps the opto page but disables it; line N keeps the loop page but disables it; and 4.41
    // with line 'l' switches off the bank selectors while both pages stay usable.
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
        // On the opto page the selectors need both conditions: with kind X they are disabled
        // although the first page's selectors work, and in the 4.41 row they are disabled although
        // the page is enabled.
        QCOMPARE(dialog.Page(1).PrimaryRadio()->isEnabled(), optoEnabled && selectors);
        // With two tabs there is no page 2 to select, so the loopEnabled value of the 3.99 row is
        // not used.
        if (tabs == 3) {
            dialog.Tabs()->setCurrentIndex(2);
            QCOMPARE(dialog.findChild<QWidget*>("c1865")->isEnabled(), loopEnabled);
        }
        // Back to the first page, otherwise the next check would pass just because the control's
        // tab isn't showing.
        dialog.Tabs()->setCurrentIndex(0);
        // install direction and the automatic group change stay hidden without their bits
        QVERIFY(!dialog.findChild<QWidget*>("c1231")->isVisible());
    }

    void systemEditOn441WritesAllSixBanks()
    {
        platform::ScopedPrompts scoped(m_prompts);
        // Hex A is 8 + 2, so this turns on two feature bits at once. The 2 is the one that shows
        // the automatic group change in the tests using "2000".
        SetSource(441, 'S', 'L', "A000");
        CSystemSetupSheetDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        QVERIFY(dialog.findChild<QWidget*>("c1231")->isVisible());
        QVERIFY(dialog.findChild<QWidget*>("c1228")->isVisible());
        Type(dialog.findChild<CSettingFloatEdit*>("c1210"), "500");
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        // The banks started with the different ratios 10 to 15, so finding 500 in all of them
        // shows that the edit was spread over the six banks rather than put in the primary one
        // alone.
        for (std::size_t b = 0; b < kImageBanks; ++b)
            QCOMPARE(m_sys.image[b * kBankWords + 33], std::uint16_t(500));
        QCOMPARE(m_familySaved[static_cast<int>(SettingFamily::System)], 0);
        // Escape closes at once, without the question
        Type(dialog.findChild<CSettingFloatEdit*>("c1210"), "600");
        // Here, unlike in Monitoring Setup, Escape drops the typed 600: no prompt is recorded, and
        // the image keeps the 500 applied before.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(m_prompts.Shown().empty());
        QCOMPARE(m_sys.image[33], std::uint16_t(500));
    }

    void monitoringViewShowsBanksAndPrintsTwoPages()
    {
        platform::ScopedPrompts scoped(m_prompts);
        SetSource(399, 'X');
        // Only bank 1 gets 0, which the report prints as OFF; bank 2 keeps 7 and prints as 7 day.
        // The two columns on page 2 can thus be told apart.
        m_source[29] = 0;
        CMonitoringSetupViewDlg dialog(m_context);
        // The %1 in the name must come out literally. A title built by putting the name in first
        // and calling arg() again would replace it.
        dialog.SetRdbName("A%1B.RDB");
        dialog.LoadBanks(m_source, m_numbers);
        std::uint8_t mask = 0x02;
        SetupReportContext context;
        context.printBankMask = &mask;
        context.date.isOnline = [] { return false; };
        context.date.savedTime = [] { return std::string("2009/03/05 08:07:06"); };
        context.capability.kindS = false;
        // The handler captures the context by reference and the context points at mask, so both
        // must still exist when Print is clicked. With this version count isn't 6, and the report
        // is printed without a bank choice.
        dialog.SetPrintHandler([&](std::span<const std::uint16_t> banks, int count, int p, int a, QWidget* parent) {
            PrintSetupView(parent, SetupReportKind::Monitoring, {banks, count == 6, p, a}, context);
        });
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QString("Monitoring Setup View - OFFLINE(A%1B.RDB)"));
        QVERIFY(!dialog.OthersRadio()->isVisible());
        QCOMPARE(qobject_cast<QLabel*>(dialog.Control(1479))->text(), QString("1.00"));
        QTest::mouseClick(dialog.AlternateRadio(), Qt::LeftButton);
        // The view shows bank 1 and then bank 2 although the SYS numbers are 3 and 4: it takes the
        // RDB numbers, which init() left at their defaults.
        QCOMPARE(qobject_cast<QLabel*>(dialog.Control(1479))->text(), QString("1.01"));
        // Escape does not close the view
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());

        QTemporaryDir dir;
        const QString pdf = dir.filePath("monitoring.pdf");
        platform::ReportPrinter::SetPdfTarget(pdf);
        QTest::mouseClick(dialog.findChild<QPushButton*>("c1158"), Qt::LeftButton);
        // The target is a static setting that outlasts this dialog, so it is cleared before the
        // first check that could end the test early.
        platform::ReportPrinter::SetPdfTarget({});
        QVERIFY(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));
        const QString page2 = ostrel_testing::PageText(pdf, 2);
        QVERIFY2(page2.contains(QRegularExpression("Self battery test interval\\s+: OFF\\s+7 day")), qPrintable(page2));
        QVERIFY(page2.contains("<< Trip Counter (Primary,Alternate) >>"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("c8"), Qt::LeftButton);
        // Polls while events are processed, since the window needn't be gone at the moment the
        // click returns.
        QTRY_VERIFY(!dialog.isVisible());
    }

    // Each field of System Setup and its view stands in its named box, each opto input and output
    // relay on its own line under the box's headings.
    void systemPagesNameTheirBoxesAndLines_data()
    {
        QTest::addColumn<bool>("view");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("System Setup") << false << QStringList{"Current Sensing",  "Line VT Sensing",
                                                              "Line VL Sensing",  "System Power",
                                                              "Panel Sleep Time", "Auto Setting Change Group"};
        QTest::newRow("System Setup View")
            << true << QStringList{"Current Sensing", "Line VT Sensing", "Line VL Sensing",
                                   "Power System",    "Panel Sleep",     "Auto Setting Change Group"};
    }
    void systemPagesNameTheirBoxesAndLines()
    {
        QFETCH(bool, view);
        QFETCH(QStringList, boxes);
        // Feature "2000" makes the sixth box visible; without it the list of visible titles would
        // be one short.
        SetSource(440, 'S', 'L', "2000");
        std::unique_ptr<CSetupSheetDlg> dialog;
        if (view)
            dialog = std::make_unique<CSystemSetupViewSheetDlg>(m_context);
        else
            dialog = std::make_unique<CSystemSetupSheetDlg>(m_context);
        dialog->LoadBanks(m_source, m_numbers);
        QVERIFY(ShowActive(*dialog));
        // Climbs the parents to the nearest group box and returns its title, or an empty string if
        // the widget stands in none.
        const auto boxOf = [](const QWidget* w) {
            for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (auto* box = qobject_cast<const QGroupBox*>(p))
                    return box->title();
            return QString();
        };
        QStringList titles;
        // findChildren() follows the order in which children were added, so the comparison fixes
        // the order of the boxes as well as their names.
        for (const QGroupBox* box : dialog->Page(0).findChildren<QGroupBox*>())
            if (box->isVisible())
                titles << box->title();
        QCOMPARE(titles, boxes);
        // the two "Connect Type" lines read by their box
        const int vt = view ? 1385 : 1213;
        const int vl = view ? 1389 : 1219;
        QCOMPARE(boxOf(dialog->Page(0).Control(vt)), QString("Line VT Sensing"));
        QCOMPARE(boxOf(dialog->Page(0).Control(vl)), QString("Line VL Sensing"));
        QCOMPARE(boxOf(dialog->Page(0).Control(view ? 1396 : 1228)), QString("Auto Setting Change Group"));

        dialog->Tabs()->setCurrentIndex(1);
        CSetupPage& page = dialog->Page(1);
        // Collects the fixed captions only. CSettingStatic is skipped because in the view the
        // values themselves are labels and would mix with the headings.
        const auto texts = [](const QGroupBox* box) {
            QStringList shown;
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (!qobject_cast<const CSettingStatic*>(label))
                    shown << label->text();
            return shown;
        };
        QGroupBox* inputs = nullptr;
        QGroupBox* outputs = nullptr;
        for (QGroupBox* box : page.findChildren<QGroupBox*>()) {
            if (box->title() == "OPTO Input Set")
                inputs = box;
            if (box->title() == "Output Relay Set")
                outputs = box;
        }
        QVERIFY(inputs && outputs);
        QStringList inputTexts{"Function", "Debounce Time"};
        QStringList outputTexts{"Function", "Type", "Pulse T"};
        for (int n = 1; n <= 8; ++n) {
            inputTexts << QString("Input %1").arg(n);
            outputTexts << QString("Output %1").arg(n);
        }
        QCOMPARE(texts(inputs), inputTexts);
        QCOMPARE(texts(outputs), outputTexts);
        // input n's function and debounce time, output n's function, type and pulse time on line n
        const auto grid = [](QGroupBox* box) { return static_cast<QGridLayout*>(box->layout()); };
        for (int n = 1; n <= 8; ++n) {
            const auto place = [&](QGroupBox* box, int id) {
                int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
                QWidget* control = page.Control(id);
                // Some controls sit inside a small holder widget, and then it is the holder that
                // occupies the grid cell. One level up is enough.
                QWidget* cell = control->parentWidget() == box ? control : control->parentWidget();
                // If the cell isn't in this grid, indexOf() gives -1 and the position stays at -1,
                // -1, so the comparison fails instead of passing by chance.
                grid(box)->getItemPosition(grid(box)->indexOf(cell), &row, &column, &rowSpan, &columnSpan);
                return QPoint(column, row);
            };
            // Row 0 holds the headings, so line n is row n. For n = 3 the dialog's input controls
            // are 1513 and 1522 and the view's are 1571 and 1587.
            QCOMPARE(place(inputs, view ? 1568 + n : 1510 + n), QPoint(1, n));
            QCOMPARE(place(inputs, view ? 1584 + n : 1519 + n), QPoint(2, n));
            QCOMPARE(place(outputs, view ? 1576 + n : 1534 + n), QPoint(1, n));
            // In the view the type ids (1600 + n) lie above the pulse ids (1592 + n), though the
            // type comes first on the line; in the dialog the ids rise from left to right.
            QCOMPARE(place(outputs, view ? 1600 + n : 1542 + n), QPoint(2, n));
            QCOMPARE(place(outputs, view ? 1592 + n : 1557 + n), QPoint(3, n));
        }
    }

    void autoSettingChangeGroupShowsOnlyWithItsFeature()
    {
        SetSource(440, 'S', 'L', "0000");
        CSystemSetupSheetDlg dialog(m_context);
        Load(dialog);
        QVERIFY(ShowActive(dialog));
        QVERIFY(!dialog.findChild<QWidget*>("c1903")->isVisible());
        SetSource(440, 'S', 'L', "2000");
        CSystemSetupSheetDlg featured(m_context);
        Load(featured);
        QVERIFY(ShowActive(featured));
        QVERIFY(featured.findChild<QWidget*>("c1903")->isVisible());
        QVERIFY(featured.findChild<QWidget*>("c1228")->isVisible());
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
        // The view leaves out a page that doesn't apply: kind X loses the opto page, so Loop
        // Control moves up to index 1. System Setup keeps that page for kind X and disables its
        // controls.
        QCOMPARE(view.Tabs()->tabText(1), QString("Loop Control"));
        QVERIFY(view.PrintButton());
        // A view only shows and prints, so callers must expect a null Apply button from it.
        QVERIFY(!view.ApplyButton());
    }
};

// Supplies main() with the application object that widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SetupDialogsTest)
#include "SetupDialogsTest.moc"

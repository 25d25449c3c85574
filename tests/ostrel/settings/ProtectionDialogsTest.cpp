/*
 * Drives the protection setup dialog and its read-only view through real widgets: keys, clicks,
 * tab changes and closing. A test sets the firmware version and bank numbers, loads source words,
 * shows the dialog and then compares the control texts, the working banks and the offline and
 * online images. The dialogs work on the image, bank number and capability state held by the rig,
 * so that state must be set before a dialog is built and loaded. Prompts are answered from a
 * scripted queue, which lets a test check both the question and the effect of the answer.
 */
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/settings/widgets/CSettingControls.h"

#include "core/PromptService.h"
#include "ostrel/support/DialogInput.h"
#include "ostrel/support/SettingDialogRig.h"
#include "support/ScreenFit.h"
#include "testing/ScriptedPromptService.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <array>

using namespace ostrel;

namespace {

constexpr std::size_t kWordReclose1 = 54; // 0.50 to 600.00 s, page 1 edit c1300
constexpr std::size_t kWordRelay = 65;    // page 2 Phase Fast relays

using ostrel_testing::Images;
using ostrel_testing::ShowActive;
using ostrel_testing::Type;

} // namespace

// QTest runs the private slots on one object in the order they are declared, and a slot whose name
// ends in _data supplies the rows for the slot it is named after. The rig is a private base, so
// its members, such as m_sys and m_online, outlive a single test.
class ProtectionDialogsTest : public QObject, private ostrel_testing::SettingDialogRig {
    Q_OBJECT

private:
    // Answers must be queued before the action that raises the prompt, because the dialog waits
    // for its answer inside that call.
    platform::ScriptedPromptService m_prompts;

    // Source banks with a recognisable Reclose1 per bank: 1.00 s in bank 0 up to 6.00 s.
    std::array<std::uint16_t, kSettingImageWords> SourceBanks() const
    {
        std::array<std::uint16_t, kSettingImageWords> words{};
        // Words are hundredths of a second: bank 2 gets 100 * 3 = 300 at 2 * kBankWords + 54 and
        // is shown as 3.00. The value tells which bank a page is showing. All other words stay
        // zero, so tests can count on zero wherever they set nothing themselves.
        for (std::size_t b = 0; b < kImageBanks; ++b)
            words[b * kBankWords + kWordReclose1] = static_cast<std::uint16_t>(100 * (b + 1));
        return words;
    }

    // Gives all three sources the same version and kind, so the outcome doesn't depend on which of
    // them a dialog consults. Call it before building the dialog.
    void SetSource(FirmwareVersion version, char kind = 'S')
    {
        for (IdentitySource s : {kSourceOnline, kSourceRdb, kSourceSys}) {
            m_capability.Source(s).m_identity.nVersion = version;
            m_capability.Source(s).m_chKind = kind;
        }
    }

    // Pages count from 1 and tab indexes from 0, so page 2 selects index 1. Pending events are run
    // afterwards, so work queued by the page change is done before the caller looks. The change
    // can be refused, so a caller that cares must check the current index.
    static void ShowPage(QTabWidget* tabs, int page)
    {
        tabs->setCurrentIndex(page - 1);
        QCoreApplication::processEvents();
    }

    // Looks up a control by its number and required widget class. A missing control or one of
    // another class ends the whole run through qFatal, so callers can use the result without a
    // null check. The setup dialog is searched for QLineEdit, the view for QLabel.
    template <typename T>
    static T* Find(CProtectionPage& page, int id)
    {
        auto* control = qobject_cast<T*>(page.Control(id));
        if (!control)
            qFatal("no control c%d", id);
        return control;
    }

private slots:
    // The descriptor tables are built once, before the first test, and init() leaves them in
    // place.
    void initTestCase() { m_tables.BuildSettingDescriptors(); }

    // Runs before every test and every data row. Without it, images written by an earlier apply
    // would break checks such as m_sys == Images{}, and leftover prompts would upset the counts.
    // Tests needing another firmware version than 441 call SetSource again.
    void init()
    {
        m_connected = false;
        m_numbers = BankNumbers{};
        m_online = Images{};
        m_sys = Images{};
        m_prompts.Clear();
        SetSource(441);
    }

    void twoBanksBelowFirmware400HideOthers()
    {
        SetSource(399);
        // Number 2 would select index 1 if it were honoured. With only two banks the dialog must
        // ignore it and open on index 0.
        m_numbers.m_nSysPrimaryBank = 2;
        const auto source = SourceBanks();
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.BankCount(), 2);
        QCOMPARE(dialog.PrimaryBank(), 0);
        for (int page = 1; page <= kProtectionPageCount; ++page) {
            ShowPage(dialog.Tabs(), page);
            CProtectionPage& p = dialog.Page(page);
            QVERIFY(p.OthersRadio()->isHidden());
            QVERIFY(p.BankCombo()->isHidden());
            QVERIFY(p.PrimaryRadio()->isChecked());
            QCOMPARE(p.GetBank(), 0);
        }
        CProtectionPage& first = dialog.Page(1);
        QTest::mouseClick(first.OthersRadio(), Qt::LeftButton); // hidden: nothing happens
        QTest::mouseClick(first.AlternateRadio(), Qt::LeftButton);
        // Alternate is index 1 here, whose word is 200, hence the 2.00 below.
        QCOMPARE(first.GetBank(), 1);
        QCOMPARE(Find<QLineEdit>(first, 1300)->text(), QStringLiteral("2.00"));
    }

    void sixBanksOpenOnThePrimaryBankAndOthersStartsAtBank1()
    {
        SetSource(400);
        // Stored bank numbers count from 1 while the dialog's indexes count from 0: primary 3
        // becomes index 2, showing 3.00, and alternate 5 becomes index 4, showing 5.00.
        m_numbers.m_nSysPrimaryBank = 3;
        m_numbers.m_nSysAlternateBank = 5;
        const auto source = SourceBanks();
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.SetTitle(QStringLiteral("Protection Setup - OFFLINE(a.sys)"));
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Protection Setup - OFFLINE(a.sys)"));
        QCOMPARE(dialog.BankCount(), 6);
        for (int page = 1; page <= kProtectionPageCount; ++page) {
            ShowPage(dialog.Tabs(), page);
            CProtectionPage& p = dialog.Page(page);
            QCOMPARE(p.GetBank(), 2);
            QVERIFY(!p.OthersRadio()->isHidden());
            QCOMPARE(dialog.Tabs()->tabText(page - 1), p.Caption());
        }
        ShowPage(dialog.Tabs(), 1);
        CProtectionPage& first = dialog.Page(1);
        auto* reclose1 = Find<QLineEdit>(first, 1300);
        QCOMPARE(reclose1->text(), QStringLiteral("3.00"));
        // Clicking Others swaps the radio for the combo in its place and goes to index 0,
        // whichever bank was showing. Neither of the two other radios may stay checked.
        QTest::mouseClick(first.OthersRadio(), Qt::LeftButton);
        QVERIFY(first.OthersRadio()->isHidden());
        QVERIFY(!first.BankCombo()->isHidden());
        QCOMPARE(first.BankCombo()->currentText(), QStringLiteral("BANK 1"));
        QVERIFY(!first.PrimaryRadio()->isChecked() && !first.AlternateRadio()->isChecked());
        QCOMPARE(reclose1->text(), QStringLiteral("1.00"));
        first.BankCombo()->setFocus();
        // Three steps down from index 0 reach index 3, whose word is 400. Each step must load its
        // bank at once, with no further confirmation.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(first.BankCombo(), Qt::Key_Down);
        QCOMPARE(first.GetBank(), 3);
        QCOMPARE(reclose1->text(), QStringLiteral("4.00"));
        // Going back to a named bank undoes the swap: the combo hides and the Others radio returns
        // unchecked, ready to be clicked again.
        QTest::mouseClick(first.AlternateRadio(), Qt::LeftButton);
        QCOMPARE(first.GetBank(), 4);
        QCOMPARE(reclose1->text(), QStringLiteral("5.00"));
        QVERIFY(!first.OthersRadio()->isHidden());
        QVERIFY(!first.OthersRadio()->isChecked());
        QVERIFY(first.BankCombo()->isHidden());
        // the other tabs keep their own bank
        QCOMPARE(dialog.Page(2).GetBank(), 2);
        // Switching banks rewrites the texts in the controls, and that must not count as an edit.
        QVERIFY(!dialog.IsModified());
    }

    void bankNumbersOutsideTheLoadedBanksFallBack()
    {
        SetSource(400);
        // 0 lies below the first bank and 9 above the sixth. The fallbacks differ: primary goes to
        // index 0 and alternate to index 1, so the two stay distinct.
        m_numbers.m_nSysPrimaryBank = 0;
        m_numbers.m_nSysAlternateBank = 9;
        const auto source = SourceBanks();
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QCOMPARE(dialog.PrimaryBank(), 0);
        QCOMPARE(dialog.AlternateBank(), 1);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(Find<QLineEdit>(dialog.Page(1), 1300)->text(), QStringLiteral("1.00"));
    }

    void kindXDisablesTheKindControls()
    {
        SetSource(441, 'X');
        const auto source = SourceBanks();
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        for (int page = 1; page <= kProtectionPageCount; ++page) {
            ShowPage(dialog.Tabs(), page);
            CProtectionPage& p = dialog.Page(page);
            for (const SettingCell& cell : p.Data().cells) {
                // A cell owns several widgets depending on its kind: four edits for a digit group,
                // an edit and its spin for EditSpin, and one otherwise. Reading ids past that
                // count would ask for controls the cell doesn't have.
                const int ids = cell.kind == SettingControl::Digits ? 4 : cell.kind == SettingControl::EditSpin ? 2 : 1;
                for (int k = 0; k < ids; ++k) {
                    QWidget* control = p.Control(cell.ids[static_cast<std::size_t>(k)]);
                    QVERIFY(control);
                    // The expected rule: on page 2 the digit groups and the combos gated by KindS
                    // are disabled, on page 3 only the digit groups. Everything else must stay
                    // enabled, since the check below compares both ways.
                    const bool disabled =
                        (page == 2 && (cell.kind == SettingControl::Digits ||
                                       (cell.kind == SettingControl::Combo && cell.gate == Gate::KindS))) ||
                        (page == 3 && cell.kind == SettingControl::Digits);
                    QVERIFY2(control->isEnabled() == !disabled,
                             qPrintable(QStringLiteral("page %1 c%2").arg(page).arg(control->objectName())));
                }
            }
        }
        // still bound and shown
        QCOMPARE(Find<QLineEdit>(dialog.Page(2), 1062)->text(), QStringLiteral("0"));
    }

    void wrongValueIsRefusedAndTheWordKept()
    {
        platform::ScopedPrompts scoped(m_prompts);
        auto source = SourceBanks();
        source[68] = 50; // Phase Fast Time Adder 0.50 s
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        ShowPage(dialog.Tabs(), 2);
        auto* adder = Find<QLineEdit>(dialog.Page(2), 1059);
        QCOMPARE(adder->text(), QStringLiteral("0.50"));
        // 0.055 s would be 5.5 hundredths, which no whole word can hold.
        Type(adder, QStringLiteral("0.055"));
        // Moving the focus to another field is what triggers the check. The prompt must appear and
        // the old text return, while the word stays 50 and the dialog unmodified.
        Find<QLineEdit>(dialog.Page(2), 1061)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(m_prompts.LastText()), QStringLiteral("Wrong value, retry again!!"));
        QCOMPARE(adder->text(), QStringLiteral("0.50"));
        QCOMPARE(dialog.Banks().m_awWorking[68], std::uint16_t{50});
        QVERIFY(!dialog.IsModified());
    }

    // Enter on a half-typed value: the whole text is checked first, nothing reaches the banks.
    void enterOnARefusedTextAppliesNothing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("scaled float") << 1 << 1306 << "700"
                                      << "4.00";
        QTest::newRow("pair") << 6 << 1613 << "200"
                              << "12.3400";
        QTest::newRow("digit box") << 2 << 1062 << ""
                                   << "4";
    }

    void enterOnARefusedTextAppliesNothing()
    {
        QFETCH(int, page);
        QFETCH(int, id);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        platform::ScopedPrompts scoped(m_prompts);
        auto source = SourceBanks();
        // These give the shown texts: 400 reads 4.00, the pair 12 and 3400 reads 12.3400, and
        // c1062 holds the last digit of 1234, so it reads 4. They are set in bank 0, the bank the
        // dialog opens on.
        source[57] = 400;   // Reclose4 4.00 s
        source[340] = 12;   // user curve A, the whole part
        source[341] = 3400; // and the fraction
        source[kWordRelay] = 1234;
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        ShowPage(dialog.Tabs(), page);
        auto* edit = Find<QLineEdit>(dialog.Page(page), id);
        QCOMPARE(edit->text(), shown);
        // A copy is needed because the working banks belong to the dialog and change in place; a
        // reference would compare them with themselves.
        const std::vector<std::uint16_t> before(dialog.Banks().m_awWorking.begin(), dialog.Banks().m_awWorking.end());
        const Images sysBefore = m_sys;
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        // Sending an empty string types no key and would leave the selected text standing, so the
        // empty case is made with Delete.
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(m_prompts.LastText()), QStringLiteral("Wrong value, retry again!!"));
        QCOMPARE(edit->text(), shown);
        // Enter normally applies, so an unchanged image shows that the refusal stopped the apply
        // altogether and not just for the bad field.
        QVERIFY(m_sys == sysBefore);
        const std::vector<std::uint16_t> after(dialog.Banks().m_awWorking.begin(), dialog.Banks().m_awWorking.end());
        QVERIFY(after == before);
        QVERIFY(!dialog.IsModified());
        // a second Enter applies the value put back, the old one
        QTest::keyClick(edit, Qt::Key_Return);
        // Apply writes the whole bank, not only the field with the focus, so all four words are
        // checked for every row.
        QCOMPARE(m_sys.image[57], std::uint16_t{400});
        QCOMPARE(m_sys.image[340], std::uint16_t{12});
        QCOMPARE(m_sys.image[341], std::uint16_t{3400});
        QCOMPARE(m_sys.image[kWordRelay], std::uint16_t{1234});
    }

    // A page change checks the page left behind, as leaving the field would.
    void pageChangeWithARefusedTextStaysOnThePage()
    {
        platform::ScopedPrompts scoped(m_prompts);
        auto source = SourceBanks();
        source[57] = 400;
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        auto* edit = Find<QLineEdit>(dialog.Page(1), 1306);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, "700");
        // The switch to page 2 is asked for while the refused text still has the focus. Index 0
        // below shows that the dialog stayed on page 1, and the field is back at 4.00.
        ShowPage(dialog.Tabs(), 2);
        QCOMPARE(QString::fromStdString(m_prompts.LastText()), QStringLiteral("Wrong value, retry again!!"));
        QCOMPARE(dialog.Tabs()->currentIndex(), 0);
        QCOMPARE(edit->text(), QStringLiteral("4.00"));
        QCoreApplication::processEvents();
        QCOMPARE(dialog.Banks().m_awWorking[57], std::uint16_t{400});
        // No answer is queued: with the old value back there is nothing to apply, so closing must
        // leave the image as init() set it.
        dialog.OnClose();
        QVERIFY(m_sys == Images{});
    }

    // On an 800x600 screen the dialogs fit whole and every tab caption reads in full.
    void dialogsFitAnEightHundredBySixHundredScreen()
    {
        SetSource(460);
        const auto source = SourceBanks();
        CProtectionSetupDlg setup(m_context, m_target);
        setup.LoadBanks(source, m_numbers);
        CProtectionSetupViewDlg view(m_context);
        view.LoadBanks(source, m_numbers);
        for (QDialog* dialog : {static_cast<QDialog*>(&setup), static_cast<QDialog*>(&view)}) {
            dialog->show();
            // Visit every page before measuring, so that each has been shown and laid out once and
            // the size checks see the final layout.
            for (int page = 1; page <= kProtectionPageCount; ++page)
                ShowPage(dialog->findChild<QTabWidget*>(), page);
            testsupport::VerifyUsableOnSmallScreen(*dialog);
            auto* tabs = dialog->findChild<QTabWidget*>();
            QTabBar* bar = tabs->tabBar();
            const int captions = bar->sizeHint().width(); // every tab at its full caption
            QVERIFY2(captions <= tabs->width(),
                     qPrintable(QString("tabs need %1, have %2").arg(captions).arg(tabs->width())));
            // Without this check the bar could pass the width test by shortening captions with
            // dots.
            QCOMPARE(bar->elideMode(), Qt::ElideNone);
        }
    }

    void applyOfflineWritesTheSysImageAndMarksPairs_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("markedPairs");
        // Below version 400 only the first pair of banks is in use, so one pair is marked; from
        // 400 on all three are.
        QTest::newRow("two banks") << 399 << 1;
        QTest::newRow("six banks") << 400 << 3;
    }

    void applyOfflineWritesTheSysImageAndMarksPairs()
    {
        QFETCH(int, version);
        QFETCH(int, markedPairs);
        SetSource(static_cast<FirmwareVersion>(version));
        const auto source = SourceBanks();
        const Images onlineBefore = m_online;
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        Type(Find<QLineEdit>(dialog.Page(1), 1300), QStringLiteral("2.5"));
        QVERIFY(!dialog.IsModified()); // typed, not yet left
        // Tab leaves the field, and only then does the typed text reach the working bank and set
        // the modified flag.
        QTest::keyClick(Find<QLineEdit>(dialog.Page(1), 1300), Qt::Key_Tab);
        QVERIFY(dialog.IsModified());
        // c1877 applies: it stores the banks and clears the modified flag but leaves the dialog
        // open.
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.findChild<QWidget*>("c1877")), Qt::LeftButton);
        QVERIFY(!dialog.IsModified());
        QVERIFY(dialog.isVisible());
        // 2.5 s is stored as 250. The image and the bank pairs must agree: pair 0 holds bank 0
        // followed by bank 1, so the untouched 200 of bank 1 lies kBankWords further on.
        QCOMPARE(m_sys.image[kWordReclose1], std::uint16_t{250});
        QCOMPARE(m_sys.pairs[0][kWordReclose1], std::uint16_t{250});
        QCOMPARE(m_sys.pairs[0][kBankWords + kWordReclose1], std::uint16_t{200});
        // A pair in use carries 0x00FF in its marker word, an unused one keeps 0. With 399 only
        // pair 0 is marked.
        for (int pair = 0; pair < 3; ++pair)
            QCOMPARE(m_sys.pairs[static_cast<std::size_t>(pair)][kBankPairMarkerWord],
                     std::uint16_t(pair < markedPairs ? 0x00FF : 0));
        // Bank 2 reaches the image as 300 only with six banks. With two it must stay 0, although
        // the source held a value there.
        QCOMPARE(m_sys.image[2 * kBankWords + kWordReclose1], std::uint16_t(markedPairs == 3 ? 300 : 0));
        QVERIFY(m_online == onlineBefore);
    }

    void applyOnlineWritesTheOnlineImage()
    {
        m_connected = true;
        SetSource(400);
        const auto source = SourceBanks();
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(dialog));
        // The field is never left, so OnApply itself has to take in the pending text; 7 s becomes
        // 700.
        Type(Find<QLineEdit>(dialog.Page(1), 1300), QStringLiteral("7"));
        dialog.OnApply();
        QCOMPARE(m_online.image[kWordReclose1], std::uint16_t{700});
        QCOMPARE(m_online.pairs[2][kBankPairMarkerWord], std::uint16_t{0x00FF});
        QVERIFY(m_sys == Images{});
    }

    void closeAsksOnlyWhenSomethingChanged()
    {
        platform::ScopedPrompts scoped(m_prompts);
        const auto source = SourceBanks();
        {
            CProtectionSetupDlg dialog(m_context, m_target);
            dialog.LoadBanks(source, m_numbers);
            QVERIFY(ShowActive(dialog));
            auto* reclose1 = Find<QLineEdit>(dialog.Page(1), 1300);
            Type(reclose1, QStringLiteral("2.5"));
            // The text ends at the loaded value again, 1 s or word 100, so closing with c1878 must
            // ask nothing.
            Type(reclose1, QStringLiteral("1"));
            QVERIFY(!dialog.IsModified());
            QTest::mouseClick(qobject_cast<QPushButton*>(dialog.findChild<QWidget*>("c1878")), Qt::LeftButton);
            QVERIFY(m_prompts.Shown().empty());
            QVERIFY(!dialog.isVisible());
        }
        {
            const Images sysBefore = m_sys;
            const Images onlineBefore = m_online;
            CProtectionSetupDlg dialog(m_context, m_target);
            dialog.LoadBanks(source, m_numbers);
            QVERIFY(ShowActive(dialog));
            ShowPage(dialog.Tabs(), 2);
            Type(Find<QLineEdit>(dialog.Page(2), 1062), QStringLiteral("1")); // relay digit
            // No discards the edit: the dialog still closes, but neither image may change.
            m_prompts.QueueAnswer(platform::PromptAnswer::No);
            dialog.OnClose();
            QCOMPARE(m_prompts.Shown().size(), std::size_t{1});
            const platform::Prompt shown = m_prompts.Shown()[0];
            QCOMPARE(QString::fromStdString(shown.text), QStringLiteral("Setting isn't applied. Apply it?"));
            QCOMPARE(QString::fromStdString(shown.caption), QStringLiteral("Alert Setting"));
            QCOMPARE(shown.icon, platform::PromptIcon::None);
            QCOMPARE(shown.buttons, platform::PromptButtons::YesNo);
            QVERIFY(!dialog.isVisible());
            QVERIFY(m_sys == sysBefore);
            QVERIFY(m_online == onlineBefore);
        }
        {
            m_prompts.Clear();
            CProtectionSetupDlg dialog(m_context, m_target);
            dialog.LoadBanks(source, m_numbers);
            QVERIFY(ShowActive(dialog));
            ShowPage(dialog.Tabs(), 2);
            Type(Find<QLineEdit>(dialog.Page(2), 1062), QStringLiteral("1"));
            m_prompts.QueueAnswer(platform::PromptAnswer::Yes);
            dialog.OnClose();
            // With Yes the last relay digit turns the word from 0 into 1, and closing writes it to
            // the offline image.
            QCOMPARE(m_sys.image[kWordRelay], std::uint16_t{1});
            // Escape leaves without the question
            m_prompts.Clear();
            CProtectionSetupDlg second(m_context, m_target);
            second.LoadBanks(source, m_numbers);
            QVERIFY(ShowActive(second));
            Type(Find<QLineEdit>(second.Page(1), 1300), QStringLiteral("3"));
            QTest::keyClick(&second, Qt::Key_Escape);
            QVERIFY(!second.isVisible());
            QVERIFY(m_prompts.Shown().empty());
        }
    }

    void viewDialogShowsTheLoadedBanksReadOnly()
    {
        SetSource(400);
        // The view takes its banks from the Rdb numbers: primary 2 becomes index 1 and alternate 1
        // becomes index 0. That is why the special words below go into the second bank, at offset
        // kBankWords.
        m_numbers.m_nRdbPrimaryBank = 2;
        m_numbers.m_nRdbAlternateBank = 1;
        auto source = SourceBanks();
        source[kBankWords + kWordRelay] = 12;
        source[kBankWords + 48] = 1;
        source[kBankWords + 66] = 99; // a curve without a text
        CProtectionSetupViewDlg dialog(m_context);
        dialog.SetTitle(QStringLiteral("ignored"));
        // The name contains %1 on purpose. It must reach the title as it stands, not be taken for
        // a place to fill in, and the title given to SetTitle has no effect.
        dialog.SetRdbName(QStringLiteral("50%1done.rdb"));
        dialog.LoadBanks(source, m_numbers);
        ProtectionPrintJob printed;
        int prints = 0;
        dialog.SetPrintHandler([&](const ProtectionPrintJob& job, QWidget*) {
            printed = job;
            ++prints;
        });
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Protection Setup View - OFFLINE(50%1done.rdb)"));
        QCOMPARE(Find<QLabel>(dialog.Page(1), 1400)->text(), QStringLiteral("2.00"));
        ShowPage(dialog.Tabs(), 2);
        QCOMPARE(Find<QLabel>(dialog.Page(2), 1397)->text(), QStringLiteral("12"));
        QCOMPARE(Find<QLabel>(dialog.Page(2), 1398)->text(), QString());
        QCOMPARE(Find<QLabel>(dialog.Page(2), 1404)->text(), QStringLiteral("OFF"));
        // Plain text keeps a label from reading its value as markup.
        QCOMPARE(Find<QLabel>(dialog.Page(2), 1397)->textFormat(), Qt::PlainText);
        ShowPage(dialog.Tabs(), 4);
        QCOMPARE(Find<QLabel>(dialog.Page(4), 1469)->text(), QStringLiteral("YES"));
        ShowPage(dialog.Tabs(), 6);
        QCOMPARE(Find<QLabel>(dialog.Page(6), 1649)->text(), QStringLiteral("0.0000"));
        // Puts page 6 on another bank before printing. The print job must still carry all six
        // banks and the primary and alternate indexes, not just what the page shows.
        QTest::mouseClick(dialog.Page(6).OthersRadio(), Qt::LeftButton);
        QCOMPARE(dialog.Page(6).GetBank(), 0);

        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.findChild<QWidget*>("c32807")), Qt::LeftButton);
        QCOMPARE(prints, 1);
        QCOMPARE(printed.bankCount, 6);
        QCOMPARE(printed.primaryBank, 1);
        QCOMPARE(printed.alternateBank, 0);
        QCOMPARE(printed.banks.size(), kSettingImageWords);
        QCOMPARE(printed.banks[kBankWords + kWordRelay], std::uint16_t{12});
        QVERIFY(std::equal(source.begin(), source.end(), dialog.Banks().m_awWorking.begin()));

        // The title depends on the connection: once connected it reads ONLINE and needs no Rdb
        // name.
        m_connected = true;
        CProtectionSetupViewDlg online(m_context);
        online.LoadBanks(source, m_numbers);
        QVERIFY(ShowActive(online));
        QCOMPARE(online.windowTitle(), QStringLiteral("Protection Setup View - ONLINE"));
        QTest::mouseClick(qobject_cast<QPushButton*>(online.findChild<QWidget*>("c8")), Qt::LeftButton);
        QVERIFY(!online.isVisible());
    }

    void pagesShowEveryLabelAndControlUnclipped()
    {
        SetSource(441);
        const auto source = SourceBanks();
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        CProtectionSetupDlg dialog(m_context, m_target);
        dialog.LoadBanks(source, m_numbers);
        CProtectionSetupViewDlg view(m_context);
        view.LoadBanks(source, m_numbers);
        for (QDialog* d : {static_cast<QDialog*>(&dialog), static_cast<QDialog*>(&view)}) {
            QVERIFY(ShowActive(*d));
            auto* tabs = d->findChild<QTabWidget*>();
            for (int page = 1; page <= kProtectionPageCount; ++page) {
                ShowPage(tabs, page);
                // the page itself: its scroll area may show less of it on a small screen
                QWidget* current =
                    d == &dialog ? static_cast<QWidget*>(&dialog.Page(page)) : static_cast<QWidget*>(&view.Page(page));
                const QString name =
                    QStringLiteral("%1/%2-page%3.png").arg(folder, d == &dialog ? "setup" : "view").arg(page);
                // Deferred fills change size hints; let the layouts settle before judging them.
                const auto firstFault = [&]() -> QString {
                    const QRect pageRect = current->rect();
                    for (QWidget* child : current->findChildren<QWidget*>()) {
                        // Skips widgets hidden on purpose, such as the bank combo while the Others
                        // radio is showing, as their geometry means nothing.
                        if (!child->isVisibleTo(current))
                            continue;
                        // Children may be nested, so their position is mapped to the page before
                        // it is compared with the page's rectangle.
                        const QRect inPage(child->mapTo(current, QPoint(0, 0)), child->size());
                        if (!pageRect.contains(inPage))
                            return QStringLiteral("%1 outside page %2").arg(child->objectName()).arg(page);
                        if (qobject_cast<QLabel*>(child) || qobject_cast<QComboBox*>(child) ||
                            qobject_cast<QRadioButton*>(child)) {
                            const QSize hint = child->minimumSizeHint();
                            if (child->width() < hint.width() || child->height() < hint.height())
                                return QStringLiteral("%1 clipped on page %2").arg(child->objectName()).arg(page);
                        }
                    }
                    return {};
                };
                // Polls for up to 3 seconds, running events in between, and reports the remaining
                // fault by name. The image is saved only after this passes, so it shows the
                // settled page.
                QTRY_VERIFY2_WITH_TIMEOUT(firstFault().isEmpty(), qPrintable(firstFault()), 3000);
                QVERIFY(d->grab().save(name));
            }
        }
    }
};

// Supplies main() with a Qt application object, which the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ProtectionDialogsTest)
#include "ProtectionDialogsTest.moc"

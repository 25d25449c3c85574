// Relay Setup: the pages by the protocol flags, the IEC address words, the dialling strings, and
// an edit carried through Apply and Upload Setting to the simulated control and back.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <set>

#include "SetupUploadRig.h"
#include "core/PromptService.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/CDialModemDlg.h"
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/setup/widgets/CSendSettingDlg.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"
#include "ostrel/setup/widgets/UploadSetting.h"
#include "ostrel/support/DialogInput.h"
#include "ostrel/support/SettingImages.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;

namespace {

using ostrel_testing::Images;
using ostrel_testing::ShowActive;
using ostrel_testing::Type;

// Collects the labels in tab order, so one comparison checks which pages exist and how they are
// arranged.
QStringList Tabs(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// The item texts in list order; an empty combo gives an empty list.
QStringList Items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

// Most cases run dialogs on the fixture's own images; the last one goes through a simulated
// control and builds its own tables and target. The members are declared in order of dependence,
// capability model first, since the tables, the context and the target are built on those before
// them.
class RelaySetupTest : public QObject {
    Q_OBJECT

    CapabilityModel m_capability{[] { return false; }};
    SettingDescriptorTables m_tables{m_capability};
    SettingContext m_context{m_capability, m_tables};
    BankNumbers m_numbers;
    Images m_sys;
    // Both image callbacks give m_sys, so an Apply lands there whichever one the first callback
    // selects. They capture this and fetch the image when called, so the reset in init() is seen.
    SourceSettingsTarget m_target{[] { return false; }, [this] { return m_sys.Ref(); }, [this] { return m_sys.Ref(); }};
    // Starts at 1, as do the family flags below; Apply sets them to 0 to mark settings that are
    // not saved yet.
    int m_saved = 1;
    std::array<int, 4> m_family{1, 1, 1, 1};
    std::array<std::uint16_t, kSettingImageWords> m_source{};
    platform::ScriptedPromptService m_prompts;

    // The version is a whole number, 440 for 4.40. All three identity sources get it, so the
    // result does not depend on which one a dialog asks.
    void SetVersion(FirmwareVersion version)
    {
        for (IdentitySource s : {kSourceOnline, kSourceRdb, kSourceSys})
            m_capability.Source(s).m_identity.nVersion = version;
    }

private slots:
    void initTestCase() { m_tables.BuildSettingDescriptors(); }

    // Runs before each case and data row. The version, bank numbers and images are set anew,
    // because the cases overwrite them.
    void init()
    {
        m_prompts.Clear();
        SetVersion(440);
        m_numbers = BankNumbers{};
        m_numbers.m_nSysPrimaryBank = 1;
        m_numbers.m_nSysAlternateBank = 2;
        m_source.fill(0);
        // A word of bank b sits at b * kBankWords + word. All banks get the same values, so it
        // does not matter which one a dialog shows.
        for (std::size_t b = 0; b < kImageBanks; ++b) {
            m_source[b * kBankWords + 1] = 2; // DNP line type within its list
            m_source[b * kBankWords + 215] = 8;
            m_source[b * kBankWords + 216] = 1;
        }
        m_sys = Images{};
    }

    // Three bits of the flags choose pages: 0x01 DNP3.0, 0x02 MODBUS and 0x10 IEC60870-5-104, so
    // 0x12 gives the last two. The method is the value of word 148, 0 for DNP3.0 and 1 for MODBUS,
    // and decides the selected protocol and the tab shown first.
    void flagsChooseThePagesTheProtocolListAndTheActiveTab_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("method");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("protocols");
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("selected");
        QTest::newRow("0x01") << 0x01 << 0 << QStringList{"DNP3.0 Setup"} << QStringList{"DNP3.0"} << 0 << "DNP3.0";
        QTest::newRow("0x03 MODBUS") << 0x03 << 1 << QStringList{"DNP3.0 Setup", "MODBUS Setup"}
                                     << QStringList{"DNP3.0", "MODBUS"} << 1 << "MODBUS";
        // row 148 reaches value 1 only: "60870-5-104" is absent by the row's range
        QTest::newRow("0x12 DNP3 named") << 0x12 << 0 << QStringList{"MODBUS Setup", "IEC60870-5-104 Setup"}
                                         << QStringList{"MODBUS"} << 0 << "";
        // The same method 1 as in the 0x03 row, but MODBUS is now the first tab because the DNP3.0
        // page is missing, so the active index is 0 and not 1.
        QTest::newRow("0x12 MODBUS") << 0x12 << 1 << QStringList{"MODBUS Setup", "IEC60870-5-104 Setup"}
                                     << QStringList{"MODBUS"} << 0 << "MODBUS";
    }
    void flagsChooseThePagesTheProtocolListAndTheActiveTab()
    {
        QFETCH(int, flags);
        QFETCH(int, method);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, protocols);
        QFETCH(int, active);
        QFETCH(QString, selected);
        // Index 148 without a bank offset is the word in the first bank, and it has to be set
        // before LoadBanks reads the image.
        m_source[148] = static_cast<std::uint16_t>(method);
        CRelaySetupDlg dialog(m_context, static_cast<std::uint8_t>(flags));
        dialog.LoadBanks(m_source, m_numbers);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(Tabs(dialog.Tabs()), tabs);
        auto* protocol = qobject_cast<QComboBox*>(dialog.Control(1744));
        QCOMPARE(Items(protocol), protocols);
        // When word 148 names a protocol that is not in the list, the combo has no selection; that
        // case is compared as an empty string.
        QCOMPARE(protocol->currentIndex() >= 0 ? protocol->currentText() : QString(), selected);
        QCOMPARE(dialog.Tabs()->currentIndex(), active);
        // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter in a field
        // would then press Apply. Both properties have to be off to prevent that.
        QVERIFY(!dialog.ApplyButton()->isDefault());
        QVERIFY(!dialog.ApplyButton()->autoDefault());
    }

    void iecAddressGoesIntoWords175To178()
    {
        SetVersion(400);
        // With 0x10 alone the IEC page is the only one, so it is Page(0) here and in the view
        // below.
        CRelaySetupDlg dialog(m_context, 0x10);
        dialog.LoadBanks(m_source, m_numbers);
        // Apply writes to this target, not to the m_source image that was loaded, so the results
        // are looked up in m_sys.
        dialog.SetTarget(&m_target, {&m_saved, &m_family});
        QVERIFY(ShowActive(dialog));
        auto* address = dialog.Page(0).findChild<CSettingIPAddress*>("c1890");
        QVERIFY(address);
        const int values[] = {10, 0, 0, 200};
        for (int i = 0; i < 4; ++i)
            Type(address->Field(i), QString::number(values[i]));
        QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        // One address part per word: 10, 0, 0 and 200 go to words 175, 176, 177 and 178.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_sys.image[175 + static_cast<std::size_t>(i)], std::uint16_t(values[i]));
        // The family flag started at 1; 0 shows that Apply marked the relay settings as changed.
        QCOMPARE(m_family[static_cast<int>(SettingFamily::Relay)], 0);

        // the view shows the same words, though these tables were never patched for the protocol
        m_sys.image[183] = 8;
        m_sys.image[184] = 2404;
        m_sys.image[186] = 60;
        // The view is loaded from the image Apply wrote to, so the address makes the full way from
        // typed text to words and back to text.
        CRelaySetupViewDlg view(m_context, 0x10);
        view.LoadBanks(m_sys.image, m_numbers);
        QVERIFY(ShowActive(view));
        QCOMPARE(Tabs(view.Tabs()), QStringList{"IEC60870-5-104 Setting View"});
        // Looks a label up by its object name, "c" and the number. The label must exist, because
        // the result is used without a check.
        const auto text = [&view](int id) { return view.Page(0).findChild<QLabel*>(QString("c%1").arg(id))->text(); };
        QCOMPARE((QStringList{text(1906), text(1907), text(1908), text(1909)}), (QStringList{"10", "0", "0", "200"}));
        QCOMPARE(text(1902), QString("255.255.255.0"));
        QCOMPARE(text(1903), QString("2404"));
        QCOMPARE(text(1905), QString("60"));
        // "10 . 0 . 0 . 200": the four texts of an address on one line, dots between them
        const int y = view.Page(0).findChild<QLabel*>("c1906")->mapToGlobal(QPoint()).y();
        for (int id : {1907, 1908, 1909})
            QCOMPARE(view.Page(0).findChild<QLabel*>(QString("c%1").arg(id))->mapToGlobal(QPoint()).y(), y);
    }

    void below400TheDialogHasNoOthersAndNoTimeDisplay()
    {
        // The last version below 400, to test the limit itself.
        SetVersion(399);
        CRelaySetupDlg dialog(m_context, 0x01);
        dialog.LoadBanks(m_source, m_numbers);
        // The dialog must be on screen first: isVisible() is false for any child of a hidden
        // window, and the two checks that follow would pass without proving anything.
        QVERIFY(ShowActive(dialog));
        QVERIFY(!dialog.OthersRadio()->isVisible());
        QVERIFY(!dialog.Control(1873)->isVisible());
        // Without the third choice only the primary and the alternate bank are left.
        QCOMPARE(dialog.Sheet().BankCount(), 2);
        QVERIFY(dialog.PrimaryRadio()->isEnabled());
    }

    void diallingStringsAreStoredUpperCaseAndShownReadOnlyInTheView()
    {
        platform::ScopedPrompts scoped(m_prompts);
        // Holds one character per word: the initial string from word 0, the calling number from 30
        // and the calling string from 46. Unused words are 0.
        std::array<std::uint16_t, kModemBlockWords> block{};
        {
            // The dialog gets the block itself and writes into it on OK. The inner scope ends the
            // dialog before the block is examined and shown again in the view.
            CDialModemDlg dialog(block);
            QVERIFY(ShowActive(dialog));
            dialog.InitialEdit()->setText("atz");
            Type(dialog.NumberEdit(), "12-34");
            // Moves the focus away, to show that leaving the number does not strip the dash; the
            // text is judged only on OK.
            dialog.CallingEdit()->setFocus();
            QCoreApplication::processEvents();
            QCOMPARE(dialog.NumberEdit()->text(), QString("12-34")); // leaving keeps what was typed
            QVERIFY(!dialog.OkButton()->isDefault());
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            // the dash is no digit: the number is refused whole, not stored as 1234
            QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Calling Number takes the numbers 0 to 9 only."});
            QVERIFY(dialog.isVisible());
            // The initial string "atz" was acceptable, yet it is not stored either: one refused
            // text holds back all three.
            QVERIFY(std::all_of(block.begin(), block.end(), [](std::uint16_t w) { return w == 0; }));
            // The dialog stayed open after the refusal, so the number is corrected in place and OK
            // pressed again.
            Type(dialog.NumberEdit(), "1234");
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(block[0], std::uint16_t('A'));
        QCOMPARE(block[1], std::uint16_t('T'));
        QCOMPARE(block[2], std::uint16_t('Z'));
        // The rest of the initial string's 30 words must be 0, so that no old characters follow
        // "ATZ".
        for (std::size_t i = 3; i < 30; ++i)
            QCOMPARE(block[i], std::uint16_t(0));
        QCOMPARE(block[30], std::uint16_t('1'));
        QCOMPARE(block[33], std::uint16_t('4'));
        CDialModemDlg view(block);
        view.SetViewOnly();
        // Shown before the checks, since the hidden OK button proves something only when the
        // dialog itself is visible.
        view.show();
        QVERIFY(view.InitialEdit()->isReadOnly());
        QVERIFY(!view.OkButton()->isVisible());
        QCOMPARE(view.CancelButton()->text(), QString("Close"));
        QCOMPARE(view.InitialEdit()->text(), QString("ATZ"));
    }

    // Every key typed into a modem string stays in its edit, past the field's limit too; OK
    // stores the three texts as typed or, when one does not fit, says why, marks what does not
    // fit and stores nothing. Cancel leaves the block as it was.
    void modemStringsAreStoredAsTypedOrRefusedWhole_data()
    {
        QTest::addColumn<int>("field"); // 0 initial string, 1 calling number, 2 calling string
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");  // read back from the block; empty: refused
        QTest::addColumn<QString>("message"); // when refused
        QTest::addColumn<QString>("marked");  // the part selected when refused
        // Twenty digits against a limit of 16: the digits at positions 16 to 19, "6789", are the
        // part that must be marked.
        const QString digits20 = QStringLiteral("01234567890123456789");
        // One character over the limit of 30, so only the final "T" is marked. Its first 30
        // characters serve as the longest string that is still accepted.
        const QString initial31 = QStringLiteral("ATS0=1&D2&C1E0V1Q0X4&K3&W0+++AT");
        const QString notDigits = QStringLiteral("Calling Number takes the numbers 0 to 9 only.");
        const QString notAscii = QStringLiteral("Initial String takes letters, numbers and signs (ASCII) only.");
        // A forbidden character marks the whole text, whereas a text that is too long has only its
        // surplus marked.
        QTest::addRow("number 12-34") << 1 << "12-34"
                                      << "" << notDigits << "12-34";
        QTest::addRow("number 12,5") << 1 << "12,5"
                                     << "" << notDigits << "12,5";
        QTest::addRow("number 1 5") << 1 << "1 5"
                                    << "" << notDigits << "1 5";
        QTest::addRow("number +3") << 1 << "+3"
                                   << "" << notDigits << "+3";
        QTest::addRow("number of 20 digits") << 1 << digits20 << ""
                                             << "Calling Number has maximum 16 numbers; 20 are typed."
                                             << "6789";
        QTest::addRow("number of 16 digits") << 1 << digits20.left(16) << digits20.left(16) << ""
                                             << "";
        // Spaces and signs are allowed in this string; the letters are stored in upper case.
        QTest::addRow("initial string") << 0 << "at&f e0"
                                        << "AT&F E0"
                                        << ""
                                        << "";
        QTest::addRow("initial string of 31") << 0 << initial31 << ""
                                              << "Initial String has maximum 30 characters; 31 are typed."
                                              << "T";
        QTest::addRow("initial string of 30") << 0 << initial31.left(30) << initial31.left(30) << ""
                                              << "";
        // U+00E9 is a letter but lies outside ASCII, so the text is refused and marked whole.
        QTest::addRow("initial string with an accent")
            << 0 << QString("atz%1").arg(QChar(0xE9)) << "" << notAscii << QString("atz%1").arg(QChar(0xE9));
        QTest::addRow("calling string of 5") << 2 << "ring!"
                                             << ""
                                             << "Calling String has maximum 4 characters; 5 are typed."
                                             << "!";
        QTest::addRow("calling string") << 2 << "ring"
                                        << "RING"
                                        << ""
                                        << "";
    }

    void modemStringsAreStoredAsTypedOrRefusedWhole()
    {
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QFETCH(QString, marked);
        platform::ScopedPrompts scoped(m_prompts);
        std::array<std::uint16_t, kModemBlockWords> block{};
        // Seeds all three strings with valid text. A refusal can then be seen to change nothing,
        // and an accepted edit to leave the other two alone.
        QVERIFY(WriteModemStrings({"ATZ", "555", "AB"}, block));
        // A copy by value, kept to compare the whole block after a refusal and again after Cancel.
        const auto before = block;
        CDialModemDlg dialog(block);
        QVERIFY(ShowActive(dialog));
        // The order must match the numbers in the "field" column: 0 initial string, 1 calling
        // number, 2 calling string.
        QLineEdit* edits[] = {dialog.InitialEdit(), dialog.NumberEdit(), dialog.CallingEdit()};
        QLineEdit* edit = edits[field];
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        // one key per character, an accented one too
        for (QChar c : keys)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(edit->text(), keys); // none dropped at the field's limit
        // Goes to the next of the three edits, from the last back to the first: (2 + 1) % 3 is 0.
        // The typed text must survive this too.
        edits[(field + 1) % 3]->setFocus(Qt::TabFocusReason);
        QCOMPARE(edit->text(), keys);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

        // An empty expected text means refusal; no row stores an empty string.
        if (stored.isEmpty()) {
            QCOMPARE(m_prompts.Texts(), std::vector<std::string>{message.toStdString()});
            QCOMPARE(m_prompts.Shown()[0].icon, platform::PromptIcon::Warning);
            QVERIFY(dialog.isVisible());
            QCOMPARE(edit->text(), keys);
            // The focus was in another edit and then OK was clicked, so the dialog itself has to
            // bring it back to the faulty text and select the marked part.
            QVERIFY(edit->hasFocus());
            QCOMPARE(edit->selectedText(), marked);
            QVERIFY(block == before);
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QVERIFY(block == before);
            return;
        }
        QVERIFY(m_prompts.Shown().empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Reads the strings back from the block rather than from the edits, so what is compared is
        // what was stored.
        const ModemStrings back = ReadModemStrings(block);
        const std::string texts[] = {back.initial, back.number, back.calling};
        const std::string kept[] = {"ATZ", "555", "AB"};
        // The edited string must have its new value and the other two the seeded ones.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QString::fromStdString(texts[i]), i == field ? stored : QString::fromStdString(kept[i]));
    }

    // What the control holds and the user did not touch goes back as it came, even where the
    // dialog would not take it typed: only what the user types is checked.
    void modemStringsLeftAsShownGoBackAsTheyCame()
    {
        platform::ScopedPrompts scoped(m_prompts);
        std::array<std::uint16_t, kModemBlockWords> block{};
        // The dash, the comma and the W would each be refused if typed into the number.
        const char number[] = "12-34,W5";
        // strlen leaves out the closing zero; the remaining words of the number are 0 already. The
        // cast to an unsigned byte avoids sign extension of characters above 127.
        for (std::size_t i = 0; i < std::strlen(number); ++i)
            block[30 + i] = static_cast<std::uint8_t>(number[i]);
        // Word 46 follows the 30 words of the initial string and the 16 of the number.
        block[46] = 0xE9; // a Latin-1 letter in the calling string
        CDialModemDlg dialog(block);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.NumberEdit()->text(), QString("12-34,W5"));
        // Changes one other string, so that OK really has something to store while the number and
        // the calling string stay untouched.
        Type(dialog.InitialEdit(), "atz");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QVERIFY(m_prompts.Shown().empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Shows that OK did write the block, which gives the comparisons below their meaning.
        QCOMPARE(block[0], std::uint16_t('A'));
        for (std::size_t i = 0; i < std::strlen(number); ++i)
            QCOMPARE(block[30 + i], std::uint16_t(static_cast<std::uint8_t>(number[i])));
        QCOMPARE(block[46], std::uint16_t(0xE9));
    }

    void editApplyUploadAndDownloadAgainOnA460Control()
    {
        setuptest::Rig rig("4.60", 1, 2);
        QVERIFY(rig.connected);
        // The download must come first: it fills the image and the extension that the rest of the
        // case edits.
        QVERIFY(rig.ReceiveSettings());
        // Separate tables are needed, because those of the fixture belong to its own capability
        // model and not to the one the rig received from its control.
        SettingDescriptorTables tables(rig.capability);
        tables.BuildSettingDescriptors();
        SettingContext context{rig.capability, tables};
        BankNumbers numbers;
        numbers.m_nOnlinePrimaryBank = 1;
        numbers.m_nOnlineAlternateBank = 2;
        // A view of the store's own words, not a copy: what Apply writes can be read here at once,
        // and the upload below sends the same words.
        const std::span<std::uint16_t> settings = rig.store.EditedSettings();
        // Here the first callback returns true and the edits go to the image from the second. The
        // third gives an empty reference, as no other image takes part.
        SourceSettingsTarget target(
            [] { return true; },
            [&] {
                return SettingsImageRef{
                    settings, {rig.store.EditedBankPair(0), rig.store.EditedBankPair(1), rig.store.EditedBankPair(2)}};
            },
            [] { return SettingsImageRef{}; });
        int saved = 1;
        std::array<int, 4> family{1, 1, 1, 1};
        const std::uint8_t flags = kFeatureDnp3 | kFeatureIec104; // the profile's feature byte "11"
        // the simulated control fills its banks with a pattern; the recorder switches hold 0 or 1
        for (std::size_t b = 0; b < kImageBanks; ++b) {
            settings[b * kBankWords + 24] = 1;
            settings[b * kBankWords + 26] = 0;
        }
        // Taken after the switch words were set and before the dialog opens, so any difference
        // found later comes from the dialog.
        const std::vector<std::uint16_t> before(settings.begin(), settings.end());
        const auto extensionBefore =
            std::vector<std::uint16_t>(rig.buffers.Bank1Extension().begin(), rig.buffers.Bank1Extension().end());
        {
            CRelaySetupDlg dialog(context, flags);
            auto extension = rig.buffers.Bank1Extension();
            // The extension is passed as a pair of functions, one to read it and one to write it
            // back. The span is captured by value but still refers to the rig's buffer, so the
            // second function changes the buffer itself.
            dialog.LoadSettings(
                settings, numbers,
                {[extension] {
                     ExtraBlockWords w{};
                     std::copy(extension.begin(), extension.end(), w.begin());
                     return w;
                 },
                 [extension](const ExtraBlockWords& w) { std::copy(w.begin(), w.end(), extension.begin()); }});
            dialog.SetTarget(&target, {&saved, &family});
            QVERIFY(ShowActive(dialog));
            // The dialling button is on the DNP3 page, which must be the current tab for the
            // button to be visible and clickable.
            dialog.Tabs()->setCurrentIndex(0);
            CSetupPage& dnp = dialog.Page(0);
            QVERIFY(dnp.DiallingButton()->isVisible());
            Type(dnp.findChild<CSettingFloatEdit*>("c1184"), "1234");
            // Set up before the click, because the modem dialog is modal and the click does not
            // return until it is closed.
            testsupport::WhenModalOf<CDialModemDlg>([](CDialModemDlg* modem) {
                modem->InitialEdit()->setText("atz");
                modem->OkButton()->click();
            });
            QTest::mouseClick(dnp.DiallingButton(), Qt::LeftButton);
            // Comes after the modem dialog has closed, so that one Apply covers the new number and
            // the dialling string.
            QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
        }
        // the online image changed exactly there, in all six banks from 4.41
        // from 4.41 the shown DNP3 page and the dialog's own controls carry the primary bank's
        // communication words into all six banks; nothing else moves
        std::set<std::size_t> shared{24, 26, 27, 28, 148, 199};
        // Adds the words of the page's ungated cells, where the cell's row is the word number.
        // Gated cells stay out, so a change to one of them is reported as unexpected.
        for (const SettingCell& cell : CommunicationPage(Protocol::Dnp3).cells)
            if (cell.gate == Gate::Always)
                shared.insert(static_cast<std::size_t>(cell.row));
        // (a combo whose word is not in its list keeps the bank's own word)
        const auto expected = [&](std::size_t i, std::uint16_t got) {
            // Reduces the index to the word within its bank; before[word] is then that word in the
            // first bank. Word 11 must be 1234 in all the banks, a shared word may keep its own
            // value or take the first bank's, and the others must be as before.
            const std::size_t word = i % kBankWords;
            if (word == 11)
                return got == 1234;
            return got == before[i] || (shared.count(word) && got == before[word]);
        };
        for (std::size_t i = 0; i < kSettingImageWords; ++i)
            QVERIFY2(expected(i, settings[i]),
                     qPrintable(QString("word %1: %2 was %3").arg(i).arg(settings[i]).arg(before[i])));
        QCOMPARE(rig.buffers.Bank1Extension()[0], std::uint16_t('A'));
        // The modem strings take 30 + 16 + 4 words, so index 50 is the first word after them and
        // must not be touched.
        QCOMPARE(rig.buffers.Bank1Extension()[50], extensionBefore[50]);
        QCOMPARE(saved, 0);

        // Receives the chosen source; the two arrays below take the words for the upload, and the
        // zeroed vectors stand in for a system file that is not used.
        int source = 0;
        std::array<std::uint16_t, 2304> up6{};
        std::array<std::uint16_t, 768> up2{};
        std::vector<std::uint16_t> sysImage(2304, 0), sysPair(768, 0);
        std::vector<std::uint8_t> sysExt(102, 0);
        ostrel::UploadSettingInput input{rig.capability,
                                         rig.uploads,
                                         false,
                                         "",
                                         sysImage,
                                         sysPair,
                                         sysExt,
                                         true,
                                         settings,
                                         std::span<const std::uint16_t>(rig.store.EditedBankPair(0)),
                                         rig.buffers.Bank1Extension(),
                                         source,
                                         up6,
                                         up2,
                                         family};
        // Registered before RunUploadSetting, which blocks in its modal dialog until the buttons
        // have been clicked.
        testsupport::WhenModal([&](QWidget* send) {
            send->findChild<QPushButton*>("c1")->click();
            send->findChild<QPushButton*>("c2")->click();
        });
        ostrel::RunUploadSetting(input);
        // The upload goes through the simulated control, so the case waits for it to arrive before
        // reading its words.
        const auto uploads = rig.WaitUploads(1);
        QCOMPARE(uploads.size(), std::size_t(1));
        const auto words = uploads[0].Words();
        QCOMPARE(words[11], std::uint16_t(1234));
        // In the uploaded words the extension begins at index 372, right after the setting words
        // compared in the loop below, so 'A', 'T' and 'Z' land at 372 to 374.
        QCOMPARE(words[372 + 0], std::uint16_t('A'));
        QCOMPARE(words[372 + 1], std::uint16_t('T'));
        QCOMPARE(words[372 + 2], std::uint16_t('Z'));
        QCOMPARE(words[372 + 3], std::uint16_t(0));
        for (std::size_t i = 0; i < 372; ++i)
            QCOMPARE(words[i], settings[i]);

        // download again: the control hands back what it took
        rig.buffers.Bank1Extension()[0] = 0;
        // The first extension word was just set to 0, so the 'A' found afterwards can only have
        // come back from the control.
        QVERIFY(rig.ReceiveSettings());
        QCOMPARE(rig.buffers.SettingImage()[11], std::uint16_t(1234));
        QCOMPARE(rig.buffers.Bank1Extension()[0], std::uint16_t('A'));
    }
};

// The application object created here runs the event loop that the modal dialogs and the waits in
// these cases rely on.
QTEST_MAIN(RelaySetupTest)
#include "RelaySetupTest.moc"

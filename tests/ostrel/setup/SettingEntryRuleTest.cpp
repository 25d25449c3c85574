// A text typed into a setting reaches the image only when it is accepted on leaving the field,
// whatever the way out: one table of every kind of typed setting against every way of leaving
// it, through the real dialogs. A refused text brings the message, the last accepted value back
// in the field and in the image, and the dialog stays where it was; the same way out, taken
// again, then goes with nothing changed and nothing asked.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/PromptService.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "qt/QtPromptService.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"
#include "ostrel/support/DialogInput.h"
#include "ostrel/support/SettingDialogRig.h"

using namespace ostrel;

namespace {

using ostrel_testing::Images;
using ostrel_testing::ShowActive;

enum class Kind { Float, Pair, Digit, Text };
enum class Path { TabClick, CtrlTab, Bank, Apply, Close, Escape, CloseBox };

constexpr std::string_view kWrongValue = "Wrong value, retry again!!";

// One opened dialog as the table drives it.
struct Opened {
    std::unique_ptr<QDialog> dialog;
    QLineEdit* field = nullptr;      // where the text is typed
    QWidget* entry = nullptr;        // the setting the field belongs to (the address for a field)
    QTabWidget* tabs = nullptr;
    QAbstractButton* alternate = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* close = nullptr;
    std::function<int()> bank;
    std::function<std::vector<std::uint16_t>()> working;
    std::function<void()> shown; // what the dialog needs once it is up
};

QPushButton* Button(QDialog& dialog, int id)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("c%1").arg(id));
}

// Values inside every range the rows below check, different per bank.
std::array<std::uint16_t, kSettingImageWords> SourceBanks()
{
    std::array<std::uint16_t, kSettingImageWords> words{};
    for (std::size_t b = 0; b < kImageBanks; ++b) {
        std::uint16_t* bank = words.data() + b * kBankWords;
        bank[33] = static_cast<std::uint16_t>(100 + b); // PHA CT Ratio
        bank[37] = 1100;                                 // VT 2nd 110.0 V
        bank[196] = 1234;                                // demand relays
        bank[340] = 12;                                  // user curve A: whole part
        bank[341] = 3400;                                // and fraction
        for (std::size_t k = 0; k < 4; ++k)
            bank[175 + k] = static_cast<std::uint16_t>(10 * (k + 1)); // IP address 10.20.30.40
        bank[1] = 2; // DNP line type within its list
    }
    return words;
}

std::vector<std::uint16_t> WordsOf(std::span<const std::uint16_t> words)
{
    return {words.begin(), words.end()};
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Path)

class SettingEntryRuleTest : public QObject, private ostrel_testing::SettingDialogRig {
    Q_OBJECT

    int m_saved = 1;
    std::array<int, 4> m_family{1, 1, 1, 1};
    platform::ScriptedPromptService m_prompts;
    std::array<std::uint16_t, kSettingImageWords> m_source = SourceBanks();

    Opened Open(Kind kind)
    {
        Opened o;
        switch (kind) {
        case Kind::Float: {
            auto dialog = std::make_unique<CSystemSetupSheetDlg>(m_context);
            dialog->LoadBanks(m_source, m_numbers);
            dialog->SetTarget(&m_target, {&m_saved, &m_family});
            CSystemSetupSheetDlg* d = dialog.get();
            o.tabs = d->Tabs();
            o.alternate = d->Page(0).AlternateRadio();
            o.apply = d->ApplyButton();
            o.close = d->CloseButton();
            o.bank = [d] { return d->Page(0).GetBank(); };
            o.working = [d] { return WordsOf(d->Sheet().Working()); };
            o.dialog = std::move(dialog);
            o.field = o.dialog->findChild<QLineEdit*>("c1210"); // PHA CT Ratio, 1 to 1200
            break;
        }
        case Kind::Pair: {
            auto dialog = std::make_unique<CProtectionSetupDlg>(m_context, m_target);
            dialog->LoadBanks(m_source, m_numbers);
            CProtectionSetupDlg* d = dialog.get();
            o.tabs = d->Tabs();
            o.tabs->setCurrentIndex(5); // User Curve
            o.alternate = d->Page(6).AlternateRadio();
            o.apply = Button(*d, 1877);
            o.close = Button(*d, 1878);
            o.bank = [d] { return d->Page(6).GetBank(); };
            o.working = [d] { return WordsOf(d->Banks().m_awWorking); };
            o.dialog = std::move(dialog);
            o.field = o.dialog->findChild<QLineEdit*>("c1613"); // 0 to 150.9999 in two words
            break;
        }
        case Kind::Digit: {
            auto dialog = std::make_unique<CMonitoringSetupDlg>(m_context);
            dialog->LoadBanks(m_source, m_numbers);
            dialog->SetTarget(&m_target, {&m_saved, &m_family});
            CMonitoringSetupDlg* d = dialog.get();
            o.tabs = d->Tabs();
            o.alternate = d->Page(0).AlternateRadio();
            o.apply = d->ApplyButton();
            o.close = d->CloseButton();
            o.bank = [d] { return d->Page(0).GetBank(); };
            o.working = [d] { return WordsOf(d->Sheet().Working()); };
            // demand relays, units digit (other pages reuse the number)
            o.field = d->Page(0).findChild<QLineEdit*>("c1036");
            o.dialog = std::move(dialog);
            break;
        }
        case Kind::Text: {
            auto dialog = std::make_unique<CRelaySetupDlg>(m_context, kFeatureDnp3 | kFeatureModbus | kFeatureIec104);
            dialog->LoadBanks(m_source, m_numbers);
            dialog->SetTarget(&m_target, {&m_saved, &m_family});
            CRelaySetupDlg* d = dialog.get();
            o.tabs = d->Tabs();
            o.alternate = d->AlternateRadio();
            o.apply = d->ApplyButton();
            o.close = d->CloseButton();
            o.bank = [d] { return d->GetBank(); };
            o.working = [d] { return WordsOf(d->Sheet().Working()); };
            o.dialog = std::move(dialog);
            o.shown = [tabs = o.tabs] { tabs->setCurrentIndex(2); }; // IEC 60870-5-104
            auto* address = o.dialog->findChild<CSettingIPAddress*>("c1890");
            o.entry = address;
            o.field = address ? address->Field(2) : nullptr;
            break;
        }
        }
        if (!o.entry)
            o.entry = o.field;
        return o;
    }

    // Replaces the field's text as a user does; an empty text is a refused one for a digit box
    // and an address field.
    static void TypeRefused(QLineEdit* field, Kind kind)
    {
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        switch (kind) {
        case Kind::Float: QTest::keyClicks(field, QStringLiteral("5000")); break;
        case Kind::Pair: QTest::keyClicks(field, QStringLiteral("151")); break;
        case Kind::Digit:
        case Kind::Text: QTest::keyClick(field, Qt::Key_Delete); break;
        }
        QCoreApplication::processEvents();
    }

    static void Leave(Opened& o, Path path)
    {
        switch (path) {
        case Path::TabClick: {
            QTabBar* bar = o.tabs->tabBar();
            const int other = o.tabs->currentIndex() == 0 ? 1 : 0;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(other).center());
            break;
        }
        case Path::CtrlTab: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier); break;
        case Path::Bank:
            // on the indicator: a radio button's click area is its indicator and its text
            QTest::mouseClick(o.alternate, Qt::LeftButton, {}, QPoint(6, o.alternate->height() / 2));
            break;
        case Path::Apply: QTest::mouseClick(o.apply, Qt::LeftButton); break;
        case Path::Close: QTest::mouseClick(o.close, Qt::LeftButton); break;
        case Path::Escape: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        case Path::CloseBox: o.dialog->close(); break;
        }
        QCoreApplication::processEvents();
    }

    void SetSource(FirmwareVersion version)
    {
        for (IdentitySource s : {kSourceOnline, kSourceRdb, kSourceSys}) {
            SourceIdentity& id = m_capability.Source(s);
            id.m_identity.nVersion = version;
            id.m_chKind = 'S';
            id.m_chLine = 'L';
            id.m_szControlType.fill('0');
        }
    }

private slots:
    void initTestCase() { m_tables.BuildSettingDescriptors(); }

    void init()
    {
        m_connected = false;
        m_numbers = BankNumbers{};
        m_numbers.m_nSysPrimaryBank = 1;
        m_numbers.m_nSysAlternateBank = 2;
        m_sys = Images{};
        m_online = Images{};
        m_saved = 1;
        m_family = {1, 1, 1, 1};
        m_prompts.Clear();
        // 4.40: six banks whose selectors are still enabled
        SetSource(440);
    }

    void refusedTextStaysWhateverTheWayOut_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Path>("path");
        const std::pair<Kind, const char*> kinds[] = {{Kind::Float, "float"},
                                                      {Kind::Pair, "pair"},
                                                      {Kind::Digit, "digit box"},
                                                      {Kind::Text, "address field"}};
        const std::pair<Path, const char*> paths[] = {{Path::TabClick, "tab click"}, {Path::CtrlTab, "Ctrl+Tab"},
                                                      {Path::Bank, "bank selector"}, {Path::Apply, "Apply"},
                                                      {Path::Close, "Close"},        {Path::Escape, "Escape"},
                                                      {Path::CloseBox, "close box"}};
        for (const auto& [kind, kindName] : kinds)
            for (const auto& [path, pathName] : paths)
                QTest::addRow("%s, %s", kindName, pathName) << kind << path;
    }

    void refusedTextStaysWhateverTheWayOut()
    {
        QFETCH(Kind, kind);
        QFETCH(Path, path);
        platform::ScopedPrompts scoped(m_prompts);
        Opened o = Open(kind);
        QVERIFY(o.field);
        QVERIFY(ShowActive(*o.dialog));
        if (o.shown)
            o.shown();
        QCoreApplication::processEvents();
        const QString accepted = o.field->text();
        QVERIFY(!accepted.isEmpty());
        const std::vector<std::uint16_t> working = o.working();
        const int tab = o.tabs->currentIndex();
        const int bank = o.bank();

        TypeRefused(o.field, kind);
        QVERIFY(o.field->text() != accepted);
        Leave(o, path);

        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{std::string(kWrongValue)});
        QCOMPARE(o.field->text(), accepted);
        QVERIFY(o.working() == working);
        QVERIFY(m_sys == Images{});
        QVERIFY(o.dialog->isVisible());
        QCOMPARE(o.tabs->currentIndex(), tab);
        QCOMPARE(o.bank(), bank);
        QVERIFY(o.alternate->isChecked() == false);
        QVERIFY(o.entry->isAncestorOf(QApplication::focusWidget()) || o.entry->hasFocus());

        // the same way out again: it goes, stores nothing new and asks nothing
        Leave(o, path);
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{std::string(kWrongValue)});
        QVERIFY(o.working() == working);
        switch (path) {
        case Path::TabClick:
        case Path::CtrlTab: QVERIFY(o.tabs->currentIndex() != tab); break;
        case Path::Bank: QVERIFY(o.bank() != bank); break;
        case Path::Apply: {
            // the image holds what it held: the loaded banks, none of the refused text
            const std::vector<std::uint16_t> applied(m_sys.image.begin(), m_sys.image.begin() + working.size());
            QVERIFY(std::equal(applied.begin(), applied.end(), m_source.begin()));
            break;
        }
        case Path::Close:
        case Path::Escape:
        case Path::CloseBox: QTRY_VERIFY(!o.dialog->isVisible()); break;
        }
    }

    // The message opens over the dialog that owns the field, not over the main window.
    void wrongValueOpensOverTheDialogOfTheField()
    {
        QMainWindow main;
        platform::QtPromptService service(&main);
        platform::ScopedPrompts scoped(service);
        main.show();
        Opened o = Open(Kind::Float);
        o.dialog->setWindowModality(Qt::ApplicationModal);
        QVERIFY(ShowActive(*o.dialog));
        TypeRefused(o.field, Kind::Float);
        QWidget* owner = nullptr;
        QString text;
        testsupport::WhenModalOf<QMessageBox>([&](QMessageBox* box) {
            owner = box->parentWidget();
            text = box->text();
            box->accept();
        });
        Leave(o, Path::TabClick);
        QCOMPARE(text, QString::fromLatin1(kWrongValue.data(), kWrongValue.size()));
        QCOMPARE(owner, o.dialog.get());
        QCOMPARE(o.tabs->currentIndex(), 0);
    }
};

QTEST_MAIN(SettingEntryRuleTest)
#include "SettingEntryRuleTest.moc"

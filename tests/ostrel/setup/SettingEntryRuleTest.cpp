// A text typed into a setting reaches the image only when it is accepted on leaving the field,
// whatever the way out: one table of every kind of typed setting against every way of leaving
// it, through the real dialogs. A refused text brings the message, the last accepted value back
// in the field and in the image, and the dialog stays where it was; the same way out, taken
// again, then goes with nothing changed and nothing asked. What is accepted is the field's whole
// text as one number of the field's form, never the number at the front of a longer text: one
// table of texts against every kind of typed setting.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/PromptService.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/setup/widgets/CRelaySetupDlg.h"
#include "ostrel/setup/widgets/CSetupSheetDlg.h"
#include "ostrel/support/DialogInput.h"
#include "ostrel/support/SettingDialogRig.h"
#include "qt/QtPromptService.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;

namespace {

using ostrel_testing::Images;
using ostrel_testing::ShowActive;

enum class Kind { Float, Pair, Digit, Text };
// TabClick and CtrlTab change the page; Tab and Click leave the field for another on its page.
enum class Path { TabClick, CtrlTab, Bank, Apply, Close, Escape, CloseBox, Tab, Click, Enter };
// A number out of the field's range, typed; or a text with something after its number, pasted.
enum class Refused { OutOfRange, NotANumber };

constexpr std::pair<Kind, const char*> kKinds[] = {
    {Kind::Float, "float"}, {Kind::Pair, "pair"}, {Kind::Digit, "digit box"}, {Kind::Text, "address field"}};

constexpr std::string_view kWrongValue = "Wrong value, retry again!!";

// One opened dialog as the table drives it.
struct Opened {
    std::unique_ptr<QDialog> dialog;
    QLineEdit* field = nullptr; // where the text is typed
    QWidget* entry = nullptr;   // the setting the field belongs to (the address for a field)
    QTabWidget* tabs = nullptr;
    QAbstractButton* alternate = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* close = nullptr;
    std::function<int()> bank;
    std::function<std::vector<std::uint16_t>()> working;
    std::function<void()> shown; // what the dialog needs once it is up
};

QPushButton* Button(QDialog& dialog, int id) { return dialog.findChild<QPushButton*>(QStringLiteral("c%1").arg(id)); }

// Values inside every range the rows below check, different per bank.
std::array<std::uint16_t, kSettingImageWords> SourceBanks()
{
    std::array<std::uint16_t, kSettingImageWords> words{};
    for (std::size_t b = 0; b < kImageBanks; ++b) {
        std::uint16_t* bank = words.data() + b * kBankWords;
        bank[33] = static_cast<std::uint16_t>(100 + b); // PHA CT Ratio
        bank[37] = 1100;                                // VT 2nd 110.0 V
        bank[196] = 1234;                               // demand relays
        bank[340] = 12;                                 // user curve A: whole part
        bank[341] = 3400;                               // and fraction
        for (std::size_t k = 0; k < 4; ++k)
            bank[175 + k] = static_cast<std::uint16_t>(10 * (k + 1)); // IP address 10.20.30.40
        bank[1] = 2;                                                  // DNP line type within its list
    }
    return words;
}

// The words of a bank that an accepted value of the kind's field stores.
std::vector<std::pair<std::size_t, std::uint16_t>> StoredWords(Kind kind, double value)
{
    const auto word = [](double v) { return static_cast<std::uint16_t>(std::llround(v)); };
    switch (kind) {
    case Kind::Float: return {{33, word(value)}};
    case Kind::Pair: return {{340, word(std::floor(value))}, {341, word((value - std::floor(value)) * 10000)}};
    case Kind::Digit: return {{196, word(1230 + value)}}; // the units digit of 1234
    case Kind::Text: return {{177, word(value)}};         // the third field of 10.20.30.40
    }
    return {};
}

std::vector<std::uint16_t> WordsOf(std::span<const std::uint16_t> words) { return {words.begin(), words.end()}; }

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(Refused)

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

    // Replaces the field's text by pasting, as a user does: the whole text arrives at once, past
    // the filter of typed keys.
    static void Paste(QLineEdit* field, const QString& text)
    {
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        if (!text.isEmpty()) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
    }

    // Replaces the field's text as a user does; an empty text is a refused one for a digit box
    // and an address field.
    static void TypeRefused(QLineEdit* field, Kind kind, Refused refused)
    {
        if (refused == Refused::NotANumber) {
            Paste(field, QStringLiteral("4-11"));
            return;
        }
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

    void Leave(Opened& o, Path path)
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
        case Path::Tab: {
            // through the rest of an address: its fields are one setting
            const std::size_t shown = m_prompts.Shown().size();
            for (int n = 0; n < 4 && m_prompts.Shown().size() == shown; ++n) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                if (now && now != o.entry && !o.entry->isAncestorOf(now))
                    break;
            }
            break;
        }
        case Path::Click:
            if (QLineEdit* other = OtherField(o))
                QTest::mouseClick(other, Qt::LeftButton);
            break;
        case Path::Enter: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
        }
        QCoreApplication::processEvents();
    }

    // Whether the edit's text fits its text area (the style's frame and the edit's own margin of
    // two pixels at each side taken off), so none of it is scrolled out of sight.
    static bool ShowsWhole(QLineEdit* edit)
    {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        return edit->fontMetrics().horizontalAdvance(edit->text()) <= area.width() - 4;
    }

    // Another field on the page the typed one is on, for a click to go to.
    static QLineEdit* OtherField(const Opened& o)
    {
        for (QLineEdit* edit : o.tabs->currentWidget()->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && edit != o.field &&
                !o.entry->isAncestorOf(edit))
                return edit;
        return nullptr;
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

    // The dialog of the kind's field shown, as the field is when the user comes to it.
    Opened OpenShown(Kind kind)
    {
        Opened o = Open(kind);
        if (!o.field || !ShowActive(*o.dialog))
            return {};
        if (o.shown)
            o.shown();
        QCoreApplication::processEvents();
        return o;
    }

    void refusedTextStaysWhateverTheWayOut_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Path>("path");
        QTest::addColumn<Refused>("refused");
        const std::pair<Path, const char*> paths[] = {{Path::TabClick, "tab click"}, {Path::CtrlTab, "Ctrl+Tab"},
                                                      {Path::Bank, "bank selector"}, {Path::Apply, "Apply"},
                                                      {Path::Close, "Close"},        {Path::Escape, "Escape"},
                                                      {Path::CloseBox, "close box"}};
        const std::pair<Refused, const char*> texts[] = {{Refused::OutOfRange, "out of range"},
                                                         {Refused::NotANumber, "4-11"}};
        for (const auto& [kind, kindName] : kKinds)
            for (const auto& [path, pathName] : paths)
                for (const auto& [refused, refusedName] : texts)
                    QTest::addRow("%s, %s, %s", kindName, pathName, refusedName) << kind << path << refused;
    }

    void refusedTextStaysWhateverTheWayOut()
    {
        QFETCH(Kind, kind);
        QFETCH(Path, path);
        QFETCH(Refused, refused);
        platform::ScopedPrompts scoped(m_prompts);
        Opened o = OpenShown(kind);
        QVERIFY(o.field);
        const QString accepted = o.field->text();
        QVERIFY(!accepted.isEmpty());
        const std::vector<std::uint16_t> working = o.working();
        const int tab = o.tabs->currentIndex();
        const int bank = o.bank();

        TypeRefused(o.field, kind, refused);
        QVERIFY(o.field->text() != accepted);
        if (refused == Refused::NotANumber)
            QCOMPARE(o.field->text(), QStringLiteral("4-11")); // whole, not cut to its first digits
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
        case Path::Tab:
        case Path::Click:
        case Path::Enter: break; // not in this table: the typed-keys table takes them
        }
    }

    // Every key typed stays in the field, and what leaves it is the whole text or nothing: one
    // table of typed key sequences against every kind of typed setting and every way out. A
    // dropped key would turn 12,5 into 125 and 4-11 into 411, numbers nobody typed, and send them.
    void typedKeysAreTakenWholeOnEveryWayOut_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value"); // what is stored; -1: refused
        constexpr double no = -1;
        const struct {
            const char* keys;
            // float 1-1200 (no decimals, 4 wide); pair 0-150.9999; digit box 0-8; address field 0-255
            std::array<double, 4> values;
        } rows[] = {
            {"12,5", {no, no, no, no}}, {"4-11", {no, no, no, no}}, {"1 5", {no, no, no, no}},
            {"1e2", {no, no, no, no}},  {"+3", {3, 3, 3, 3}},       {"7.5", {no, 7.5, no, no}},
            {"-5", {no, no, no, no}},   {"2x", {no, no, no, no}},   {"12345", {no, no, no, no}},
        };
        const std::pair<Path, const char*> paths[] = {
            {Path::Tab, "Tab"},          {Path::Click, "click"},       {Path::Enter, "Enter"}, {Path::TabClick, "page"},
            {Path::CtrlTab, "Ctrl+Tab"}, {Path::Bank, "bank"},         {Path::Apply, "Apply"}, {Path::Close, "Close"},
            {Path::Escape, "Escape"},    {Path::CloseBox, "close box"}};
        for (const auto& row : rows)
            for (std::size_t k = 0; k < std::size(kKinds); ++k)
                for (const auto& [path, pathName] : paths)
                    QTest::addRow("%s, %s, %s", row.keys, kKinds[k].second, pathName)
                        << kKinds[k].first << path << QString::fromLatin1(row.keys) << row.values[k];
    }

    void typedKeysAreTakenWholeOnEveryWayOut()
    {
        QFETCH(Kind, kind);
        QFETCH(Path, path);
        QFETCH(QString, keys);
        QFETCH(double, value);
        platform::ScopedPrompts scoped(m_prompts);
        Opened o = OpenShown(kind);
        QVERIFY(o.field);
        const QString accepted = o.field->text();
        const std::vector<std::uint16_t> working = o.working();
        const int tab = o.tabs->currentIndex();
        const int bank = o.bank();

        o.field->setFocus(Qt::MouseFocusReason);
        o.field->selectAll();
        QTest::keyClicks(o.field, keys);
        QCOMPARE(o.field->text(), keys); // every key shows, none dropped on the way
        if (kind == Kind::Digit && keys.size() == 2)
            QVERIFY2(ShowsWhole(o.field), "a digit box shows a second key typed, not only the last");
        QVERIFY(o.working() == working);
        Leave(o, path);
        if (path == Path::Enter && m_prompts.Shown().empty() && o.field->text() == keys && o.working() == working) {
            // a dialog without a default button: Enter goes nowhere and stores nothing, and the
            // text waits, whole, for a way out
            QVERIFY(m_sys == Images{});
            Leave(o, Path::Apply);
        }

        const bool closing = path == Path::Close || path == Path::Escape || path == Path::CloseBox;
        if (value < 0) {
            // refused: the message, the last accepted text, and the way out not taken
            QCOMPARE(m_prompts.Texts(), std::vector<std::string>{std::string(kWrongValue)});
            QCOMPARE(o.field->text(), accepted);
            QVERIFY(o.working() == working);
            QVERIFY(m_sys == Images{});
            QVERIFY(o.dialog->isVisible());
            QCOMPARE(o.tabs->currentIndex(), tab);
            QCOMPARE(o.bank(), bank);
            QVERIFY(o.entry->isAncestorOf(QApplication::focusWidget()) || o.entry->hasFocus());
            // what Apply then stores holds none of the typed text
            QTest::mouseClick(o.apply, Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY(std::equal(m_source.begin(), m_source.end(), m_sys.image.begin()));
            return;
        }
        // taken whole: nothing said on the way; a dialog closed by Escape or its close box without
        // its question drops its changes, and the question, answered Yes, applies them
        if (closing) {
            QTRY_VERIFY(!o.dialog->isVisible());
            if (m_prompts.Shown().empty()) {
                QVERIFY(path != Path::Close);
                QVERIFY(m_sys == Images{});
                return;
            }
            QCOMPARE(m_prompts.Texts(), std::vector<std::string>{std::string(kNotAppliedQuestion)});
        } else {
            QVERIFY(m_prompts.Shown().empty());
            QTest::mouseClick(o.apply, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        std::array<std::uint16_t, kSettingImageWords> expected = m_source;
        for (const auto& [word, stored] : StoredWords(kind, value))
            expected[static_cast<std::size_t>(bank) * kBankWords + word] = stored;
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(m_sys.image[i] == expected[i],
                     qPrintable(QStringLiteral("word %1 of the image: %2").arg(i).arg(m_sys.image[i])));
    }

    void wholeTextIsOneNumberOrRefused_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // what is stored; -1: refused
        constexpr double no = -1;
        const QString twenty = QStringLiteral("12345678901234567890");
        struct Row {
            const char* name;
            QString text;
            // float 1-1200; pair 0-150.9999 in two words; digit box 0-8; address field 0-255
            std::array<double, 4> values;
        };
        const Row rows[] = {
            {"4-11", QStringLiteral("4-11"), {no, no, no, no}},
            {"1-", QStringLiteral("1-"), {no, no, no, no}},
            {"-", QStringLiteral("-"), {no, no, no, no}},
            {"1.2.3", QStringLiteral("1.2.3"), {no, no, no, no}},
            {"1e3", QStringLiteral("1e3"), {no, no, no, no}},
            {"0x10", QStringLiteral("0x10"), {no, no, no, no}},
            {"+900", QStringLiteral("+900"), {900, no, no, no}},
            {"blanks around 90", QStringLiteral(" 90 "), {90, 90, no, 90}},
            {"blanks around 5", QStringLiteral(" 5 "), {5, 5, 5, 5}},
            {"empty", QString(), {no, no, no, no}},
            {"Arabic-Indic digits", QString(QChar(0x0664)) + QChar(0x0665), {no, no, no, no}},
            {"full-width digits", QString(QChar(0xFF14)) + QChar(0xFF15), {no, no, no, no}},
            {"twenty digits", twenty, {no, no, no, no}},
            {"7.", QStringLiteral("7."), {no, 7, no, no}},
            {".5", QStringLiteral(".5"), {no, 0.5, no, no}},
        };
        for (const Row& row : rows)
            for (std::size_t k = 0; k < std::size(kKinds); ++k)
                QTest::addRow("%s, %s", kKinds[k].second, row.name) << kKinds[k].first << row.text << row.values[k];
    }

    void wholeTextIsOneNumberOrRefused()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(double, value);
        platform::ScopedPrompts scoped(m_prompts);
        Opened o = OpenShown(kind);
        QVERIFY(o.field);
        const QString accepted = o.field->text();
        const int bank = o.bank();

        Paste(o.field, text);
        QCOMPARE(o.field->text(), text); // the field holds the whole text, none of it cut off
        Leave(o, Path::Apply);

        if (value < 0) {
            QCOMPARE(m_prompts.Texts(), std::vector<std::string>{std::string(kWrongValue)});
            QCOMPARE(o.field->text(), accepted);
            QVERIFY(m_sys == Images{});
            QVERIFY(o.entry->isAncestorOf(QApplication::focusWidget()) || o.entry->hasFocus());
            return;
        }
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{});
        std::array<std::uint16_t, kSettingImageWords> expected = m_source;
        for (const auto& [word, stored] : StoredWords(kind, value))
            expected[static_cast<std::size_t>(bank) * kBankWords + word] = stored;
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(m_sys.image[i] == expected[i], qPrintable(QStringLiteral("word %1 of the image").arg(i)));
    }

    // The fields a text with something after its number once reached the image through, pasted
    // or typed key by key, on a 4.60 file whose settings go into all six banks: each refuses it
    // when left.
    void aTextAfterTheNumberIsRefusedOnEveryPage_data()
    {
        QTest::addColumn<Kind>("kind"); // the dialog of that kind's field
        QTest::addColumn<int>("tab");   // -1: the tab the dialog opens on
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enter"); // left by Enter rather than Apply
        QTest::addColumn<bool>("typed"); // key by key rather than pasted
        QTest::addRow("PHA CT Ratio") << Kind::Float << -1 << 1210 << QStringLiteral("4-11") << false << false;
        QTest::addRow("VT 2nd(V)") << Kind::Float << -1 << 1214 << QStringLiteral("60-1") << false << false;
        QTest::addRow("Interval(m)") << Kind::Float << -1 << 1216 << QStringLiteral("1-0") << false << false;
        QTest::addRow("IEC 60870-5-104 TCP Port")
            << Kind::Text << -1 << 1895 << QStringLiteral("9-9") << false << false;
        QTest::addRow("Reclose1") << Kind::Pair << 0 << 1300 << QStringLiteral("1-5") << false << false;
        QTest::addRow("user curve Factor a") << Kind::Pair << -1 << 1613 << QStringLiteral("1-5") << false << false;
        QTest::addRow("PHA PU") << Kind::Digit << -1 << 1029 << QStringLiteral("1-5") << true << false;
        // a decimal comma typed where a point is meant once stored ten times the value
        QTest::addRow("VT Ratio, typed 12,5") << Kind::Float << -1 << 1215 << QStringLiteral("12,5") << false << true;
        QTest::addRow("VT Ratio, typed 4-11") << Kind::Float << -1 << 1215 << QStringLiteral("4-11") << true << true;
        QTest::addRow("Multi Inter(s), typed 12,5")
            << Kind::Text << 0 << 1188 << QStringLiteral("12,5") << false << true;
        QTest::addRow("Multi Inter(s), typed 4-11")
            << Kind::Text << 0 << 1188 << QStringLiteral("4-11") << false << true;
    }

    void aTextAfterTheNumberIsRefusedOnEveryPage()
    {
        QFETCH(Kind, kind);
        QFETCH(int, tab);
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(bool, enter);
        QFETCH(bool, typed);
        SetSource(460);
        platform::ScopedPrompts scoped(m_prompts);
        Opened o = OpenShown(kind);
        QVERIFY(o.dialog);
        if (tab >= 0)
            o.tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        auto* field = o.dialog->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id));
        QVERIFY(field && field->isVisible());
        const QString accepted = field->text();
        const std::vector<std::uint16_t> working = o.working();

        if (typed) {
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
            QTest::keyClicks(field, text);
        } else {
            Paste(field, text);
        }
        QCOMPARE(field->text(), text);
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            Leave(o, Path::Apply);
        QCoreApplication::processEvents();

        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{std::string(kWrongValue)});
        QCOMPARE(field->text(), accepted);
        QVERIFY(field->hasFocus());
        QVERIFY(o.working() == working);
        QVERIFY(m_sys == Images{});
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
        TypeRefused(o.field, Kind::Float, Refused::OutOfRange);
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

#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/settings/widgets/CSettingPageEx.h"

#include "core/PromptService.h"
#include "testing/ScriptedPromptService.h"

#include <QHelpEvent>
#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace ostrel;

namespace {

// A page holding a few controls and an ordinary edit to move the focus to.
struct TestPage {
    explicit TestPage(const SettingContext& context) : page(context, 0)
    {
        layout = new QVBoxLayout(&page);
        other = new QLineEdit(&page);
        layout->addWidget(other);
        page.AttachImage(image);
    }
    template <typename T>
    T* Add()
    {
        auto* control = new T(&page);
        layout->addWidget(control);
        return control;
    }
    // A float edit with its spin as buddy, the pair registered on `word` of the image.
    struct SpinEdit {
        CSettingFloatEdit* edit;
        CSettingSpin* spin;
    };
    SpinEdit AddSpinEdit(int word)
    {
        auto* edit = Add<CSettingFloatEdit>();
        auto* spin = Add<CSettingSpin>();
        spin->SetBuddy(edit);
        page.Register(spin, kBindSpin, word);
        return {edit, spin};
    }
    bool ShowActive()
    {
        page.show();
        page.activateWindow();
        return QTest::qWaitForWindowActive(&page);
    }
    std::uint16_t& Word(int index) { return image[static_cast<std::size_t>(index)]; }

    std::array<std::uint16_t, kSettingImageWords> image{};
    CSettingPageEx page;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

class SettingWidgetsTest : public QObject {
    Q_OBJECT

private:
    CapabilityModel m_capability;
    SettingDescriptorTables m_tables{m_capability};
    SettingContext m_context{m_capability, m_tables};
    platform::ScriptedPromptService m_prompts;

    // on the indicator: a button's click area is its indicator and its text
    static void ClickIndicator(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        // one key per character, the keys of other scripts too
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

private slots:
    void initTestCase() { m_tables.BuildSettingDescriptors(); }
    void init() { m_prompts.Clear(); }

    void floatEditRefusesAWrongValueWhenLeft()
    {
        platform::ScopedPrompts scoped(m_prompts);
        TestPage t(m_context);
        const auto [edit, spin] = t.AddSpinEdit(68); // 0.00 to 10.00 s by 0.01
        t.Word(68) = 50;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        QCOMPARE(edit->text(), QStringLiteral("0.50"));
        QCOMPARE(edit->toolTip(), QStringLiteral("Range: 0.00 ~ 10.00s, 0.01s Steps"));

        TypeInto(edit, QStringLiteral("0.055"));
        QCoreApplication::processEvents();
        QVERIFY(t.Word(68) != 55); // never the refused value, nor its wrapped scaling
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(m_prompts.Shown().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(m_prompts.LastText()),
                 QStringLiteral("Wrong value, retry again!!"));
        QCOMPARE(m_prompts.Shown()[0].icon, platform::PromptIcon::Warning);
        QCOMPARE(edit->text(), QStringLiteral("0.50"));
        QVERIFY(edit->hasFocus());
        QCOMPARE(t.Word(68), std::uint16_t{50});

        // a good value is stored once the edit is left, and leaving says nothing
        TypeInto(edit, QStringLiteral("a2.01b"));
        QCOMPARE(edit->text(), QStringLiteral("2.01"));
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(68), std::uint16_t{50});
        t.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(t.Word(68), std::uint16_t{201});
        QCOMPARE(m_prompts.Shown().size(), std::size_t{1});

        // the arrow key steps the value through the spin
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), QStringLiteral("2.02"));
        QCOMPARE(t.Word(68), std::uint16_t{202});
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(68), std::uint16_t{203});
    }

    void outOfRangeTextNeverReachesTheWord()
    {
        platform::ScopedPrompts scoped(m_prompts);
        TestPage t(m_context);
        CSettingFloatEdit* edit = t.AddSpinEdit(12).edit; // 0(OFF), 0.00 to 300.00 s
        t.Word(12) = 100;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        edit->setText(QStringLiteral("700.00"));
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(12), std::uint16_t{100});

        // a typed 0 is OFF's zero: leaving stores it and shows "OFF"
        TypeInto(edit, QStringLiteral("0"));
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(12), std::uint16_t{100});
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), QStringLiteral("OFF"));
        QCOMPARE(t.Word(12), std::uint16_t{0});
        QVERIFY(m_prompts.Shown().empty());
    }

    // Typed keys keep a field on its way to a number of its own form: a '-' goes in only at the
    // front of a negative row, a '.' only once and only where the row has decimals.
    void typedKeysKeepTheFieldsForm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        const QString arabicFive(QChar(0x0665));
        const struct {
            const char* field;
            QString keys;
            const char* shown;
        } rows[] = {
            {"whole", QStringLiteral("4-11"), "411"},
            {"whole", QStringLiteral("-5"), "5"},
            {"whole", QStringLiteral("1.5"), "15"},
            {"whole", arabicFive + QStringLiteral("5"), "5"},
            {"decimals", QStringLiteral("1.2.3"), "1.23"},
            {"decimals", QStringLiteral("-0.5"), "0.5"},
            {"decimals", QStringLiteral("5-"), "5"},
            {"negative", QStringLiteral("-1.5"), "-1.5"},
            {"negative", QStringLiteral("1-5"), "15"},
            {"negative", QStringLiteral("--5"), "-5"},
            {"digit box", QStringLiteral("4-11"), "4"},
            {"address field", QStringLiteral("4-11"), "411"},
            {"address field", QStringLiteral("1.2"), "12"},
            {"address field", QStringLiteral("2555"), "255"},
        };
        for (const auto& row : rows)
            QTest::addRow("%s, %s", row.field, qPrintable(row.keys))
                << QString::fromLatin1(row.field) << row.keys << QString::fromLatin1(row.shown);
    }

    void typedKeysKeepTheFieldsForm()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        TestPage t(m_context);
        // a row of display kind 2 (-100.0 to 0 by 0.1): the one form that takes a '-'
        const SettingDescriptor negative{0, 6, 1, kDisplayKindNegative, 0, 1000, 1, 10, 0, 0};
        QLineEdit* edit = nullptr;
        if (field == u"whole" || field == u"decimals") {
            edit = t.AddSpinEdit(field == u"whole" ? 33 : 68).edit; // 1 to 1200; 0.00 to 10.00
        } else if (field == u"negative") {
            auto* floatEdit = t.Add<CSettingFloatEdit>();
            floatEdit->Bind(&negative, nullptr);
            edit = floatEdit;
        } else if (field == u"digit box") {
            auto* digit = t.Add<CSettingEdit>();
            t.page.Register(digit, kBindDigit3, 65);
            edit = digit;
        } else {
            auto* address = t.Add<CSettingIPAddress>();
            t.page.Register(address, kBindIpAddress, 100);
            edit = address->Field(0);
        }
        QVERIFY(t.ShowActive());
        TypeInto(edit, keys);
        QCOMPARE(edit->text(), shown);
    }

    // The arrows step from the number the field last accepted when its text is none.
    void spinStepsFromTheAcceptedValueOverAText()
    {
        platform::ScopedPrompts scoped(m_prompts);
        TestPage t(m_context);
        const auto [edit, spin] = t.AddSpinEdit(33); // 1 to 1200
        t.Word(33) = 100;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        edit->insert(QStringLiteral("4-11")); // as a paste puts it
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), QStringLiteral("101"));
        QCOMPARE(t.Word(33), std::uint16_t{101});
        QVERIFY(m_prompts.Shown().empty());
    }

    void digitBoxesTakeOnlyRelayDigits()
    {
        platform::ScopedPrompts scoped(m_prompts);
        TestPage t(m_context);
        std::array<CSettingEdit*, 4> digits{};
        for (int k = 0; k < 4; ++k) {
            digits[static_cast<std::size_t>(k)] = t.Add<CSettingEdit>();
            t.page.Register(digits[static_cast<std::size_t>(k)], kBindDigit0 + k, 65);
        }
        t.Word(65) = 1234;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        QCOMPARE(digits[2]->text(), QStringLiteral("3"));
        CSettingEdit* units = digits[3];
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), units->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(units, &hover);
        QCOMPARE(units->toolTip(), QStringLiteral("Range: 0 ~ 8, 1 Steps"));
        TypeInto(units, QStringLiteral("9.a"));
        QCOMPARE(units->text(), QStringLiteral("4"));
        TypeInto(units, QStringLiteral("8"));
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(65), std::uint16_t{1234});
        t.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(t.Word(65), std::uint16_t{1238});

        units->setFocus(Qt::TabFocusReason);
        units->clear();
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(65), std::uint16_t{1238}); // emptying writes nothing
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(m_prompts.LastText()),
                 QStringLiteral("Wrong value, retry again!!"));
        // the digit the word holds comes back: a refusal never changes the relays
        QCOMPARE(units->text(), QStringLiteral("8"));
        QCOMPARE(t.Word(65), std::uint16_t{1238});
    }

    void comboWritesTheChosenItemAfterTheHandler()
    {
        TestPage t(m_context);
        auto* combo = t.Add<CSettingCombo>();
        t.page.Register(combo, kBindCombo, 66); // curve names
        t.Word(66) = 5;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        QCOMPARE(combo->currentText(), QStringLiteral("ANSI-STVI"));
        combo->setFixedWidth(40);
        QVERIFY(combo->ComputeDropWidth() > combo->width());
        // the user's choice: a keyboard change
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(t.Word(66), std::uint16_t{5});
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(66), std::uint16_t{6});

        t.Word(66) = 0xFFFF;
        t.page.RefreshBank(0);
        QCOMPARE(combo->currentIndex(), -1);
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(66), std::uint16_t{0xFFFF});
    }

    void radioPairAndCheckBox()
    {
        TestPage t(m_context);
        auto* on = t.Add<CSettingRadio>();
        auto* off = t.Add<QRadioButton>();
        on->SetPartner(off);
        t.page.Register(on, kBindCheck, 24);
        auto* check = t.Add<CSettingCheck>();
        t.page.Register(check, kBindCheck, 25);
        QVERIFY(t.ShowActive());
        t.Word(24) = 1;
        t.Word(25) = 1;
        t.page.RefreshBank(0);
        QCoreApplication::processEvents();
        QVERIFY(on->isChecked());
        QVERIFY(!off->isChecked());
        QVERIFY(check->isChecked());
        t.Word(24) = 0;
        t.page.RefreshBank(0);
        QCoreApplication::processEvents();
        QVERIFY(!on->isChecked());
        QVERIFY(off->isChecked());
        QCOMPARE(t.Word(24), std::uint16_t{0});
        ClickIndicator(on);
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(24), std::uint16_t{1});
        QVERIFY(!off->isChecked());
        ClickIndicator(off);
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(24), std::uint16_t{0});
        QVERIFY(!on->isChecked());
        ClickIndicator(check);
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(25), std::uint16_t{0});
    }

    void ipAddressFieldsGoToFourWords()
    {
        TestPage t(m_context);
        auto* address = t.Add<CSettingIPAddress>();
        t.page.Register(address, kBindIpAddress, 100);
        QVERIFY(t.ShowActive());
        const char* fields[] = {"192", "168", "0", "1"};
        for (int i = 0; i < 4; ++i) {
            address->Field(i)->setFocus(Qt::TabFocusReason);
            address->Field(i)->clear();
            QTest::keyClicks(address->Field(i), QString::fromLatin1(fields[i]));
        }
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(100), std::uint16_t{0}); // moving between the fields stays in the address
        t.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(t.Word(100), std::uint16_t{192});
        QCOMPARE(t.Word(101), std::uint16_t{168});
        QCOMPARE(t.Word(102), std::uint16_t{0});
        QCOMPARE(t.Word(103), std::uint16_t{1});
    }

    void digitEditKeepsDigitsWhenLeft()
    {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* edit = new CDigitEdit(&w);
        auto* other = new QLineEdit(&w);
        layout->addWidget(edit);
        layout->addWidget(other);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        edit->setFocus();
        edit->setText(QStringLiteral("12a-3"));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(edit->text(), QStringLiteral("123"));
    }

    void settingDialogClosesOnlyThroughItsCloseCommand()
    {
        CSettingDlgEx dialog(m_context, 330);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        dialog.close();
        QVERIFY(dialog.isVisible());
        dialog.OnCloseCommand();
        QTRY_VERIFY(!dialog.isVisible());

        CSettingDlgEx open(m_context, 330);
        open.m_bCloseEnabled = 1;
        open.show();
        QTest::keyClick(&open, Qt::Key_Escape);
        QVERIFY(!open.isVisible());
    }
};

QTEST_MAIN(SettingWidgetsTest)
#include "SettingWidgetsTest.moc"

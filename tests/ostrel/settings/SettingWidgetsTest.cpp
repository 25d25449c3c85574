/*
 * Drives the setting controls as a user would, by key, mouse and change of focus, and checks the
 * shown text against the 16-bit word behind it. A case builds a TestPage, binds controls to words
 * of its image, seeds those words and calls RefreshBank(0) to bring them into the controls. Typing
 * alone must leave the word as it was; moving the focus to the page's ordinary edit is what
 * commits or refuses the text. Refusals are read from a scripted prompt service shared by the
 * cases and emptied before each of them. Checks that depend on queued work need processEvents
 * first, and focus checks need the window active.
 */
#include "ostrel/settings/widgets/CSettingControls.h"
#include "ostrel/settings/widgets/CSettingPageEx.h"

#include "core/PromptService.h"
#include "testing/ScriptedPromptService.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace ostrel;

namespace {

// A page holding a few controls and an ordinary edit to move the focus to.
struct TestPage {
    // The body runs after the default member initializers, so the two pointers start as null and
    // get their widgets here. Both widgets have the page as parent and go with it.
    explicit TestPage(const SettingContext& context) : page(context, 0)
    {
        layout = new QVBoxLayout(&page);
        other = new QLineEdit(&page);
        layout->addWidget(other);
        // The page works on this very array: a control's store shows up in Word() with no copying
        // step between.
        page.AttachImage(image);
    }
    // T needs a constructor that takes the parent widget. The page owns the new control, so
    // callers keep a plain pointer that is good only while the TestPage lives.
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
    // Only the spin is registered with the page. The edit gets its text, range and tip through
    // being the spin's buddy, so a test seeds the word and then looks at the edit.
    SpinEdit AddSpinEdit(int word)
    {
        auto* edit = Add<CSettingFloatEdit>();
        auto* spin = Add<CSettingSpin>();
        spin->SetBuddy(edit);
        page.Register(spin, kBindSpin, word);
        return {edit, spin};
    }
    // Gives false when the window does not become active within Qt's waiting time. Callers wrap it
    // in QVERIFY, because without an active window hasFocus() stays false and leaving a field
    // cannot be tested.
    bool ShowActive()
    {
        page.show();
        page.activateWindow();
        return QTest::qWaitForWindowActive(&page);
    }
    // Returns a reference, so one call serves for seeding and for reading. The index is not
    // checked and must lie from 0 to kSettingImageWords - 1.
    std::uint16_t& Word(int index) { return image[static_cast<std::size_t>(index)]; }

    // Declared before the page: members are destroyed in reverse order, so the words outlive the
    // page that was given them.
    std::array<std::uint16_t, kSettingImageWords> image{};
    CSettingPageEx page;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

class SettingWidgetsTest : public QObject {
    Q_OBJECT

private:
    // The order of these members matters: the tables are built on the capability model and the
    // context on both, and members are initialized in the order of declaration.
    CapabilityModel m_capability;
    SettingDescriptorTables m_tables{m_capability};
    SettingContext m_context{m_capability, m_tables};
    platform::ScriptedPromptService m_prompts;

    // on the indicator: a button's click area is its indicator and its text
    static void ClickIndicator(QAbstractButton* button)
    {
        // Without a position QTest clicks the centre of the widget, which in a button stretched by
        // the layout can lie beyond its text. Six pixels from the left at half height, (6, 10) for
        // a height of 20, hits the indicator instead.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // The selection makes the first key replace the old text; with an empty string nothing is
    // typed and the old text stays. The focus remains in the edit, so the caller decides when the
    // text is judged.
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        // one key per character, the keys of other scripts too
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

private slots:
    // Runs once, before the first case; the contexts handed to the pages read these tables.
    void initTestCase() { m_tables.BuildSettingDescriptors(); }
    // Runs before each case and each data row, so the counts of prompts start from zero.
    void init() { m_prompts.Clear(); }

    void floatEditRefusesAWrongValueWhenLeft()
    {
        platform::ScopedPrompts scoped(m_prompts);
        TestPage t(m_context);
        const auto [edit, spin] = t.AddSpinEdit(68); // 0.00 to 10.00 s by 0.01
        // The word is seeded before the refresh, which turns it into text: 50 steps of 0.01 show
        // as "0.50".
        t.Word(68) = 50;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        QCOMPARE(edit->text(), QStringLiteral("0.50"));
        QCOMPARE(edit->toolTip(), QStringLiteral("Range: 0.00 ~ 10.00s, 0.01s Steps"));

        // 0.055 lies between the steps 0.05 and 0.06; at 100 per second it would be 5.5, which no
        // whole word can hold.
        TypeInto(edit, QStringLiteral("0.055"));
        QCoreApplication::processEvents();
        QVERIFY(t.Word(68) != 55); // never the refused value, nor its wrapped scaling
        // Leaving is what triggers the check. The events are run before looking, so that the
        // prompt, the restored text and the returned focus are all in place.
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(m_prompts.Shown().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(m_prompts.LastText()), QStringLiteral("Wrong value, retry again!!"));
        QCOMPARE(m_prompts.Shown()[0].icon, platform::PromptIcon::Warning);
        QCOMPARE(edit->text(), QStringLiteral("0.50"));
        QVERIFY(edit->hasFocus());
        QCOMPARE(t.Word(68), std::uint16_t{50});

        // letters around a number stay typed, and the whole text is refused
        TypeInto(edit, QStringLiteral("a2.01b"));
        QCOMPARE(edit->text(), QStringLiteral("a2.01b"));
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(m_prompts.Shown().size(), std::size_t{2});
        QCOMPARE(edit->text(), QStringLiteral("0.50"));
        QCOMPARE(t.Word(68), std::uint16_t{50});

        // a good value is stored once the edit is left, and leaving says nothing
        TypeInto(edit, QStringLiteral("2.01"));
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(68), std::uint16_t{50});
        // No events are run between this and the next check, so the store has to happen within the
        // change of focus itself: 2.01 becomes 201.
        t.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(t.Word(68), std::uint16_t{201});
        QCOMPARE(m_prompts.Shown().size(), std::size_t{2});

        // the arrow key steps the value through the spin
        edit->setFocus(Qt::TabFocusReason);
        // A step is stored without leaving the edit, unlike typed text: 201 goes to 202 by the key
        // and then to 203 by the button.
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
        // Text set from code, not typed. Scaled by 100 it would be 70000, past the 65535 of a
        // word, and cut to 16 bits it would turn into 4464, a value that looks valid. The word has
        // to stay at 100.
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

    // Every typed key stays in the field, whatever it is: a key dropped on the way would leave a
    // text nobody typed (4-11 read as 411). Leaving takes the whole text as one number of the
    // field's form, or refuses it and puts the last accepted text back.
    void typedKeysStayAndTheWholeTextIsJudged_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("stored"); // the word once left; -1: refused
        // Unicode counts U+0665 as a decimal digit, so QChar::isDigit accepts it. The row that
        // uses it checks that a field takes only 0 to 9.
        const QString arabicFive(QChar(0x0665));
        // A word holds 0 to 65535, so -1 cannot be mistaken for a stored value.
        constexpr int refused = -1;
        const struct {
            const char* field;
            QString keys;
            int stored;
        } rows[] = {
            {"whole", QStringLiteral("4-11"), refused},
            {"whole", QStringLiteral("12,5"), refused},
            {"whole", QStringLiteral("-5"), refused},
            {"whole", QStringLiteral("1.5"), refused},
            {"whole", QStringLiteral("1 5"), refused},
            {"whole", QStringLiteral("1e2"), refused},
            {"whole", arabicFive + QStringLiteral("5"), refused},
            {"whole", QStringLiteral("+3"), 3},
            {"whole", QStringLiteral("12345"), refused}, // past the field's width and its range
            {"decimals", QStringLiteral("1.2.3"), refused},
            {"decimals", QStringLiteral("-0.5"), refused},
            {"decimals", QStringLiteral("5-"), refused},
            {"decimals", QStringLiteral("2,5"), refused},
            {"decimals", QStringLiteral("2.5"), 250},
            {"negative", QStringLiteral("-1.5"), 15},
            {"negative", QStringLiteral("1-5"), refused},
            {"negative", QStringLiteral("--5"), refused},
            {"digit box", QStringLiteral("4-11"), refused},
            {"digit box", QStringLiteral("45"), refused},
            {"digit box", QStringLiteral("9"), refused},
            {"digit box", QStringLiteral("7"), 7},
            {"address field", QStringLiteral("4-11"), refused},
            {"address field", QStringLiteral("1.2"), refused},
            {"address field", QStringLiteral("2555"), refused},
            {"address field", QStringLiteral("25"), 25},
        };
        // The tag joins the field and the keys, as in "whole, 4-11", so a failing row names its
        // own input.
        for (const auto& row : rows)
            QTest::addRow("%s, %s", row.field, qPrintable(row.keys))
                << QString::fromLatin1(row.field) << row.keys << row.stored;
    }

    void typedKeysStayAndTheWholeTextIsJudged()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(int, stored);
        platform::ScopedPrompts scoped(m_prompts);
        TestPage t(m_context);
        // a row of display kind 2 (-100.0 to 0 by 0.1) on word 40: the one form that takes a '-'
        const SettingDescriptor negative{40, 6, 1, kDisplayKindNegative, 0, 1000, 1, 10, 0, 0};
        QLineEdit* edit = nullptr;
        int word = 0;
        // The two spin fields differ only in their word: 33 takes whole numbers and 68 has two
        // decimals, which is why "2.5" is stored as 250.
        if (field == u"whole" || field == u"decimals") {
            word = field == u"whole" ? 33 : 68; // 1 to 1200; 0.00 to 10.00
            edit = t.AddSpinEdit(word).edit;
        } else if (field == u"negative") {
            // This edit is bound straight to the descriptor and not registered on the page, so
            // RefreshBank does not fill it. Its text and its last accepted text are set by hand,
            // and match the 20 put into word 40 below.
            auto* floatEdit = t.Add<CSettingFloatEdit>();
            floatEdit->Bind(&negative, nullptr);
            floatEdit->SetText("-2.0");
            // The text a refusal puts back; the rows with a negative field compare against it.
            floatEdit->SetLastValid("-2.0");
            // stored as the binder would: the value times the divisor, its magnitude in the word
            QObject::connect(floatEdit, &CSettingFloatEdit::settingChanged, floatEdit, [&t, floatEdit] {
                double value = 0.0;
                // Validate gives the number already scaled, so "-1.5" arrives with magnitude 15
                // and only the sign is dropped here. When it fails, the word is left alone.
                if (floatEdit->Validate(&value))
                    t.Word(40) = static_cast<std::uint16_t>(std::lround(std::fabs(value)));
            });
            edit = floatEdit;
            word = 40;
        } else if (field == u"digit box") {
            auto* digit = t.Add<CSettingEdit>();
            // The units digit of word 65. With the other digits at 0, typing 7 makes the whole
            // word 7; "45" is one digit too many and 9 is above the highest relay digit, 8.
            t.page.Register(digit, kBindDigit3, 65);
            edit = digit;
            word = 65;
        } else {
            auto* address = t.Add<CSettingIPAddress>();
            t.page.Register(address, kBindIpAddress, 100);
            // The first of the four address fields goes to word 100. "2555" is past 255 and must
            // be refused rather than cut to "255".
            edit = address->Field(0);
            word = 100;
        }
        // The words of all the fields are seeded whichever one is under test; this must come
        // before the refresh that fills the controls.
        t.Word(33) = 100;
        t.Word(68) = 50;
        t.Word(40) = 20;
        t.Word(65) = 4; // the relay digits 0004
        t.Word(100) = 10;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        // Taken after the refresh, so it is the text made from the seeded word, such as "0.50" for
        // 50, and the one a refusal must bring back.
        const QString before = edit->text();
        const std::uint16_t wordBefore = t.Word(word);

        TypeInto(edit, keys);
        QCOMPARE(edit->text(), keys); // every key, in the order typed
        QCOMPARE(t.Word(word), wordBefore);
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();

        if (stored < 0) {
            // Comparing the whole list also proves that the refusal was announced once, not again
            // when the focus went back.
            QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Wrong value, retry again!!"});
            QCOMPARE(edit->text(), before);
            QCOMPARE(t.Word(word), wordBefore);
            QVERIFY(edit->hasFocus());
        } else {
            QVERIFY(m_prompts.Shown().empty());
            QCOMPARE(int(t.Word(word)), stored);
            // An accepted value must not pull the focus back, as a refused one does.
            QVERIFY(t.other->hasFocus());
        }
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
        // The text is no number, so the step has to start from the accepted 100 and give 101, not
        // 411 + 1.
        edit->insert(QStringLiteral("4-11")); // as a paste puts it
        // Using the spin must not count as leaving the edit with a wrong text, hence the check for
        // no prompts at the end.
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
        // Four boxes share one word, each bound to one decimal digit. kBindDigit0 + k relies on
        // the four binding codes being consecutive, from thousands down to units: for 1234, box 2
        // shows "3".
        for (int k = 0; k < 4; ++k) {
            digits[static_cast<std::size_t>(k)] = t.Add<CSettingEdit>();
            t.page.Register(digits[static_cast<std::size_t>(k)], kBindDigit0 + k, 65);
        }
        t.Word(65) = 1234;
        t.page.RefreshBank(0);
        QVERIFY(t.ShowActive());
        QCOMPARE(digits[2]->text(), QStringLiteral("3"));
        CSettingEdit* units = digits[3];
        // Sends the tooltip event directly instead of resting the pointer over the box and waiting
        // for Qt's hover delay.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), units->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(units, &hover);
        QCOMPARE(units->toolTip(), QStringLiteral("Range: 0 ~ 8, 1 Steps"));
        TypeInto(units, QStringLiteral("9.a"));
        QCOMPARE(units->text(), QStringLiteral("9.a"));
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(m_prompts.Texts(), std::vector<std::string>{"Wrong value, retry again!!"});
        QCOMPARE(units->text(), QStringLiteral("4"));
        QCOMPARE(t.Word(65), std::uint16_t{1234});
        // The later refusal has the same text as this one. Without emptying the list, LastText()
        // would match the old prompt even if no new one came.
        m_prompts.Clear();
        TypeInto(units, QStringLiteral("8"));
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(65), std::uint16_t{1234});
        t.other->setFocus(Qt::TabFocusReason);
        // Only the units digit is replaced: 1234 becomes 1238 and the other three boxes keep
        // theirs.
        QCOMPARE(t.Word(65), std::uint16_t{1238});

        units->setFocus(Qt::TabFocusReason);
        // An empty box has no digit to store. It must not be taken as 0, which would turn 1238
        // into 1230.
        units->clear();
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(65), std::uint16_t{1238}); // emptying writes nothing
        t.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(m_prompts.LastText()), QStringLiteral("Wrong value, retry again!!"));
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
        // Narrows the box on purpose, so that the drop-down list has to be wider than the box for
        // the curve names.
        combo->setFixedWidth(40);
        QVERIFY(combo->ComputeDropWidth() > combo->width());
        // the user's choice: a keyboard change
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Down);
        // Right after the key the word still holds 5: the write is queued and takes place once
        // events run, after the handlers of the change.
        QCOMPARE(t.Word(66), std::uint16_t{5});
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(66), std::uint16_t{6});

        // A word that matches no item leaves the combo without a selection. The events are run
        // before the last check to catch a queued write that would replace the unknown value.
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
        // The second button is a plain QRadioButton without a binding; it affects word 24 only
        // through this link.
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
        // Showing a 0 switches both buttons. Neither change may be written back as if the user had
        // clicked, so the word is checked for 0 afterwards.
        t.page.RefreshBank(0);
        QCoreApplication::processEvents();
        QVERIFY(!on->isChecked());
        QVERIFY(off->isChecked());
        QCOMPARE(t.Word(24), std::uint16_t{0});
        ClickIndicator(on);
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(24), std::uint16_t{1});
        QVERIFY(!off->isChecked());
        // Clicking the unbound partner must store 0 through the bound button.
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
            // Emptied first, so that the keys make up the whole field and are not added to a digit
            // already there.
            address->Field(i)->clear();
            QTest::keyClicks(address->Field(i), QString::fromLatin1(fields[i]));
        }
        QCoreApplication::processEvents();
        QCOMPARE(t.Word(100), std::uint16_t{0}); // moving between the fields stays in the address
        // Leaving the address as a whole stores its four fields in the words from 100 to 103,
        // within the focus change, as no events are run before the checks.
        t.other->setFocus(Qt::TabFocusReason);
        QCOMPARE(t.Word(100), std::uint16_t{192});
        QCOMPARE(t.Word(101), std::uint16_t{168});
        QCOMPARE(t.Word(102), std::uint16_t{0});
        QCOMPARE(t.Word(103), std::uint16_t{1});
    }

    // A non-digit stays where it was typed: the dialog that owns the edit refuses the text whole.
    void digitEditKeepsWhatWasTypedWhenLeft()
    {
        // No page, binding or prompt service is involved: the edit on its own must neither filter
        // nor judge its text.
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
        QTest::keyClicks(edit, QStringLiteral("12a-3"));
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(edit->text(), QStringLiteral("12a-3"));
    }

    void settingDialogClosesOnlyThroughItsCloseCommand()
    {
        CSettingDlgEx dialog(m_context, 330);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Escape, Return and close() are the usual ways out of a QDialog, and all three must leave
        // this one open.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        dialog.close();
        QVERIFY(dialog.isVisible());
        dialog.OnCloseCommand();
        // Polls instead of checking once, since the dialog may close only after the event loop has
        // run.
        QTRY_VERIFY(!dialog.isVisible());

        CSettingDlgEx open(m_context, 330);
        // With this flag set, Escape closes the dialog at once, so a plain check is enough.
        open.m_bCloseEnabled = 1;
        open.show();
        QTest::keyClick(&open, Qt::Key_Escape);
        QVERIFY(!open.isVisible());
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(SettingWidgetsTest)
#include "SettingWidgetsTest.moc"

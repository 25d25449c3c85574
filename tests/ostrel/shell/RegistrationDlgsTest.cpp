/*
 * Drives the New Controller and area dialogs as a user would and checks their result, the prompts
 * they raise and what reaches the registry tree. Child controls are found by object name, so
 * renaming one breaks the tests that look it up. Before each test init() empties the prompt record
 * and builds a new tree, while the folder, profile and prompt service are shared by the whole run.
 * Dialogs run with exec() are steered by watchers that must be armed beforehand, since exec() does
 * not return until the dialog closes. Another test follows a name through registration and file
 * header to see that both store it alike.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/PromptService.h"
#include "ostrel/files/FileHeader.h"
#include "ostrel/files/registry/StoredText.h"
#include "ostrel/shell/widgets/CDatePickerStatic.h"
#include "ostrel/shell/widgets/CRegistrationDlgs.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using testsupport::WhenModal;
using testsupport::WhenModalOf;

class RegistrationDlgsTest : public QObject {
    Q_OBJECT

private:
    // The tree is built on the folder, the profile and the files, so it is declared after them and
    // destroyed first.
    QTemporaryDir m_dir;
    MemoryProfile m_profile;
    DiskRdbFiles m_files;
    platform::ScriptedPromptService m_prompts;
    // Held by pointer so that the scripted prompts take over in initTestCase and not on
    // construction. Declared after m_prompts, which it refers to and which must outlive it.
    std::unique_ptr<platform::ScopedPrompts> m_scope;
    std::unique_ptr<EquipmentTreeModel> m_tree;

    // Leaves the dates alone. Without a spec argument the specification is emptied, so a second
    // call on the same dialog keeps nothing of the first.
    static void Fill(CNewControllerDlg& dialog, const QString& serial, const QString& area, const QString& spec = {})
    {
        dialog.findChild<QLineEdit*>("c1000")->setText(serial);
        auto* areaEdit = dialog.findChild<QLineEdit*>("c1003");
        // Without this a second Fill would type behind the old text: after "   " the area would
        // read "   north".
        areaEdit->clear();
        // Typed key by key because the length limit acts during typing: the twenty-character test
        // finds its prompt right after Fill, without calling accept().
        QTest::keyClicks(areaEdit, area);
        dialog.findChild<QPlainTextEdit*>("c1024")->setPlainText(spec);
    }

    RegistrationFields Fields(const std::string& area)
    {
        // Every entry has the serial S1, so tests that register two of them tell them apart by
        // area alone.
        RegistrationFields f;
        f.Serial = "S1";
        f.SetupPosition = area;
        return f;
    }

private slots:
    void initTestCase() { m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts); }

    void init()
    {
        m_prompts.Clear();
        // The new tree is complete before the assignment destroys the old one. Dialogs hold a
        // reference to the tree, so none may live on from one test to the next.
        m_tree = std::make_unique<EquipmentTreeModel>(m_dir.path().toStdString(), m_profile, m_files);
    }

    void newControllerRefusesAMissingAreaAndALongSpecification()
    {
        CNewControllerDlg dialog(*m_tree, nullptr);
        // Three blanks count as a missing area, just as an empty field would.
        Fill(dialog, "sn-1", "   ");
        dialog.accept();
        QCOMPARE(m_prompts.LastText(), std::string("Fill up Area of Equipment."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Information);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The area is valid this time, so the check of the specification is reached. 251
        // characters is one more than the limit of 250.
        Fill(dialog, "sn-1", "north", QString(251, 'x'));
        dialog.accept();
        QCOMPARE(m_prompts.LastText(), std::string("Specification can't 250 characters over."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Information);
        QVERIFY(m_tree->Registrations().empty());
    }

    void newControllerCutsTheAreaAtTwentyCharacters()
    {
        CNewControllerDlg dialog(*m_tree, nullptr);
        // Twenty-one letters, A to U: the last one raises the prompt and is dropped, which leaves
        // the text ending in T.
        Fill(dialog, "sn", "ABCDEFGHIJKLMNOPQRSTU");
        QCOMPARE(m_prompts.LastText(), std::string("String has maximum 20 length."));
        QCOMPARE(dialog.findChild<QLineEdit*>("c1003")->text(), QString("ABCDEFGHIJKLMNOPQRST"));
    }

    void newControllerRegistersUpperCasedWithItsDates()
    {
        CNewControllerDlg dialog(*m_tree, nullptr);
        // Serial and area come back in capitals, while the specification keeps its small letters.
        // Dates are stored as year, month and day with leading zeros, so 4 March 2019 becomes
        // "2019,03,04".
        Fill(dialog, "sn-7", "north", "21325 spec");
        dialog.findChild<CDatePickerStatic*>("c1886")->SetDate(QDate(2019, 3, 4));
        dialog.findChild<CDatePickerStatic*>("c1887")->SetDate(QDate(2020, 5, 6));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.Item());
        QCOMPARE(dialog.Item()->Serial, std::string("SN-7"));
        QCOMPARE(dialog.Item()->SetupPosition, std::string("NORTH"));
        QCOMPARE(dialog.Item()->MadeTime, std::string("2019,03,04"));
        QCOMPARE(dialog.Item()->SetupTime, std::string("2020,05,06"));
        QCOMPARE(dialog.Item()->Record, std::string("21325 spec"));
        QCOMPARE(dialog.Item()->bRegistered, 1);
    }

    // Names change case as the registry and the files' headers change it, ASCII letters only, so
    // an area with a letter past ASCII is the area its saved files carry, on every desktop.
    void registrationNamesChangeOnlyAsciiLetters()
    {
        // The literal with ß is split before its e because a hex escape takes every hex digit that
        // follows, and e is one. A Unicode upper-casing would turn ß into SS; here its two bytes
        // must come through unchanged.
        const struct {
            const char* typed;
            const char* stored;
        } cases[] = {
            {"north-7", "NORTH-7"},
            {"caf\xc3\xa9", "CAF\xc3\xa9"}, // é stays
            {"stra\xc3\x9f"
             "e",
             "STRA\xc3\x9f"
             "E"},                            // ß stays one letter
            {"\xc4\xb1zmir", "\xc4\xb1ZMIR"}, // dotless ı stays
        };
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            const std::optional<RegistrationFields> fields = CollectRegistration(typed, {}, {}, typed, {});
            QVERIFY(fields);
            QCOMPARE(fields->Serial, std::string(c.stored));
            QCOMPARE(fields->SetupPosition, std::string(c.stored));
            OnlineDataView online;
            // The area goes in as typed, not yet in capitals, so BuildRdbHeader has to change the
            // case itself and arrive at the same bytes as CollectRegistration.
            online.strArea = c.typed;
            const HeaderBytes header = BuildRdbHeader(online, SaveTime{});
            QCOMPARE(DecodeNulTerminated(ByteSpan(header).subspan(kHeaderAreaOffset, kHeaderAreaBytes)),
                     fields->SetupPosition);
        }
    }

    void newControllerRefusesAnAreaRegisteredAlready()
    {
        // Registered in capitals and typed below in small letters: the two must still be
        // recognised as the same area.
        m_tree->AddRegisteredItem(Fields("NORTH"));
        CNewControllerDlg dialog(*m_tree, nullptr);
        Fill(dialog, "sn", "north");
        dialog.accept();
        QCOMPARE(m_prompts.LastText(), std::string("Already registered, \r\nRegister new one."));
        QCOMPARE(m_prompts.Shown().back().icon, platform::PromptIcon::Error);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void dateChainNeverLetsTheEquipmentDatePrecedeManufacture()
    {
        CNewControllerDlg dialog(*m_tree, nullptr);
        auto* made = dialog.findChild<CDatePickerStatic*>("c1886");
        auto* setup = dialog.findChild<CDatePickerStatic*>("c1887");
        made->SetDate(QDate(2020, 1, 1));
        setup->SetDate(QDate(2021, 1, 1));
        // A later manufacture date typed by the user pulls the equipment date along.
        made->Picker()->setDate(QDate(2022, 6, 1));
        // The equipment date stood at 1 January 2021, before the new manufacture date of 1 June
        // 2022, so it moves up to that date.
        QCOMPARE(setup->Date(), QDate(2022, 6, 1));
        // An earlier equipment date is out of the picker's range.
        setup->Picker()->setDate(QDate(2021, 1, 1));
        QCOMPARE(setup->Date(), QDate(2022, 6, 1));
        // An earlier manufacture date leaves the equipment date where it is.
        made->Picker()->setDate(QDate(2010, 1, 1));
        QCOMPARE(setup->Date(), QDate(2022, 6, 1));
        // The lower limit follows the manufacture date down as well, although the equipment date
        // itself stays in 2022.
        QCOMPARE(setup->Minimum(), QDate(2010, 1, 1));
    }

    // The long date names the day and month in English, as the registry's date texts do, also
    // where the desktop's language names them otherwise (and longer: the form is sized for these).
    void longDateIsEnglishOnEveryDesktop()
    {
        const QLocale desktop;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CDatePickerStatic picker;
        picker.Create(true);
        picker.SetDate(QDate(2019, 3, 4));
        const QString shown = picker.Picker()->text();
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the later tests with a German default.
        QLocale::setDefault(desktop);
        QCOMPARE(shown, QStringLiteral("Monday, March 4, 2019"));
    }

    void areaListShowsRegistrationsInRegistrationOrder()
    {
        // ZULU goes in before ALPHA, so a list sorted by name would fail here.
        m_tree->AddRegisteredItem(Fields("ZULU"));
        m_tree->AddRegisteredItem(Fields("ALPHA"));
        CEquipmentAreaDlg dialog(*m_tree, nullptr);
        QCOMPARE(dialog.AreaList()->count(), 2);
        QCOMPARE(dialog.AreaList()->itemText(0), QString("ZULU"));
        QCOMPARE(dialog.AreaList()->itemText(1), QString("ALPHA"));
        QCOMPARE(dialog.ChangeButton()->text(), QString("Select"));
        dialog.AreaList()->setCurrentIndex(1);
        dialog.ChangeButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.m_strArea, QString("ALPHA"));
    }

    // Enter chooses the area shown, whichever button has the focus; New opens only when clicked.
    void enterInTheAreaDialogSelectsTheArea()
    {
        m_tree->AddRegisteredItem(Fields("ZULU"));
        m_tree->AddRegisteredItem(Fields("ALPHA"));
        CEquipmentAreaDlg dialog(*m_tree, nullptr);
        bool newOpened = false;
        WhenModal("c324", [&](QWidget*) {
            dialog.AreaList()->setCurrentIndex(1);
            auto* newButton = dialog.findChild<QPushButton*>("c3");
            // A focused push button in a dialog normally takes Enter for itself, so the focus is
            // put on New to make this the hardest case.
            newButton->setFocus(Qt::MouseFocusReason);
            // a New Controller dialog, were it opened, is closed again
            WhenModal(
                "c427",
                [&](QWidget* inner) {
                    newOpened = true;
                    static_cast<QDialog*>(inner)->reject();
                },
                1000);
            QTest::keyClick(newButton, Qt::Key_Return);
        });
        const int result = dialog.exec();
        // The watcher's callback writes to newOpened, a local of this test, so it must have
        // expired before the test returns.
        QTest::qWait(1100); // the watcher for New Controller gives up before the next test
        QVERIFY(!newOpened);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.m_strArea, QString("ALPHA"));
    }

    void newControllerTabOrderFollowsTheForm()
    {
        CNewControllerDlg dialog(*m_tree, nullptr);
        dialog.show();
        // focusWidget() gives null while no window of the program is active, so the walk cannot
        // start earlier.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const QStringList expected{"c1000", "c1886", "c1887", "c1003", "c1024", "c1"};
        dialog.findChild<QWidget*>("c1000")->setFocus(Qt::TabFocusReason);
        // Tab walks a date's sections first, then goes on to the next control
        QStringList seen;
        // The limit of 40 key presses ends the loop if the focus gets stuck or circles without
        // reaching all six controls.
        for (int i = 0; i < 40 && seen.size() < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // a picker's own edit belongs to the picker
            static const QRegularExpression controlId(QStringLiteral("^c\\d+$"));
            while (focus && !controlId.match(focus->objectName()).hasMatch())
                focus = focus->parentWidget();
            const QString name = focus ? focus->objectName() : QString();
            // Several Tab stops inside one date picker climb to the same name, and that name is
            // noted once.
            if (seen.isEmpty() || seen.back() != name)
                seen << name;
            // Sent to the widget that really has the focus, since the pointer above may have
            // climbed to its parent.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, expected);
    }

    void emptyRegistryGoesStraightToNewController()
    {
        CEquipmentAreaDlg dialog(*m_tree, nullptr);
        QVERIFY(!dialog.AreaList()->isEnabled());
        QVERIFY(!dialog.ChangeButton()->isEnabled());
        bool sawNew = false;
        // Each watcher arms the next: the first sees the area dialog, the second rejects New
        // Controller, and the third rejects the area dialog so that exec() below can return.
        WhenModalOf<QDialog>([&](QDialog* shown) {
            // First the area dialog itself, then New Controller opened from it.
            WhenModalOf<QDialog>([&](QDialog* inner) {
                sawNew = inner->objectName() == "c427";
                inner->reject();
                WhenModalOf<QDialog>([](QDialog* area) { area->reject(); });
            });
            Q_UNUSED(shown);
        });
        dialog.exec();
        QVERIFY(sawNew);
        // Cancelling New Controller registers nothing, so there is still no area to choose.
        QVERIFY(!dialog.AreaList()->isEnabled());
        QVERIFY(!dialog.ChangeButton()->isEnabled());
    }
};

QTEST_MAIN(RegistrationDlgsTest)
#include "RegistrationDlgsTest.moc"

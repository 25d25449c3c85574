/*
 * Drives the registration form and the registry manager attached to it through keys, clicks and
 * tree selection, then checks the prompts, the tree, the stored items, the RDB files and the
 * printed PDF. For each test function or data row, init makes new folders and resets the shared
 * state, the function writes what files it needs, and Open then builds both windows over them.
 * Prompts are recorded by one scripted service for the whole run, which is how refusals are
 * checked. Afterwards cleanup destroys the windows.
 */
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "GuiTestSupport.h"
#include "core/PromptService.h"
#include "ostrel/shell/widgets/CColorLabel.h"
#include "ostrel/shell/widgets/CDatePickerStatic.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"
#include "ostrel/shell/widgets/CProjectView.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "qt/ReportPrinter.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using namespace guitest;
using platform::PromptIcon;

namespace {

// Compared as a whole, so the space before the line break is part of the expected text.
constexpr const char* kAlready = "Already registered, \r\nRegister new one.";

} // namespace

class ProjectViewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_files;
    // Declared before the manager that is constructed with it, so it is destroyed after the
    // manager.
    MemoryProfile m_profile;
    platform::ScriptedPromptService m_prompts;
    // Declared after m_prompts, so the scope ends before the service it was given is destroyed.
    std::unique_ptr<platform::ScopedPrompts> m_scope;
    std::unique_ptr<CRdbFileManagerDlg> m_manager;
    std::unique_ptr<CProjectView> m_view;
    InformationContext m_context;

    // Call it once per test function, after the registry files and profile values are written.
    // FinishLoading comes last because the tests look up tree items straight afterwards.
    void Open()
    {
        m_manager = std::make_unique<CRdbFileManagerDlg>(m_folder.toStdString(), m_profile);
        m_view = std::make_unique<CProjectView>();
        m_view->AttachRegistry(m_manager.get());
        // The lambda returns the current m_context on each call, so a test can change the context
        // after Open and the next print sees it.
        m_view->SetInformationSource([this] { return m_context; });
        m_view->resize(600, 500);
        m_view->show();
        m_manager->show();
        m_manager->TreeCtrl()->FinishLoading();
    }

    // A node's children get items when it is first opened.
    QTreeWidgetItem* Opened(QTreeWidgetItem* item) const
    {
        CEquipmentTreeCtrl* tree = m_manager->TreeCtrl();
        const std::vector<ostrel::NodeId>& children = tree->Model().Children(tree->NodeOf(item));
        // Asking for the first child's item is expected to fill the whole level, since callers go
        // on to count all the children. A node without children is returned as it is.
        if (!children.empty())
            tree->EnsureItem(children.front());
        return item;
    }

    QString File(const QString& name) const { return m_files + "/" + name; }

    // Finds a control by type and object name together, so a right name with the wrong type also
    // ends in qFatal. That aborts the run, and callers can use the result without a null check.
    template <typename T>
    T* Control(const char* id) const
    {
        T* control = m_view->findChild<T*>(QString::fromLatin1(id));
        if (!control)
            qFatal("no control %s", id);
        return control;
    }

    // Replaces whatever a selection put in the field, then sends one key at a time so that the
    // edit's own key handling runs, such as the length limit. An empty text just leaves the field
    // cleared.
    void Type(const char* id, const QString& text)
    {
        auto* edit = Control<QLineEdit>(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    void Click(const char* id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }

    // Selects the registration node of that text in the tree, as a click does.
    void SelectNode(const QString& text)
    {
        // The match is on the full text, so a placeholder needs its suffix, as in "GHOST (Not
        // registered)". If nothing matches, QVERIFY2 records the failure and returns from this
        // helper only; the caller's next lines still run.
        QTreeWidget* tree = m_manager->TreeCtrl();
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        tree->setCurrentItem(found.first());
    }

    // Texts of the nodes directly under the root, in tree order, or an empty list when the tree
    // has no root.
    QStringList TopTexts() const
    {
        QStringList texts;
        QTreeWidgetItem* root = m_manager->TreeCtrl()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            texts << root->child(i)->text(0);
        return texts;
    }

    // Needs pdftotext on the search path; without it the result is empty. The "-" sends the text
    // to standard output, and simplified() turns line breaks and runs of spaces into single
    // spaces, so expected text can span lines and columns.
    static QString PdfText(const QString& pdf)
    {
        QProcess process;
        process.start("pdftotext", {"-layout", pdf, "-"});
        process.waitForFinished(20000);
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

private slots:
    void initTestCase()
    {
        UseTemporaryFolders(m_dir);
        m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts);
    }

    // Runs before each data row as well as each plain test. Clearing the PDF target undoes what
    // the report test sets, so the order of the tests does not matter.
    void init()
    {
        const RunFolders folders = MakeRunFolders(m_dir);
        m_folder = folders.registry;
        m_files = folders.files;
        m_prompts.Clear();
        m_profile = MemoryProfile();
        m_context = InformationContext{};
        platform::ReportPrinter::SetPdfTarget({});
    }

    void cleanup()
    {
        // The view goes first because it was handed a raw pointer to the manager.
        m_view.reset();
        m_manager.reset();
    }

    void registerAndModifyRefuseBadInput_data()
    {
        QTest::addColumn<QString>("shown"); // registration shown in the form first, or empty
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("specificationLength");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        const int info = int(PromptIcon::Information), error = int(PromptIcon::Error), none = int(PromptIcon::None);
        // Three spaces must count as blank, just like the empty area in the last row.
        QTest::newRow("blank area") << ""
                                    << "c1006"
                                    << "   " << 5 << "Fill up Area of Equipment." << info;
        // 251 is one character over the limit of 250.
        QTest::newRow("long specification") << ""
                                            << "c1006"
                                            << "west" << 251 << "Specification can't 250 characters over." << info;
        // The typed "north" must collide with the stored "NORTH", so upper and lower case do not
        // make two areas.
        QTest::newRow("area of another registration") << ""
                                                      << "c1006"
                                                      << "north" << 5 << kAlready << error;
        QTest::newRow("shown registration again") << "NORTH"
                                                  << "c1006"
                                                  << "north" << 5 << kAlready << error;
        // A placeholder can be selected but not modified; it has to be registered first.
        QTest::newRow("modify a placeholder") << "GHOST (Not registered)"
                                              << "c1054"
                                              << "ghost" << 5 << "This area is not registered" << none;
        QTest::newRow("modify to another's area") << "SOUTH"
                                                  << "c1054"
                                                  << "north" << 5 << kAlready << error;
        QTest::newRow("modify with a blank area") << "SOUTH"
                                                  << "c1054"
                                                  << "" << 5 << "Fill up Area of Equipment." << info;
    }

    void registerAndModifyRefuseBadInput()
    {
        QFETCH(QString, shown);
        QFETCH(QString, button);
        QFETCH(QString, area);
        QFETCH(int, specificationLength);
        QFETCH(QString, message);
        QFETCH(int, icon);
        // With this value at 0 the tree is expected to show placeholders too, which the GHOST row
        // selects.
        m_profile.WriteInt("Settings", "OnlyReg", 0);
        WriteRdb(File("G.RDB"), "GHOST");
        // G.RDB is in the path list, but its area GHOST has no entry, so it loads as a
        // placeholder. Together with NORTH and SOUTH that makes the three registrations counted at
        // the end.
        WriteRegistry(m_folder, {Registration("NORTH"), Registration("SOUTH")}, {File("G.RDB").toStdString()});
        Open();
        if (!shown.isEmpty())
            SelectNode(shown);
        const QStringList before = TopTexts();
        // Typing has to follow the selection, which fills the form and would overwrite the typed
        // area.
        Type("c1003", area);
        Control<QPlainTextEdit>("c1024")->setPlainText(QString(specificationLength, 'x'));
        Click(button.toLatin1().constData());
        QVERIFY(!m_prompts.Shown().empty());
        QCOMPARE(QString::fromStdString(m_prompts.LastText()), message);
        QCOMPARE(int(m_prompts.Shown().back().icon), icon);
        // A refused request must change neither the tree nor the number of stored registrations.
        QCOMPARE(TopTexts(), before);
        QCOMPARE(m_manager->Tree().Registrations().size(), std::size_t(3));
    }

    void registerMakesANewRegistrationUpperCased()
    {
        // The registry folder is still empty here, so the form and the tree start without
        // registrations.
        Open();
        Type("c1000", "sn-9");
        Type("c1003", "west");
        Control<QPlainTextEdit>("c1024")->setPlainText("line one\nline two");
        Click("c1006");
        QVERIFY(m_prompts.Shown().empty());
        RegisteredItem* item = m_manager->Tree().FindRegisteredByArea("WEST");
        QVERIFY(item);
        QCOMPARE(item->bRegistered, 1);
        QCOMPARE(item->Serial, std::string("SN-9"));
        // The specification keeps its case, unlike the serial and the area, and its line break is
        // stored as a carriage return and line feed.
        QCOMPARE(item->Record, std::string("line one\r\nline two"));
        // The new registration becomes the form's current item and the selected tree node, and the
        // area field shows the upper-cased text.
        QCOMPARE(m_view->CurrentItem(), item);
        QCOMPARE(m_manager->TreeCtrl()->currentItem()->text(0), QString("WEST"));
        QCOMPARE(Control<QLineEdit>("c1003")->text(), QString("WEST"));
    }

    void registeringAPlaceholderKeepsItsFiles()
    {
        m_profile.WriteInt("Settings", "OnlyReg", 0);
        WriteRdb(File("P.RDB"), "AREA7");
        // No entries and one path: the area AREA7 is known only from the file's header.
        WriteRegistry(m_folder, {}, {File("P.RDB").toStdString()});
        Open();
        SelectNode("AREA7 (Not registered)");
        QCOMPARE(Control<CColorLabel>("c1884")->text(), QString("(*Not registered*)"));
        QCOMPARE(Control<CColorLabel>("c1884")->TextColor(), QColor(255, 0, 0));
        QVERIFY(!Control<QPushButton>("c1054")->isVisible());
        // Only the serial is typed; the area stays as the selection filled it in.
        Type("c1000", "s7");
        Click("c1006");
        QVERIFY(m_prompts.Shown().empty());
        // The placeholder turns into the registration; a second node beside it would be wrong.
        QCOMPARE(TopTexts(), QStringList{"AREA7"});
        QTreeWidgetItem* node = Opened(m_manager->TreeCtrl()->topLevelItem(0)->child(0));
        QCOMPARE(node->childCount(), 1);
        QCOMPARE(node->child(0)->text(0), QString("P.RDB"));
        QVERIFY(Control<CColorLabel>("c1884")->text().isEmpty());
        QVERIFY(Control<QPushButton>("c1054")->isVisible());
        QCOMPARE(m_manager->Tree().FindRegisteredByArea("AREA7")->Serial, std::string("S7"));
    }

    void areaEditStopsAtTwentyCharacters()
    {
        Open();
        // 21 letters, A to U. The last one must be refused with a prompt, which leaves the 20 that
        // fill the area at bytes 60-79 of an RDB file.
        Type("c1003", "ABCDEFGHIJKLMNOPQRSTU");
        QCOMPARE(m_prompts.LastText(), std::string("String has maximum 20 length."));
        QCOMPARE(Control<QLineEdit>("c1003")->text(), QString("ABCDEFGHIJKLMNOPQRST"));
    }

    void modifyWritesTheNewAreaIntoEveryFileAndNothingElse()
    {
        // Three files carry AREA1 and one AREA3; only those of the modified registration may
        // change.
        for (const char* name : {"A.RDB", "B.RDB", "GONE.RDB", "OTHER.RDB"})
            WriteRdb(File(name), name == QString("OTHER.RDB") ? "AREA3" : "AREA1");
        WriteRegistry(m_folder, {Registration("AREA1"), Registration("AREA3")},
                      {File("A.RDB").toStdString(), File("B.RDB").toStdString(), File("GONE.RDB").toStdString(),
                       File("OTHER.RDB").toStdString()});
        Open();
        const QByteArray original = RdbBytes("AREA1");
        SelectNode("AREA1");
        // Removed after loading, so the registry still lists the file when Modify tries to write
        // to it.
        QFile::remove(File("GONE.RDB"));
        Type("c1003", "area2");
        Click("c1054");

        for (const char* name : {"A.RDB", "B.RDB"}) {
            const QByteArray now = ReadAll(File(name));
            QCOMPARE(now.size(), original.size());
            for (int i = 0; i < now.size(); ++i) {
                // Bytes outside 60-79 must keep their pattern values, which shows that the file is
                // patched and not rebuilt.
                if (i < 60 || i >= 80)
                    QVERIFY2(now[i] == original[i], qPrintable(QStringLiteral("%1 byte %2").arg(name).arg(i)));
            }
            // "AREA2" takes 5 of the 20 bytes and the other 15 must be zero, so nothing of a
            // longer old name could remain.
            QCOMPARE(now.mid(60, 20), QByteArray("AREA2").append(QByteArray(15, '\0')));
        }
        QCOMPARE(ReadAll(File("OTHER.RDB")), RdbBytes("AREA3"));
        // the file that could not be written is named
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QVERIFY(QString::fromStdString(m_prompts.LastText()).contains(File("GONE.RDB")));
        QCOMPARE(m_prompts.Shown().back().icon, PromptIcon::Warning);

        QCOMPARE(TopTexts(), (QStringList{"AREA2", "AREA3"}));
        QCOMPARE(m_view->CurrentItem(), m_manager->Tree().FindRegisteredByArea("AREA2"));
        QTreeWidgetItem* area2 = Opened(m_manager->TreeCtrl()->topLevelItem(0)->child(0));
        // Only A.RDB and B.RDB are left under the renamed node; the file that could not be written
        // is not among them.
        QCOMPARE(area2->childCount(), 2);
    }

    void dateOfEquipmentNeverPrecedesManufacture()
    {
        Open();
        auto* made = Control<CDatePickerStatic>("c1886");
        auto* setup = Control<CDatePickerStatic>("c1887");
        RegistrationFields fields = Registration("EAST");
        fields.MadeTime = "2018,02,03";
        fields.SetupTime = "2021,04,05";
        // Added while the windows are open, so its node must appear without a reload for
        // SelectNode to find it.
        m_manager->AddRegisteredItem(fields);
        SelectNode("EAST");
        QCOMPARE(made->Date(), QDate(2018, 2, 3));
        QCOMPARE(setup->Date(), QDate(2021, 4, 5));

        // Moving the manufacture date past the equipment date pulls the equipment date along, from
        // 2021-04-05 to 2022-01-01.
        made->Picker()->setDate(QDate(2022, 1, 1));
        QCOMPARE(setup->Date(), QDate(2022, 1, 1));
        // The other direction is held back: an equipment date before the manufacture date returns
        // to 2022-01-01.
        setup->Picker()->setDate(QDate(2020, 1, 1));
        QCOMPARE(setup->Date(), QDate(2022, 1, 1));

        // a stored registration whose dates are the wrong way round shows them in order
        fields = Registration("WEST");
        fields.MadeTime = "2020,01,01";
        fields.SetupTime = "2019,01,01";
        m_manager->AddRegisteredItem(fields);
        SelectNode("WEST");
        QVERIFY(setup->Date() >= made->Date());
    }

    void informationReportGoesToPdf()
    {
        const QString pdf = m_dir.path() + "/report.pdf";
        // With a target set, the report is written to this path, so the test needs no printer.
        platform::ReportPrinter::SetPdfTarget(pdf);
        RegistrationFields fields = Registration("AREA1", "SN-1");
        fields.Record = "first line\r\nsecond line";
        m_manager.reset();
        WriteRegistry(m_folder, {fields}, {});
        Open();
        SelectNode("AREA1");

        // nothing open offline and no control connected
        Click("c1685");
        QCOMPARE(m_prompts.LastText(), std::string("Select item what you want to print."));
        QVERIFY(!QFileInfo::exists(pdf));

        // Changed after Open; the form picks it up through the information source at the next
        // click.
        m_context.rdbOpen = true;
        m_context.controllerType = "CTRL TYPE 440";
        Click("c1685");
        // The one prompt is the refusal from the first click, so the successful print has added
        // none.
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QVERIFY(QFileInfo::exists(pdf));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains("Recloser Control MOLT4K Information Report"), qPrintable(text));
        QVERIFY2(text.contains("1. Controller Type : CTRL TYPE 440"), qPrintable(text));
        QVERIFY2(text.contains("2. Area of Equipment : AREA1"), qPrintable(text));
        // The dates are stored with commas, as in "2020,05,06", and printed with slashes.
        QVERIFY2(text.contains("3. Date of Equipment : 2020/05/06"), qPrintable(text));
        QVERIFY2(text.contains("4. Mfg. Serial No. : SN-1"), qPrintable(text));
        QVERIFY2(text.contains("5. Date of Manufacture : 2019/03/04"), qPrintable(text));
        QVERIFY2(text.contains("6. Specification : first line second line"), qPrintable(text));
        // Only the year and the slash after it are checked, not the month or day.
        QVERIFY2(text.contains("7. Date of Print : " + QString::number(QDate::currentDate().year()) + "/"),
                 qPrintable(text));

        // without a known controller type the numbering starts at the area
        QFile::remove(pdf);
        m_context.controllerType.clear();
        Click("c1685");
        const QString plain = PdfText(pdf);
        QVERIFY2(plain.contains("1. Area of Equipment : AREA1"), qPrintable(plain));
        QVERIFY(!plain.contains("Controller Type"));

        // the root clears the form: nothing to print
        QFile::remove(pdf);
        // The expected message is the same as for the first click, so the old one is cleared to
        // prove that a new prompt appears. The context still has an RDB open, which leaves the
        // missing selection as the reason for the refusal.
        m_prompts.Clear();
        m_manager->TreeCtrl()->setCurrentItem(m_manager->TreeCtrl()->topLevelItem(0));
        QVERIFY(Control<QLineEdit>("c1003")->text().isEmpty());
        Click("c1685");
        QCOMPARE(m_prompts.LastText(), std::string("Select item what you want to print."));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void formStaysCentred()
    {
        Open();
        QWidget* title = m_view->findChild<QWidget*>("c1062");
        QWidget* footer = m_view->findChild<QWidget*>("c1097");
        // Height from the top of the title to the end of the footer. QRect::bottom() is the last
        // row inside the rectangle, hence the 1 added.
        const int block = footer->geometry().bottom() + 1 - title->y();
        // The offset between two controls, compared again at the end to show that the form moves
        // as one piece.
        const int gap = Control<QLineEdit>("c1000")->x() - title->x();
        m_view->resize(1000, 900);
        QCOMPARE(footer->x(), (1000 - footer->width()) / 2);
        QCOMPARE(title->y(), (900 - block) / 2);
        // The window is now smaller than the form, where centring would give negative positions;
        // the form must stop at 0 so that its top left corner stays visible.
        m_view->resize(100, 100);
        QCOMPARE(footer->x(), 0);
        QCOMPARE(title->y(), 0);
        QCOMPARE(Control<QLineEdit>("c1000")->x() - title->x(), gap);
    }
};

// QTEST_MAIN supplies main with a QApplication, which widgets need. The include after it brings in
// the moc code for a Q_OBJECT class declared in a source file.
QTEST_MAIN(ProjectViewTest)
#include "ProjectViewTest.moc"

/*
 * Drives the registry tree window as a user would, through clicks, context menu commands and
 * dialogs, and checks the items, prompts and files that result. A test writes a registry and
 * equipment files, builds a manager on them, acts, and then looks at the tree or the disk. The
 * manager reaches the rest of the program through hooks, which mostly read and write fixture
 * fields, and its prompts go to a scripted service whose answers are queued before the command
 * runs. Resetting the manager stands for leaving the program, so a second one on the same folder
 * and profile shows what was kept.
 */
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <memory>
#include <thread>

#include "GuiTestSupport.h"
#include "core/PromptService.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "support/ModalDriver.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using namespace guitest;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

// What a change does to the widget: every signal of the tree's item model, with the indexes it names.
struct ModelSignals {
    // Parent, first row and last row, both rows inclusive. The parent is a persistent index
    // because the tests look at it after later changes, when a plain index could already name
    // another row.
    QList<std::tuple<QPersistentModelIndex, int, int>> inserted;
    QList<std::tuple<QPersistentModelIndex, int, int>> removed;
    QList<QPersistentModelIndex> changed; // top-left of each dataChanged, which names one item here
    int wide = 0;                         // layout changes, resets and moves: the whole tree redone
    std::vector<QMetaObject::Connection> connections;

    // The handlers hold this object's address, so it has to stay where it was built until the
    // destructor has disconnected them.
    explicit ModelSignals(QAbstractItemModel* model)
    {
        connections.push_back(QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                                               [this](const QModelIndex& parent, int first, int last) {
                                                   inserted.append({parent, first, last});
                                               }));
        connections.push_back(QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                                               [this](const QModelIndex& parent, int first, int last) {
                                                   removed.append({parent, first, last});
                                               }));
        connections.push_back(QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                                               [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                                   changed.append(topLeft);
                                                   // A change that spans more than one index counts as
                                                   // wide, because the list keeps only the top-left and
                                                   // would otherwise hide the other items.
                                                   if (topLeft != bottomRight)
                                                       ++wide;
                                               }));
        connections.push_back(QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [this] { ++wide; }));
        connections.push_back(QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++wide; }));
        connections.push_back(QObject::connect(model, &QAbstractItemModel::rowsMoved, model, [this] { ++wide; }));
    }
    // The recorder is declared after the manager in each test and so dies first. Without the
    // disconnect, rows removed while the tree is torn down would call handlers of a dead object.
    ~ModelSignals()
    {
        for (const auto& connection : connections)
            QObject::disconnect(connection);
    }
};

class EquipmentTreeCtrlTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_files;
    // Shared by the managers made within one test, so a setting written when one closes is read by
    // the next. It is replaced before the next test.
    MemoryProfile m_profile;
    platform::ScriptedPromptService m_prompts;
    // Declared after the prompt service it installs, so it is destroyed before that service.
    std::unique_ptr<platform::ScopedPrompts> m_scope;
    // Stands for the document open in the program. The open hook sets it, the tree asks for it
    // when it draws, and tests change it directly to act as an opening made elsewhere.
    QString m_openPath;
    bool m_started = true;

    // Returns a shown manager whose registry has finished loading, so a test can look at items
    // straight away. Trouble on the way only gives a warning, since QVERIFY returns without a
    // value and cannot be used in a function that returns one.
    std::unique_ptr<CRdbFileManagerDlg> MakeManager()
    {
        auto manager = std::make_unique<CRdbFileManagerDlg>(m_folder.toStdString(), m_profile);
        CEquipmentTreeCtrl::Hooks hooks;
        // Answers 0 for a file that is not on the disk and 1 for one it opened. The open path
        // changes only on success, so a failed double-click leaves the earlier file open.
        hooks.openRdbFile = [this](const std::string& path) {
            if (!QFileInfo::exists(QString::fromStdString(path)))
                return 0;
            m_openPath = QString::fromStdString(path);
            return 1;
        };
        hooks.openRdbPath = [this] { return m_openPath.toStdString(); };
        hooks.started = [this] { return m_started; };
        manager->SetHooks(hooks);
        manager->resize(300, 400);
        manager->show();
        if (!QTest::qWaitForWindowExposed(manager.get()))
            qWarning("the registry window was not exposed");
        // the files' headers arrive from the background reader
        QElapsedTimer waited;
        waited.start();
        // The reader's results are delivered through the event loop, so waiting without processing
        // events would never see the load end. The 20 second limit keeps a stuck load from hanging
        // the suite.
        while (manager->TreeCtrl()->IsLoading() && waited.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (manager->TreeCtrl()->IsLoading())
            qWarning("the registry did not finish loading");
        return manager;
    }

    QString File(const QString& name) const { return m_files + "/" + name; }

    // A node's children get items when it is first opened; the helpers look as a user who opens it.
    static void MakeChildren(QTreeWidgetItem* parent)
    {
        // Asking for the first child is enough to get the items of all its siblings. A node
        // without children in the model is left alone, since there is no first child to ask for.
        auto* tree = qobject_cast<CEquipmentTreeCtrl*>(parent->treeWidget());
        const std::vector<NodeId>& children = tree->Model().Children(tree->NodeOf(parent));
        if (!children.empty())
            tree->EnsureItem(children.front());
    }

    // Counts after the children have been made, so a registration that was never opened gives its
    // number of files and not 0.
    static int ChildCount(QTreeWidgetItem* parent)
    {
        MakeChildren(parent);
        return parent->childCount();
    }

    // A null parent gives null, so lookups can be nested: a missing area makes the search for its
    // file return null too. The text must match exactly, including a suffix such as "(Not
    // registered)".
    static QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text)
    {
        if (!parent)
            return nullptr;
        MakeChildren(parent);
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        }
        return nullptr;
    }

    static QTreeWidgetItem* Root(CRdbFileManagerDlg& manager) { return manager.TreeCtrl()->topLevelItem(0); }

    // The click goes to viewport coordinates, so the item is scrolled into view first. In a long
    // tree the rectangle of an item further down lies outside the viewport and the click would
    // miss.
    static void DoubleClick(CEquipmentTreeCtrl* tree, QTreeWidgetItem* item)
    {
        tree->scrollToItem(item);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    // Makes the item current, builds its context menu and triggers the action whose object name is
    // "c" and the command number, as in "c32869". The handler runs inside trigger, so prompt
    // answers and dialog drivers must be set up before the call. A failed check in here ends only
    // this helper, and the test goes on.
    static void Run(CEquipmentTreeCtrl* tree, QTreeWidgetItem* item, int command)
    {
        tree->setCurrentItem(item);
        std::unique_ptr<QMenu> menu(tree->CreateContextMenu(tree->NodeOf(item), nullptr));
        QVERIFY(menu);
        auto* action = menu->findChild<QAction*>(QStringLiteral("c%1").arg(command));
        QVERIFY2(action, qPrintable(QStringLiteral("no command %1 in the menu").arg(command)));
        action->trigger();
    }

    // Gives the children's texts in tree order, so comparing two lists checks the sorting as well
    // as the contents. The parent must not be null.
    static QStringList Texts(QTreeWidgetItem* parent)
    {
        QStringList texts;
        MakeChildren(parent);
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }

    // 10,000 files under 100 registrations, loaded; AREA07 opened by the user.
    std::unique_ptr<CRdbFileManagerDlg> LargeTree()
    {
        // File number i goes to registration i modulo 100, so each registration gets 100 files and
        // F00042.RDB belongs to AREA42. The area written into a file is its registration's
        // SetupPosition, which is what ties the two together.
        std::vector<ostrel::RegistrationFields> entries;
        for (int r = 0; r < 100; ++r)
            entries.push_back(Registration(QStringLiteral("AREA%1").arg(r, 2, 10, QLatin1Char('0')).toStdString()));
        std::vector<std::string> paths;
        for (int i = 0; i < 10000; ++i) {
            const QString path = File(QStringLiteral("F%1.RDB").arg(i, 5, 10, QLatin1Char('0')));
            WriteRdb(path, entries[static_cast<std::size_t>(i % 100)].SetupPosition);
            paths.push_back(path.toStdString());
        }
        WriteRegistry(m_folder, entries, paths);
        auto manager = MakeManager();
        // Looking up AREA07 makes the items of the 100 registrations, and expanding it makes those
        // of its own files. The other registrations stay without file items, which the tests on
        // this tree rely on.
        Child(Root(*manager), "AREA07")->setExpanded(true);
        QApplication::processEvents();
        return manager;
    }

private slots:
    // Runs once, before the first test, so the temporary folders and the scripted prompts are in
    // place before any manager exists.
    void initTestCase()
    {
        UseTemporaryFolders(m_dir);
        m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts);
    }

    // Qt Test calls this before each test function and again before each data row. State left over
    // would leak: a kept open path could draw a file as open in the next test, and old prompts
    // would upset the exact counts.
    void init()
    {
        const RunFolders folders = MakeRunFolders(m_dir);
        m_folder = folders.registry;
        m_files = folders.files;
        m_prompts.Clear();
        m_profile = MemoryProfile();
        m_openPath.clear();
        m_started = true;
    }

    void openFileIsRedAndBoldAndMissingFileGreyWithFileNotFound()
    {
        WriteRdb(File("A.RDB"), "AREA1");
        WriteRdb(File("B.RDB"), "AREA1");
        WriteRegistry(m_folder, {Registration("AREA1")}, {File("A.RDB").toStdString(), File("B.RDB").toStdString()});
        auto manager = MakeManager();
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();
        QTreeWidgetItem* area = Child(Root(*manager), "AREA1");
        QVERIFY(area);
        area->setExpanded(true);
        QTreeWidgetItem* a = Child(area, "A.RDB");
        QTreeWidgetItem* b = Child(area, "B.RDB");
        QVERIFY(a && b);

        // before start-up has finished a double-click opens nothing
        m_started = false;
        // The hook for the started state answers false here, and the tree must then not call the
        // open hook at all. The same click a few lines on, with the state true, shows that the
        // click itself does hit the item.
        DoubleClick(tree, a);
        QVERIFY(m_openPath.isEmpty());
        m_started = true;

        DoubleClick(tree, a);
        QCOMPARE(m_openPath, File("A.RDB"));
        QVERIFY(a->font(0).bold());
        QCOMPARE(a->foreground(0).color(), QColor(255, 0, 0));
        QVERIFY(m_prompts.Shown().empty());

        // Removed after the load, so the tree still takes the file for present. The double-click
        // finds out, when the open hook answers 0, and that leads to the prompt and the grey look.
        QFile::remove(File("B.RDB"));
        DoubleClick(tree, b);
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QCOMPARE(m_prompts.LastText(), std::string("File not found"));
        QCOMPARE(m_prompts.Shown().back().icon, PromptIcon::Warning);
        QVERIFY(!b->font(0).bold());
        QCOMPARE(b->foreground(0).color(), QColor(185, 185, 185));
        // the file open offline keeps its look
        QCOMPARE(a->foreground(0).color(), QColor(255, 0, 0));
        std::unique_ptr<QMenu> menu(tree->CreateContextMenu(tree->NodeOf(b), nullptr));
        QVERIFY(!menu->findChild<QAction*>("c32869")->isEnabled());

        // a file already known to be missing is not reported again
        DoubleClick(tree, b);
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));

        // another file opened elsewhere takes the open look over
        m_openPath.clear();
        // Nothing tells the tree that the open file changed. Painting asks the hook again, and
        // repaint does so at once where update would wait for the event loop.
        tree->viewport()->repaint();
        QVERIFY(!a->font(0).bold());
        QCOMPARE(a->foreground(0).color(), QColor(0, 0, 0));
    }

    // Each row names a target by its text, with an empty text for the root, and gives the tree
    // expected after a Yes. The expected selection shows where the current item goes: to the root
    // after deleting all, otherwise to the neighbour that is left.
    void deleteCommandsAskFirst_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("rootAfterYes");
        QTest::addColumn<QStringList>("area1AfterYes");
        QTest::addColumn<QString>("selectedAfterYes");
        QTest::newRow("delete all") << "" << int(CEquipmentTreeCtrl::kCmdDeleteAll) << "Delete all items, continue?"
                                    << "Alert delete all" << QStringList{} << QStringList{} << "Recloser Registration";
        QTest::newRow("delete item") << "AREA2" << int(CEquipmentTreeCtrl::kCmdDeleteItem)
                                     << "Delete selected item and sub items, continue?"
                                     << "Alert delete" << QStringList{"AREA1"} << QStringList{"A.RDB", "B.RDB"}
                                     << "AREA1";
        QTest::newRow("remove from list")
            << "B.RDB" << int(CEquipmentTreeCtrl::kCmdRemoveFromList) << "Remove selected item from list, continue?"
            << "Alert delete" << QStringList{"AREA1", "AREA2"} << QStringList{"A.RDB"} << "A.RDB";
    }

    void deleteCommandsAskFirst()
    {
        QFETCH(QString, node);
        QFETCH(int, command);
        QFETCH(QString, question);
        QFETCH(QString, caption);
        QFETCH(QStringList, rootAfterYes);
        QFETCH(QStringList, area1AfterYes);
        QFETCH(QString, selectedAfterYes);

        WriteRdb(File("A.RDB"), "AREA1");
        WriteRdb(File("B.RDB"), "AREA1");
        WriteRdb(File("C.RDB"), "AREA2");
        WriteRdb(File("H.RDB"), "ELSEWHERE");
        // The registrations are written in reverse order, so finding AREA1 before AREA2 shows that
        // the tree sorts them. H.RDB belongs to an area without a registration and has a record
        // but no visible node.
        WriteRegistry(m_folder, {Registration("AREA2"), Registration("AREA1")},
                      {File("A.RDB").toStdString(), File("B.RDB").toStdString(), File("C.RDB").toStdString(),
                       File("H.RDB").toStdString()});
        auto manager = MakeManager();
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();
        // Looks the item up anew for each run, first under the root and then under AREA1, so no
        // item pointer is kept from one command to the next.
        const auto target = [&]() -> QTreeWidgetItem* {
            if (node.isEmpty())
                return Root(*manager);
            if (QTreeWidgetItem* item = Child(Root(*manager), node))
                return item;
            return Child(Child(Root(*manager), "AREA1"), node);
        };

        // The No comes first, because it must leave both levels of the tree as they were for the
        // Yes that follows to start from the same state.
        m_prompts.QueueAnswer(PromptAnswer::No);
        Run(tree, target(), command);
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        const platform::Prompt asked = m_prompts.Shown().back();
        QCOMPARE(QString::fromStdString(asked.text), question);
        QCOMPARE(QString::fromStdString(asked.caption), caption);
        QCOMPARE(asked.icon, PromptIcon::Warning);
        QCOMPARE(asked.buttons, PromptButtons::YesNo);
        QCOMPARE(Texts(Root(*manager)), (QStringList{"AREA1", "AREA2"}));
        QCOMPARE(Texts(Child(Root(*manager), "AREA1")), (QStringList{"A.RDB", "B.RDB"}));

        m_prompts.QueueAnswer(PromptAnswer::Yes);
        Run(tree, target(), command);
        QCOMPARE(Texts(Root(*manager)), rootAfterYes);
        // After deleting all, or if AREA1 itself is gone, there is no list to compare; the check
        // of the root's children covers that case.
        if (QTreeWidgetItem* area1 = Child(Root(*manager), "AREA1"))
            QCOMPARE(Texts(area1), area1AfterYes);
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->text(0), selectedAfterYes);
        // the registry forgets; the disk keeps every file
        for (const char* name : {"A.RDB", "B.RDB", "C.RDB", "H.RDB"})
            QVERIFY(QFileInfo::exists(File(name)));
        // the hidden record of an unregistered area stays through Delete All
        QVERIFY(manager->Tree().FindFileRecord(File("H.RDB").toStdString()));
    }

    void unregisteredAreasShowWhenOnlyRegisteredIsOff()
    {
        // Three cases: a registered area, an empty area name, and a name that is itself markup.
        // The last one serves the tooltip check at the end.
        WriteRdb(File("A.RDB"), "AREA1");
        WriteRdb(File("N.RDB"), "");
        WriteRdb(File("X.RDB"), "<b>X</b>");
        WriteRegistry(m_folder, {Registration("AREA1")},
                      {File("A.RDB").toStdString(), File("N.RDB").toStdString(), File("X.RDB").toStdString()});
        auto manager = MakeManager();
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();
        QCOMPARE(Texts(Root(*manager)), QStringList{"AREA1"});

        std::unique_ptr<QMenu> menu(tree->CreateContextMenu(tree->NodeOf(Root(*manager)), nullptr));
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{"Refresh", "Scan All", "Delete All", "View only registerd area"}));
        QVERIFY(menu->actions().last()->isChecked());

        // Removed by hand, so that its presence after the command can only come from a new write.
        QFile::remove(m_folder + "/path.dat");
        Run(tree, Root(*manager), CEquipmentTreeCtrl::kCmdOnlyReg);
        // The texts starting with "<" come before "AREA1". Comparing character codes would put "N"
        // (78) before "b" (98), so the expected order also shows that case does not decide.
        QCOMPARE(Texts(Root(*manager)),
                 (QStringList{"<b>X</b> (Not registered)", "<No named> (Not registered)", "AREA1"}));
        QCOMPARE(Texts(Child(Root(*manager), "<No named> (Not registered)")), QStringList{"N.RDB"});
        // the toggle rewrites the registry at once
        QVERIFY(QFileInfo::exists(m_folder + "/path.dat"));
        manager.reset();
        // The setting is looked at after the manager has closed. The default of -1 tells a key
        // that was never written from a stored 0.
        QCOMPARE(m_profile.GetInt("Settings", "OnlyReg", -1), 0);

        // texts from files reach the rich-text tooltip escaped
        manager = MakeManager();
        // Found without running the menu command again, because the second manager took the
        // setting from the same profile.
        QTreeWidgetItem* unknown = Child(Root(*manager), "<b>X</b> (Not registered)");
        QVERIFY(unknown);
        const QString tip = manager->TreeCtrl()->TooltipFor(manager->TreeCtrl()->NodeOf(unknown));
        QVERIFY2(tip.contains("&lt;b&gt;X&lt;/b&gt;"), qPrintable(tip));
        QVERIFY(!tip.contains("<b>X"));
    }

    void savedFileIsPlacedSelectedAndSurvivesRestart()
    {
        WriteRegistry(m_folder, {Registration("AREA1")}, {});
        auto manager = MakeManager();
        WriteRdb(File("SAVED.RDB"), "AREA1");
        // Only the path is passed, so the area has to come from the file's contents. That is why
        // rewriting the file with AREA2 below is enough to move its node.
        manager->PlaceSavedFile(File("SAVED.RDB"));
        QTreeWidgetItem* current = manager->TreeCtrl()->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), QString("SAVED.RDB"));
        QCOMPARE(current->parent()->text(0), QString("AREA1"));
        QVERIFY(current->parent()->isExpanded());

        // saved again under the same name after its area changed: one record, under the new area
        manager->AddRegisteredItem(Registration("AREA2"));
        WriteRdb(File("SAVED.RDB"), "AREA2");
        manager->PlaceSavedFile(File("SAVED.RDB"));
        QCOMPARE(manager->TreeCtrl()->currentItem()->parent()->text(0), QString("AREA2"));
        QCOMPARE(ChildCount(Child(Root(*manager), "AREA1")), 0);

        // The first manager must be gone before the second is made. Assigning directly would build
        // the new one, and read the registry, while the old one was still open on the folder.
        manager.reset();
        manager = MakeManager();
        QTreeWidgetItem* area2 = Child(Root(*manager), "AREA2");
        QVERIFY(area2);
        QCOMPARE(Texts(area2), QStringList{"SAVED.RDB"});
        QCOMPARE(Texts(Root(*manager)), (QStringList{"AREA1", "AREA2"}));
    }

    void changeEqAreaRewritesTheFileAndMovesItsNode()
    {
        WriteRdb(File("A.RDB"), "AREA1");
        WriteRegistry(m_folder, {Registration("AREA1"), Registration("AREA2")}, {File("A.RDB").toStdString()});
        auto manager = MakeManager();
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();
        // Set up before the command, because the dialog is modal and the command does not return
        // until it closes. The driver checks that the file's current area is preselected, picks
        // the other and presses the button.
        testsupport::WhenModalOf<QDialog>([](QDialog* dialog) {
            auto* list = dialog->findChild<QComboBox*>("c1885");
            QCOMPARE(list->currentText(), QString("AREA1"));
            list->setCurrentIndex(list->findText("AREA2"));
            dialog->findChild<QPushButton*>("c1")->click();
        });
        Run(tree, Child(Child(Root(*manager), "AREA1"), "A.RDB"), CEquipmentTreeCtrl::kCmdChangeArea);
        // The area is a field of 20 bytes at offset 60. The five letters of "AREA2" are followed
        // by 15 zero bytes, so the check also catches remains of the old name.
        QCOMPARE(ReadAll(File("A.RDB")).mid(60, 20), QByteArray("AREA2").append(QByteArray(15, '\0')));
        QCOMPARE(ChildCount(Child(Root(*manager), "AREA1")), 0);
        QCOMPARE(tree->currentItem()->text(0), QString("A.RDB"));
        QCOMPARE(tree->currentItem()->parent()->text(0), QString("AREA2"));
    }

    void registryWriteFailureIsReportedAndKeptInMemory()
    {
        // a folder that cannot exist: its parent is a file
        WriteRdb(File("PLAIN"), "");
        // A path below a plain file cannot be created by any user, whereas a folder without write
        // permission would not stop a test run as root.
        m_folder = File("PLAIN") + "/registry";
        auto manager = MakeManager();
        manager->AddRegisteredItem(Registration("AREA1"));
        Run(manager->TreeCtrl(), Root(*manager), CEquipmentTreeCtrl::kCmdRefresh);
        // The exact count covers everything so far: loading from the missing folder, adding the
        // registration and refreshing give one prompt between them.
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QVERIFY(QString::fromStdString(m_prompts.LastText()).startsWith("Fail to save the equipment registry"));
        QCOMPARE(m_prompts.Shown().back().icon, PromptIcon::Warning);
        QCOMPARE(Texts(Root(*manager)), QStringList{"AREA1"});
        m_prompts.Clear();
        // Closing tries to save once more, and the second failure is reported too, so the user
        // does not leave without knowing that the changes are lost.
        manager.reset();
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
    }

    void secondOstrelOpensTheRegistryReadOnly()
    {
        WriteRegistry(m_folder, {Registration("AREA1")}, {});
        // Taken before any manager exists and compared byte for byte after the last one has
        // closed, so a write at any moment in between would show.
        const QByteArray entryBefore = ReadAll(m_folder + "/entry.dat");
        // Has to live through the whole test, since its destruction would free the folder. A
        // result that tests false means that the lock was taken.
        ostrel::RegistryOwnerLock first; // the Ostrel already running on the folder
        QVERIFY(!first.TryTake(m_folder.toStdString()));
        auto manager = MakeManager();
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QCOMPARE(m_prompts.LastText(), "Another Ostrel is using the equipment registry in " + m_folder.toStdString() +
                                           ". It is opened read-only: changes to it will not be saved.");
        QCOMPARE(m_prompts.Shown().back().icon, PromptIcon::Warning);
        QCOMPARE(Texts(Root(*manager)), QStringList{"AREA1"});

        // an edit stays in memory; the refresh and the exit say it was not saved
        m_prompts.Clear();
        manager->AddRegisteredItem(Registration("AREA2"));
        Run(manager->TreeCtrl(), Root(*manager), CEquipmentTreeCtrl::kCmdRefresh);
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QVERIFY(QString::fromStdString(m_prompts.LastText()).contains("your changes to it were not saved"));
        QCOMPARE(Texts(Root(*manager)), (QStringList{"AREA1", "AREA2"}));
        m_prompts.Clear();
        manager.reset();
        QCOMPARE(m_prompts.Shown().size(), std::size_t(1));
        QCOMPARE(ReadAll(m_folder + "/entry.dat"), entryBefore);
    }

    void scanFindsEachFileOnceAndSurvivesALinkLoop()
    {
        const QString scanned = m_files + "/scan";
        QDir().mkpath(scanned + "/sub");
        WriteRdb(scanned + "/sub/a.RDB", "AREA1");
        WriteRdb(scanned + "/b.rdb", "AREA2");
        WriteRdb(scanned + "/c.txt", "AREA1");
        // The link leads back to the scanned folder, so a walk that followed it would go through
        // sub/loop/sub/loop without end or find a.RDB again under a longer path.
        QVERIFY(QFile::link(scanned, scanned + "/sub/loop"));
        WriteRegistry(m_folder, {Registration("AREA1")}, {});
        auto manager = MakeManager();
        // These hooks take the place of the ones MakeManager set. The folder question is answered
        // directly, so no file dialog opens.
        CEquipmentTreeCtrl::Hooks hooks;
        QString askedTitle;
        hooks.browseFolder = [&](QWidget*, const QString& title, const QString&) {
            askedTitle = title;
            return scanned;
        };
        manager->SetHooks(hooks);
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();

        // Scanning from a registration takes only the files of its own area. b.rdb holds AREA2 and
        // gets no record at all, and c.txt is passed over for its extension although its area
        // matches.
        Run(tree, Child(Root(*manager), "AREA1"), CEquipmentTreeCtrl::kCmdScanFiles);
        QCOMPARE(askedTitle, QString("Select folder for scan files"));
        QCOMPARE(Texts(Child(Root(*manager), "AREA1")), QStringList{"a.RDB"});
        QVERIFY(!manager->Tree().FindFileRecord((scanned + "/b.rdb").toStdString()));

        // The second run meets files that already have records and must not add them again.
        // Scanning from the root also takes b.rdb, which shows that the extension is matched
        // without regard to case.
        Run(tree, Root(*manager), CEquipmentTreeCtrl::kCmdScanAll);
        Run(tree, Root(*manager), CEquipmentTreeCtrl::kCmdScanAll);
        QCOMPARE(Texts(Child(Root(*manager), "AREA1")), QStringList{"a.RDB"});
        QCOMPARE(manager->Tree().Records().size(), std::size_t(3)); // the registration, a.RDB and hidden b.rdb
    }

    void cancelledScanPlacesNothing()
    {
        WriteRegistry(m_folder, {Registration("AREA1")}, {});
        WriteRdb(File("FOUND.RDB"), "AREA1");
        auto manager = MakeManager();
        CEquipmentTreeCtrl::Hooks hooks;
        const std::string found = File("FOUND.RDB").toStdString();
        // Reports one file and then waits for the cancel, so there is a result to throw away. The
        // 20 second limit ends the scan if the cancel never arrives, and the test then fails
        // instead of hanging.
        hooks.scan = [found](const std::string&, std::vector<std::string>& paths, const std::string*,
                             const std::function<bool()>& cancelled) {
            paths.push_back(found);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!cancelled() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        manager->SetHooks(hooks);
        bool sawProgress = false;
        QTimer poll;
        // ScanFolderAt does not return until the scan is over, so the button has to be pressed
        // from a timer that fires while it waits. The dialog may not exist or be visible at the
        // first ticks, hence the polling.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* progress = manager->TreeCtrl()->findChild<QProgressDialog*>("scanProgress");
            if (progress && progress->isVisible()) {
                sawProgress = true;
                progress->findChild<QPushButton*>()->click();
            }
        });
        poll.start(20);
        QVERIFY(!manager->TreeCtrl()->ScanFolderAt(m_files, nullptr));
        // Shows that the scan ended through the button and that the dialog was really on screen,
        // and not that some other failure returned false.
        QVERIFY(sawProgress);
        QVERIFY(!manager->Tree().FindFileRecord(found));
    }

    void openingAFileInALargeTreeTouchesOnlyItsItem()
    {
        auto manager = LargeTree();
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();
        QTreeWidgetItem* area07 = Child(Root(*manager), "AREA07");
        QCOMPARE(ChildCount(area07), 100);
        const QString opened = File("OPENED.RDB");
        WriteRdb(opened, "AREA07");

        // Attached only after the tree is loaded and its items are made, so the recorder sees
        // nothing but the opening itself.
        ModelSignals seen(tree->model());
        // File > Open: the file is read, then placed and drawn as the open file
        m_openPath = opened;
        tree->PlaceAndSelect(opened, false);
        manager->RefreshFileStates();
        QApplication::processEvents();

        QTreeWidgetItem* item = tree->currentItem();
        QVERIFY(item);
        QCOMPARE(item->text(0), QString("OPENED.RDB"));
        QCOMPARE(item->parent(), area07);
        QVERIFY(item->font(0).bold());
        QCOMPARE(seen.inserted.size(), 1);
        // One insertion of one row: the first and last row are equal and name the new item's place
        // among AREA07's children.
        QCOMPARE(tree->itemFromIndex(std::get<0>(seen.inserted[0])), area07);
        QCOMPARE(std::get<1>(seen.inserted[0]), area07->indexOfChild(item));
        QCOMPARE(std::get<2>(seen.inserted[0]), area07->indexOfChild(item));
        QVERIFY(seen.removed.isEmpty());
        QCOMPARE(seen.wide, 0);
        // The red and bold look may be applied only to the new item. Restyling the whole tree
        // would name other items here.
        for (const QPersistentModelIndex& changed : seen.changed)
            QCOMPARE(tree->itemFromIndex(changed), item);

        // saved again over the same path: its node goes and comes back, nothing else moves
        ModelSignals saved(tree->model());
        manager->PlaceSavedFile(opened);
        QApplication::processEvents();
        QCOMPARE(saved.removed.size(), 1);
        QCOMPARE(saved.inserted.size(), 1);
        QCOMPARE(saved.wide, 0);
        QCOMPARE(tree->currentItem()->text(0), QString("OPENED.RDB"));
        for (const QPersistentModelIndex& changed : saved.changed)
            QCOMPARE(tree->itemFromIndex(changed), tree->currentItem());
    }

    // `ostrel FILE.RDB` or File > Open while the registry's files are still being read: the opened
    // file is placed and drawn at once, before the rest, which keep coming in the background.
    void aFileOpenedWhileTheRegistryLoadsIsPlacedBeforeTheRest()
    {
        std::vector<std::string> paths;
        // Even numbers go to AREA2 and odd ones to AREA1, 300 files each. With the opened file,
        // AREA2 ends at 301 children.
        for (int i = 0; i < 600; ++i) {
            const QString path = File(QStringLiteral("L%1.RDB").arg(i, 3, 10, QLatin1Char('0')));
            WriteRdb(path, i % 2 ? "AREA1" : "AREA2");
            paths.push_back(path.toStdString());
        }
        WriteRegistry(m_folder, {Registration("AREA1"), Registration("AREA2")}, paths);
        const QString opened = File("OPENED.RDB");
        WriteRdb(opened, "AREA2");

        // made as the main window makes it: the load starts, and nothing has run the event loop yet
        auto manager = std::make_unique<CRdbFileManagerDlg>(m_folder.toStdString(), m_profile);
        CEquipmentTreeCtrl::Hooks hooks;
        hooks.openRdbPath = [this] { return m_openPath.toStdString(); };
        manager->SetHooks(hooks);
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();
        QVERIFY(tree->IsLoading());
        m_openPath = opened;
        // Kept to compare after the load: the files that arrive later must neither replace this
        // node nor add a second one for the same path.
        const NodeId node = tree->PlaceAndSelect(opened, false);
        manager->RefreshFileStates();

        QVERIFY(tree->IsLoading());
        QCOMPARE(tree->Model().PendingNext(), std::size_t(0)); // not one of path.dat's headers was read for it
        QVERIFY(node != kNoNode);
        QTreeWidgetItem* item = tree->currentItem();
        QVERIFY(item);
        QCOMPARE(tree->NodeOf(item), node);
        QCOMPARE(item->text(0), QString("OPENED.RDB"));
        QCOMPARE(item->parent()->text(0), QString("AREA2"));
        QVERIFY(item->font(0).bold());

        // the rest arrives; the opened file keeps its node and the selection
        QElapsedTimer waited;
        waited.start();
        while (tree->IsLoading() && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(!tree->IsLoading());
        QCOMPARE(tree->Model().FindFileNode(opened.toStdString()), node);
        QCOMPARE(tree->NodeOf(tree->currentItem()), node);
        QCOMPARE(tree->Model().Children(tree->Model().Parent(node)).size(), std::size_t(301));
        // The file was placed first but ends as the last record, behind those read from path.dat,
        // so the order of that list is not disturbed by an early opening.
        QCOMPARE(tree->Model().Records().back()->GetPath(), opened.toStdString());
    }

    void aFileUnderAClosedRegistrationMakesOnlyThatRegistrationsItems()
    {
        auto manager = LargeTree();
        CEquipmentTreeCtrl* tree = manager->TreeCtrl();
        // 100 registrations and the files of the one opened: no item for the other 9,900 files
        QVERIFY(tree->Model().NodeCount() > 10000);
        QCOMPARE(tree->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive).size(), 1 + 100 + 100);

        const QString saved = File("F00042.RDB"); // under AREA42, never opened
        ModelSignals seen(tree->model());
        // The file is in the registry already, so its old node is replaced by a new one. Selecting
        // the new node opens AREA42, which is the moment its items are made.
        manager->PlaceSavedFile(saved);
        QApplication::processEvents();
        QTreeWidgetItem* area42 = Child(Root(*manager), "AREA42");
        QCOMPARE(tree->currentItem()->text(0), QString("F00042.RDB"));
        QCOMPARE(tree->currentItem()->parent(), area42);
        QVERIFY(area42->isExpanded());
        QCOMPARE(seen.wide, 0);
        QVERIFY(seen.removed.isEmpty()); // the old node never had an item
        int rows = 0;
        for (const auto& [parent, first, last] : seen.inserted) {
            QCOMPARE(tree->itemFromIndex(parent), area42);
            // The rows may arrive in one signal or in several, so their number is added up. Both
            // ends are inclusive: rows 0 to 99 count as 99 - 0 + 1 = 100.
            rows += last - first + 1;
        }
        QCOMPARE(rows, 100);
    }

    void tenThousandFilesLoadQuickly()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < 10000; ++i) {
            const QString path = File(QStringLiteral("F%1.RDB").arg(i, 5, 10, QLatin1Char('0')));
            WriteRdb(path, "AREA1");
            paths.push_back(path.toStdString());
        }
        WriteRegistry(m_folder, {Registration("AREA1")}, paths);
        // Started after the files are written, so the figure covers reading the registry, filling
        // the tree and opening the registration, but not preparing the test.
        QElapsedTimer timer;
        timer.start();
        auto manager = MakeManager();
        Child(Root(*manager), "AREA1")->setExpanded(true);
        QApplication::processEvents();
        // Read before the count below, which walks through the helpers and is not part of the
        // load.
        const qint64 loaded = timer.elapsed();
        QCOMPARE(ChildCount(Child(Root(*manager), "AREA1")), 10000);

        // a rebuild from a dialog goes node by node through the model
        timer.restart();
        // Works on files that are loaded already, so the second figure leaves out starting the
        // window. The count after it shows that no file was lost or doubled.
        manager->Tree().Rebuild();
        QApplication::processEvents();
        const qint64 rebuilt = timer.elapsed();
        QCOMPARE(ChildCount(Child(Root(*manager), "AREA1")), 10000);
        // figures, not limits: a loaded machine must not fail the suite (ostrel_registry_bench measures)
        qInfo("10,000 files: loaded in %lld ms, rebuilt in %lld ms", loaded, rebuilt);
    }
};

// Creates the application object and runs the private slots. The moc file is included after the
// class because a Q_OBJECT class defined in a source file needs its generated code in the same
// unit.
QTEST_MAIN(EquipmentTreeCtrlTest)
#include "EquipmentTreeCtrlTest.moc"

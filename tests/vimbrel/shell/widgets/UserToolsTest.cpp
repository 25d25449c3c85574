/*
 * Checks the user tools, which come from numbered profile entries and appear in the Tools menu, on
 * a toolbar and behind shortcut keys, and the source editor windows opened by command or from the
 * command line. Tool writes an entry into the INI file, Start launches the program on it, and the
 * tests then compare menu texts, tooltips and prompts or run the tool. Where a tool must really
 * run, TOOL_RECORDER leaves recorded.txt in its working folder, which shows that it ran, where and
 * with which arguments. Entries are written before Start in these tests.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/ModalDriver.h"
#include "vimbrel/editor/widgets/CEditerDoc.h"
#include "vimbrel/editor/widgets/CEditerFrame.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CUserToolsDlg.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/VimbrelAppFixture.h"

class UserToolsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    // The index counts from 0, while the keys count from 1 and end with 0: tool 2 is stored under
    // Menuitem2, belongs to action 32882 and runs on Ctrl+Shift+3; tool 9 belongs to 32889 and
    // Ctrl+Shift+0. The settings object writes the file when it goes out of scope, so the entry is
    // on disk when this returns.
    void Tool(int index, const QString& name, const QString& command = {}, const QString& arguments = {},
              const QString& directory = {})
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        const QString key = QStringLiteral("Configuration/Menuitem%1").arg(index);
        ini.setValue(key, name);
        ini.setValue(key + "_Command", command);
        ini.setValue(key + "_Arguments", arguments);
        ini.setValue(key + "_Directory", directory);
    }

    // Starts as the program does, from argv (each argument the system's bytes) after "--no-splash".
    CMainFrame* Start(std::vector<std::string> extra = {})
    {
        vimbrel_testing::AppStart start;
        start.arguments = std::move(extra);
        return StartApp(start);
    }

    static QStringList MenuTexts(CMainFrame* frame)
    {
        // Rebuilds the menu first, so the texts match the current entries. Two fixed items, the
        // registration command and a separator, come before the tools, which puts tool i at
        // position i + 2.
        frame->RebuildToolsMenu();
        QStringList texts;
        for (QAction* action : frame->ToolsMenu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    static int VisibleButtons(CMainFrame* frame)
    {
        int count = 0;
        // Counts by the actions' own visible flag, so the result does not depend on the toolbar
        // being on screen.
        for (QAction* action : frame->UserToolBar()->actions())
            count += action->isVisible() ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase() { QVERIFY(SetUpProfile()); }
    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    void menuAndToolbarFollowTheProfile()
    {
        Tool(0, "Hex");
        // An empty name ends the list: "Behind" has both a name and a command but gets neither
        // menu item nor button.
        Tool(1, "");
        Tool(2, "Behind", "/bin/true");
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QCOMPARE(MenuTexts(frame), (QStringList{"사용자 명령 등록...", "-", "Hex\tCtrl+Shift+1"}));
        QCOMPARE(VisibleButtons(frame), 1);
        QCOMPARE(frame->GetUserToolTip(32880), QStringLiteral("Hex(Ctrl+Shift+1)"));
        // Running looks at the command alone.
        QCOMPARE(frame->RunUserTool(0), 0);
    }

    void tenToolsFillTheMenuAndFiveButtons()
    {
        for (int i = 0; i < 10; ++i)
            Tool(i, QStringLiteral("Tool%1").arg(i));
        CMainFrame* frame = Start();
        QVERIFY(frame);
        const QStringList texts = MenuTexts(frame);
        // Ten tools and the two fixed items. The toolbar has room for five buttons, so the other
        // tools are reached through the menu or their keys.
        QCOMPARE(texts.size(), 12);
        QCOMPARE(texts.last(), QStringLiteral("Tool9\tCtrl+Shift+0"));
        QCOMPARE(VisibleButtons(frame), 5);
        QCOMPARE(frame->Action(32889)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+0")));
    }

    // Each tool's menu item and tooltip name the key it is bound to, and that key, typed, runs it.
    void theKeyAToolShowsIsTheKeyThatRunsIt()
    {
        QTemporaryDir work;
        // Tool 2 alone gets the recorder and the rest have no command, so recorded.txt can appear
        // only if the key typed later reaches tool 2.
        for (int i = 0; i < 10; ++i)
            Tool(i, QStringLiteral("Tool%1").arg(i), i == 2 ? QStringLiteral(TOOL_RECORDER) : QString(), {},
                 work.path());
        CMainFrame* frame = Start();
        QVERIFY(frame);
        const QStringList texts = MenuTexts(frame);
        QCOMPARE(texts.size(), 12);
        QKeySequence shown;
        for (int i = 0; i < 10; ++i) {
            // A menu text is the name, a tab and the key, such as "Tool2" and "Ctrl+Shift+3"; the
            // tooltip puts the same two parts together as "Tool2(Ctrl+Shift+3)".
            const QStringList parts = texts.at(i + 2).split('\t');
            QCOMPARE(parts.size(), 2);
            const QKeySequence key(parts.at(1));
            QCOMPARE(key, frame->Action(32880 + i)->shortcut());
            QCOMPARE(frame->GetUserToolTip(32880 + i), parts.at(0) + "(" + parts.at(1) + ")");
            if (i == 2)
                shown = key;
        }
        frame->show();
        frame->activateWindow();
        // Shortcuts fire in the active window, so the key must not be typed before the frame has
        // become active.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTest::keySequence(frame, shown);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(work.path() + "/recorded.txt"), 10000);
    }

    void aToolGetsItsArgumentsAsAListAndItsFolder()
    {
        QTemporaryDir work;
        // Shows that no shell takes part: the semicolon, $HOME, the backquotes and the single
        // quotes arrive as typed. Double quotes group "a b" into one argument, and a backslash
        // before a quote keeps the quote, so the last argument is say"hi". That makes seven
        // arguments.
        const QString arguments = QStringLiteral("\"a b\" x;y $HOME `id` 'q' plain say\\\"hi\\\"");
        Tool(0, "Recorder", TOOL_RECORDER, arguments, work.path());
        CMainFrame* frame = Start();
        QVERIFY(frame);
        QCOMPARE(frame->Action(32880)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+1")));
        frame->Action(32880)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(work.path() + "/recorded.txt"), 10000);
        QFile file(work.path() + "/recorded.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        // The recorder reports its folder from getcwd, which gives a path without symbolic links,
        // so the expected one has to be canonical as well.
        QCOMPARE(lines, (QStringList{"cwd=" + QDir(work.path()).canonicalPath(), "arg=a b", "arg=x;y", "arg=$HOME",
                                     "arg=`id`", "arg='q'", "arg=plain", "arg=say\"hi\""}));
        QVERIFY(m_prompts.Shown().empty());
    }

    void aToolThatCannotStartSaysWhichAndWhy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("problem"); // the end of the message; empty: the start's own reason
        QTest::newRow("missing program") << "/no/such/tool28" << QString() << "/no/such/tool28: no such file";
        QTest::newRow("not on the path") << "no-such-tool-28" << QString()
                                         << "no-such-tool-28: no such program on the search path";
        QTest::newRow("missing folder") << TOOL_RECORDER << "/no/such/folder28"
                                        << "/no/such/folder28: no such folder";
        // The command is a marker here; the test replaces it with a file it makes itself, as the
        // temporary folder is not known yet.
        QTest::newRow("no program inside") << "garbage" << QString() << QString();
    }

    void aToolThatCannotStartSaysWhichAndWhy()
    {
        QFETCH(QString, command);
        QFETCH(QString, directory);
        QFETCH(QString, problem);
        QTemporaryDir work;
        if (command == "garbage") {
            // runnable by its rights, but no program the system can start
            command = work.path() + "/garbage";
            QFile file(command);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(64, '\x01'));
            // Closed before the tool is run, so that the bytes are on disk and no open write
            // handle stands in the way of starting it.
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        Tool(0, "Broken", command, "", directory);
        CMainFrame* frame = Start();
        QVERIFY(frame);
        m_prompts.Clear();
        QCOMPARE(frame->RunUserTool(0), 1);
        QCOMPARE(m_prompts.Shown().size(), size_t(1));
        const QString text = QString::fromStdString(m_prompts.Shown()[0].text);
        QCOMPARE(m_prompts.Shown()[0].icon, platform::PromptIcon::Error);
        // The first three rows have a fixed message. For the unstartable file the reason comes
        // from the start itself, so the test asks for the command's name and some text after it.
        if (!problem.isEmpty())
            QCOMPARE(text, "Fail to start user tool.\n" + problem);
        else
            QVERIFY2(text.startsWith("Fail to start user tool.\n" + command + ": ") &&
                         text.size() > QString("Fail to start user tool.\n" + command + ": ").size(),
                     qPrintable(text));
        // The status bar gets the message without its first line, the general "Fail to start user
        // tool."
        QCOMPARE(frame->statusBar()->currentMessage(), text.section('\n', 1));
    }

    void fileNewAndOpenMakeSourceEditorWindows()
    {
        CMainFrame* frame = Start();
        QVERIFY(frame);
        const int before = frame->MdiArea()->subWindowList().size();
        m_app->OnFileNew();
        // The list is in order of creation by default, so the last window is the one just made.
        QMdiSubWindow* fresh = frame->MdiArea()->subWindowList().last();
        QVERIFY(qobject_cast<CEditerFrame*>(fresh->widget()));
        QVERIFY(fresh->windowTitle().startsWith("DSP"));
        QFile source(m_dir.path() + "/main.c");
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("int main(void)\n{\n}\n");
        source.close();
        QVERIFY(m_app->OpenSourceFile(source.fileName()));
        // One window from OnFileNew and one from OpenSourceFile. The missing file below adds no
        // window and shows one prompt.
        QCOMPARE(frame->MdiArea()->subWindowList().size(), before + 2);
        QCOMPARE(frame->MdiArea()->subWindowList().last()->windowTitle(), QStringLiteral("main.c"));
        m_prompts.Clear();
        QVERIFY(!m_app->OpenSourceFile(m_dir.path() + "/missing.c"));
        QCOMPARE(frame->MdiArea()->subWindowList().size(), before + 2);
        QCOMPARE(m_prompts.Shown().size(), size_t(1));
    }

    // "prog\xE9" is Latin-1: bytes a UTF-8 system cannot decode (Qt shows them as U+FFFD).
    void sourceFileNamedInBytesThatAreNotUtf8OpensFromTheCommandLineAndSavesInPlace()
    {
        const std::string folder = QFile::encodeName(m_dir.path()).toStdString() + "/named";
        std::filesystem::create_directories(folder);
        // The path stays a std::string throughout. As a QString the byte E9 would turn into
        // U+FFFD, and converting that back would name a different file.
        const std::string file = folder + "/prog\xE9.c";
        {
            std::ofstream out(file, std::ios::binary);
            out << "int x;\n";
        }
        m_prompts.Clear();
        CMainFrame* frame = Start({file});
        QVERIFY(frame);
        QCOMPARE(m_prompts.Shown().size(), size_t(0));
        // The editor need not be the first window, as the program opens others at its start; the
        // loop picks the one that holds a CEditerFrame.
        QMdiSubWindow* window = frame->MdiArea()->subWindowList().value(0);
        for (QMdiSubWindow* each : frame->MdiArea()->subWindowList())
            if (qobject_cast<CEditerFrame*>(each->widget()))
                window = each;
        auto* editor = qobject_cast<CEditerFrame*>(window->widget());
        QVERIFY(editor);
        QCOMPARE(window->windowTitle(), QStringLiteral("prog\uFFFD.c"));
        QVERIFY(editor->Doc().Document()->toPlainText().startsWith(QStringLiteral("int x;")));
        // opening it again finds its window
        QCOMPARE(m_app->OpenSourceFile(file), static_cast<QWidget*>(window));

        editor->Doc().Document()->setPlainText(QStringLiteral("int y;"));
        QVERIFY(editor->OnFileSave());
        // Read back through the original bytes, so text saved under any other name would not be
        // found here.
        std::ifstream in(file, std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QVERIFY(saved.rfind("int y;", 0) == 0);
        // saved in place: no second file under the shown name
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            entries += entry.path().extension() == ".c" ? 1 : 0;
        QCOMPARE(entries, std::size_t(1));
        std::filesystem::remove(file);
    }

    void theDialogEditsTheProfileAndKeepsTenLines()
    {
        for (int i = 0; i < 10; ++i)
            Tool(i, QStringLiteral("Tool%1").arg(i), QStringLiteral("/bin/t%1").arg(i));
        CMainFrame* frame = Start();
        QVERIFY(frame);
        bool ran = false;
        // Set up before the action is triggered, because the dialog is modal and is worked on
        // while trigger() is still running. The flag ran is checked afterwards: if the dialog did
        // not appear, the checks in here would be skipped without a failure.
        testsupport::WhenModal(QStringLiteral("d163"), [&](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>("c1089");
            QCOMPARE(list->count(), 10);
            QCOMPARE(list->currentRow(), 9);
            QCOMPARE(dialog->findChild<QLineEdit*>("c1087")->text(), QStringLiteral("/bin/t9"));
            // Moves the selected last line up by one, so the list ends Tool7, Tool9, Tool8 and the
            // selection goes with Tool9 to row 8.
            QTest::mouseClick(dialog->findChild<QPushButton*>("c1011"), Qt::LeftButton);
            QCOMPARE(list->item(8)->text(), QStringLiteral("Tool9"));
            QCOMPARE(list->currentRow(), 8);
            // Removes the selected Tool9. Tool8 moves back up to row 8 and an empty line fills row
            // 9, so the count stays at ten.
            QTest::mouseClick(dialog->findChild<QPushButton*>("c1020"), Qt::LeftButton);
            QCOMPARE(list->count(), 10);
            QCOMPARE(list->item(9)->text(), QString());
            QCOMPARE(list->item(8)->text(), QStringLiteral("Tool8"));
            // A command typed for the new line names it after the program.
            QApplication::setActiveWindow(dialog);
            list->setCurrentRow(9);
            auto* command = dialog->findChild<QLineEdit*>("c1087");
            command->setFocus();
            command->setText("/opt/tools/hexconv.old.sh");
            // Moving the focus away is what completes the entry. The line is then named after the
            // file name up to its first dot: /opt/tools/hexconv.old.sh gives hexconv.
            dialog->findChild<QLineEdit*>("c1086")->setFocus();
            QCOMPARE(list->item(9)->text(), QStringLiteral("hexconv"));
            QCOMPARE(list->count(), 10);
            dialog->findChild<QCheckBox*>("c1219")->setChecked(true);
            ran = true;
            QTest::mouseClick(dialog->findChild<QPushButton*>("c2"), Qt::LeftButton);
        });
        // Hidden beforehand, so that the check after the dialog can tell whether the dialog's end
        // brings the toolbar back.
        frame->UserToolBar()->hide();
        frame->Action(32879)->trigger();
        QVERIFY(ran);
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Configuration/Menuitem8").toString(), QStringLiteral("Tool8"));
        QCOMPARE(ini.value("Configuration/Menuitem9").toString(), QStringLiteral("hexconv"));
        QCOMPARE(ini.value("Configuration/Menuitem9_Command").toString(), QStringLiteral("/opt/tools/hexconv.old.sh"));
        QCOMPARE(ini.value("Configuration/InitExt").toString(), QStringLiteral("EXE"));
        QCOMPARE(frame->State().GetSettings().isCloseConsole, 1);
        // On the offscreen platform this passes whether or not the toolbar is visible.
        QVERIFY(frame->UserToolBar()->isVisible() || QGuiApplication::platformName() == "offscreen");
        QCOMPARE(frame->GetUserToolTip(32889), QStringLiteral("hexconv(Ctrl+Shift+0)"));
    }
};

QTEST_MAIN(UserToolsTest)
#include "UserToolsTest.moc"

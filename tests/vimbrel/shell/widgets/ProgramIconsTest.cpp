// Vimbrel's pictures: the main toolbar (the buttons of every CPU type), the user-tools toolbar, the
// source editor's toolbar and the user-tools dialog's buttons show ours once Vimbrel's icons are
// installed and the windows are shown.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QtTest>

#include "support/IconChecks.h"
#include "support/ModalDriver.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CUserToolsDlg.h"
#include "vimbrel/shell/widgets/ProgramIcons.h"
#include "vimbrel/support/MemorySettingsStore.h"
#include "vimbrel/support/VimbrelAppFixture.h"

// QtTest runs initTestCase once, then init and cleanup around each test slot. The icons therefore
// stay installed for the whole class, while a test that needs the main window has to start the
// program itself.
class ProgramIconsTest : public QObject, private vimbrel_testing::VimbrelAppFixture<boardsim::SimBoard> {
    Q_OBJECT

private:
    static void VerifyRules(QWidget* window, const char* scope)
    {
        testsupport::VerifyRulesMet(window, vimbrel::kProgramIcons.rules, QString::fromLatin1(scope));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(SetUpProfile());
        molt4k::icons::InstallIcons(vimbrel::kProgramIcons);
    }

    void init() { ResetProfile(); }
    void cleanup() { TearDownApp(); }

    void everyRuleNamesAPictureWeHave()
    {
        // The helper returns a list of faults, and joining them with line breaks lets one failed
        // run name them all.
        const QStringList faults = testsupport::RulesWithoutOurPicture(vimbrel::kProgramIcons.rules);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void everyToolbarCommandShowsItsPictureTheEditorsToo()
    {
        const QString source = Write("main.c", "int main(void) { return 0; }\n");
        // The path goes in as a start argument, in the file system's own bytes, so that an editor
        // window is open before the toolbars are scanned. The lookups below confirm this: without
        // an editor, its toolbar would not be among those checked.
        CMainFrame* frame = StartApp({.quietStatusPoll = true, .arguments = {QFile::encodeName(source).toStdString()}});
        QVERIFY(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(frame->findChild<QWidget*>("CEditerFrame"));
        QVERIFY(frame->findChild<QToolBar*>("t199"));
        const QStringList faults = testsupport::ToolbarCommandsWithoutPicture(frame);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        VerifyRules(frame, "CMainFrame");
        VerifyRules(frame, "CEditerFrame");
    }

    // "About Vimbrel" shows the program's picture at the left of its lines.
    void theAboutBoxShowsTheProgramsPicture()
    {
        CMainFrame* frame = StartApp({.quietStatusPoll = true});
        QVERIFY(frame);
        QString title;
        QImage shown;
        // Set up before OnAppAbout, because the modal box is answered while that call is still
        // running; accept() ends it. Title and picture are copied out and compared afterwards, as
        // a failed check in here would return from the lambda, not from the test. Without an
        // "icon" label the picture stays null and the test fails.
        testsupport::WhenModalOf<QDialog>([&](QDialog* box) {
            title = box->windowTitle();
            if (const auto* icon = box->findChild<QLabel*>(QStringLiteral("icon")))
                shown = icon->pixmap().toImage();
            box->accept();
        });
        m_app->OnAppAbout();
        QCOMPARE(title, QStringLiteral("Vimbrel  INFORMATION"));
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, molt4k::icons::AppIcon(QStringLiteral("molt4k-vimbrel")).pixmap(32, 32).toImage());
    }

    void theUserToolsDialogsButtonsShowTheirPictures()
    {
        vimbreltest::MemorySettingsStore store;
        // The store is declared before the dialog that uses it, so it is destroyed after it.
        // show() does not block, so the rules can be checked directly.
        CUserToolsDlg dialog(store);
        dialog.show();
        VerifyRules(&dialog, "d163");
    }
};

QTEST_MAIN(ProgramIconsTest)
#include "ProgramIconsTest.moc"

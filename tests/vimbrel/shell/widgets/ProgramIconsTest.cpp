// Vimbrel's pictures: the main toolbar (the buttons of every CPU type), the user-tools toolbar, the
// source editor's toolbar and the user-tools dialog's buttons show ours once Vimbrel's icons are
// installed and the windows are shown.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QtTest>

#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CUserToolsDlg.h"
#include "vimbrel/shell/widgets/ProgramIcons.h"
#include "vimbrel/support/MemorySettingsStore.h"
#include "vimbrel/support/VimbrelAppFixture.h"
#include "support/IconChecks.h"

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
        const QStringList faults = testsupport::RulesWithoutOurPicture(vimbrel::kProgramIcons.rules);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void everyToolbarCommandShowsItsPictureTheEditorsToo()
    {
        const QString source = Write("main.c", "int main(void) { return 0; }\n");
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

    void theUserToolsDialogsButtonsShowTheirPictures()
    {
        vimbreltest::MemorySettingsStore store;
        CUserToolsDlg dialog(store);
        dialog.show();
        VerifyRules(&dialog, "d163");
    }
};

QTEST_MAIN(ProgramIconsTest)
#include "ProgramIconsTest.moc"

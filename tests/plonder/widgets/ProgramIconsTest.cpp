// Plonder's pictures: the first toolbar's commands, the curve list's ADD and DELETE and the
// About box's OK show ours once Plonder's icons are installed; the About box shows the program's.
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "core/PromptService.h"
#include "plonder/widgets/CAboutDlg.h"
#include "plonder/widgets/CMainFrame.h"
#include "plonder/widgets/ProgramIcons.h"
#include "support/IconChecks.h"
#include "testing/ScriptedPromptService.h"

using namespace plonder;

class ProgramIconsTest : public QObject {
    Q_OBJECT

private:
    platform::ScriptedPromptService m_prompts;
    // Declared after m_prompts so that it is destroyed first, while the service it was built on
    // still exists.
    std::unique_ptr<platform::ScopedPrompts> m_scoped;

    static void VerifyRules(QWidget* window, const char* scope)
    {
        testsupport::VerifyRulesMet(window, kProgramIcons.rules, QString::fromLatin1(scope));
    }

private slots:
    void initTestCase()
    {
        m_scoped = std::make_unique<platform::ScopedPrompts>(m_prompts);
        // Installed before any test shows a window, because the rules reach a window at the moment
        // it is shown.
        molt4k::icons::InstallIcons(kProgramIcons);
    }

    void everyRuleNamesAPictureWeHave()
    {
        const QStringList faults = testsupport::RulesWithoutOurPicture(kProgramIcons.rules);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void everyToolbarCommandAndTheCurveListButtonsShowTheirPictures()
    {
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QStringList faults = testsupport::ToolbarCommandsWithoutPicture(&frame);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        VerifyRules(&frame, "CMainFrame");
        // The curve list's buttons have their rules under a scope of their own, so the same frame
        // is checked a second time for that scope.
        VerifyRules(&frame, "c130");
    }

    void theAboutBoxShowsTheProgramsPictureAndItsOkButtonOurs()
    {
        CMainFrame frame;
        // Built after the frame it is given as parent, so it is destroyed first and the frame
        // never tries to delete an object on the stack.
        CAboutDlg about(&frame);
        about.show();
        VerifyRules(&about, "c100");
        // Compared as images, whose equality covers size as well as pixels: a label showing the
        // same picture at another size would not count.
        const QImage program = molt4k::icons::AppIcon("molt4k-plonder").pixmap(32, 32).toImage();
        bool shown = false;
        for (const QLabel* label : about.findChildren<QLabel*>())
            shown = shown || label->pixmap().toImage() == program;
        QVERIFY(shown);
    }
};

QTEST_MAIN(ProgramIconsTest)
#include "ProgramIconsTest.moc"

// Wistrel's pictures: every toolbar command shows ours once Wistrel's icons are installed and the
// window is shown; the menus share the same commands and so the same pictures.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "core/PromptService.h"
#include "qt/Profile.h"
#include "support/IconChecks.h"
#include "testing/ScriptedPromptService.h"
#include "wistrel/widgets/CMainFrame.h"
#include "wistrel/widgets/ProgramIcons.h"

using namespace wistrel;

// Checks the icon rules in two steps: first the rule table by itself, then a real CMainFrame on
// screen with its toolbar, its rules and its window icon. Both tests rely on initTestCase, which
// Qt Test runs first, for the profile, the scripted prompts and the installed icons.
class ProgramIconsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_profileDir;
    std::unique_ptr<platform::Profile> m_profile;
    platform::ScriptedPromptService m_prompts;
    // Declared after m_prompts so that it is destroyed first, while the service it was given still
    // exists.
    std::unique_ptr<platform::ScopedPrompts> m_scoped;

private slots:
    void initTestCase()
    {
        QVERIFY(m_profileDir.isValid());
        m_profile = std::make_unique<platform::Profile>(m_profileDir.filePath(QStringLiteral("Wistrel.ini")));
        m_scoped = std::make_unique<platform::ScopedPrompts>(m_prompts);
        molt4k::icons::InstallIcons(kProgramIcons);
    }

    void everyRuleNamesAPictureWeHave()
    {
        // The helpers return one entry per fault, so a failure lists them all, one to a line.
        const QStringList faults = testsupport::RulesWithoutOurPicture(kProgramIcons.rules);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void everyToolbarCommandShowsItsPicture()
    {
        CMainFrame frame(*m_profile);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QStringList faults = testsupport::ToolbarCommandsWithoutPicture(&frame);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        testsupport::VerifyRulesMet(&frame, kProgramIcons.rules, QStringLiteral("CMainFrame"));
        // The window icon is checked separately, at 32x32.
        QVERIFY(testsupport::IconDraws(frame.windowIcon(), QSize(32, 32)));
    }
};

QTEST_MAIN(ProgramIconsTest)
#include "ProgramIconsTest.moc"

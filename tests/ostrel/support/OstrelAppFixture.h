#pragma once
// Ostrel as a user starts it, in a temporary folder that serves as its profile and data folder,
// with every message box answered by script. A test class derives from QObject and, privately,
// from OstrelAppFixture; its initTestCase checks SetUpProfile().
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/PromptService.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/ProgramIcons.h"
#include "testing/ScriptedPromptService.h"

namespace ostrel_testing {

class OstrelAppFixture {
protected:
    // The folder in place as profile and data folder, the prompts scripted; false without a folder.
    bool SetUpProfile()
    {
        if (!m_dir.isValid())
            return false;
        qputenv("MOLT4K_PROFILE_DIR", m_dir.path().toLocal8Bit());
        qputenv("MOLT4K_DATA_DIR", m_dir.path().toLocal8Bit());
        m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts);
        return true;
    }

    // Ostrel started with these arguments; its main frame, or null when it did not start.
    CMainFrame* StartApp(const QStringList& arguments = {"ostrel", "--no-splash"})
    {
        // the pictures come as the program's start gives them
        molt4k::icons::InstallIcons(ostrel::kProgramIcons);
        m_app = std::make_unique<CProjectApp>();
        if (!m_app->InitInstance(arguments))
            return nullptr;
        return m_app->MainFrame();
    }

    // The folder also as the current one, with the WORK folder that downloads are saved in.
    void WorkInProfileFolder()
    {
        QDir::setCurrent(m_dir.path());
        QDir().mkpath("WORK");
    }

    // Offline first when connected, then the program ended.
    void DisconnectAndStop()
    {
        if (m_app && m_app->MainFrame() && m_app->MainFrame()->IsOnline())
            m_app->MainFrame()->OnConnect();
        m_app.reset();
    }

    QString IniPath() const { return m_dir.path() + "/Orvex K&M Co. Ltd./Ostrel.ini"; }

    QTemporaryDir m_dir;
    platform::ScriptedPromptService m_prompts;
    std::unique_ptr<platform::ScopedPrompts> m_scope;
    std::unique_ptr<CProjectApp> m_app;
};

} // namespace ostrel_testing

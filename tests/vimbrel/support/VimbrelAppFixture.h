#pragma once
// The whole Vimbrel application on a simulated board, for the window tests: a
// temporary profile, scripted message boxes, a fake clock and the program started
// as a user starts it. A test class derives from QObject and, privately, from
// VimbrelAppFixture<Board>, and calls SetUpProfile, ResetProfile and TearDownApp
// from its initTestCase, init and cleanup slots.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SimBoard.h"
#include "SimC240Board.h"
#include "core/Clock.h"
#include "core/PromptService.h"
#include "testing/ScriptedPromptService.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CMainToolBar.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/support/QuietStatusPoll.h"
#include "vimbrel/support/TempFiles.h"

namespace vimbrel_testing {

// How a simulated board is made and reached through its port provider.
template <class Board>
struct SimBoardKind;

template <>
struct SimBoardKind<boardsim::SimBoard> {
    using Config = boardsim::BoardConfig;
    using Ports = boardsim::SimPortProvider;
    static std::unique_ptr<boardsim::SimBoard> Make(const Config& config, platform::FakeClock& clock)
    {
        return std::make_unique<boardsim::SimBoard>(config, clock);
    }
};

struct C240BoardConfig {
    boardsim::PodKind pod = boardsim::PodKind::Pod20;
    bool powered = true;
};

template <>
struct SimBoardKind<boardsim::SimC240Board> {
    using Config = C240BoardConfig;
    using Ports = boardsim::SimC240PortProvider;
    static std::unique_ptr<boardsim::SimC240Board> Make(const Config& config, platform::FakeClock& clock)
    {
        return std::make_unique<boardsim::SimC240Board>(config.pod, config.powered, clock);
    }
};

// What a test asks of the start-up.
struct AppStart {
    // The periodic POD status poll stopped once start-up's own poll is done: the test
    // alone then decides when the board runs.
    bool quietStatusPoll = false;
    // The windows' factories, installed before the main frame is built.
    std::function<void(CVimbrelApp&)> install = {};
    // Where the application finds its parallel port; the simulated board when null.
    vimbrel::PortProvider* ports = nullptr;
    // Arguments after "--no-splash", as the system gives them (bytes, not necessarily UTF-8).
    std::vector<std::string> arguments = {};
};

template <class Board>
class VimbrelAppFixture {
protected:
    using BoardKind = SimBoardKind<Board>;

    // initTestCase: the profile goes to a folder of its own and message boxes to the script.
    bool SetUpProfile()
    {
        if (!m_dir.isValid())
            return false;
        qputenv("MOLT4K_PROFILE_DIR", m_dir.path().toLocal8Bit());
        m_scope = std::make_unique<platform::ScopedPrompts>(m_prompts);
        return true;
    }

    // init: every test starts from an empty profile and no message boxes shown.
    void ResetProfile()
    {
        QFile::remove(IniPath());
        m_prompts.Clear();
    }

    // cleanup: the board's work ends and the main frame closes (a busy board would
    // keep it open), then the application and the board it talked to go.
    void TearDownApp()
    {
        if (m_app && m_app->MainFrame()) {
            QuietStatusPoll(*m_app);
            // A finished command closes its job through queued events.
            QCoreApplication::processEvents();
            m_app->MainFrame()->Board().WaitIdle();
            m_app->MainFrame()->close();
        }
        m_app.reset();
        m_ports.reset();
        m_board.reset();
    }

    QString IniPath() const { return m_dir.path() + "/Tarnel/Vimbrel.ini"; }

    void WriteIni(const QString& key, const QVariant& value)
    {
        QSettings ini(IniPath(), QSettings::IniFormat);
        ini.setValue(key, value);
    }

    // A fresh fake clock and board; a test changes the board before StartApp.
    Board& NewBoard(const typename BoardKind::Config& config = {})
    {
        m_clock = std::make_unique<platform::FakeClock>();
        m_board = BoardKind::Make(config, *m_clock);
        m_ports = std::make_unique<typename BoardKind::Ports>(*m_board);
        return *m_board;
    }

    // The program as started without its splash screen, on a default board unless
    // the test made one; null when it refused to start.
    CMainFrame* StartApp(const AppStart& start = {})
    {
        WriteIni("Configuration/BoardPrograms", VIMBREL_BOARD_PROGRAMS_DIR);
        if (!m_board)
            NewBoard();
        m_app = std::make_unique<CVimbrelApp>(start.ports ? *start.ports : *m_ports, *m_clock);
        if (start.install)
            start.install(*m_app);
        std::vector<std::string> arguments{"vimbrel", "--no-splash"};
        arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (!m_app->InitInstance(static_cast<int>(arguments.size()), argv.data()))
            return nullptr;
        if (start.quietStatusPoll) {
            QuietStatusPoll(*m_app);
            // The last status reaches the frame now, not in the middle of the test.
            QCoreApplication::processEvents();
        }
        return m_app->MainFrame();
    }

    QStringList PromptTexts() const
    {
        QStringList texts;
        for (const auto& prompt : m_prompts.Shown())
            texts << QString::fromStdString(prompt.text);
        return texts;
    }

    // The main toolbar's command buttons on show, by object name, left to right.
    static QStringList VisibleToolButtons(CMainFrame* frame)
    {
        QStringList ids;
        for (QAction* action : frame->MainToolBar()->actions())
            if (action->isVisible() && !action->isSeparator() && action->objectName().startsWith('t'))
                ids << action->objectName();
        return ids;
    }

    QString Write(const QString& name, const QByteArray& bytes) { return WriteFile(m_dir, name, bytes); }
    static QByteArray Read(const QString& path) { return ReadFile(path); }

    QTemporaryDir m_dir;
    platform::ScriptedPromptService m_prompts;
    std::unique_ptr<platform::ScopedPrompts> m_scope;
    std::unique_ptr<platform::FakeClock> m_clock;
    std::unique_ptr<Board> m_board;
    std::unique_ptr<typename BoardKind::Ports> m_ports;
    std::unique_ptr<CVimbrelApp> m_app;
};

} // namespace vimbrel_testing

// The main frame's part of the user tools: the Tools menu, the user-tools
// toolbar, the Ctrl+Shift+digit keys and starting a tool.
#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QToolBar>

#include "core/PromptService.h"
#include "vimbrel/shell/core/UserTools.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CUserToolsDlg.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/shell/widgets/ProfileSettingsStore.h"

using vimbrel::kFirstUserToolCommand;
using vimbrel::kUserToolCount;

// The register command and the separator must stay the first two entries, since RebuildToolsMenu
// keeps exactly those and replaces the rest.
void CMainFrame::BuildUserToolActions(QMenu* tools)
{
    m_toolsMenu = tools;
    tools->setObjectName(QStringLiteral("toolsMenu"));
    tools->addAction(MakeAction(32879, QStringLiteral("사용자 명령 등록..."), &CMainFrame::OnUserToolsRegister));
    tools->addSeparator();
    for (int i = 0; i < kUserToolCount; ++i) {
        QAction* action = MakeAction(kFirstUserToolCommand + i, QStringLiteral(".."));
        action->setShortcut(QKeySequence(QString::fromStdString(vimbrel::ToolKeyText(i))));
        // Application scope lets the key work while another window of the program is active, not
        // just the main frame.
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setStatusTip(QStringLiteral("사용자 도구 %1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, i] { RunUserTool(i); });
        // The keys work whether or not the tool has a menu item.
        addAction(action);
    }
    // The tool entries are filled in each time the menu opens, so it shows the names registered at
    // that moment.
    connect(tools, &QMenu::aboutToShow, this, &CMainFrame::RebuildToolsMenu);
}

void CMainFrame::RebuildToolsMenu()
{
    const QList<QAction*> items = m_toolsMenu->actions();
    // Index 2 is the first entry after the separator. removeAction only takes the action out of
    // the menu; it is not deleted, so its shortcut and its place in m_actions remain for the next
    // rebuild.
    for (int i = 2; i < items.size(); ++i)
        m_toolsMenu->removeAction(items[i]);
    vimbrel::ProfileSettingsStore store(m_app.Profile());
    const std::vector<std::string> names = vimbrel::RegisteredToolNames(store);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        // The position in the names list is also the tool's index, so entry i uses command
        // kFirstUserToolCommand + i. The list must not be longer than the set of actions made in
        // BuildUserToolActions.
        QAction* action = Action(kFirstUserToolCommand + i);
        action->setText(QString::fromStdString(vimbrel::ToolMenuText(names[static_cast<std::size_t>(i)], i)));
        m_toolsMenu->addAction(action);
    }
}

void CMainFrame::RefreshUserTools()
{
    vimbrel::ProfileSettingsStore store(m_app.Profile());
    const std::vector<std::string> names = vimbrel::RegisteredToolNames(store);
    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i)
        m_userToolNames[static_cast<std::size_t>(i)] = QString::fromStdString(names[static_cast<std::size_t>(i)]);
    if (count < kUserToolCount)
        m_userToolNames[static_cast<std::size_t>(count)].clear();
    for (int i = 0; i < vimbrel::kUserToolButtonCount; ++i) {
        QAction* button = m_userToolButtons.value(i);
        // Buttons are hidden, not removed, so a later registration only has to show them again.
        button->setVisible(i < count);
        button->setToolTip(GetUserToolTip(kFirstUserToolCommand + i));
    }
    m_userToolBar->show();
}

QString CMainFrame::GetUserToolTip(int command) const
{
    const int index = command - kFirstUserToolCommand;
    // The range test guards the array index below; a command outside the user tools gets an empty
    // tip.
    if (index < 0 || index >= kUserToolCount)
        return {};
    return QString::fromStdString(
        vimbrel::ToolTipText(m_userToolNames[static_cast<std::size_t>(index)].toStdString(), index));
}

int CMainFrame::RunUserTool(int index)
{
    vimbrel::ProfileSettingsStore store(m_app.Profile());
    // The plan is made from the profile at each start, so it does not depend on the names cached
    // by RefreshUserTools. No plan means there is nothing to start, and the result is 0.
    const auto launch = vimbrel::PlanUserTool(store, index, m_state.GetSettings().isCloseConsole != 0);
    if (!launch)
        return 0;
    // A problem found here skips the start. It shares the report below with a failed
    // startDetached, and in both cases the result is still 1.
    std::string problem = vimbrel::ToolStartProblem(*launch);
    if (problem.empty()) {
        // The program itself with its arguments as a list: no shell reads them.
        QStringList arguments;
        for (const std::string& argument : vimbrel::ToolArgumentList(*launch))
            arguments << QString::fromStdString(argument);
        QProcess process;
        process.setProgram(QString::fromStdString(launch->program));
        process.setArguments(arguments);
        process.setWorkingDirectory(QString::fromStdString(launch->directory));
        // A detached process does not depend on the local QProcess, so the tool keeps running
        // after this function returns.
        if (!process.startDetached())
            problem = launch->program + ": " + process.errorString().toStdString();
    }
    if (!problem.empty()) {
        SetMessageText(QString::fromStdString(problem));
        platform::Prompts().Show("Fail to start user tool.\n" + problem, platform::PromptIcon::Error);
    }
    return 1;
}

void CMainFrame::OnUserToolsRegister()
{
    vimbrel::ProfileSettingsStore store(m_app.Profile());
    CUserToolsDlg dialog(store);
    dialog.m_bCloseConsole = m_state.GetSettings().isCloseConsole;
    // The result of exec() is not consulted: the console option is copied back and the names are
    // read again however the dialog closes.
    dialog.exec();
    m_state.GetSettings().isCloseConsole = dialog.m_bCloseConsole;
    RefreshUserTools();
}

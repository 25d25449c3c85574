// The main frame's part of the source editor: menu 120's edit popup and document
// commands, carried out on the active source editor, and the window commands menu
// 120 carries for every child.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextDocument>
#include <QToolBar>

#include "vimbrel/editor/widgets/CEditerDoc.h"
#include "vimbrel/editor/widgets/CEditerFrame.h"
#include "vimbrel/editor/widgets/EditorCommands.h"
#include "vimbrel/shell/core/RecentFiles.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/shell/widgets/ProfileSettingsStore.h"

namespace {

// Menu 120's document commands and what each does to the active source editor.
struct DocumentCommand {
    int id;
    // The pointed-to members take no argument. Their bool result is dropped where
    // ConnectDocumentCommands calls them.
    bool (CEditerFrame::*run)();
};

// ConnectDocumentCommands and UpdateEditorCommands both walk this table, so a new row gets its
// handler and its enabling together. Each id needs an action registered in m_actions first:
// Action() returns null for an unknown id, and UpdateEditorCommands calls through that result.
constexpr DocumentCommand kDocumentCommands[] = {
    {57603, &CEditerFrame::OnFileSave},      {57604, &CEditerFrame::OnFileSaveAs},
    {57607, &CEditerFrame::OnFilePrint},     {57609, &CEditerFrame::OnFilePrintPreview},
    {57605, &CEditerFrame::OnFilePageSetup},
};

} // namespace

// The window's "template" property is compared before its widget is looked at, so another kind of
// child gives null, as does having no active child. A window without the property reads as 0.
CEditerFrame* CMainFrame::ActiveEditor() const
{
    QMdiSubWindow* active = m_mdi ? m_mdi->activeSubWindow() : nullptr;
    if (!active || active->property("template").toInt() != CVimbrelApp::SourceEditor)
        return nullptr;
    // The cast gives null when the widget is not a CEditerFrame, so callers have a single null
    // test to make.
    return qobject_cast<CEditerFrame*>(active->widget());
}

void CMainFrame::BuildEditMenu(QMenu* edit)
{
    edit->setObjectName(QStringLiteral("editMenu120"));
    QHash<QString, QMenu*> submenus;
    for (const EditorCommand& command : EditMenuCommands()) {
        if (command.id == 0) {
            edit->addSeparator();
            continue;
        }
        QMenu* into = edit;
        if (command.submenu) {
            const QString title = QString::fromLatin1(command.submenu);
            // The first command that names a submenu creates it at that place in the popup. Later
            // commands with the same title join it, even when other entries stand between them.
            if (!submenus.contains(title))
                submenus.insert(title, edit->addMenu(title));
            into = submenus.value(title);
        }
        QAction* action = MakeAction(command.id, QString::fromUtf8(command.label));
        SetCommandPrompt(action, command.id);
        const int id = command.id;
        // The editor is looked up when the command fires, not when the menu is built, so one menu
        // action serves whichever editor is active. It triggers the editor's own action for the
        // same id, and does nothing if there is no editor or no such action.
        connect(action, &QAction::triggered, this, [this, id] {
            if (CEditerFrame* editor = ActiveEditor())
                if (QAction* own = editor->CommandAction(id))
                    own->trigger();
        });
        into->addAction(action);
    }
}

// The actions must exist before this runs, because each one is looked up by id and used as the
// sender.
void CMainFrame::ConnectDocumentCommands()
{
    for (const DocumentCommand& command : kDocumentCommands) {
        const auto run = command.run;
        connect(Action(command.id), &QAction::triggered, this, [this, run] {
            if (CEditerFrame* editor = ActiveEditor())
                (editor->*run)();
        });
    }
    // Close acts on the MDI child rather than on the editor widget inside it, so the frame window
    // goes along with its content.
    connect(Action(57602), &QAction::triggered, this, [this] {
        if (ActiveEditor())
            m_mdi->activeSubWindow()->close();
    });
    // Print setup goes to the application and needs no editor, which is why UpdateEditorCommands
    // leaves 57606 alone.
    connect(Action(57606), &QAction::triggered, &m_app, &CVimbrelApp::OnFilePrintSetup);
}

void CMainFrame::UpdateEditorCommands()
{
    CEditerFrame* editor = ActiveEditor();
    for (const DocumentCommand& command : kDocumentCommands)
        Action(command.id)->setEnabled(editor != nullptr);
    Action(57602)->setEnabled(editor != nullptr);
    for (const EditorCommand& command : EditMenuCommands()) {
        if (command.id == 0)
            continue;
        // A command is enabled only if the active editor has an action for its id. 57643 and 57644
        // also need an undo or a redo step in the document.
        bool on = editor && editor->CommandAction(command.id);
        if (on && command.id == 57643)
            on = editor->Doc().Document()->isUndoAvailable();
        if (on && command.id == 57644)
            on = editor->Doc().Document()->isRedoAvailable();
        Action(command.id)->setEnabled(on);
    }
}

void CMainFrame::ArrangeIcons()
{
    const QRect area = m_mdi->viewport()->rect();
    int x = 0;
    int top = -1; // of the row being filled, from the bottom up
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isVisible() || !window->isMinimized())
            continue;
        const QSize size = window->size();
        if (top < 0) {
            // QRect::bottom() is one less than top plus height, hence the + 1. In a 500 by 600
            // area with 200 by 30 windows, the first row has top 599 + 1 - 30 = 570 and x 0 and
            // 200. The third window would reach 600, so it starts a new row at x 0, top 540.
            top = area.bottom() + 1 - size.height();
        } else if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            top -= size.height();
        }
        window->move(x, top);
        x += size.width();
    }
}

void CMainFrame::RebuildRecentDocuments()
{
    QAction* placeholder = Action(57616);
    // actions() returns a copy of the list, so removing entries inside the loop does not disturb
    // it. The property marks the items made below; other entries of the menu stay.
    for (QAction* action : m_documentMenu->actions())
        if (action->property("recentDocument").isValid()) {
            m_documentMenu->removeAction(action);
            // Deletion waits for the event loop, so an item whose own triggered signal led to this
            // rebuild is not destroyed while still emitting.
            action->deleteLater();
        }
    vimbrel::ProfileSettingsStore store(m_app.Profile());
    const std::vector<std::string> documents = vimbrel::ReadRecentDocuments(store);
    // The placeholder is hidden rather than removed because it marks the insertion point. Each
    // item goes directly before it, which keeps the list's order.
    placeholder->setVisible(documents.empty());
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const QString path = QString::fromStdString(documents[i]);
        auto* item = new QAction(
            QString::fromStdString(vimbrel::RecentDocumentLabel(static_cast<int>(i), documents[i])), m_documentMenu);
        item->setObjectName(QStringLiteral("a%1").arg(57616 + static_cast<int>(i)));
        item->setProperty("recentDocument", path);
        connect(item, &QAction::triggered, &m_app, [this, path] { m_app.OpenRecentDocument(path); });
        m_documentMenu->insertAction(placeholder, item);
    }
}

#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "vimbrel/shell/core/CParallelPort.h"
#include "vimbrel/shell/core/MainFrameState.h"

class BoardJobRunner;
class C240CommandRunner;
class CEditerFrame;
class CMainToolBar;
class ElidingPathLabel;
class CVimbrelApp;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMouseEvent;
class QSystemTrayIcon;
class QToolBar;

// Vimbrel's MDI main frame: menus, toolbars, status panes, notification icon and
// the board commands, over the shared state in MainFrameState.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame(CVimbrelApp& app, const vimbrel::Settings& settings);
    ~CMainFrame() override;

    bool OnCreate();
    // Start-up's windows are open: the menus and the toolbar now follow what the user does.
    void EndStartUp();

    vimbrel::MainFrameState& State() { return m_state; }
    QMdiArea* MdiArea() const { return m_mdi; }
    BoardJobRunner& Board() { return *m_board; }
    C240CommandRunner& C240() { return *m_c240; }

    // The accessors the rest of the program uses.
    std::uint8_t* GetBuffer() { return m_state.GetBuffer(); }
    int GetBufferSize() const { return m_state.GetBufferSize(); }
    bool IsPodPresent() const { return m_state.IsPodPresent(); }
    bool IsPowerOn() const { return m_state.IsPowerOn(); }
    // True while a board job runs: every timed reader skips its board read.
    bool IsBoardBusy() const;
    std::uint32_t GetFlashSize() const { return m_state.GetFlashSize(); }
    void SetFileSize(std::uint32_t size);
    void SetLoadedFile(const QString& path);
    void SetPort(std::uint8_t port);
    void SetPortSpeed(std::uint8_t speed);
    // Records the size for the next start and says a restart applies it.
    void SetBufferSize(int size);
    void UpdateFlashSize() { m_state.UpdateFlashSize(); }

    void ShowCpuPane();
    void ShowFlashTypePane();
    void ShowCpuButtons();
    void SetTrayState(int state);
    int TrayState() const { return m_trayState; }
    void SetMessageText(const QString& text);
    // The outcome of the last program load, in the message pane until the next load: where it
    // does not fit, the folders of the file's path are shortened; the file's name and the rest
    // show whole, on more lines if need be.
    void SetLoadOutcome(const QString& text, const QString& path);
    // A load that failed: the file, where in it (a line, an offset; may be empty), and why.
    void SetLoadFailure(const QString& path, const std::string& where, const std::string& reason);
    ElidingPathLabel* LoadOutcomePane() const { return m_loadOutcome; }
    void SetSizePane(std::uint32_t bytes);
    void ApplyPodStatus(const vimbrel::PodStatus& status);
    // Tells an open data monitor the new port settings.
    void RetargetDataMonitor();
    // Whoever writes the buffer, or changes the CPU type that reads it, tells the windows that
    // show it (a load, a board read, an edit).
    void NotifyBufferChanged() { emit bufferChanged(); }

    QAction* Action(int id) const { return m_actions.value(id); }
    QMenu* FileMenu() const { return m_fileMenu; }
    // 121 while the child menu shows, 120 while the main menu does.
    int MenuId() const;
    // A new child window: its state and visibility decide the menu.
    void WatchChild(QMdiSubWindow* child);
    // The source editor the document commands act on: the active child's, or null.
    CEditerFrame* ActiveEditor() const;
    // Minimised child windows in rows along the bottom of the client area.
    void ArrangeIcons();
    // The source documents' recent list in the "파일(&F)" popup, where "최근 파일" stands.
    void RebuildRecentDocuments();
    QMenu* DocumentMenu() const { return m_documentMenu; }
    // A window's file command goes above the File menu's first separator, after the others.
    void AddFileCommand(QAction* action);
    CMainToolBar* MainToolBar() const { return m_toolBar; }
    QLabel* Pane(int id) const { return m_panes.value(id); }
    void UpdateCommandStates();
    void RebuildRecentFileItems();

    // Commands.
    void OnConfiguration();
    void OnFlashWriteVerify();
    void OnFlashWrite();
    void OnBoardReset();
    // False when the file failed to load (its message shown; the buffer is unchanged).
    bool OnRecentFileReload();
    // Flash Write's re-read of the changed file: it must still be of the format loaded.
    bool ReloadForFlashWrite();

    // User tools.
    void OnUserToolsRegister();
    void RebuildToolsMenu();
    void RefreshUserTools();
    // 1 when a start was asked for, 0 when the tool has no command.
    int RunUserTool(int index);
    QString GetUserToolTip(int command) const;
    QToolBar* UserToolBar() const { return m_userToolBar; }
    QMenu* ToolsMenu() const { return m_toolsMenu; }

signals:
    // The port settings changed while the data monitor was open.
    void portSettingsChanged(std::uint8_t port, std::uint8_t speed);
    // The buffer's bytes or the CPU type changed (NotifyBufferChanged).
    void bufferChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void setVisible(bool visible) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(int id, const QString& text, void (CMainFrame::*handler)() = nullptr);
    void BuildMenus();
    void BuildUserToolActions(QMenu* tools);
    void BuildToolBars();
    void BuildStatusBar();
    void SwitchMenus();
    void ShowFullToolBarWithMainMenu();
    bool BoardWindowActive() const;
    // A hidden window leaves the place of the active one to a shown one.
    void ActivateShownChild();
    // The source editor's commands in menu 120: the "편집(&E)" popup and the document ones.
    void BuildEditMenu(QMenu* edit);
    void ConnectDocumentCommands();
    void UpdateEditorCommands();
    void RunFlashCommand(bool verify);
    // Tells a child window where the pointer is before it takes a press on its frame.
    void PointAtPress(QMdiSubWindow& child, const QMouseEvent& press);
    void SavePlacement();
    // The saved size, centred on the screen, the whole frame inside its available area.
    void PlaceOnScreen();

    CVimbrelApp& m_app;
    vimbrel::MainFrameState m_state;
    std::unique_ptr<BoardJobRunner> m_board;
    C240CommandRunner* m_c240 = nullptr;
    QMdiArea* m_mdi = nullptr;
    CMainToolBar* m_toolBar = nullptr;
    QToolBar* m_userToolBar = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QHash<int, QAction*> m_userToolButtons; // the user-tools toolbar's ten buttons
    std::array<QString, 10> m_userToolNames;
    QHash<int, QAction*> m_actions;     // menu 120 and the main toolbar
    QHash<int, QAction*> m_toolButtons; // the main toolbar's own buttons
    QList<QAction*> m_childMenuActions; // menu 121
    QList<QMenu*> m_mainMenus;
    QList<QMenu*> m_childMenus;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_documentMenu = nullptr;
    QMenu* m_resetMenu = nullptr;
    QHash<int, QLabel*> m_panes;
    ElidingPathLabel* m_loadOutcome = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    int m_trayState = -1;
    bool m_firstShow = true;
    // The main toolbar shows every button of the CPU type, not the short C3x set.
    bool m_fullToolBar = false;
    bool m_startedUp = false;
    bool m_closed = false;
    bool m_restartNoticeShown = false;
};

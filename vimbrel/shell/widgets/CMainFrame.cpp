/*
 * Builds the board tool's main window and turns its menu, toolbar and popup commands into flash
 * and reset jobs. Commands are actions kept by number: toolbar buttons and the short menu's items
 * are separate actions that trigger the one with the same number, so the menus have to be built
 * before the toolbars. Settings and the loaded file live in m_state, from which the status panes,
 * the visible buttons and the enabled states are worked out again whenever something they depend
 * on changes. A flash or reset command first prepares its setup and port here, then hands copies
 * to the board runner. While that runner is busy, further C3x jobs and the closing of the window
 * are refused.
 */
#include "vimbrel/shell/widgets/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "core/PromptService.h"
#include "qt/WindowPlacement.h"
#include "vimbrel/shell/core/BoardCommands.h"
#include "vimbrel/shell/core/RecentFiles.h"
#include "vimbrel/shell/core/UserTools.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/C240CommandRunner.h"
#include "vimbrel/shell/widgets/CConfigurationDlg.h"
#include "vimbrel/shell/widgets/CMainToolBar.h"
#include "vimbrel/shell/widgets/CSplashWnd.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/shell/widgets/ElidingPathLabel.h"
#include "vimbrel/shell/widgets/ProfileSettingsStore.h"

using platform::PromptIcon;
using vimbrel::CpuType;
using vimbrel::ProfileSettingsStore;

namespace {

// The activity icons: a small tile with a short mark.
QIcon Glyph(const QString& mark, QColor colour)
{
    QPixmap pixmap(25, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(160));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 22, 21), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

// Activity icons 160 to 164.
QIcon ActivityIcon(int state)
{
    // A state outside 0 to 4 takes the first colour, so a bad number still gives an icon instead
    // of reading past the array.
    static const QColor colours[5] = {QColor(40, 120, 60), QColor(200, 140, 20), QColor(40, 90, 180),
                                      QColor(150, 60, 150), QColor(180, 50, 50)};
    return Glyph(QStringLiteral("V"), colours[state < 0 || state > 4 ? 0 : state]);
}

// These numbers are the keys of m_panes and also form the object names, so kPaneLpt gives the
// label "p59148".
constexpr int kPaneLpt = 59148;
constexpr int kPanePod = 59143;
constexpr int kPaneCpu = 59146;
constexpr int kPaneFlash = 59147;
constexpr int kPaneSize = 59145;

// Shows the prompts of the context menus of the frame's windows in its status bar:
// a popup is a window of its own, which the prompt of an item does not leave.
class StatusTipRelay final : public QObject {
public:
    explicit StatusTipRelay(QMainWindow* frame) : QObject(frame), m_frame(frame) {}

    // Installed on the application, so it sees the events of each widget. It returns false in all
    // cases: the tip is copied to the status bar and the event still takes its normal course.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::StatusTip)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        QWidget* owner = menu ? menu->parentWidget() : nullptr;
        // A menu whose parent widget lies in another top-level window is passed over; its prompts
        // do not belong in this frame's status bar.
        if (owner && owner->window() == m_frame && m_frame->statusBar())
            m_frame->statusBar()->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return false;
    }

private:
    QMainWindow* m_frame;
};

} // namespace

CMainFrame::CMainFrame(CVimbrelApp& app, const vimbrel::Settings& settings)
    : m_app(app), m_state(settings), m_board(std::make_unique<BoardJobRunner>(app.BoardClock()))
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Vimbrel - Orvex K&M DSP Board Tool"));
    connect(m_board.get(), &BoardJobRunner::jobStarted, this, &CMainFrame::UpdateCommandStates);
    connect(m_board.get(), &BoardJobRunner::jobFinished, this, &CMainFrame::UpdateCommandStates);
    // Made here and not in OnCreate's steps, because BuildMenus connects actions straight to this
    // object's slots.
    m_c240 = new C240CommandRunner(*this, app);
}

CMainFrame::~CMainFrame()
{
    // Finish the board thread before the state it reads goes away.
    m_board.reset();
}

bool CMainFrame::IsBoardBusy() const { return m_board->IsBusy(); }

// Builds the window in an order the steps rely on: the MDI area before the menus, whose window
// commands connect to it; the menus before the toolbars, whose buttons look up the menu actions;
// the status bar before the calls that write to its panes. UpdateCommandStates comes last because
// it reads the MDI area, both toolbars and the actions without testing them for null.
bool CMainFrame::OnCreate()
{
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdi"));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        // The menu is chosen before the states are updated, so both follow the same active child.
        SwitchMenus();
        UpdateCommandStates();
    });
    setAcceptDrops(true);

    BuildMenus();
    BuildToolBars();
    BuildStatusBar();
    if (qApp)
        qApp->installEventFilter(new StatusTipRelay(this));

    SetTrayState(0);
    const vimbrel::Settings& settings = m_state.GetSettings();
    RefreshUserTools();
    m_userToolBar->setVisible(settings.isCustomToolBar);
    m_toolBar->setVisible(settings.isToolBar);
    statusBar()->setVisible(settings.isStatusBar);

    CSplashWnd::ShowSplash(this);
    // The arrow belongs to the button of command 32949, so the toolbar buttons must exist by now.
    // The event filter then opens the reset popup from it.
    m_toolBar->AddDropArrow(m_toolButtons.value(32949), 117, 10, 35);
    m_toolBar->DropArrow()->installEventFilter(this);
    // Runs after AddDropArrow so that the arrow's visibility is set for the CPU type together with
    // the buttons.
    ShowCpuButtons();
    ShowFlashTypePane();
    ShowCpuPane();
    SwitchMenus();

    // The states follow what they depend on, never a clock: a board job's start and end, the
    // active window and the reset choices update them, and every menu as it opens.
    UpdateCommandStates();
    return true;
}

// Creates the action for a command number and records it for lookup by that number. With a null
// handler the action is left unconnected and the caller wires it to another object. Use a number
// once: a second call would leave two actions with the same object name.
QAction* CMainFrame::MakeAction(int id, const QString& text, void (CMainFrame::*handler)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("a%1").arg(id));
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::BuildMenus()
{
    CVimbrelApp* app = &m_app;
    // Like MakeAction, but the slot belongs to the application object. MakeAction's handler
    // parameter accepts members of CMainFrame, so the connection is made separately here.
    const auto appCommand = [this, app](int id, const QString& text, void (CVimbrelApp::*handler)()) {
        QAction* action = MakeAction(id, text);
        connect(action, &QAction::triggered, app, handler);
        return action;
    };

    // Menu 120: while no child window is active.
    auto* file = new QMenu(QStringLiteral("파일(&F)"), this);
    file->setObjectName(QStringLiteral("documentMenu120"));
    m_documentMenu = file;
    appCommand(57600, QStringLiteral("새 화일(&N)"), &CVimbrelApp::OnFileNew)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    appCommand(57601, QStringLiteral("열기(&O)..."), &CVimbrelApp::OnFileOpen)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    file->addAction(Action(57600));
    file->addAction(Action(57601));
    // The text after a tab is drawn in the menu's shortcut column and binds no key by itself,
    // unlike the setShortcut calls above.
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {57602, "닫기(&C)"}, {57603, "저장(&S)\tCtrl+S"}, {57604, "다른 이름으로 저장(&A)..."}})
        file->addAction(MakeAction(id, QString::fromUtf8(text)));
    file->addSeparator();
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{{57607, "인쇄(&P)...\tCtrl+P"},
                                                                                     {57609, "인쇄 미리 보기(&V)"},
                                                                                     {57605, "쪽 설정(&G)"},
                                                                                     {57606, "인쇄 설정(&R)..."}})
        file->addAction(MakeAction(id, QString::fromUtf8(text)));
    file->addSeparator();
    file->addAction(MakeAction(57616, QStringLiteral("최근 파일")));
    file->addSeparator();
    QAction* exit = MakeAction(57665, QStringLiteral("종료(&X)"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    file->addAction(exit);

    auto* edit = new QMenu(QStringLiteral("편집(&E)"), this);
    BuildEditMenu(edit);

    m_fileMenu = new QMenu(QStringLiteral("File"), this);
    m_fileMenu->setObjectName(QStringLiteral("fileMenu120"));
    m_fileMenu->addAction(appCommand(32852, QStringLiteral("File Open"), &CVimbrelApp::OnFileOpenImage));
    m_fileMenu->addAction(MakeAction(32917, QStringLiteral("Flash Write"), &CMainFrame::OnFlashWrite));
    QMenu* c3x = m_fileMenu->addMenu(QStringLiteral("TMS320C3X"));
    c3x->addAction(MakeAction(32804, QStringLiteral("RESET"), &CMainFrame::OnBoardReset));
    QMenu* c240 = m_fileMenu->addMenu(QStringLiteral("TMS320C240"));
    c240->addAction(MakeAction(32949, QStringLiteral("Dos Mode  롬 프로그램")));
    c240->addAction(MakeAction(32932, QStringLiteral("DSP Memory Data Save")));
    c240->addSeparator();
    c240->addAction(MakeAction(32957, QStringLiteral("JTAG RESET")));
    c240->addAction(MakeAction(32958, QStringLiteral("H/W RESET")));
    connect(Action(32957), &QAction::triggered, m_c240, &C240CommandRunner::OnJtagReset);
    connect(Action(32958), &QAction::triggered, m_c240, &C240CommandRunner::OnHwReset);
    // Made but put in no menu here: the action has to exist so that the toolbar button and
    // UpdateCommandStates find it by number. Command 32820 below is handled the same way, and the
    // short menu also forwards to it.
    MakeAction(32842, QStringLiteral("롬 읽기"));
    connect(Action(32842), &QAction::triggered, m_c240, &C240CommandRunner::OnMemoryRead);
    m_fileMenu->addSeparator();
    connect(m_fileMenu, &QMenu::aboutToShow, this, &CMainFrame::RebuildRecentFileItems);
    MakeAction(32820, QStringLiteral("Flash Write"), &CMainFrame::OnFlashWriteVerify);

    auto* setup = new QMenu(QStringLiteral("설정"), this);
    setup->addAction(MakeAction(32817, QStringLiteral("사용 환경"), &CMainFrame::OnConfiguration));

    auto* view = new QMenu(QStringLiteral("보기(&V)"), this);
    view->addAction(appCommand(32771, QStringLiteral("디스어셈블"), &CVimbrelApp::OnViewDisassembly));
    view->addAction(appCommand(32772, QStringLiteral("데이타 모니터"), &CVimbrelApp::OnViewDataMonitor));
    view->addAction(appCommand(32773, QStringLiteral("버퍼 에디터"), &CVimbrelApp::OnViewBufferEditor));
    view->addAction(appCommand(32822, QStringLiteral("레지스터 "), &CVimbrelApp::OnViewRegister));
    // Checkable because UpdateCommandStates marks the item whose kind of window is active.
    for (const int id : {32771, 32772, 32773, 32822})
        Action(id)->setCheckable(true);
    view->addSeparator();
    QAction* statusToggle = MakeAction(59393, QStringLiteral("상태 표시줄(&S)"));
    statusToggle->setCheckable(true);
    connect(statusToggle, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QAction* toolToggle = MakeAction(59392, QStringLiteral("도구 모음(&T)"));
    toolToggle->setCheckable(true);
    connect(toolToggle, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    QAction* userTools = MakeAction(32904, QStringLiteral("사용자 도구(U)"));
    userTools->setCheckable(true);
    // Connected to triggered, which setChecked does not emit, so the mark that UpdateCommandStates
    // sets on this item does not move the toolbar.
    connect(userTools, &QAction::triggered, this, [this](bool on) { m_userToolBar->setVisible(on); });
    view->addAction(statusToggle);
    view->addAction(toolToggle);
    view->addAction(userTools);

    auto* tools = new QMenu(QStringLiteral("사용자 도구(&U)"), this);
    BuildUserToolActions(tools);

    auto* window = new QMenu(QStringLiteral("창(&W)"), this);
    window->addAction(MakeAction(57648, QStringLiteral("다음 창(&N)")));
    connect(Action(57648), &QAction::triggered, m_mdi, &QMdiArea::activateNextSubWindow);
    window->addAction(MakeAction(57650, QStringLiteral("계단식(&C)")));
    connect(Action(57650), &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    window->addAction(MakeAction(57651, QStringLiteral("바둑판식(&T)")));
    connect(Action(57651), &QAction::triggered, m_mdi, &QMdiArea::tileSubWindows);
    window->addAction(MakeAction(57649, QStringLiteral("아이콘 정렬(&A)"), &CMainFrame::ArrangeIcons));

    auto* help = new QMenu(QStringLiteral("도움말(&H)"), this);
    help->addAction(appCommand(57664, QStringLiteral("Tarnel 정보(&A)..."), &CVimbrelApp::OnAppAbout));
    // The order of this list is the order on the menu bar, as SwitchMenus adds the menus one after
    // another.
    m_mainMenus = {file, edit, m_fileMenu, setup, view, tools, window, help};
    ConnectDocumentCommands();
    connect(file, &QMenu::aboutToShow, this, &CMainFrame::RebuildRecentDocuments);

    // Menu 121: while a child window is active.
    const auto childAction = [this](int id, const QString& text) {
        auto* action = new QAction(text, this);
        action->setObjectName(QStringLiteral("a%1m121").arg(id));
        connect(action, &QAction::triggered, Action(id), &QAction::trigger);
        m_childMenuActions.append(action);
        return action;
    };
    auto* childFile = new QMenu(QStringLiteral("File"), this);
    childFile->addAction(childAction(32852, QStringLiteral("File Open")));
    childFile->addAction(childAction(32820, QStringLiteral("Flash Write")));
    childFile->addSeparator();
    auto* childSettings = new QMenu(QStringLiteral("Settings"), this);
    childSettings->addAction(childAction(32817, QStringLiteral("FLASH")));
    auto* childHelp = new QMenu(QStringLiteral("Help"), this);
    childHelp->addAction(childAction(57664, QStringLiteral("About Vimbrel")));
    m_childMenus = {childFile, childSettings, childHelp};
    for (QMenu* menu : m_mainMenus + m_childMenus) {
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        // addMenu makes a submenu a child of its menu, which is how findChildren reaches the two
        // CPU submenus. A submenu added after this loop would not refresh the states as it opens.
        for (QMenu* submenu : menu->findChildren<QMenu*>())
            connect(submenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }

    // The reset-option popup of the drop arrow.
    m_resetMenu = new QMenu(QStringLiteral("리     셋"), this);
    m_resetMenu->setObjectName(QStringLiteral("resetOptions"));
    QAction* jtag = MakeAction(32926, QStringLiteral("JTAG RESET"));
    QAction* hw = MakeAction(32927, QStringLiteral("H/W   RESET"));
    jtag->setCheckable(true);
    hw->setCheckable(true);
    connect(jtag, &QAction::triggered, m_c240, &C240CommandRunner::OnToggleJtagReset);
    connect(hw, &QAction::triggered, m_c240, &C240CommandRunner::OnToggleHwReset);
    m_resetMenu->addAction(jtag);
    m_resetMenu->addAction(hw);
}

// Inserts before the first separator, which keeps the command above the recent files. With the
// menu as BuildMenus leaves it, the new item lands right after the TMS320C240 submenu. Without a
// separator, before stays null and insertAction appends.
void CMainFrame::AddFileCommand(QAction* action)
{
    QAction* before = nullptr;
    for (QAction* item : m_fileMenu->actions())
        if (item->isSeparator()) {
            before = item;
            break;
        }
    m_fileMenu->insertAction(before, action);
}

// Decides which of the two menus is up: true leads SwitchMenus to the short menu 121, false to the
// main menu 120. Also usable before the MDI area exists, when it gives false.
bool CMainFrame::BoardWindowActive() const
{
    QMdiSubWindow* active = m_mdi ? m_mdi->activeSubWindow() : nullptr;
    // a minimised or hidden child (the closed buffer editor, the message window) is not active
    if (!active || !active->isVisible() || active->isMinimized())
        return false;
    // The kind of a child is read from its "template" property. A child of a kind not listed here
    // keeps the main menu on the bar even while it is active.
    switch (active->property("template").toInt()) {
    case CVimbrelApp::Disassembly:
    case CVimbrelApp::BufferEditor:
    case CVimbrelApp::DataMonitor:
    case CVimbrelApp::Registers:
    case CVimbrelApp::Graph: return true;
    default: return false;
    }
}

// The number is kept as a property of the menu bar. Before the first switch the property is unset
// and reads as 0, which equals neither menu, so the first SwitchMenus fills the bar.
int CMainFrame::MenuId() const { return menuBar()->property("menuId").toInt(); }

// Called from several signals and events, often with nothing to change, so it returns early when
// the wanted menu is already up and the bar is not rebuilt.
void CMainFrame::SwitchMenus()
{
    const int wanted = BoardWindowActive() ? 121 : 120;
    if (MenuId() == wanted)
        return;
    // The menus are children of the frame, so clearing the bar takes them off it without deleting
    // them and they can be added again later.
    menuBar()->clear();
    for (QMenu* menu : wanted == 121 ? m_childMenus : m_mainMenus)
        menuBar()->addMenu(menu);
    // Recorded before the next call, which asks MenuId() whether the main menu is showing.
    menuBar()->setProperty("menuId", wanted);
    ShowFullToolBarWithMainMenu();
}

// Repeats the toolbar check after setting the flag: if the main menu is already up, SwitchMenus
// would return early and never reach it.
void CMainFrame::EndStartUp()
{
    m_startedUp = true;
    ShowFullToolBarWithMainMenu();
}

void CMainFrame::ShowFullToolBarWithMainMenu()
{
    // Start-up passes the main menu on its way to the buffer editor; once the user sees the
    // main menu, the toolbar is the full one from then on, as that menu is.
    if (!m_startedUp || m_fullToolBar || MenuId() != 120)
        return;
    m_fullToolBar = true;
    ShowCpuButtons();
}

// Gives the active place to a child that can still be seen. The history runs from the oldest
// activation to the latest, so it is walked backwards: with A, B, C and C just hidden, C is
// skipped and B becomes active. If no child is visible the active window is cleared, which brings
// back the main menu.
void CMainFrame::ActivateShownChild()
{
    // the window used last before it, as the system does when the active window goes
    const QList<QMdiSubWindow*> recent = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = recent.rbegin(); it != recent.rend(); ++it)
        if ((*it)->isVisible()) {
            m_mdi->setActiveSubWindow(*it);
            return;
        }
    m_mdi->setActiveSubWindow(nullptr);
}

// Makes the menus follow a child beyond plain activation: minimising arrives through the signal,
// showing and hiding through the event filter, which also handles presses on its title bar. A
// child not passed here switches the menus on activation alone.
void CMainFrame::WatchChild(QMdiSubWindow* child)
{
    connect(child, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::SwitchMenus);
    child->installEventFilter(this);
}

void CMainFrame::BuildToolBars()
{
    m_toolBar = new CMainToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("t59392"));
    m_toolBar->setWindowTitle(QStringLiteral("Main"));
    m_toolBar->setIconSize(QSize(25, 24));
    struct Slot {
        int id;
        const char* tip;
    };
    // clang-format off
    const Slot buttons[] = {
        {32852, "File Open"}, {0, nullptr}, {32773, "버퍼 에디터"}, {32771, "디스어셈블"}, {32772, "데이타 모니터"},
        {32822, "레지스터 "}, {0, nullptr}, {32917, "Flash Write"}, {32820, "Flash Write"}, {32842, "롬 읽기"},
        {32804, "RESET"}, {0, nullptr}, {32802, "시리얼 부팅"}, {32808, " 부팅 && 비교 검사"}, {0, nullptr},
        {32817, "사용 환경"}, {32933, "Dsp Memory Data Save"}, {32932, "DSP Memory Data Save"},
        {32949, "Dos Mode  롬 프로그램"},
    };
    // clang-format on
    for (const Slot& slot : buttons) {
        // Number 0 stands for a separator in the table.
        if (slot.id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        auto* button = new QAction(QString::fromUtf8(slot.tip), this);
        button->setObjectName(QStringLiteral("t%1").arg(slot.id));
        // The button triggers the menu command with the same number, so both run the same code. If
        // no such action exists at this point, the button is left without a connection.
        if (QAction* command = Action(slot.id))
            connect(button, &QAction::triggered, command, &QAction::trigger);
        m_toolBar->addAction(button);
        // Kept by number because ShowCpuButtons hides buttons and UpdateCommandStates enables them
        // by the same number.
        m_toolButtons.insert(slot.id, button);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    m_userToolBar = new QToolBar(QStringLiteral("User Tools"), this);
    m_userToolBar->setObjectName(QStringLiteral("userTools"));
    // buttons for tools 1 to 5, shown while the tool is registered; all ten are in the Tools
    // menu and on Ctrl+Shift+1 to Ctrl+Shift+0
    for (int i = 0; i < vimbrel::kUserToolButtonCount; ++i) {
        auto* button = new QAction(QStringLiteral(".."), this);
        button->setObjectName(QStringLiteral("t%1").arg(32880 + i));
        // The index is captured by value, since the loop variable is gone by the time the button
        // is pressed.
        connect(button, &QAction::triggered, this, [this, i] { RunUserTool(i); });
        m_userToolBar->addAction(button);
        m_userToolButtons.insert(i, button);
    }
    addToolBar(Qt::RightToolBarArea, m_userToolBar);
}

void CMainFrame::BuildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("s59393"));
    // Under the menus' prompts and the passing messages, which cover it while they show.
    m_loadOutcome = new ElidingPathLabel(statusBar());
    m_loadOutcome->setObjectName(QStringLiteral("loadOutcome"));
    statusBar()->addWidget(m_loadOutcome, 1);
    statusBar()->showMessage(QStringLiteral("Ready"));
    const std::pair<int, const char*> panes[] = {{kPaneLpt, "LPT1"},
                                                 {kPanePod, "POWER OFF"},
                                                 {kPaneCpu, "TMS320C31:Boot1"},
                                                 {kPaneFlash, "AM29F010"},
                                                 {kPaneSize, "File Size : 000000H"}};
    for (const auto& [id, text] : panes) {
        auto* pane = new QLabel(QString::fromLatin1(text), this);
        pane->setObjectName(QStringLiteral("p%1").arg(id));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // The width is measured from the starting text plus 12 pixels and is a lower limit, so a
        // shorter text set later does not make the pane shrink below it.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 12);
        statusBar()->addPermanentWidget(pane);
        m_panes.insert(id, pane);
    }
}

// Shows the buttons that fit the CPU type and the toolbar's short or full form. Has to run again
// after a change of CPU type or of m_fullToolBar, as nothing here watches them. On a C3x the short
// form leaves 32852, 32820 and 32817, the same three commands that menu 121 offers for file, flash
// and settings.
void CMainFrame::ShowCpuButtons()
{
    const bool c3x = vimbrel::IsC3x(m_state.GetSettings().cpuType);
    const auto show = [this](std::initializer_list<int> ids, bool visible) {
        for (const int id : ids)
            if (QAction* button = m_toolButtons.value(id))
                button->setVisible(visible);
    };
    if (c3x) {
        // The C240's own buttons, the ROM read and the boot buttons that do nothing on a C3x.
        show({32932, 32949, 32808, 32802, 32842}, false);
        // Beside the child menu, the short bar holds what that menu holds; beside the main menu
        // it opens the windows and runs the board commands as that menu does.
        show({32933, 32771, 32772, 32822, 32917, 32773, 32804}, m_fullToolBar);
        if (m_toolBar->DropArrowAction())
            m_toolBar->DropArrowAction()->setVisible(false);
    } else {
        if (m_toolBar->DropArrowAction())
            m_toolBar->DropArrowAction()->setVisible(true);
        show({32932, 32949}, true);
        // In the short form these buttons are left as they were; this branch hides none of them.
        if (m_fullToolBar)
            show({32771, 32772, 32822, 32917, 32773, 32804, 32808, 32802, 32842}, true);
        show({32933}, false);
    }
}

void CMainFrame::ShowCpuPane()
{
    const vimbrel::Settings& settings = m_state.GetSettings();
    QString text;
    switch (settings.cpuType) {
    case CpuType::C31C33: text = QStringLiteral("TMS-31:"); break;
    case CpuType::C32: text = QStringLiteral("TMS-32:"); break;
    case CpuType::C240: text = QStringLiteral("TMS-240"); break;
    }
    // bootType counts from 0 and the pane from 1, so a C32 with bootType 2 reads "TMS-32:Boot3". A
    // C240 shows its name alone.
    if (vimbrel::IsC3x(settings.cpuType))
        text += QStringLiteral("Boot%1").arg(settings.bootType + 1);
    m_panes.value(kPaneCpu)->setText(text);
}

void CMainFrame::ShowFlashTypePane()
{
    // For a flash type without a text the result is null, and the pane keeps what it showed
    // before.
    if (const char* text = vimbrel::FlashTypePaneText(static_cast<int>(m_state.GetSettings().flashType)))
        m_panes.value(kPaneFlash)->setText(QString::fromLatin1(text));
}

// Writes the value in hexadecimal, padded with spaces to seven places: 131072 is 20000 in
// hexadecimal and gives "size:  20000H". toUpper covers the digits alone, so the prefix stays in
// lower case. A value of eight digits is written in full.
void CMainFrame::SetSizePane(std::uint32_t value)
{
    m_panes.value(kPaneSize)->setText(QStringLiteral("size:") +
                                      QStringLiteral("%1").arg(value, 7, 16, QLatin1Char(' ')).toUpper() +
                                      QStringLiteral("H"));
}

// Records the size in the state and shows it. SetSizePane by itself changes the display and leaves
// the recorded size alone.
void CMainFrame::SetFileSize(std::uint32_t size)
{
    m_state.SetFileSize(size);
    SetSizePane(size);
}

void CMainFrame::SetLoadedFile(const QString& path) { m_state.SetLoadedFile(path.toStdString()); }

void CMainFrame::SetMessageText(const QString& text) { statusBar()->showMessage(text); }

void CMainFrame::SetLoadOutcome(const QString& text, const QString& path)
{
    m_loadOutcome->SetTextWithPath(text, path);
    // A temporary message covers the label, so it is cleared for the new outcome to be seen at
    // once.
    statusBar()->clearMessage();
}

void CMainFrame::SetLoadFailure(const QString& path, const std::string& where, const std::string& reason)
{
    QString text = path;
    // "Check Sum Error at line 3 !!!" says the line itself
    if (!where.empty() && reason.find(where) == std::string::npos)
        text += QStringLiteral(", ") + QString::fromStdString(where);
    if (!reason.empty())
        text += QStringLiteral(": ") + QString::fromStdString(reason);
    SetLoadOutcome(text, path);
}

// Sets both port settings together, so the JTAG commands and the others keep using the same port.
void CMainFrame::SetPort(std::uint8_t port)
{
    m_state.GetSettings().port = port;
    m_state.GetSettings().jtagPort = port;
}

void CMainFrame::SetPortSpeed(std::uint8_t speed) { m_state.GetSettings().portSpeed = speed; }

void CMainFrame::SetBufferSize(int size)
{
    // Compared before the next line overwrites the old size; afterwards the two would be equal.
    const bool changed = m_state.GetSettings().nextBufferSize != size;
    m_state.SetNextBufferSize(size);
    // One notice per change: asking again for the size already recorded says nothing new.
    if (changed || !m_restartNoticeShown) {
        platform::Prompts().Show("Restart Program of apply for new Setting.", PromptIcon::Information);
        m_restartNoticeShown = true;
    }
}

void CMainFrame::RetargetDataMonitor()
{
    if (m_app.DataMonitorOpen && m_app.DataMonitorFrame)
        emit portSettingsChanged(m_state.GetSettings().port, m_state.GetSettings().portSpeed);
}

// Sets the window icon and the tray icon for an activity state. State 5 hides the tray icon and
// leaves the window icon alone, as closeEvent uses it. A higher number shows the icon of state 0,
// while m_trayState keeps the number given.
void CMainFrame::SetTrayState(int state)
{
    if (state == 5) {
        if (m_tray)
            m_tray->hide();
        m_trayState = 5;
        return;
    }
    const QIcon icon = ActivityIcon(state > 5 ? 0 : state);
    setWindowIcon(icon);
    m_trayState = state;
    // The window icon is already set by now, so the state is still visible on a desktop without a
    // tray.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // Made on first need and then reused, so the double-click handler is connected once.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setToolTip(QStringLiteral("Vimbrel"));
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                showNormal();
        });
    }
    m_tray->setIcon(icon);
    m_tray->show();
}

void CMainFrame::ApplyPodStatus(const vimbrel::PodStatus& status)
{
    m_state.ApplyPodStatus(status);
    m_panes.value(kPanePod)->setText(QString::fromLatin1(vimbrel::PodStatusText(status)));
}

// Works out the enabled and checked states from the CPU type, the busy flag, the bars and the
// active child. It keeps no memory of earlier calls, so calling it too often does no harm, while a
// new cause of change needs a call of its own.
void CMainFrame::UpdateCommandStates()
{
    const vimbrel::Settings& settings = m_state.GetSettings();
    const bool c3x = vimbrel::IsC3x(settings.cpuType);
    const bool busy = IsBoardBusy();
    // One command can have three faces: the main action, the toolbar button and the copy in menu
    // 121. They are separate actions, so each has to be set; a missing one is skipped.
    const auto enable = [this](int id, bool on) {
        if (QAction* action = Action(id))
            action->setEnabled(on);
        if (QAction* button = m_toolButtons.value(id))
            button->setEnabled(on);
        for (QAction* child : m_childMenuActions)
            if (child->objectName() == QStringLiteral("a%1m121").arg(id))
                child->setEnabled(on);
    };
    // Board commands wait for the running one.
    for (const int id : {32917, 32820, 32804, 32817})
        enable(id, !busy);
    enable(32802, c3x);
    enable(32808, c3x);
    enable(32933, c3x);
    // These need a C240 and an idle board, so they are disabled on a C3x even when nothing runs.
    for (const int id : {32932, 32949, 32957, 32958, 32842})
        enable(id, !c3x && !busy);
    // "최근 파일" stands grayed for an empty list
    enable(57616, false);
    UpdateEditorCommands();
    enable(32926, !c3x);
    enable(32927, !c3x);
    // On a C3x the marks are taken off while the settings keep their values, so they show again
    // after a change back to the C240.
    Action(32926)->setChecked(!c3x && settings.jtagReset != 0);
    Action(32927)->setChecked(!c3x && settings.spiReset != 0);
    Action(32904)->setChecked(m_userToolBar->isVisible());
    Action(59393)->setChecked(statusBar()->isVisible());
    Action(59392)->setChecked(m_toolBar->isVisible());

    QMdiSubWindow* active = m_mdi->activeSubWindow();
    // Pairs each view command with the "template" number of its window. An active child with
    // number 3 checks 32772 and unchecks the other three; with no active child none is checked.
    const std::pair<int, int> views[] = {{32771, 1}, {32773, 2}, {32772, 3}, {32822, 4}};
    for (const auto& [id, templ] : views)
        Action(id)->setChecked(active && active->property("template").toInt() == templ);
}

void CMainFrame::RebuildRecentFileItems()
{
    // Removes what the last opening added, told from the fixed items by the "recent" property.
    // actions() returns a copy of the list, so removing during the loop is sound. This runs while
    // the menu is opening, and deleteLater puts off the deletion until control is back in the
    // event loop.
    for (QAction* action : m_fileMenu->actions())
        if (action->property("recent").toBool()) {
            m_fileMenu->removeAction(action);
            action->deleteLater();
        }
    ProfileSettingsStore store(m_app.Profile());
    const std::vector<std::string> files = vimbrel::ReadRecentFiles(store);
    const auto add = [this](int id, const QString& text) {
        auto* item = new QAction(text, m_fileMenu);
        item->setObjectName(QStringLiteral("a%1").arg(id));
        item->setProperty("recent", true);
        item->setEnabled(false);
        m_fileMenu->addAction(item);
    };
    if (files.empty()) {
        // An empty list still gets one item as a heading, under the number the first file would
        // have.
        add(32855, QStringLiteral("최근 파일"));
        return;
    }
    // Numbers run on from 32855, so the third file becomes "a32857".
    for (std::size_t i = 0; i < files.size(); ++i)
        add(32855 + static_cast<int>(i), QString::fromStdString(vimbrel::RecentFileLabel(files[i])));
}

void CMainFrame::OnConfiguration()
{
    if (IsBoardBusy())
        return;
    // Taken before the dialog opens, because accepting it changes the settings themselves and the
    // old type could no longer be compared.
    const CpuType before = m_state.GetSettings().cpuType;
    CConfigurationDlg dialog(*this, this);
    if (dialog.exec() == QDialog::Accepted && m_state.GetSettings().cpuType != before) {
        ShowCpuButtons();
        // the same bytes read as another CPU's code
        NotifyBufferChanged();
    }
    ShowCpuPane();
    UpdateFlashSize();
}

bool CMainFrame::OnRecentFileReload() { return m_app.Reload(QString::fromStdString(m_state.LoadedFile().path)); }

// Reads the loaded file again in the format it was loaded with, so a format the user chose is
// kept. With no recorded format it passes nullopt and names none. RunFlashCommand hands this to
// the preparation as a callback.
bool CMainFrame::ReloadForFlashWrite()
{
    const vimbrel::buffer::LoadFormat format = m_state.LoadedFormat();
    return m_app.Reload(QString::fromStdString(m_state.LoadedFile().path),
                        format == vimbrel::buffer::LoadFormat::None ? std::nullopt : std::optional(format));
}

void CMainFrame::OnFlashWriteVerify() { RunFlashCommand(true); }

void CMainFrame::OnFlashWrite() { RunFlashCommand(false); }

// Runs on the GUI thread up to Start: a C240 goes to its own runner; for a C3x the setup is
// prepared and the port opened, and a failure of either ends the command before a job exists.
void CMainFrame::RunFlashCommand(bool verify)
{
    if (IsBoardBusy())
        return;
    if (m_state.GetSettings().cpuType == CpuType::C240) {
        m_c240->OnFlashWrite(verify);
        return;
    }
    const auto command = verify ? vimbrel::FlashCommand::WriteAndVerify : vimbrel::FlashCommand::Write;
    vimbrel::CommandEnvironment env{platform::Prompts(), m_app.Ports(), m_app.BoardProgramsFolder(),
                                    [this] { return ReloadForFlashWrite(); }};
    const auto setup = vimbrel::PrepareFlashCommand(command, m_state, env);
    // An empty result ends the command here without a further message.
    if (!setup)
        return;
    std::string error;
    vimbrel::ParallelPort* port = m_app.Ports().Port(setup->portIndex, error);
    if (!port) {
        platform::Prompts().Show(error, PromptIcon::Error);
        return;
    }
    // The setup is copied into the job, since the local one is gone when this method returns. The
    // port is held as a plain pointer and must outlive the job, one reason why closeEvent refuses
    // to close while the board is busy.
    m_board->Start([command, setup = *setup, port](vimbrel::BoardJobContext& context) {
        vimbrel::RunFlashJob(command, setup, *port, context);
    });
}

void CMainFrame::OnBoardReset()
{
    if (m_state.GetSettings().cpuType == CpuType::C240) {
        m_c240->OnBoardReset();
        return;
    }
    // The busy test stands first, so PrepareReset and its prompts are not reached while a job
    // runs.
    if (IsBoardBusy() || !vimbrel::PrepareReset(m_state, platform::Prompts()))
        return;
    // The job gets its own copy of the values, so a setting changed while it runs does not reach
    // it.
    const vimbrel::ResetJobSetup setup = vimbrel::MakeResetSetup(m_state.GetSettings());
    std::string error;
    vimbrel::ParallelPort* port = m_app.Ports().Port(setup.portIndex, error);
    if (!port) {
        platform::Prompts().Show(error, PromptIcon::Error);
        return;
    }
    m_board->Start([setup, port](vimbrel::BoardJobContext& context) { vimbrel::RunResetJob(setup, *port, context); });
}

void CMainFrame::setVisible(bool visible)
{
    // Placed before the first show, while the window system has no window yet: a window manager
    // that frames an existing window without moving it would leave no event to place it again
    // by, and the frame would stand around the saved size instead of inside it.
    if (visible && m_firstShow) {
        m_firstShow = false;
        PlaceOnScreen();
    }
    QMainWindow::setVisible(visible);
}

void CMainFrame::PlaceOnScreen()
{
    // The saved size is the frame's, window frame included; the whole frame stays inside the
    // screen's available area and always starts centred there.
    const vimbrel::Settings& settings = m_state.GetSettings();
    platform::PlaceMainWindow(*this, [&settings](const QRect& area, const QMargins& frame) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. On an area of 1920 by 1040, a saved 2500 by 100 becomes 1920 by 240.
        const QSize outer(std::clamp(settings.cx, 320, std::max(320, area.width())),
                          std::clamp(settings.cy, 240, std::max(240, area.height())));
        // The frame's margins come off the outer size first, and off the resulting whole-frame
        // rectangle at the end, which leaves the rectangle of the window's contents.
        return platform::MainWindowPlace{
            platform::WholeFrameRect(outer.shrunkBy(frame), frame, area).marginsRemoved(frame), QSize(), false};
    });
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Comes with each gain or loss of activation, and the test lets the gain alone through. The
    // CPU pane and the drop arrow are then brought back in line with the settings.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ShowCpuPane();
        if (vimbrel::IsC3x(m_state.GetSettings().cpuType) && m_toolBar->DropArrowAction())
            m_toolBar->DropArrowAction()->setVisible(false);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* child = qobject_cast<QMdiSubWindow*>(watched)) {
        if (event->type() == QEvent::MouseButtonPress)
            PointAtPress(*child, *static_cast<QMouseEvent*>(event));
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // Another child is made active before SwitchMenus looks, so the menu is chosen for the
            // child that takes over and not for the hidden one.
            if (event->type() == QEvent::Hide && child == m_mdi->activeSubWindow())
                ActivateShownChild();
            SwitchMenus();
        }
    }
    // Also called for children before the toolbar is built, hence the null test. The popup opens
    // on the release of the left button.
    if (m_toolBar && watched == m_toolBar->DropArrow() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The reset popup is in neither menu list, so its opening is not connected to this update;
        // without the call its marks could be out of date.
        UpdateCommandStates();
        m_resetMenu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::PointAtPress(QMdiSubWindow& child, const QMouseEvent& press)
{
    // A child's title bar takes a press for the part the pointer was over at its last move,
    // and the first move after a click on the title does not update that part: a pointer
    // that went from the title of an icon it just made active straight to its restore
    // button would press the title. Two moves where the press is bring the part up to date.
    if (press.button() != Qt::LeftButton)
        return;
    for (int i = 0; i < 2; ++i) {
        // The moves carry no button, so they count as hovering and not as a drag. sendEvent
        // delivers them at once, before the press itself reaches the child, because the event
        // filter runs first. eventFilter sees them too and lets them through.
        QMouseEvent move(QEvent::MouseMove, press.position(), press.scenePosition(), press.globalPosition(),
                         Qt::NoButton, Qt::NoButton, press.modifiers());
        QCoreApplication::sendEvent(&child, &move);
    }
}

void CMainFrame::SavePlacement()
{
    vimbrel::Settings& settings = m_state.GetSettings();
    // A minimised or maximised frame keeps its normal place for the next start; the place is
    // the frame's rectangle, window frame included. Where the window system never tells a frame
    // (no window manager, or one that draws none) the window stands inside the frame the next
    // start takes off again: saved with that one, the size is the same at every start.
    QRect normal = (isMinimized() || isMaximized()) ? normalGeometry() : geometry();
    // Falls back to the present geometry when the window system has no normal place to give.
    if (!normal.isValid())
        normal = geometry();
    // Contents of 800 by 600 with margins of 4 left, right and bottom and 30 on top are saved as
    // 808 by 634, with x and y moved by the left and top margins. PlaceOnScreen takes the margins
    // off again.
    const QRect outer = normal.marginsAdded(platform::ExpectedFrameMargins(*this));
    settings.x = outer.left();
    settings.y = outer.top();
    settings.cx = outer.width();
    settings.cy = outer.height();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A second close event after the work is done is accepted at once, so nothing is saved twice.
    if (m_closed) {
        event->accept();
        return;
    }
    // Let a running board job end before the port and the state go.
    if (IsBoardBusy()) {
        event->ignore();
        return;
    }
    vimbrel::Settings& settings = m_state.GetSettings();
    // Read while the frame is still showing: isVisible() is false for a bar whose window is
    // hidden, and both bars would be saved as switched off.
    settings.isStatusBar = statusBar()->isVisible();
    settings.isToolBar = m_toolBar->isVisible();
    SetTrayState(5);
    CSplashWnd::HideSplash();
    SavePlacement();
    // Comes after the bars and the placement have been written to the settings, so the saved
    // values include them.
    m_app.SaveSettings();
    // Set before the children are closed, so a close event that arrives during the loop takes the
    // short way out above.
    m_closed = true;
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        window->close();
    event->accept();
}

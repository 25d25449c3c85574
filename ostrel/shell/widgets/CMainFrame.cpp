/*
 * Builds the main window and keeps its commands in step with the link, the stored data and the
 * open files. The constructor wires up the link objects and callbacks and reads the saved keys;
 * OnCreate must follow, since it makes the menus, bars and viewers. Actions are held in m_actions
 * by id: a trigger goes to OnCommand, and UpdateCommandStates works out the states from a fresh
 * snapshot and writes them back to the actions. On closing, the document may object first; then
 * the placement and the keys are saved.
 */
#include "ostrel/shell/widgets/CMainFrame.h"

#include <algorithm>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "core/PromptService.h"
#include "ostrel/files/Paths.h"
#include "ostrel/link/actual/widgets/CActualValueDlg.h"
#include "ostrel/model/FirmwareGates.h"
#include "ostrel/records/core/LinkWaveHost.h"
#include "ostrel/records/widgets/RecordViewers.h"
#include "ostrel/settings/widgets/CProtectionSetupDlg.h"
#include "ostrel/shell/widgets/CEquipmentTreeCtrl.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CProjectView.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "ostrel/shell/widgets/CSplashScreen.h"
#include "ostrel/shell/widgets/CWorkspaceBar.h"
#include "ostrel/shell/widgets/SystemPath.h"
#include "qt/WindowPlacement.h"

using namespace ostrel;

namespace {

const QString kMainWindow = QStringLiteral("Main Window");
const QString kSettings = QStringLiteral("Settings");

} // namespace

CMainFrame::CMainFrame(CProjectApp& app) : m_app(app), m_store(app.Store())
{
    setObjectName(QStringLiteral("CMainFrame"));
    // Built in order of need: the exchange takes the driver, and the online and upload operations
    // take the exchange, so none of these lines can move above the one it depends on.
    m_driver = std::make_unique<CLinkDriver>(m_link, this);
    m_exchange = std::make_unique<CDriverExchange>(*m_driver);
    m_online = std::make_unique<CDeviceLinkOperations>(m_link, m_store, *m_exchange, *this);
    m_uploads = std::make_unique<CDeviceLinkUploads>(m_link, m_store, *m_exchange, *this);
    CapabilityModel& capability = m_store.Capability();
    // A callback, so the version is looked up when the link asks and not fixed at construction,
    // when no device has been connected yet.
    m_link.SetVersionGate([&capability](unsigned version) { return capability.IsOnlineVersionAtLeast(version); });
    capability.SetConnectedProbe([this] { return IsOnline(); });
    capability.SetWindowTitleHandler([this](const std::string& spec) {
        SetWindowTitle(TitleText() + QStringLiteral("( %1 )").arg(QString::fromStdString(SpecShownText(spec))));
    });
    capability.SetFaultTripItemsHandler([this](bool hide) { ShowFaultTripItems(hide); });
    // Offers two settings images, each with its three bank pairs: the store's edited settings and
    // the image read from a file. The lambdas fetch them anew on each call, so nothing here keeps
    // a reference to an image that has since been replaced.
    m_settingsTarget = std::make_unique<SourceSettingsTarget>(
        [this] { return IsOnline(); },
        [this] {
            return SettingsImageRef{m_store.EditedSettings(),
                                    {m_store.EditedBankPair(0), m_store.EditedBankPair(1), m_store.EditedBankPair(2)}};
        },
        [this] {
            CFileDataImage& image = m_store.FileImage();
            return SettingsImageRef{image.m_awSysImage,
                                    {image.m_apSysBankPair[0], image.m_apSysBankPair[1], image.m_apSysBankPair[2]}};
        });

    // The list width is not among these keys: OnCreate reads it through ReadListWidth, which needs
    // the window's restored width.
    const MainWindowKeys keys = ReadMainWindowKeys(m_app.Profile());
    m_nListCy = keys.listCy;
    m_bWorkspaceVisible = keys.workspaceVisible;
    m_nSampleNumber = keys.sampleNumber;
    m_nCycleNumber = keys.cycleNumber;
    for (std::size_t i = 0; i < keys.maxValue.size(); ++i)
        m_anMaxValue[i] = keys.maxValue[i];
    m_nInterval = keys.interval;
    // The address is kept in the store and not in the window; WriteMainWindowKeys saves it from
    // there as OnlineNumber.
    m_store.m_nRtuAddress = keys.rtuAddress;
}

CMainFrame::~CMainFrame()
{
    // the bars hide as the window goes, when there are no states left to show
    for (QWidget* bar : {static_cast<QWidget*>(m_toolBar), static_cast<QWidget*>(m_workspaceBar)})
        if (bar)
            bar->disconnect(this);
    // closeEvent has already written the keys when m_closed is set. This covers a window that is
    // destroyed without having been closed.
    if (!m_closed)
        WriteMainWindowKeys();
}

// Makes an action and files it in m_actions, where the menus, the toolbar and UpdateCommandStates
// look it up. Ids must be unique: a second action with the same id would take the first one's
// place in the map, and the first would no longer get its state. The object name is the id after a
// c, so id 100 gives c100.
QAction* CMainFrame::MakeAction(int id, const QString& text, const QString& tip)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("c%1").arg(id));
    action->setData(id);
    if (!tip.isEmpty()) {
        action->setToolTip(tip);
        action->setStatusTip(tip);
    }
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::BuildActions()
{
    MakeAction(cmd::kFileOpen, QStringLiteral("Open(&O)..."), QStringLiteral("Open RDB File"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MakeAction(cmd::kFileSave, QStringLiteral("Save(&S)"), QStringLiteral("Save RDB File"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    MakeAction(cmd::kSettingOpen, QStringLiteral("Setting Open(&T)"), QStringLiteral("Open Setting File"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    MakeAction(cmd::kSettingSave, QStringLiteral("Setting Save(&G)"), QStringLiteral("Save Setting File"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    MakeAction(cmd::kClassInfoOpen, QStringLiteral("Class-Defined Info. Open(&I)"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    MakeAction(cmd::kQuit, QStringLiteral("Quit(&Q)"));

    MakeAction(cmd::kRelaySetupView, QStringLiteral("Relay Setup View"));
    MakeAction(cmd::kSystemSetupView, QStringLiteral("System Setup View"));
    MakeAction(cmd::kProtectionSetupView, QStringLiteral("Protection Setup View"));
    MakeAction(cmd::kMonitoringSetupView, QStringLiteral("Monitoring Setup View"));
    // The toolbar's protection setup buttons have ids of their own, apart from the menu items, so
    // each can have its own text, tip and state.
    MakeAction(cmd::kProtectionSetupViewTool, QStringLiteral("View Protection Setup"),
               QStringLiteral("View Protection Setup"));
    MakeAction(cmd::kViewSystemStatus, QStringLiteral("System Status"), QStringLiteral("System Status"));
    MakeAction(cmd::kViewLoadProfile, QStringLiteral("Load Profile"), QStringLiteral("Load Profile"));
    MakeAction(cmd::kViewFaultTrip, QStringLiteral("Fault Trip Event"), QStringLiteral("Fault Trip Event"));
    MakeAction(cmd::kViewFaultCycle, QStringLiteral("Fault Cycle Event"), QStringLiteral("Fault Cycle Event"));
    MakeAction(cmd::kViewDiagnostic, QStringLiteral("Diagnostic Event"), QStringLiteral("Diagnostic Event"));
    // In action text a single ampersand marks a mnemonic, so it is doubled to show as one; the tip
    // has no mnemonics and needs just one.
    MakeAction(cmd::kViewActualValue, QStringLiteral("Actual Value && Control"),
               QStringLiteral("Actual Value & Control"));
    MakeAction(cmd::kToolBar, QStringLiteral("Tool Bar"))->setCheckable(true);
    MakeAction(cmd::kStatusBar, QStringLiteral("Status Bar"))->setCheckable(true);
    MakeAction(cmd::kViewWorkspace, QStringLiteral("Work space"), QStringLiteral("Work space"))->setCheckable(true);

    // Qt flips the mark of a checkable action before triggered is sent. UpdateCommandStates later
    // sets it from the real state, so a connection attempt that fails does not leave the mark on.
    MakeAction(cmd::kConnect, QStringLiteral("Connect"), QStringLiteral("Connect / Disconnect"))->setCheckable(true);
    MakeAction(cmd::kUploadSetting, QStringLiteral("Upload Setting"));
    MakeAction(cmd::kDownloadSettings, QStringLiteral("Setting Value"));
    MakeAction(cmd::kDownloadStatus, QStringLiteral("System Status"));
    MakeAction(cmd::kDownloadLoadProfile, QStringLiteral("Load Profile"));
    MakeAction(cmd::kDownloadFaultTrip, QStringLiteral("Fault Trip Event"));
    MakeAction(cmd::kDownloadFaultCycle, QStringLiteral("Fault Cycle Event"));
    MakeAction(cmd::kDownloadDiagnostic, QStringLiteral("Diagnostic Event"));
    MakeAction(cmd::kDownloadAll, QStringLiteral("Download All"));
    MakeAction(cmd::kClassDefinedSetup, QStringLiteral("Class-defined setup"));

    MakeAction(cmd::kRelaySetup, QStringLiteral("Relay Setup"));
    MakeAction(cmd::kSystemSetup, QStringLiteral("System Setup"));
    MakeAction(cmd::kProtectionSetup, QStringLiteral("Protection Setup"));
    MakeAction(cmd::kProtectionSetupTool, QStringLiteral("Modify Protection Setup"),
               QStringLiteral("Modify Protection Setup"));
    MakeAction(cmd::kMonitoringSetup, QStringLiteral("Monitoring Setup"));
    MakeAction(cmd::kAbout, QStringLiteral("MOLT4K Information"), QStringLiteral("MOLT4K Information"));
}

void CMainFrame::BuildMenus()
{
    auto action = [this](int id) { return m_actions.value(id); };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("c59480"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(action(cmd::kFileOpen));
    file->addAction(action(cmd::kFileSave));
    file->addSeparator();
    file->addAction(action(cmd::kSettingOpen));
    file->addAction(action(cmd::kSettingSave));
    file->addSeparator();
    file->addAction(action(cmd::kClassInfoOpen));
    file->addSeparator();
    file->addAction(action(cmd::kQuit));

    m_viewMenu = bar->addMenu(QStringLiteral("&View"));
    QMenu* settingValue = m_viewMenu->addMenu(QStringLiteral("Setting Value"));
    settingValue->addAction(action(cmd::kRelaySetupView));
    settingValue->addAction(action(cmd::kSystemSetupView));
    settingValue->addAction(action(cmd::kProtectionSetupView));
    settingValue->addAction(action(cmd::kMonitoringSetupView));
    m_viewMenu->addAction(action(cmd::kViewSystemStatus));
    m_viewMenu->addAction(action(cmd::kViewLoadProfile));
    // ShowFaultTripItems looks for this item at index 3, with the Setting Value submenu as index
    // 0. An entry added above it would shift the index and has to be matched there; the Download
    // menu follows the same rule.
    m_viewMenu->addAction(action(cmd::kViewFaultTrip)); // position 3
    m_viewMenu->addAction(action(cmd::kViewFaultCycle));
    m_viewMenu->addAction(action(cmd::kViewDiagnostic));
    m_viewMenu->addAction(action(cmd::kViewActualValue));
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(action(cmd::kToolBar));
    m_viewMenu->addAction(action(cmd::kStatusBar));
    m_viewMenu->addAction(action(cmd::kViewWorkspace));

    m_onlineMenu = bar->addMenu(QStringLiteral("&Online"));
    m_onlineMenu->addAction(action(cmd::kConnect));
    m_onlineMenu->addAction(action(cmd::kUploadSetting));
    m_downloadMenu = m_onlineMenu->addMenu(QStringLiteral("Download"));
    m_downloadMenu->addAction(action(cmd::kDownloadSettings));
    m_downloadMenu->addAction(action(cmd::kDownloadStatus));
    m_downloadMenu->addAction(action(cmd::kDownloadLoadProfile));
    m_downloadMenu->addAction(action(cmd::kDownloadFaultTrip)); // position 3
    m_downloadMenu->addAction(action(cmd::kDownloadFaultCycle));
    m_downloadMenu->addAction(action(cmd::kDownloadDiagnostic));
    m_downloadMenu->addSeparator();
    m_downloadMenu->addAction(action(cmd::kDownloadAll));
    m_onlineMenu->addSeparator();
    m_onlineMenu->addAction(action(cmd::kClassDefinedSetup));

    QMenu* change = bar->addMenu(QStringLiteral("&Change Setting"));
    change->addAction(action(cmd::kRelaySetup));
    change->addAction(action(cmd::kSystemSetup));
    change->addAction(action(cmd::kProtectionSetup));
    change->addAction(action(cmd::kMonitoringSetup));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(action(cmd::kAbout));

    for (QMenu* menu : {file, m_viewMenu, settingValue, m_onlineMenu, m_downloadMenu, change, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Tool Bar"));
    m_toolBar->setObjectName(QStringLiteral("c59392"));
    m_toolBar->setIconSize(QSize(16, 16));
    // A 0 stands for a separator, so a command with id 0 could not be placed here. Buttons that
    // also appear in a menu use the same QAction, and so share its text, check mark and enabled
    // state.
    const int buttons[] = {cmd::kFileOpen,
                           cmd::kFileSave,
                           0,
                           cmd::kSettingOpen,
                           cmd::kSettingSave,
                           0,
                           cmd::kProtectionSetupViewTool,
                           cmd::kViewSystemStatus,
                           cmd::kViewLoadProfile,
                           cmd::kViewFaultTrip,
                           cmd::kViewFaultCycle,
                           cmd::kViewDiagnostic,
                           cmd::kViewActualValue,
                           0,
                           cmd::kConnect,
                           cmd::kProtectionSetupTool,
                           0,
                           cmd::kViewWorkspace,
                           cmd::kAbout};
    for (int id : buttons) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(m_actions.value(id));
    }
}

bool CMainFrame::OnCreate()
{
    setWindowTitle(TitleText());
    m_view = new CProjectView(this);
    setCentralWidget(m_view);

    // The actions come first: both builders look them up in m_actions, which gives null for an id
    // that has not been made.
    BuildActions();
    BuildMenus();
    BuildToolBar();

    m_linkStatus = new QLabel(QStringLiteral("OFFLINE"), this);
    m_linkStatus->setObjectName(QStringLiteral("c61216"));
    m_linkStatus->setTextFormat(Qt::PlainText);
    statusBar()->setObjectName(QStringLiteral("c59393"));
    statusBar()->addPermanentWidget(m_linkStatus);

    // The fault trip commands start hidden. The handler given to the capability model in the
    // constructor can bring them back, and it needs the menus built above to do so.
    ShowFaultTripItems(true);

    m_link.SetConnected(false);

    // The viewers exist from the start; the view commands show them.
    m_loadProfileDlg = new CLoadProfileDlg(this);
    m_systemStatusDlg = new CSystemStatusDlg(this);
    m_faultCycleDlg = new CFaultCycleEventDlg(this);
    m_diagnosticDlg = new CDiagnosticEventDlg(this);
    m_faultTripDlg = new CFaultTripEventDlg(this);
    ConnectRecordViewers();
    // The dialog does not run its exchanges directly: each job is passed through the driver's Run,
    // and the job's result is handed back through it.
    m_actualValueDlg = new CActualValueDlg(
        m_actualLink, [this](const ExchangeJob& job) { return m_driver->Run([&](CDeviceLink&) { return job(); }); },
        this);

    // the bar's width is read within the window's: placed first
    RestorePlacement();
    // The width read here depends on width(), so it has to follow RestorePlacement; before that
    // the window still has its default size.
    m_nListCx = ReadListWidth(m_app.Profile(), width(), CWorkspaceBar::kMinSize);
    m_workspaceBar = new CWorkspaceBar(QStringLiteral("RDB File Manager"), this);
    m_workspaceBar->SetInitialSize(m_nListCx, m_nListCy);
    m_rdbManagerDlg = new CRdbFileManagerDlg(m_app.Profile(), m_workspaceBar);
    m_workspaceBar->setWidget(m_rdbManagerDlg);
    addDockWidget(Qt::LeftDockWidgetArea, m_workspaceBar);
    resizeDocks({m_workspaceBar}, {m_nListCx}, Qt::Horizontal);
    connect(m_workspaceBar, &CWorkspaceBar::hiddenByUser, this, &CMainFrame::OnWorkspaceBarHidden);
    CEquipmentTreeCtrl::Hooks hooks;
    // The browseFolder and scan hooks stay empty, so the tree uses its own folder picker and
    // recursive search. The others capture only this and read the application's members when
    // called, so they see the current path, folder and start-up state.
    hooks.openRdbFile = [this](const std::string& path) { return m_app.OpenRdbFile(path); };
    hooks.openRdbPath = [this] { return m_app.m_strRdbFilePath; };
    hooks.started = [this] { return m_app.m_bStarted != 0; };
    hooks.workFolder = [this] { return m_app.m_strWorkDir; };
    m_rdbManagerDlg->SetHooks(hooks);
    m_view->AttachRegistry(m_rdbManagerDlg);
    m_view->SetInformationSource([this] { return CurrentInformationContext(); });

    // This flips the loaded flag as well as applying it: a flag of 0 becomes 1 and the bar is
    // shown. WriteMainWindowKeys stores the opposite of the bar's state to make up for the flip,
    // so the two must be changed together.
    OnViewWorkspace();

    m_actions.value(cmd::kToolBar)->setChecked(true);
    m_actions.value(cmd::kStatusBar)->setChecked(true);

    // The states follow what they depend on, never a clock: each command, an opened file and the
    // end of an exchange update them, and so do the bars shown or hidden and every menu as it opens.
    connect(m_driver.get(), &CLinkDriver::exchangeFinished, this, &CMainFrame::UpdateCommandStates);
    connect(m_toolBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    connect(m_workspaceBar, &QDockWidget::visibilityChanged, this, &CMainFrame::UpdateCommandStates);
    // The signals connected above report only later changes, so the first states are set by a
    // direct call, once the bars, the link and the registry are in place.
    UpdateCommandStates();

    CSplashScreen::ShowAtStart(this);
    return true;
}

void CMainFrame::RestorePlacement()
{
    platform::PlaceMainWindow(*this, [this](const QRect& area, const QMargins& frame) {
        const FramePlacement placement = ReadFramePlacement(
            m_app.Profile(), area,
            [](QPoint point) -> std::optional<QRect> {
                // A point that lies on no screen, such as a position on a monitor that is no
                // longer attached, gives nullopt in place of a rectangle. The available geometry
                // leaves out space the desktop keeps for itself, such as a taskbar.
                QScreen* home = QGuiApplication::screenAt(point);
                return home ? std::optional(home->availableGeometry()) : std::nullopt;
            },
            QSize(kMinWidth, kMinHeight), frame);
        return platform::MainWindowPlace{placement.rect, placement.minimum, placement.maximised};
    });
}

void CMainFrame::SetWindowTitle(const QString& text) { setWindowTitle(text); }

void CMainFrame::SetLinkStatusText(const QString& text)
{
    // The label is made in OnCreate; a status set before then is dropped, and LinkStatusText gives
    // an empty string.
    if (m_linkStatus)
        m_linkStatus->setText(text);
}

QString CMainFrame::LinkStatusText() const { return m_linkStatus ? m_linkStatus->text() : QString(); }

bool CMainFrame::IsOnline() const { return m_link.IsConnected(); }

void CMainFrame::SetSysFileName(const QString& path)
{
    m_strSysName = QString::fromStdString(DisplayNameOf(path.toStdString()));
}

void CMainFrame::SetRdbFileName(const QString& path)
{
    m_strRdbName = QString::fromStdString(DisplayNameOf(path.toStdString()));
}

bool CMainFrame::OpenSysFile(const QString& path) { return OpenSysFile(SystemPathOf(path)); }

bool CMainFrame::OpenSysFile(const std::string& path)
{
    const FileStatus status =
        m_store.FileImage().ReadSysFile(path, FileReadTargets{Capability(), m_store.Banks(), nullptr});
    // A failed read returns before the title, the saved flags and the file name are touched, so
    // the window goes on showing what it showed before, and the user gets the reason.
    if (!status.ok) {
        platform::Prompts().Show(status.reason, platform::PromptIcon::Warning);
        return false;
    }
    SetWindowTitle(TitleText() + QStringLiteral("( %1 )").arg(
                                     QString::fromStdString(SpecShownText(Capability().Source(kSourceSys).m_strSpec))));
    // The settings have just come from a file, so all the family flags are set to saved and flags
    // left from earlier edits do not carry over.
    m_store.m_abFamilySaved.fill(1);
    PatchSettingDescriptors(kSourceSys);
    SetSysFileName(ShownPathOf(path));
    // A notice can come with a read that succeeded: it is shown as a warning, but the file still
    // counts as opened and the method returns true.
    if (!status.notice.empty())
        platform::Prompts().Show(status.notice, platform::PromptIcon::Warning);
    UpdateCommandStates();
    return true;
}

// Takes the fault trip item out of the View and Download menus, or puts it back at index 3.
// Presence is judged by that index, so a repeated call with the same value leaves the menus as
// they are.
void CMainFrame::ShowFaultTripItems(bool hide)
{
    struct Slot {
        QMenu* menu;
        int id;
    };
    for (const Slot slot : {Slot{m_viewMenu, cmd::kViewFaultTrip}, Slot{m_downloadMenu, cmd::kDownloadFaultTrip}}) {
        // The capability model holds a handler that ends up here from the constructor on, so a
        // call may come before BuildMenus has run.
        if (!slot.menu)
            continue;
        QAction* item = m_actions.value(slot.id);
        const QList<QAction*> items = slot.menu->actions();
        const bool present = items.size() > 3 && items.at(3) == item;
        if (hide && present)
            slot.menu->removeAction(item);
        else if (!hide && !present) {
            // Removed first in case it stands at another index, since a menu should hold it once.
            // After that value(3) is the fault cycle item, and inserting in front of it gives
            // index 3 again. In a menu with fewer than four entries value(3) is null, and
            // insertAction then appends.
            slot.menu->removeAction(item);
            slot.menu->insertAction(slot.menu->actions().value(3), item);
        }
    }
    // The View item and the toolbar button share one action; the menu item is gone while hidden anyway.
    if (QAction* button = m_actions.value(cmd::kViewFaultTrip))
        button->setVisible(!hide);
}

// Toggles the bar from the flag and not from the bar itself: 1 becomes 0 and hides it, 0 becomes 1
// and shows it. The flag must therefore match the bar beforehand, which UpdateCommandStates and
// OnWorkspaceBarHidden see to.
void CMainFrame::OnViewWorkspace()
{
    const int old = m_bWorkspaceVisible;
    m_bWorkspaceVisible = 1 - old;
    if (m_workspaceBar)
        m_workspaceBar->setVisible(old != 1);
}

void CMainFrame::OnWorkspaceBarHidden(QWidget* bar)
{
    // With the flag at 0 the next OnViewWorkspace shows the bar again and does not try to hide it
    // a second time.
    if (bar == m_workspaceBar)
        m_bWorkspaceVisible = 0;
}

// Gathers all that the command states depend on into plain values, so that ComputeCommandStates
// works from its argument. A new condition for a command needs its input filled in here.
CommandStateInput CMainFrame::CurrentCommandInput() const
{
    CommandStateInput in;
    in.connected = IsOnline();
    const ReceivedFlags& received = m_store.Received().Received();
    // The received flags tell what has come over the link, while the image flags further down tell
    // what the opened file holds. The two are kept apart because the same kind of record can be
    // present in one and missing in the other.
    in.settingsReceived = received.settings;
    in.statusReceived = received.systemStatus;
    in.loadProfileReceived = received.loadProfile;
    in.faultTripReceived = received.faultTrip;
    in.faultSummaryReceived = received.faultCycleSummary;
    in.diagnosticReceived = received.diagnostic;
    const CapabilityModel& capability = Capability();
    in.onlineVersionAtLeast301 = capability.IsOnlineVersionAtLeast(firmware::kActualValues);
    in.onlineVersionAtLeast441 = capability.IsOnlineVersionAtLeast(firmware::kFaultTripLog);
    in.onlineFaultTripChar = capability.HasFaultTripLog(kSourceOnline);
    in.rdbFaultTripChar = capability.HasFaultTripLog(kSourceRdb);
    in.viewVersionAtLeast441 = HasFaultTrip(capability, kSourceRdb);
    in.rdbOpen = !m_app.m_strRdbPath.isEmpty();
    const CFileDataImage& image = m_store.FileImage();
    in.rdbBanksPresent = image.m_bBanksPresent != 0;
    in.rdbStatusPresent = image.m_bStatusPresent != 0;
    in.rdbLoadProfilePresent = image.m_bLoadProfilePresent != 0;
    in.rdbFaultTripPresent = image.m_bFaultTripPresent != 0;
    in.rdbFaultSummaryPresent = image.m_bFaultCycleSummaryPresent != 0;
    in.rdbDiagnosticPresent = image.m_bDiagnosticPresent != 0;
    in.sysNameKnown = !m_app.m_strSysName.isEmpty();
    in.sysOpened = m_app.m_bSysOpened != 0;
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // main window is not on screen, as during OnCreate, and would report an open bar as closed.
    in.workspaceVisible = m_workspaceBar && !m_workspaceBar->isHidden();
    return in;
}

void CMainFrame::UpdateCommandStates()
{
    // The bar is the authority here and the flag is derived from it, which also brings the flag
    // back to exactly 0 or 1. Before the bar exists, the value loaded from the profile is left
    // alone.
    if (m_workspaceBar)
        m_bWorkspaceVisible = m_workspaceBar->isHidden() ? 0 : 1;
    const auto states = ComputeCommandStates(CurrentCommandInput());
    for (const auto& [id, state] : states) {
        QAction* action = m_actions.value(id);
        // A computed state whose id has no action is passed over, so the call is also harmless
        // before BuildActions.
        if (!action)
            continue;
        action->setEnabled(state.enabled);
        // setChecked sends toggled but not triggered, so a refresh does not run the command
        // through OnCommand.
        if (action->isCheckable())
            action->setChecked(state.checked);
        // An empty text means that the action keeps the one it has.
        if (!state.text.empty())
            action->setText(QString::fromStdString(state.text));
    }
    // Done after the loop, so the real state of the toolbar and status bar has the last word over
    // any check mark set there.
    if (QAction* a = m_actions.value(cmd::kToolBar); a && m_toolBar)
        a->setChecked(!m_toolBar->isHidden());
    if (QAction* a = m_actions.value(cmd::kStatusBar))
        a->setChecked(!statusBar()->isHidden());
}

ReceivedMarkers CMainFrame::CurrentReceivedMarkers() const
{
    return ReadReceivedMarkers(m_store.Received().Blocks(), Capability().IsOnlineVersionAtLeast(firmware::kSixBanks));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // SaveModified returning false keeps the window open, and as nothing has been written yet, the
    // profile is unchanged. Without a document there is nothing to ask.
    if (CProjectDoc* doc = m_app.Document(); doc && !doc->SaveModified()) {
        event->ignore();
        return;
    }
    CSplashScreen::Dismiss();
    // The placement and the keys are written while the window is still up, since its geometry and
    // the bars' hidden state are read from the live widgets. m_closed then keeps the destructor
    // from writing the keys again.
    OnDestroy();
    WriteMainWindowKeys();
    m_closed = true;
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnDestroy()
{
    platform::Profile& profile = m_app.Profile();
    const bool special = isMaximized() || isMinimized();
    // A maximised or minimised window saves the rectangle it would return to, not the one it fills
    // now. When Qt has no valid normal geometry, the current one is used so that a usable size is
    // still saved.
    QRect normal = special ? normalGeometry() : geometry();
    if (!normal.isValid())
        normal = geometry();
    profile.WriteInt(kSettings, QStringLiteral("Left"), normal.left());
    profile.WriteInt(kSettings, QStringLiteral("Top"), normal.top());
    profile.WriteInt(kSettings, QStringLiteral("Width"), normal.width());
    profile.WriteInt(kSettings, QStringLiteral("Height"), normal.height());
    // 3 stands for maximised, 2 for minimised and 1 for normal; maximised is tested first and wins
    // when both hold.
    profile.WriteInt(kSettings, QStringLiteral("WinMinMax"), isMaximized() ? 3 : (isMinimized() ? 2 : 1));
    profile.Sync();
}

void CMainFrame::WriteMainWindowKeys()
{
    // Brings m_bWorkspaceVisible in line with the bar before it is saved below.
    UpdateCommandStates();
    platform::Profile& profile = m_app.Profile();
    profile.WriteInt(kMainWindow, QStringLiteral("List_CX"), m_nListCx);
    profile.WriteInt(kMainWindow, QStringLiteral("List_CY"), m_nListCy);
    // Saved inverted, because OnCreate flips the loaded flag through OnViewWorkspace: an open bar
    // is written as 0 and a hidden one as 1, despite the key's name.
    profile.WriteInt(kMainWindow, QStringLiteral("IsWorkspaceVisible"), m_bWorkspaceVisible == 0 ? 1 : 0);
    profile.WriteInt(kMainWindow, QStringLiteral("Sample_Number"), m_nSampleNumber);
    profile.WriteInt(kMainWindow, QStringLiteral("Cycle_Number"), m_nCycleNumber);
    // The key names count from 1 and the array from 0: Max_Value1 holds m_anMaxValue[0] and
    // Max_Value4 holds m_anMaxValue[3].
    for (int i = 0; i < 4; ++i)
        profile.WriteInt(kMainWindow, QStringLiteral("Max_Value%1").arg(i + 1), m_anMaxValue[i]);
    profile.WriteInt(kMainWindow, QStringLiteral("Interval"), m_nInterval);
    profile.WriteInt(kMainWindow, QStringLiteral("OnlineNumber"), m_store.m_nRtuAddress);
    profile.Sync();
}

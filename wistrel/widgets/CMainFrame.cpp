/*
 * Joins the serial monitor to the screen. OnPortBytes copies the reader thread's bytes into
 * m_received, a queued OnReceived brings the GUI thread to Refresh at once or through a timer, and
 * TakeReceived feeds the bytes to m_monitor, whose output comes back through AppendText and AddRow
 * before the view and the frame bar are flushed. m_receivedMutex guards m_received, the one member
 * both threads share here. ApplyCommSetting opens and closes the port, and m_portOpen tells the
 * Start, Stop and close commands whether there is one to talk to.
 */
#include "wistrel/widgets/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/FileIo.h"
#include "core/PromptService.h"
#include "qt/Profile.h"
#include "qt/ReportPrinter.h"
#include "qt/WindowPlacement.h"
#include "wistrel/widgets/CCommSettingDlg.h"
#include "wistrel/widgets/CLogBufferSetupDlg.h"
#include "wistrel/widgets/CMonitorBar.h"
#include "wistrel/widgets/COrvexView.h"
#include "wistrel/widgets/CSelectedFrameDlg.h"

namespace wistrel {

// The view and the frame bar are built before the monitor gets this window as its output, because
// AppendText and AddRow use both pointers without a check.
CMainFrame::CMainFrame(platform::Profile& profile, platform::Clock& clock, QWidget* parent)
    : QMainWindow(parent), m_profile(profile), m_clock(clock), m_monitor(clock)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("DNP3 Wistrel"));
    m_view = new COrvexView(m_settings, m_clock, this);
    setCentralWidget(m_view);
    m_frameBar = new CMonitorBar(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_frameBar);
    connect(m_frameBar, &CMonitorBar::frameRecalled, this, &CMainFrame::ShowSelectedFrame);
    connect(m_view, &COrvexView::logSaveFailed, this, &CMainFrame::OnLogSaveFailed);
    connect(m_view, &COrvexView::unsavedTextDropped, this, &CMainFrame::OnUnsavedTextDropped);
    CreateActions();
    statusBar()->showMessage(QStringLiteral("Ready"));
    // a pane of its own: menu prompts do not cover it
    m_autoSaveState = new QLabel(this);
    m_autoSaveState->setObjectName(QStringLiteral("autoSaveState"));
    statusBar()->addPermanentWidget(m_autoSaveState);
    m_autoSaveState->hide();
    m_monitor.SetOutput(this);
    m_refreshTimer = new QTimer(this);
    // Single shot: ScheduleRefresh arms it once for each delayed refresh, and an idle line costs
    // no ticks.
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &CMainFrame::Refresh);
    // Counting starts here, so output in the first 50 ms waits for the timer like output right
    // after a refresh.
    m_lastRefresh = m_clock.Now();
    // the program opens maximised; restored, the window fits the screen with its title bar
    platform::PlaceMainWindow(*this, platform::AtWantedSize(QSize(900, 650)));
}

// m_receivedMutex and m_received are declared after m_monitor and so are destroyed before it. The
// port is closed here, while both still exist for OnPortBytes.
CMainFrame::~CMainFrame()
{
    m_monitor.Port().ClosePort();
    // Detached because the monitor would otherwise keep a pointer to a window that is being taken
    // apart.
    m_monitor.SetOutput(nullptr);
}

void CMainFrame::CreateActions()
{
    // Builds one command. The id becomes the object name, an empty key sequence leaves the action
    // without a shortcut, and the window owns the action as its parent.
    auto make = [this](const QString& text, const char* id, const QKeySequence& keys, const QString& tip,
                       void (CMainFrame::*slot)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(id));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        // A tip may hold two parts: "Stop DNP Wistrel\nStop Monitor(Alt+T)" puts the first in the
        // status bar and the second in the tool tip. With one part the tool tip is left to Qt,
        // which derives it from the action's text.
        const auto parts = tip.split(QLatin1Char('\n'));
        action->setStatusTip(parts.front());
        if (parts.size() > 1)
            action->setToolTip(parts.back());
        // New and Exit pass a null slot and connect themselves: New runs a lambda, and
        // QWidget::close returns bool, which does not fit this pointer type.
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction* newDocument = make(QStringLiteral("&New"), "a57600", QKeySequence(QStringLiteral("Ctrl+N")),
                                QStringLiteral("Create a new document"), nullptr);
    // Forgetting the path makes the next Save ask for a name instead of overwriting the file
    // opened before. The frame bar and the monitor's history stay, unlike with Buffer Clear.
    connect(newDocument, &QAction::triggered, this, [this] {
        m_view->ClearText();
        m_documentPath.clear();
    });
    QAction* open = make(QStringLiteral("&Open..."), "a57601", QKeySequence(QStringLiteral("Ctrl+O")),
                         QStringLiteral("Open an existing document"), &CMainFrame::OnOpen);
    QAction* preview = make(QStringLiteral("Print Pre&view"), "a57609", {}, QStringLiteral("Display full pages"),
                            &CMainFrame::OnPrintPreview);
    QAction* save = make(QStringLiteral("&Save"), "a57603", QKeySequence(QStringLiteral("Ctrl+S")),
                         QStringLiteral("Save the active document"), &CMainFrame::OnSave);
    QAction* saveAs = make(QStringLiteral("Save &As..."), "a57604", {},
                           QStringLiteral("Save the active document with a new name"), &CMainFrame::OnSaveAs);
    QAction* print = make(QStringLiteral("&Print..."), "a57607", QKeySequence(QStringLiteral("Ctrl+P")),
                          QStringLiteral("Print the active document"), &CMainFrame::OnPrint);
    QAction* printSetup = make(QStringLiteral("P&rint Setup..."), "a57606", {},
                               QStringLiteral("Change the printer and printing options"), &CMainFrame::OnPrintSetup);
    QAction* exit = make(QStringLiteral("E&xit"), "a57665", QKeySequence(QStringLiteral("Alt+X")),
                         QStringLiteral("Quit the application"), nullptr);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QAction* find = make(QStringLiteral("&Find..."), "a57636", QKeySequence(QStringLiteral("Ctrl+F")),
                         QStringLiteral("Find the specified text"), &CMainFrame::OnFind);
    QAction* findNext = make(QStringLiteral("Find &Next"), "a57637", QKeySequence(QStringLiteral("F3")),
                             QStringLiteral("Repeat the last action"), &CMainFrame::OnFindNext);
    // The dock widget's own action, so its check mark follows the bar even when the user closes
    // the bar by its title button.
    QAction* bar = m_frameBar->toggleViewAction();
    bar->setText(QStringLiteral("Wistrel Bar"));
    bar->setObjectName(QStringLiteral("a32771"));
    bar->setShortcut(QKeySequence(QStringLiteral("Alt+F")));
    bar->setStatusTip(QStringLiteral("Show or hide Wistrel Bar"));
    QAction* commSetup = make(QStringLiteral("Comm. Setup"), "a32772", QKeySequence(QStringLiteral("Alt+C")),
                              QStringLiteral("Communication Setup\nComm. Setup(Alt+C)"), &CMainFrame::OnCommSetup);
    m_startAction = make(QStringLiteral("Start Monitor"), "a32773", QKeySequence(QStringLiteral("Alt+S")),
                         QStringLiteral("Start DNP Wistrel\nStart Monitor(Alt+S)"), &CMainFrame::OnStartMonitor);
    m_stopAction = make(QStringLiteral("Stop Monitor"), "a32774", QKeySequence(QStringLiteral("Alt+T")),
                        QStringLiteral("Stop DNP Wistrel\nStop Monitor(Alt+T)"), &CMainFrame::OnStopMonitor);
    QAction* bufferSetup = make(QStringLiteral("Buffer Setup"), "a32780", QKeySequence(QStringLiteral("Alt+B")),
                                QStringLiteral("Log Buffer Setup\nBuffer Setup(Alt+B)"), &CMainFrame::OnBufferSetup);
    QAction* bufferClear =
        make(QStringLiteral("Buffer Clear"), "a32779", QKeySequence(QStringLiteral("Alt+D")),
             QStringLiteral("Clear all of Screen and Wistrel Bar\nBuffer Clear(Alt+D)"), &CMainFrame::OnBufferClear);
    QAction* about =
        make(QStringLiteral("&About Wistrel..."), "a57664", QKeySequence(QStringLiteral("Alt+A")),
             QStringLiteral("Display program information, version number and copyright"), &CMainFrame::OnAbout);

    // Alt+F belongs to "Wistrel Bar": the File menu has no mnemonic and opens with F10 or the mouse.
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    m_fileMenu = file;
    QAction* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this] { menuBar()->setActiveAction(m_fileMenu->menuAction()); });
    // The action sits in no menu or toolbar, and a Qt shortcut works only for an action that
    // belongs to a widget, so it is added to the window itself.
    addAction(menuKey);
    file->addActions({newDocument, open, save, saveAs});
    file->addSeparator();
    file->addActions({print, preview, printSetup});
    file->addSeparator();
    file->addAction(exit);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({find, findNext});
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("toolbar128"));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    QAction* toolBarToggle = m_toolBar->toggleViewAction();
    toolBarToggle->setText(QStringLiteral("&Toolbar"));
    QAction* statusToggle = new QAction(QStringLiteral("&Status Bar"), this);
    statusToggle->setCheckable(true);
    statusToggle->setChecked(true);
    connect(statusToggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
    view->addActions({toolBarToggle, statusToggle, bar});
    QMenu* wistrel = menuBar()->addMenu(QStringLiteral("Wistrel"));
    wistrel->addActions({commSetup, m_startAction, m_stopAction});
    wistrel->addSeparator();
    wistrel->addActions({bufferSetup, bufferClear});
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(about);

    m_toolBar->addActions({save, print});
    m_toolBar->addSeparator();
    m_toolBar->addActions({bar, commSetup});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_startAction, m_stopAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({bufferClear, bufferSetup});
    m_toolBar->addSeparator();
    m_toolBar->addAction(exit);
    m_toolBar->addSeparator();
    m_toolBar->addAction(about);
    // m_portOpen is still false here, so Start and Stop begin disabled.
    UpdateCommandStates();
}

// Both commands follow m_portOpen alone; whether monitoring was started is not tracked, so Start
// can be sent again. Call this after each change of m_portOpen, or the menu and toolbar show the
// old state.
void CMainFrame::UpdateCommandStates()
{
    m_startAction->setEnabled(m_portOpen);
    m_stopAction->setEnabled(m_portOpen);
}

// --- the monitor's output ---

void CMainFrame::AppendText(const std::string& text)
{
    m_view->AppendText(text);
    // While TakeReceived runs, the Refresh that called it flushes afterwards, so no timer is
    // needed. Text that comes at other times has no flush on its way and must ask for one.
    if (!m_taking)
        ScheduleRefresh();
}

void CMainFrame::AddRow(const FrameColumns& columns)
{
    m_frameBar->AddRow(columns);
    if (!m_taking)
        ScheduleRefresh();
}

int CMainFrame::RowCount() const { return m_frameBar->RowCount(); }

// --- bytes from the reader thread ---

void CMainFrame::OnPortBytes(std::span<const std::uint8_t> bytes, std::span<const ReadStamp> reads, int)
{
    // The test and the push happen under one lock. The batch that finds the list empty posts the
    // wake-up and later ones rely on it: three batches before the GUI thread runs give one call.
    // Testing outside the lock could let TakeReceived empty the list in between, and the new batch
    // would wait without a wake-up.
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_receivedMutex);
        wasEmpty = m_received.empty();
        // Copied, because the spans only refer to the caller's memory and the GUI thread reads the
        // bytes later.
        m_received.push_back({{bytes.begin(), bytes.end()}, {reads.begin(), reads.end()}});
    }
    // one wake-up of the GUI thread per batch: it takes whatever has come by then
    if (wasEmpty)
        QMetaObject::invokeMethod(this, &CMainFrame::OnReceived, Qt::QueuedConnection);
}

// Runs on the GUI thread. The batch may already have been taken by an earlier pass; Refresh then
// finds the list empty and just flushes.
void CMainFrame::OnReceived()
{
    // The reader's batches come a hand-over time apart: each shows as it comes, without a second
    // wake-up for a timer.
    if (m_clock.Now() - m_lastRefresh >= platform::Millis(kRefreshInterval))
        Refresh();
    else
        ScheduleRefresh();
}

void CMainFrame::ScheduleRefresh()
{
    // A running timer keeps its deadline. Restarting it for each new piece of output would let a
    // steady stream put the refresh off again and again.
    if (m_refreshTimer->isActive())
        return;
    // The wait is what is left of the interval: 20 ms after the last refresh it is 30 ms, and
    // after 70 ms the result of -20 is raised to 0, since a timer takes no negative time. The
    // upper bound keeps the wait at 50 ms or less.
    const auto since = std::chrono::duration_cast<platform::Millis>(m_clock.Now() - m_lastRefresh).count();
    m_refreshTimer->start(static_cast<int>(std::clamp<long long>(kRefreshInterval - since, 0, kRefreshInterval)));
}

// Decoding comes first, so that the flushes show its output in the same pass. A call made while an
// outer pass is still decoding takes no bytes, but it does show what has been decoded so far.
void CMainFrame::Refresh()
{
    TakeReceived();
    m_view->Flush();
    m_frameBar->Flush();
    // all shown: a refresh asked for while decoding is done
    m_refreshTimer->stop();
    // Stamped after the work, so the interval counts from the end of a refresh and a slow one
    // still leaves the event loop time for the user's input.
    m_lastRefresh = m_clock.Now();
    emit refreshed();
}

// Counts the bytes still in m_received: batches of 100 and 28 bytes give 128. A batch that
// TakeReceived has already swapped out is no longer counted, even if its decoding is not finished.
std::size_t CMainFrame::PendingBytes()
{
    std::lock_guard lock(m_receivedMutex);
    std::size_t bytes = 0;
    for (const Received& read : m_received)
        bytes += read.bytes.size();
    return bytes;
}

void CMainFrame::TakeReceived()
{
    // A message box shown while a frame is taken runs the event loop; bytes wait for this pass.
    if (m_taking)
        return;
    m_taking = true;
    // Goes round until the list is found empty, so bytes that arrive during decoding are taken in
    // the same pass and in the order they came.
    for (;;) {
        std::vector<Received> reads;
        {
            // The lock covers the swap alone. Decoding under it would hold up the reader thread in
            // OnPortBytes, and a message box shown meanwhile would hold it up until answered. The
            // swap also empties m_received, so the next batch posts a new wake-up.
            std::lock_guard lock(m_receivedMutex);
            reads.swap(m_received);
        }
        if (reads.empty())
            break;
        for (const Received& read : reads)
            m_monitor.OnBytes(read.bytes, read.reads);
    }
    m_taking = false;
}

void CMainFrame::OnPortError(const std::string& text, int)
{
    // Message boxes belong to the GUI thread, so the call is queued. The lambda holds its own copy
    // of the text, since the reference may be gone by the time it runs, and with the window as
    // context Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, message = QString::fromStdString(text)] { ShowPortError(message); }, Qt::QueuedConnection);
}

void CMainFrame::ShowPortError(const QString& text)
{
    // the window is closed: the program ends whatever became of its port
    if (m_closed)
        return;
    // Only a lost line closes the port; after other errors it stays open and the commands stay
    // enabled. The state is changed before the box appears, so Start and Stop are already disabled
    // while the user reads it.
    if (m_portOpen && m_monitor.Port().LineLost()) {
        // the port counts as closed until Comm. Setup opens one again
        m_monitor.Port().ClosePort();
        m_portOpen = false;
        UpdateCommandStates();
    }
    platform::Prompts().Show(text.toStdString(), platform::PromptIcon::Error, platform::PromptButtons::Ok,
                             "Application Error");
}

QString CMainFrame::AutoSaveState() const { return m_autoSaveState->text(); }

// The same text goes to the status bar, where it outlasts the box. AutoSaveState() reads it back
// from the label, so the label is the one place where the reason is kept.
void CMainFrame::OnLogSaveFailed(const QString& text)
{
    m_autoSaveState->setText(QStringLiteral("Auto Buffer Save is off: %1 The view keeps the text.").arg(text));
    m_autoSaveState->show();
    platform::Prompts().Notify({text.toStdString(), {}, platform::PromptIcon::Error, platform::PromptButtons::Ok});
}

void CMainFrame::OnUnsavedTextDropped()
{
    // Replaces the reason left by OnLogSaveFailed, whose promise that the view keeps the text no
    // longer holds. The shift by 20 turns bytes into whole megabytes: 8388608 would read as 8.
    m_autoSaveState->setText(QStringLiteral("Auto Buffer Save is off: the text that could not be saved grew past "
                                            "%1 MB and was cleared.")
                                 .arg(kLongestUnsavedText >> 20));
    m_autoSaveState->show();
}

// --- commands ---

void CMainFrame::OnCommSetup()
{
    CCommSettingDlg dialog(m_settingText, CCommSettingDlg::ReadSerialPorts(m_profile), this);
    // Cancel returns before anything is touched, so an open port keeps running.
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyCommSetting(dialog.PortNumber(), {dialog.BaudRate(), dialog.Parity(), dialog.DataBits(), dialog.StopBits()});
}

// Replaces the port in use. The old one is closed before the new one is tried, so a failed set-up
// ends with no port and not with the earlier one. Each way out sets m_portOpen and m_settingText
// to match and then updates the commands.
void CMainFrame::ApplyCommSetting(int portNumber, const LineSettings& line)
{
    m_monitor.Port().ClosePort();
    // A window that was closed and is used again must show port errors once more; closeEvent had
    // silenced them.
    m_closed = false;
    if (portNumber == CCommSettingDlg::kNoPort) {
        m_portOpen = false;
        m_settingText = QStringLiteral("이전 설정 없음");
        UpdateCommandStates();
        return;
    }
    const QString device = CCommSettingDlg::DeviceFor(m_profile, portNumber);
    platform::PortError error = m_monitor.Port().InitPort(this, portNumber, device.toStdString(), line, 4096);
    // The reader thread is started only if the port opened. Its plain false is turned into a
    // PortError, so both failures go through the same branch below.
    if (!error && !m_monitor.Port().StartMonitoring())
        error = {platform::PortErrorKind::Other, "the reader thread did not start"};
    if (!error) {
        // Port 3 with 9600, N, 8 and 1 reads "COM3, 9600, N, 8, 1". The next Comm. Setup dialog is
        // given this text.
        m_settingText = QString::asprintf("COM%d, %d, %c, %d, %d", portNumber, line.baudRate, line.parity,
                                          line.dataBits, line.stopBits);
        m_portOpen = true;
    } else {
        // InitPort may have succeeded and only the thread start failed, so the port is closed here
        // as well.
        m_monitor.Port().ClosePort();
        platform::Prompts().Show("포트를 설정할 수 없습니다\n" + error.reason, platform::PromptIcon::Error,
                                 platform::PromptButtons::Ok, "DNP3 Wistrel");
        m_settingText = QStringLiteral("포트 설정 실패");
        m_portOpen = false;
    }
    UpdateCommandStates();
}

void CMainFrame::OnStartMonitor()
{
    // The action is disabled without a port, but the method is public and can be called directly,
    // so the state is checked here too.
    if (m_portOpen)
        m_monitor.SendMonitorCommand(true);
}

void CMainFrame::OnStopMonitor()
{
    if (m_portOpen)
        m_monitor.SendMonitorCommand(false);
}

void CMainFrame::OnBufferSetup()
{
    CLogBufferSetupDlg dialog(static_cast<unsigned>(m_settings.maxBufferKB), QString::fromStdString(m_settings.folder),
                              m_settings.autoSave, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_settings.autoSave = dialog.AutoSave();
    // With auto-save off the folder goes back to "C:", and a folder typed earlier is not offered
    // the next time the dialog opens.
    m_settings.folder = m_settings.autoSave ? dialog.Folder().toStdString() : std::string("C:");
    m_settings.maxBufferKB = static_cast<int>(dialog.BufferSize());
    // Accepting the dialog with auto-save on starts afresh, so the reason for an earlier stop is
    // removed. With auto-save off the reason stays in the status bar.
    if (m_settings.autoSave) {
        m_autoSaveState->clear();
        m_autoSaveState->hide();
    }
}

// The three are cleared together because a row number in the bar is also the index
// ShowSelectedFrame passes to History(). Clearing one alone would leave rows that no longer match
// their frames.
void CMainFrame::OnBufferClear()
{
    m_view->ClearText();
    m_frameBar->Clear();
    m_monitor.ClearHistory();
}

// One dialog serves all recalled frames: while it exists its text and title are replaced,
// otherwise a new one is made. m_selectedFrame is a QPointer, so it turns null by itself when the
// dialog is deleted.
void CMainFrame::ShowSelectedFrame(int row, const QString& time)
{
    const QString text = QString::fromStdString(m_monitor.History(row));
    const QString title = QStringLiteral("수신시각 : ") + time;
    if (m_selectedFrame) {
        m_selectedFrame->SetFrame(text, title);
        m_selectedFrame->Refresh();
        m_selectedFrame->activateWindow();
        return;
    }
    m_selectedFrame = new CSelectedFrameDlg(text, title, this);
    // The font is taken from the view at creation; a reused dialog keeps the one it got then.
    m_selectedFrame->SetTextFont(m_view->font());
    m_selectedFrame->show();
}

bool CMainFrame::SaveTo(const QString& path)
{
    // The text is written byte for byte, with no change of encoding or line ends.
    const std::string& text = m_view->Text();
    if (platform::FileError error = platform::WriteFileAtomically(
            path.toStdString(),
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
        platform::Prompts().Show(error.Text(), platform::PromptIcon::Error);
        return false;
    }
    // Set only after the write succeeded, so a failed Save As leaves the earlier path in place for
    // the next Save.
    m_documentPath = path;
    return true;
}

void CMainFrame::OnOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), m_documentPath,
                                                      QStringLiteral("Text Files (*.txt *.TXT);;All Files (*)"));
    if (!path.isEmpty())
        OpenFile(path);
}

bool CMainFrame::OpenFile(const QString& path)
{
    std::vector<std::uint8_t> bytes;
    // Files over kLongestDocument, 64 MB, are not meant to be loaded. On an error the function
    // returns before the view or the path is changed.
    if (platform::FileError error = platform::ReadFile(path.toStdString(), kLongestDocument, bytes)) {
        platform::Prompts().Show(error.Text(), platform::PromptIcon::Error);
        return false;
    }
    // a log file ends in a zero byte
    while (!bytes.empty() && bytes.back() == 0)
        bytes.pop_back();
    // Only zero bytes at the end were dropped: 41 42 00 00 loads as two characters, while a zero
    // byte between others stays. A file of nothing but zero bytes loads as empty text.
    m_view->SetWholeText(std::string(bytes.begin(), bytes.end()));
    m_documentPath = path;
    return true;
}

void CMainFrame::OnSave()
{
    // The path is empty at the start and after New, so Save then asks for a name.
    if (m_documentPath.isEmpty())
        OnSaveAs();
    else
        SaveTo(m_documentPath);
}

void CMainFrame::OnSaveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), m_documentPath,
                                                      QStringLiteral("Text Files (*.txt *.TXT);;All Files (*)"));
    if (!path.isEmpty())
        SaveTo(path);
}

QPrinter& CMainFrame::Printer()
{
    // Made on first use and kept until the window is destroyed, so page settings last from one
    // print to the next.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CMainFrame::OnPrint()
{
    platform::ReportPrinter::Print(this, Printer(), QStringLiteral("DNP3 Wistrel"),
                                   [this](QPainter& painter, QPrinter& printer) { m_view->PrintOn(painter, printer); });
}

void CMainFrame::OnPrintPreview()
{
    // Draws through the same PrintOn call and the same printer as OnPrint, so the preview follows
    // the page set-up used for printing.
    platform::ReportPrinter::Preview(
        this, Printer(), [this](QPainter& painter, QPrinter& printer) { m_view->PrintOn(painter, printer); });
}

void CMainFrame::OnPrintSetup()
{
    QPageSetupDialog dialog(&Printer(), this);
    // The result is not needed: on OK the dialog itself writes the settings into the shared
    // printer.
    dialog.exec();
}

void CMainFrame::OnFind()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("find"));
    dialog.setWindowTitle(QStringLiteral("Find"));
    auto* what = new QLineEdit(m_findText, &dialog);
    what->setObjectName(QStringLiteral("findWhat"));
    auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), &dialog);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    matchCase->setChecked(m_findMatchCase);
    auto* up = new QRadioButton(QStringLiteral("&Up"), &dialog);
    auto* down = new QRadioButton(QStringLiteral("&Down"), &dialog);
    down->setObjectName(QStringLiteral("down"));
    (m_findDown ? down : up)->setChecked(true);
    // accepted is left unconnected, so Find Next does not close the box and can be pressed
    // repeatedly; Cancel ends it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QPushButton* next = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
    next->setObjectName(QStringLiteral("findNext"));
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing the local widgets by reference works because exec() below does not return before
    // the box is closed, and the connection ends with the dialog. The choices go into members, so
    // F3 repeats the search later and the next Find box starts with them.
    connect(next, &QPushButton::clicked, &dialog, [&] {
        m_findText = what->text();
        m_findMatchCase = matchCase->isChecked();
        m_findDown = down->isChecked();
        OnFindNext();
    });
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Fi&nd what:"), what);
    form->addRow(matchCase);
    auto* direction = new QHBoxLayout;
    direction->addWidget(up);
    direction->addWidget(down);
    form->addRow(QStringLiteral("Direction"), direction);
    form->addRow(buttons);
    dialog.exec();
}

void CMainFrame::OnFindNext()
{
    // F3 before a first search has no text to repeat, so it opens the Find box instead.
    if (m_findText.isEmpty()) {
        OnFind();
        return;
    }
    m_view->FindText(m_findText, m_findMatchCase, m_findDown);
}

void CMainFrame::OnAbout()
{
    // The "Build" part is Qt's ABI string, such as x86_64-little_endian-lp64, not a build number
    // of this program.
    const QString system = QStringLiteral("%1\r\nVersion %2\r\nBuild %3 ")
                               .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), QSysInfo::buildAbi());
    platform::Prompts().Show(("Wistrel Version 1.0\n\n" + system).toStdString(), platform::PromptIcon::Information,
                             platform::PromptButtons::Ok, "About Wistrel");
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Set before the port is closed, so an error already queued for ShowPortError, or one caused
    // by the closing, brings up no box.
    m_closed = true;
    if (m_portOpen) {
        // the reader thread writes the Stop before it ends, so the control stops streaming
        m_monitor.SendMonitorCommand(false);
        m_monitor.Port().ClosePort();
        m_portOpen = false;
        UpdateCommandStates();
    }
    // Closing a window does not by itself destroy its children, so the frame dialog is deleted
    // here. The QPointer turns null with it, and the destructor will not meet it again.
    if (m_selectedFrame)
        delete m_selectedFrame.data();
    event->accept();
}

} // namespace wistrel

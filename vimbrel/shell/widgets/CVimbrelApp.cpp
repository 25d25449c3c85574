/*
 * Starts the program, owns its main frame, profile, instance lock and printer, and opens documents
 * as child windows. Start takes the lock, reads the settings and claims the port before it builds
 * any window, and sets the status timer going last. OpenNewDocument makes each child window from
 * the factory registered for its type, and OpenSingleton puts a toggle on top of it for the
 * windows that exist once. LoadImage and Reload share LoadInto, which fills the frame's buffer,
 * and then bring the state, the panes and the views up to date. Settings and recent lists are
 * written through short-lived stores over m_profile, so they need Start to have opened it.
 */
#include "vimbrel/shell/widgets/CVimbrelApp.h"
#include "vimbrel/editor/widgets/CEditerDoc.h"
#include "vimbrel/editor/widgets/CEditerFrame.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/FileIo.h"
#include "core/PromptService.h"
#include "vimbrel/shell/core/BoardPrograms.h"
#include "vimbrel/shell/core/CParallelPort.h"
#include "vimbrel/shell/core/FileProgramLoader.h"
#include "vimbrel/shell/core/RecentFiles.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CSplashWnd.h"
#include "vimbrel/shell/widgets/ProfileSettingsStore.h"
#include "vimbrel/shell/widgets/WindowPlacement.h"

using platform::PromptIcon;
using vimbrel::ProfileSettingsStore;

namespace {

// Names the application object constructed last; the destructor clears it only if it still names
// that object.
CVimbrelApp* g_app = nullptr;

// Installed on the application object, so it sees an event before the widget it is meant for; a
// true result stops the delivery.
class SplashInputFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return CSplashWnd::FilterInput(event); }
};

} // namespace

CVimbrelApp::CVimbrelApp(vimbrel::PortProvider& ports, platform::Clock& clock)
    : m_ports(ports), m_clock(clock), m_loader(std::make_unique<vimbrel::FileProgramLoader>())
{
    g_app = this;
    setObjectName(QStringLiteral("CVimbrelApp"));
    SetViewFactory(SourceEditor, [](CVimbrelApp& app, const QString& path) -> QWidget* {
        // File names are bytes, and some do not survive the trip through QString. When
        // OpenSourceFile is opening this very path, the editor is made from the bytes kept in
        // m_openingFile instead of from the decoded text.
        const bool opening =
            !app.m_openingFile.empty() && QFile::decodeName(QByteArray::fromStdString(app.m_openingFile)) == path;
        CEditerFrame* editor = opening ? CEditerFrame::CreateForFile(app.m_openingFile, nullptr, &app.Profile())
                                       : CEditerFrame::Create(path, nullptr, &app.Profile());
        if (editor) {
            // All editors made here share the one printer, so a page set-up made once holds for
            // each of them.
            editor->SetPrinter(&app.Printer());
            connect(editor, &CEditerFrame::pathChanged, &app, &CVimbrelApp::AddRecentDocument);
        }
        return editor;
    });
}

CVimbrelApp::~CVimbrelApp()
{
    // The timer goes first, as its handler uses the frame. The frame is destroyed here and not
    // with the other members, because child windows that go with it call Forget, which writes to
    // fields that must still exist.
    if (m_poll)
        m_poll->stop();
    m_frame.reset();
    if (g_app == this)
        g_app = nullptr;
}

CVimbrelApp* CVimbrelApp::Instance() { return g_app; }

bool CVimbrelApp::InitInstance(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv[i]; ++i)
        arguments.emplace_back(argv[i]);
    return Start(arguments);
}

bool CVimbrelApp::InitInstance(const QStringList& arguments)
{
    std::vector<std::string> bytes;
    // Both overloads hand Start file-system bytes, which keeps a file argument in the form the
    // file functions expect.
    for (const QString& arg : arguments)
        bytes.push_back(QFile::encodeName(arg).toStdString());
    return Start(bytes);
}

bool CVimbrelApp::Start(const std::vector<std::string>& arguments)
{
    const QString profilePath =
        platform::Profile::PathFor(QString::fromLatin1(kProfileKey), QString::fromLatin1(kApplication));
    // The lock file cannot be created in a folder that does not exist, so the folder comes first.
    QDir().mkpath(QFileInfo(profilePath).absolutePath());
    // A second copy ends silently.
    m_lock =
        std::make_unique<QLockFile>(QFileInfo(profilePath).absolutePath() + QStringLiteral("/VimbrelInstance.lock"));
    // A wait of 0 gives the answer at once. m_lock stays a member because the lock is held only as
    // long as that object lives.
    if (!m_lock->tryLock(0))
        return false;

    m_profile =
        std::make_unique<platform::Profile>(QString::fromLatin1(kProfileKey), QString::fromLatin1(kApplication));
    ProfileSettingsStore store(*m_profile);
    vimbrel::Settings settings;
    settings.Load(store);
    settings.WriteMissing(store);
    m_profile->Sync();

    // Claiming the port is what grants the program the board; without it nothing works.
    std::string error;
    if (!m_ports.Port(settings.port, error)) {
        platform::Prompts().Show(error, PromptIcon::Error);
        return false;
    }

    bool showSplash = true;
    std::string fileArgument;
    // Starts at 1 to pass over the program name. With "--no-splash a.c b.c" the splash is off and
    // a.c is opened; b.c and unknown "--" options are ignored.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--no-splash")
            showSplash = false;
        else if (arg.rfind("--", 0) != 0 && fileArgument.empty())
            fileArgument = arg;
    }
    CSplashWnd::EnableSplash(showSplash);
    // The filter is installed with or without a splash; when none is up, FilterInput lets each
    // event through.
    if (qApp)
        qApp->installEventFilter(new SplashInputFilter(this));

    m_frame = std::make_unique<CMainFrame>(*this, settings);
    if (!m_frame->OnCreate()) {
        m_frame.reset();
        return false;
    }
    // Hooks run when the frame is built but before the first document, so what they register
    // already counts for that document.
    for (const auto& hook : m_frameHooks)
        hook(*m_frame);
    if (fileArgument.empty()) {
        OnFileNew();
    } else {
        std::error_code ec;
        // A relative name is resolved against the current directory and tidied: "src/../main.c"
        // started in /work becomes /work/main.c. If that fails, the argument is used as given.
        const std::filesystem::path absolute = std::filesystem::absolute(fileArgument, ec);
        OpenSourceFile(ec ? fileArgument : absolute.lexically_normal().string());
    }
    m_frame->show();
    OnViewBufferEditor();
    if (BufferEditorFrame)
        BufferEditorFrame->show();
    OpenMessageWindow();
    m_frame->EndStartUp();

    m_poll = new QTimer(this);
    m_poll->setObjectName(QStringLiteral("statusPoll"));
    connect(m_poll, &QTimer::timeout, this, &CVimbrelApp::PollBoardStatus);
    m_poll->start(kPollMs);
    // The first poll is made by hand, or the status would stay unknown for a whole timer period.
    PollBoardStatus();
    return true;
}

std::filesystem::path CVimbrelApp::BoardProgramsFolder() const
{
    // The live settings belong to the frame's state, so before the frame exists the search runs
    // without a configured folder.
    const std::string configured = m_frame ? m_frame->State().GetSettings().boardPrograms : std::string();
    return vimbrel::FindBoardProgramsFolder(configured,
                                            QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                                            MOLT4K_BOARD_PROGRAMS_FROM_BIN);
}

void CVimbrelApp::SetViewFactory(Template type, ViewFactory factory) { m_factories.insert(type, std::move(factory)); }

void CVimbrelApp::SaveSettings()
{
    // Without a frame there are no live settings to write, so an early call does nothing.
    if (!m_frame || !m_profile)
        return;
    ProfileSettingsStore store(*m_profile);
    m_frame->State().GetSettings().Save(store);
    m_profile->Sync();
}

void CVimbrelApp::PollBoardStatus()
{
    // A poll gives way to a running board job; the next tick tries again.
    if (!m_frame || m_frame->IsBoardBusy())
        return;
    std::string error;
    vimbrel::ParallelPort* port = m_ports.Port(m_frame->State().GetSettings().port, error);
    // The error text is dropped on purpose of the timer: a message here would come back at each
    // tick.
    if (!port)
        return;
    const std::uint8_t speed = m_frame->State().GetSettings().portSpeed;
    QPointer<CMainFrame> frame(m_frame.get());
    // The job takes copies of the port pointer and the speed, so it never reads the frame's state.
    // Its result is queued to the frame's own thread, where the QPointer is tested again because
    // the frame may have gone in the meantime.
    m_frame->Board().TryRun(this, [port, speed, frame] {
        vimbrel::CParallelPort link(*port, 0, speed);
        const vimbrel::PodStatus status = vimbrel::PollPodStatus(link);
        QMetaObject::invokeMethod(
            frame.data(),
            [frame, status] {
                if (frame)
                    frame->ApplyPodStatus(status);
            },
            Qt::QueuedConnection);
    });
}

QMdiSubWindow* CVimbrelApp::OpenNewDocument(Template type, const QString& path)
{
    if (type == Graph)
        return nullptr; // no window shows a graph in this version
    QWidget* view = nullptr;
    // A type without a factory yields an empty function here and gets a plain, empty widget
    // further down. That differs from a factory that returns null, which cancels the window.
    if (const auto factory = m_factories.value(type)) {
        view = factory(*this, path);
        // The factory told the user why: no window is left behind.
        if (!view)
            return nullptr;
    }
    if (!view) {
        view = new QWidget;
        view->setObjectName(QStringLiteral("view%1").arg(static_cast<int>(type)));
    }
    // Beside a maximised window a new one opens maximised too, as MDI windows do.
    const QMdiSubWindow* active = m_frame->MdiArea()->activeSubWindow();
    // Read before the new window is added, because adding and showing it can change which window
    // is active.
    const bool maximised = active && active->isMaximized();
    auto* frame = new QMdiSubWindow;
    // Closing destroys the window instead of hiding it; Forget and the QPointer slots depend on
    // that.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWidget(view);
    frame->setProperty("template", static_cast<int>(type));
    frame->setObjectName(QStringLiteral("frame%1").arg(static_cast<int>(type)));
    frame->setWindowTitle(ChildTitle(*view, path));
    if (!path.isEmpty())
        frame->setProperty("path", path);
    m_frame->MdiArea()->addSubWindow(frame);
    // Placed before it shows, so that a restore from maximised comes back here.
    if (const QRect place = WindowPlacement::Offered(*view); place.isValid())
        frame->setGeometry(place);
    m_frame->WatchChild(frame);
    // Only window types that exist once have a slot. Source editors have none, since several can
    // be open together.
    switch (type) {
    case Disassembly: DisassemblyFrame = frame; break;
    case BufferEditor: BufferEditorFrame = frame; break;
    case DataMonitor: DataMonitorFrame = frame; break;
    case Registers: RegisterFrame = frame; break;
    case Messages: MessageFrame = frame; break;
    default: break;
    }
    // When destroyed is emitted, the sub-window part of the object is already gone, so the pointer
    // passed on must not be called through.
    connect(frame, &QObject::destroyed, this, [this, frame, type] { Forget(frame, type); });
    if (maximised)
        frame->showMaximized();
    else
        frame->show();
    return frame;
}

QString CVimbrelApp::ChildTitle(const QWidget& view, const QString& path)
{
    if (!path.isEmpty())
        return QFileInfo(path).fileName();
    // A window with a name of its own ("Buffer Editor", "Data Monitor", ...) keeps it.
    if (!view.windowTitle().isEmpty())
        return view.windowTitle();
    // Only a window with neither path nor title uses up a number: after DSP4, opening a named file
    // leaves DSP5 for the next unnamed one.
    return QStringLiteral("DSP%1").arg(++m_documents);
}

// Clears just the flag, since the QPointer slot turns null by itself.
void CVimbrelApp::Forget(QMdiSubWindow*, Template type)
{
    switch (type) {
    case Disassembly: DisassemblyOpen = false; break;
    case BufferEditor: BufferEditorOpen = false; break;
    case DataMonitor: DataMonitorOpen = false; break;
    case Registers: RegisterOpen = false; break;
    case Messages: MessageWindowCreated = false; break;
    default: break;
    }
}

// Acts as a toggle: a missing window is opened, a minimised one restored, the active one
// minimised, and one behind others brought forward. Flag and slot are tested together, so if a
// factory refused and left the flag true with an empty slot, the next call tries again.
void CVimbrelApp::OpenSingleton(bool& open, QPointer<QMdiSubWindow>& slot, Template type)
{
    if (open && slot) {
        if (slot->isMinimized())
            slot->showNormal();
        else if (m_frame->MdiArea()->activeSubWindow() == slot)
            slot->showMinimized();
        else
            m_frame->MdiArea()->setActiveSubWindow(slot);
        return;
    }
    open = true;
    OpenNewDocument(type);
}

void CVimbrelApp::OnViewDisassembly() { OpenSingleton(DisassemblyOpen, DisassemblyFrame, Disassembly); }
void CVimbrelApp::OnViewBufferEditor() { OpenSingleton(BufferEditorOpen, BufferEditorFrame, BufferEditor); }

void CVimbrelApp::OnViewDataMonitor()
{
    // Override cursors stack, so each one set needs its own restore; a return added in between
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenSingleton(DataMonitorOpen, DataMonitorFrame, DataMonitor);
    QApplication::restoreOverrideCursor();
}

void CVimbrelApp::OnViewRegister()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenSingleton(RegisterOpen, RegisterFrame, Registers);
    QApplication::restoreOverrideCursor();
}

void CVimbrelApp::OpenMessageWindow()
{
    MessageWindowCreated = true;
    // OpenNewDocument shows what it creates, so the window is hidden again here. MessageFrame
    // still points to it.
    QMdiSubWindow* frame = OpenNewDocument(Messages);
    if (frame)
        frame->hide();
}

QWidget* CVimbrelApp::OpenGraphWindow()
{
    if (GraphOpen && GraphFrame && !GraphFrame->isMinimized())
        GraphFrame->showMinimized();
    GraphOpen = true;
    return OpenNewDocument(Graph);
}

void CVimbrelApp::OnFileNew()
{
    // The flag is used up by the first call, which opens nothing; the second call opens an unnamed
    // editor.
    if (SkipFirstFileNew) {
        SkipFirstFileNew = false;
        return;
    }
    OpenNewDocument(SourceEditor);
}

void CVimbrelApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(
        m_frame.get(), QString(), QString(),
        QStringLiteral("C++/C/Header Files (*.Cpp *.C *.H *.cpp *.c *.h);;All  Files (*)"));
    // The path joins the recent list only if a window really opened; an empty path means the user
    // cancelled.
    if (!path.isEmpty() && OpenNewDocument(SourceEditor, path))
        AddRecentDocument(path);
}

QWidget* CVimbrelApp::OpenSourceFile(const QString& path)
{
    return OpenSourceFile(QFile::encodeName(path).toStdString());
}

// Brings forward the editor that already holds the file, or else opens a new one. Names are
// compared byte for byte, so callers should pass an absolute, tidied path, as Start does.
QWidget* CVimbrelApp::OpenSourceFile(const std::string& file)
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    // the file a document holds now: Save As may have moved it
    for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
        if (auto* editor = qobject_cast<CEditerFrame*>(window->widget()); editor && editor->Doc().File() == file) {
            window->showNormal();
            m_frame->MdiArea()->setActiveSubWindow(window);
            AddRecentDocument(path);
            return window;
        }
    // Carries the exact bytes to the SourceEditor factory, whose signature has room only for a
    // QString. It is cleared straight after, so a later open by QString alone does not pick up
    // these bytes.
    m_openingFile = file;
    QMdiSubWindow* window = OpenNewDocument(SourceEditor, path);
    m_openingFile.clear();
    if (window)
        AddRecentDocument(path);
    return window;
}

void CVimbrelApp::OnAppAbout()
{
    // The dialog is on the stack and owns its labels, buttons and layouts, so they go when the
    // function ends.
    QDialog about(m_frame.get());
    about.setObjectName(QStringLiteral("d100"));
    about.setWindowTitle(QStringLiteral("Vimbrel  INFORMATION"));
    // the program's picture at the left of the three lines, OK below
    auto* icon = new QLabel(&about);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* text =
        new QLabel(QStringLiteral("Vimbrel %1\nDSP board tool for the MOLT4K recloser control\nOrvex K&M Co. Ltd.")
                       .arg(QCoreApplication::applicationVersion()),
                   &about);
    text->setObjectName(QStringLiteral("text"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&about);
    layout->addLayout(row);
    layout->addWidget(buttons);
    about.exec();
}

QPrinter& CVimbrelApp::Printer()
{
    // Created at first use and then kept, so choices made in the page set-up reach later print
    // jobs.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CVimbrelApp::OnFilePrintSetup()
{
    // When runPrintSetup is set it takes the place of the dialog and gets the same shared printer.
    if (runPrintSetup) {
        runPrintSetup(Printer());
        return;
    }
    QPageSetupDialog dialog(&Printer(), m_frame.get());
    dialog.setObjectName(QStringLiteral("printSetup"));
    dialog.exec();
}

void CVimbrelApp::OnFileOpenImage()
{
    const QString path = QFileDialog::getOpenFileName(
        m_frame.get(), QString(), QString(),
        QStringLiteral("Coff Files (*.Out *.out);;Bin  Files (*.Bin *.bin);;All  Files (*)"));
    if (!path.isEmpty())
        LoadImage(path);
}

namespace {

// Program files larger than this are no program for any buffer size.
constexpr std::size_t kMaxProgramFile = 512u * 1024 * 1024;

// Reads the file into the buffer through the loader and shows the loader's messages.
// The buffer, the section and the symbol lists change only when the load succeeded;
// a failure also goes to the message pane with the file and where and why it went wrong.
// With `required`, a file that now reads as another format loads nothing: Flash Write's
// message says so and `otherFormat` is set.
vimbrel::LoadedProgram LoadInto(vimbrel::ProgramLoader& loader, CMainFrame& frame, const QString& path,
                                std::optional<vimbrel::buffer::LoadFormat> required = std::nullopt,
                                bool* otherFormat = nullptr)
{
    std::vector<std::uint8_t> bytes;
    if (const platform::FileError error = platform::ReadFile(path.toStdString(), kMaxProgramFile, bytes)) {
        platform::Prompts().Show("Can't Open File!!!", PromptIcon::Error);
        frame.SetLoadOutcome(QString::fromStdString(error.Text()), path);
        return {};
    }
    // The settings are read at each load, so a reload after a change of settings uses the new
    // values.
    const vimbrel::Settings& settings = frame.State().GetSettings();
    const vimbrel::BootTableSettings boot{settings.cpuType, settings.pbcr, settings.iostrb, settings.strb0,
                                          settings.strb1};
    // A load that must keep its format goes into a copy first: the buffer keeps the program in
    // it until the file is known to be of the same kind.
    const std::span<std::uint8_t> buffer = frame.State().Buffer();
    std::vector<std::uint8_t> trial;
    // The copy covers the whole buffer, so the loader has the same room as in the real one, and
    // bytes it does not write keep their present values when the copy goes back.
    if (required)
        trial.assign(buffer.begin(), buffer.end());
    vimbrel::LoadedProgram loaded = loader.Load(bytes, required ? std::span<std::uint8_t>(trial) : buffer, boot);
    if (required && loaded.size != 0) {
        if (loaded.format != *required) {
            platform::Prompts().Show(vimbrel::FlashReloadFormatMessage(path.toStdString(), *required, loaded.format),
                                     PromptIcon::Error);
            // Both kinds of failure return no program, so this flag is how Reload tells a wrong
            // format from a file that cannot be loaded.
            if (otherFormat)
                *otherFormat = true;
            return {};
        }
        std::copy(trial.begin(), trial.end(), buffer.begin());
    }
    // Ends up as the last text shown: the closing message wins over the notices. A failed load
    // passes it on to the message pane.
    std::string lastText;
    for (const vimbrel::buffer::LoadMessage& notice : loaded.notices) {
        platform::Prompts().Show(notice.text, notice.icon == vimbrel::buffer::MessageIcon::Error ? PromptIcon::Error
                                                                                                 : PromptIcon::None);
        lastText = notice.text;
    }
    if (!loaded.message.empty()) {
        platform::Prompts().Show(loaded.message, loaded.messageIsError ? PromptIcon::Error : PromptIcon::Information);
        lastText = loaded.message;
    }
    // Tested after the messages, so the user sees them for a failed load too. Callers use the same
    // test, size 0, for failure.
    if (loaded.size == 0) {
        frame.SetLoadFailure(path, loaded.where, lastText);
        return loaded;
    }
    // A load that brings no sections or symbols leaves the frame's present ones in place. What is
    // moved out here is no longer usable in the returned value; callers read only its size, format
    // and flags.
    if (loaded.sections)
        frame.State().SetSections(std::move(*loaded.sections));
    if (loaded.symbols)
        frame.State().SetSymbols(std::move(*loaded.symbols));
    return loaded;
}

} // namespace

void CVimbrelApp::LoadImage(const QString& chosen)
{
    // Kept absolute: Reload must find the same file whatever the current directory.
    const QString path = QFileInfo(chosen).absoluteFilePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const vimbrel::LoadedProgram loaded = LoadInto(*m_loader, *m_frame, path);
    QApplication::restoreOverrideCursor();
    vimbrel::MainFrameState& state = m_frame->State();
    // A failed load changes nothing: the image, its size and the watched file stay.
    if (loaded.size == 0)
        return;
    state.SetFileSize(static_cast<std::uint32_t>(loaded.size));
    m_frame->SetLoadedFile(path);
    state.SetLoadedFormat(loaded.format);
    // The pane gets a quarter of the size: 4096 shows as 1024.
    m_frame->SetSizePane(static_cast<std::uint32_t>(loaded.size / 4));
    state.SetBootImage(loaded.bootTable);
    state.CountLoad();
    // Takes the name back from the state, so SetLoadedFile has to have run before.
    if (loaded.recordFile)
        state.SetRecordedFile(state.LoadedFile());
    m_frame->NotifyBufferChanged();
    RedrawViews();
    AddRecentFile(path);
    m_frame->SetLoadOutcome(QStringLiteral("Loaded OK. ") + path, path);
}

// Loads the file again and returns whether the buffer was replaced. With sameFormat set, a file
// that now reads as another kind leaves the buffer alone.
bool CVimbrelApp::Reload(const QString& path, std::optional<vimbrel::buffer::LoadFormat> sameFormat)
{
    m_frame->SetMessageText(QStringLiteral("Reloading....") + path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (BufferEditorFrame) {
        m_frame->MdiArea()->setActiveSubWindow(BufferEditorFrame);
        BufferEditorFrame->setFocus();
    }
    // State 1 lasts for the length of the load; both ways out below set it back to 0, and a new
    // return would have to do the same.
    m_frame->SetTrayState(1);
    bool otherFormat = false;
    const vimbrel::LoadedProgram loaded = LoadInto(*m_loader, *m_frame, path, sameFormat, &otherFormat);
    QApplication::restoreOverrideCursor();
    vimbrel::MainFrameState& state = m_frame->State();
    // Unlike LoadImage, a failure here also takes the path off the recent list, unless only the
    // format was wrong.
    if (loaded.size == 0) {
        // A file of another format is still a file to open.
        if (!otherFormat)
            RemoveRecentFile(path);
        m_frame->SetTrayState(0);
        return false;
    }
    state.SetFileSize(static_cast<std::uint32_t>(loaded.size));
    m_frame->SetLoadedFile(path);
    state.SetLoadedFormat(loaded.format);
    state.CountLoad();
    if (loaded.recordFile)
        state.SetRecordedFile(state.LoadedFile());
    // Comes after the new size, file and format are stored, so whatever reacts to it finds them in
    // place.
    m_frame->NotifyBufferChanged();
    RedrawViews();
    AddRecentFile(path);
    m_frame->SetSizePane(static_cast<std::uint32_t>(loaded.size / 4));
    state.SetBootImage(loaded.bootTable);
    m_frame->SetTrayState(0);
    m_frame->SetLoadOutcome(QStringLiteral("Reloaded OK. ") + path, path);
    return true;
}

void CVimbrelApp::RedrawViews()
{
    // Closed windows are null in their QPointer and are passed over. update() only asks for a
    // repaint, so several calls in a row cost little.
    for (QMdiSubWindow* frame : {BufferEditorFrame.data(), DisassemblyFrame.data(), RegisterFrame.data(),
                                 DataMonitorFrame.data(), GraphFrame.data()})
        if (frame)
            frame->update();
}

void CVimbrelApp::AddRecentFile(const QString& path)
{
    ProfileSettingsStore store(*m_profile);
    // The namespace has to be written out: inside the class the plain name finds this method, not
    // the function that edits the stored list.
    vimbrel::AddRecentFile(store, path.toStdString());
}

void CVimbrelApp::AddRecentDocument(const QString& path)
{
    // Source documents have a list of their own, apart from the program images that AddRecentFile
    // records.
    ProfileSettingsStore store(*m_profile);
    vimbrel::AddRecentDocument(store, path.toStdString());
}

void CVimbrelApp::OpenRecentDocument(const QString& path)
{
    // a document that no longer opens leaves the list, after its message
    if (!OpenDocumentFile(path)) {
        ProfileSettingsStore store(*m_profile);
        vimbrel::RemoveRecentDocument(store, path.toStdString());
    }
}

void CVimbrelApp::RemoveRecentFile(const QString& path)
{
    // Works on the list of program images; OpenRecentDocument does the same for source documents.
    ProfileSettingsStore store(*m_profile);
    vimbrel::RemoveRecentFile(store, path.toStdString());
}

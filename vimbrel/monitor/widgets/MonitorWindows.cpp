/*
 * Connects the monitor windows and the memory save commands to the application and gives them
 * their board access. InstallMonitorWindows registers a factory for each view and a hook that adds
 * the commands to a frame. Port settings are read when a window or dialog opens and copied into a
 * factory; the board thread later calls that factory to make a link. An empty port factory means
 * that no board can be reached, and the receiving window has to check for it.
 */
#include "vimbrel/monitor/widgets/MonitorWindows.h"

#include <QAction>
#include <QMenu>
#include <memory>
#include <optional>

#include "core/PromptService.h"
#include "vimbrel/c240/core/CC240Link.h"
#include "vimbrel/monitor/core/RegisterTables.h"
#include "vimbrel/monitor/widgets/CCoffFrame.h"
#include "vimbrel/monitor/widgets/CDisassemView.h"
#include "vimbrel/monitor/widgets/CMemDataSaveDlg.h"
#include "vimbrel/monitor/widgets/CRegisterView.h"
#include "vimbrel/shell/core/BoardPrograms.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"

namespace {

// Adds the C3x save to the file menu and ties the commands to their dialogs. The frame owns the
// new action and is the context of the connections, so they end with it.
void AddCommands(CVimbrelApp& app, CMainFrame& frame)
{
    auto* save = new QAction(QStringLiteral("Dsp Memory Data Save "), &frame);
    save->setObjectName(QStringLiteral("a32933"));
    QObject::connect(save, &QAction::triggered, &frame, [&app] { OnMemoryDataSave3x(app); });
    frame.AddFileCommand(save);
    // The toolbar button goes through the menu action, so a disabled action blocks it as well. The
    // state is renewed only when the menu opens, which is why OnMemoryDataSave3x checks the CPU
    // type itself.
    if (auto* button = frame.findChild<QAction*>(QStringLiteral("t32933")))
        QObject::connect(button, &QAction::triggered, save, &QAction::trigger);
    // Only the C3x boards have this save.
    QObject::connect(frame.FileMenu(), &QMenu::aboutToShow, save,
                     [save, &frame] { save->setEnabled(vimbrel::IsC3x(frame.State().GetSettings().cpuType)); });
    if (QAction* save240 = frame.Action(32932))
        QObject::connect(save240, &QAction::triggered, &frame, [&app] { OnMemoryDataSave240(app); });
}

// The C240 monitor link with the port settings in force when a window opens.
struct C240LinkSetup {
    vimbrel::ParallelPort* port = nullptr;
    int portType = 0;
    int repeatCount = 1;
};

// Finds the port and copies the settings a C240 link needs. With tell set a missing port is
// reported, as for the save dialog the user asked for; an opening window passes false and simply
// gets no access.
std::optional<C240LinkSetup> C240Setup(CVimbrelApp& app, bool tell)
{
    const vimbrel::Settings& settings = app.MainFrame()->State().GetSettings();
    std::string error;
    vimbrel::ParallelPort* port = app.Ports().Port(settings.jtagPort, error);
    if (!port) {
        if (tell)
            platform::Prompts().Show(error, platform::PromptIcon::Error);
        return std::nullopt;
    }
    return C240LinkSetup{port, settings.jtagPort, settings.portSpeed};
}

// The link is shared because several callbacks copy it; it lives until the last of them is gone.
// The setup must hold a port that is not null, which C240Setup ensures.
std::shared_ptr<vimbrel::CC240Link> MakeC240Link(const C240LinkSetup& setup, platform::Clock& clock)
{
    auto link = std::make_shared<vimbrel::CC240Link>(*setup.port, clock);
    link->SetPortType(setup.portType);
    link->SetTiming(vimbrel::kMonitorByteDelayUs, setup.repeatCount);
    return link;
}

// C240 board access: registers in their own space (WSGR in I/O), variables in data space.
RegisterPortFactory C240Ports(CVimbrelApp& app, bool registerSpaces)
{
    const std::optional<C240LinkSetup> setup = C240Setup(app, false);
    // The empty factory is what CRegisterView tests for before it polls, tests or writes.
    if (!setup)
        return {};
    // The setup is captured by value, so an open window keeps its port settings when the user
    // changes them.
    return [setup = *setup, registerSpaces](platform::Clock& clock) {
        auto link = MakeC240Link(setup, clock);
        // Picks the memory space from the full address, before it is cut to 16 bits for the link.
        // Without register spaces the answer is 1, data space, whatever the address.
        const auto space = [registerSpaces](std::uint32_t address) {
            return registerSpaces ? vimbrel::monitor::C240RegisterSpace(address) : 1;
        };
        RegisterPort io;
        io.read = [link, space](std::uint32_t address) -> std::int64_t {
            // The link is given 16-bit addresses: 0x18000 would be read as 0x8000. The writes cut
            // the value in the same way.
            return link->ReadWord(space(address), address & 0xFFFF);
        };
        io.write = [link, space](std::uint32_t address, std::uint32_t value) {
            return link->WriteWord(space(address), address & 0xFFFF, value & 0xFFFF);
        };
        io.readIn = [link](int space, std::uint32_t address) -> std::int64_t {
            return link->ReadWord(space, address & 0xFFFF);
        };
        io.writeIn = [link](int space, std::uint32_t address, std::uint32_t value) {
            return link->WriteWord(space, address & 0xFFFF, value & 0xFFFF);
        };
        // The monitor has no test command: an answered read of WSGR shows it runs.
        io.test = [link] { return link->ReadWord(2, 0xFFFF) >= 0; };
        return io;
    };
}

// The windows' board access: a C3x or C240 link with the port settings in force
// when the window opens.
RegisterPortFactory RegisterPorts(CVimbrelApp& app, bool registerSpaces)
{
    const vimbrel::Settings& settings = app.MainFrame()->State().GetSettings();
    if (settings.cpuType == vimbrel::CpuType::C240)
        return C240Ports(app, registerSpaces);
    // A CPU type that is neither C240 nor C3x gets no board access.
    if (!vimbrel::IsC3x(settings.cpuType))
        return {};
    std::string error;
    vimbrel::ParallelPort* port = app.Ports().Port(settings.port, error);
    if (!port)
        return {};
    const vimbrel::BoardProgramResult test = vimbrel::LoadBoardProgram(
        app.BoardProgramsFolder(), vimbrel::BoardProgramId::C3xLinkTest, app.Ports().IsSimulated());
    // A program without words counts as no test, which also keeps front() from being called on an
    // empty list.
    const bool haveTest = test.program && !test.program->words.empty();
    // The 0 does not reach a test: without a program the test callback below answers false before
    // it calls the link.
    const std::uint32_t testWord = haveTest ? test.program->words.front() : 0;
    const std::uint8_t index = settings.port;
    const std::uint8_t speed = settings.portSpeed;
    const vimbrel::CpuType cpu = settings.cpuType;
    const vimbrel::C3xLinkTiming timing{settings.commUnitDelay, settings.resetDelay};
    // Everything is captured by copy, including the fields taken out of the settings above, so the
    // factory does not look at the settings again. Each call makes a new link on the same port.
    return [=](platform::Clock& clock) {
        auto link = std::make_shared<vimbrel::CC3xLink>(*port, index, speed, cpu, clock, timing, testWord);
        // readIn and writeIn stay empty for a C3x; calling them would throw, so a user of the port
        // must know its board type.
        RegisterPort io;
        io.read = [link](std::uint32_t address) -> std::int64_t { return link->ReadWord(address); };
        io.write = [link](std::uint32_t address, std::uint32_t value) {
            // The link's write gives no result here, so the port reports each C3x write as done.
            link->WriteWord(address, value);
            return true;
        };
        // Reading and writing work without the test program, but the register window then gets a
        // failed test and does not start its timer from it.
        io.test = [link, haveTest] { return haveTest && link->TestLink(); };
        return io;
    };
}

} // namespace

void InstallMonitorWindows(CVimbrelApp& app)
{
    app.SetViewFactory(CVimbrelApp::Disassembly, [](CVimbrelApp& owner, const QString&) -> QWidget* {
        auto* view = new CDisassemView(owner.MainFrame()->State(), owner.Profile());
        QObject::connect(owner.MainFrame(), &CMainFrame::bufferChanged, view, &CDisassemView::OnBufferChanged);
        return view;
    });
    app.SetViewFactory(CVimbrelApp::Registers, [](CVimbrelApp& owner, const QString&) -> QWidget* {
        // True asks for the registers' own memory spaces; the data monitor below passes false, as
        // its variables lie in data space.
        return new CRegisterView(*owner.MainFrame(), owner.Profile(), owner.BoardClock(), RegisterPorts(owner, true));
    });
    app.SetViewFactory(CVimbrelApp::DataMonitor, [](CVimbrelApp& owner, const QString&) -> QWidget* {
        auto* monitor =
            new CCoffFrame(*owner.MainFrame(), owner.Profile(), owner.BoardClock(), RegisterPorts(owner, false),
                           [&owner](const QString& path) { owner.OpenDocumentFile(path); });
        // The save command is chosen when the monitor is created, but both handlers check the CPU
        // type again when called.
        if (vimbrel::IsC3x(owner.MainFrame()->State().GetSettings().cpuType))
            monitor->memorySave = [&owner] { OnMemoryDataSave3x(owner); };
        else
            monitor->memorySave = [&owner] { OnMemoryDataSave240(owner); };
        return monitor;
    });
    app.AddFrameHook([&app](CMainFrame& frame) { AddCommands(app, frame); });
}

void OnMemoryDataSave3x(CVimbrelApp& app)
{
    CMainFrame* frame = app.MainFrame();
    const vimbrel::Settings& settings = frame->State().GetSettings();
    // The action can be triggered while another CPU type is set or a job runs, so both are checked
    // before a port is asked for.
    if (!vimbrel::IsC3x(settings.cpuType) || frame->IsBoardBusy())
        return;
    std::string error;
    vimbrel::ParallelPort* port = app.Ports().Port(settings.port, error);
    if (!port) {
        platform::Prompts().Show(error, platform::PromptIcon::Error);
        return;
    }
    // The link takes the port settings in force when the dialog opens.
    const std::uint8_t index = settings.port;
    const std::uint8_t speed = settings.portSpeed;
    const vimbrel::CpuType cpu = settings.cpuType;
    const vimbrel::C3xLinkTiming timing{settings.commUnitDelay, settings.resetDelay};
    CMemDataSave3xDlg dialog(
        *frame, app.Profile(),
        [port, index, speed, cpu, timing](vimbrel::BoardJobContext& context) -> vimbrel::monitor::WordReader {
            // The link is made when the read job starts, with that job's clock, and the reader
            // keeps it alive.
            auto link = std::make_shared<vimbrel::CC3xLink>(*port, index, speed, cpu, context.Clock(), timing);
            // The space number is dropped, since a C3x address is enough for the link.
            return [link](int, std::uint32_t address) -> std::int64_t { return link->ReadWord(address); };
        },
        [&app](const QString& path) { app.OpenDocumentFile(path); }, frame);
    // The dialog lives on the stack and exec returns when it is closed, so what its callbacks
    // refer to outlasts it.
    dialog.exec();
}

void OnMemoryDataSave240(CVimbrelApp& app)
{
    CMainFrame* frame = app.MainFrame();
    if (frame->State().GetSettings().cpuType != vimbrel::CpuType::C240 || frame->IsBoardBusy())
        return;
    const std::optional<C240LinkSetup> setup = C240Setup(app, true);
    if (!setup)
        return;
    CMemDataSave240Dlg dialog(
        *frame, app.Profile(),
        [setup = *setup](vimbrel::BoardJobContext& context) -> vimbrel::monitor::WordReader {
            auto link = MakeC240Link(setup, context.Clock());
            // Here the space comes from the caller, so each block can be read from program, data
            // or I/O space.
            return [link](int space, std::uint32_t address) -> std::int64_t {
                return link->ReadWord(space, address & 0xFFFF);
            };
        },
        [&app](const QString& path) { app.OpenDocumentFile(path); }, frame);
    dialog.exec();
}

/*
 * Runs the TMS320C240 commands in two stages: checks, questions and port lookup on the GUI thread,
 * then a job on the board thread that does the port work. Each board command gives up quietly
 * while the board is busy and stops at the first step that fails. The jobs that use JTAG share the
 * single m_jtag, and the busy check with the runner's one-job rule keeps them from using it at
 * once. The memory read has a third stage, back on the GUI thread, that puts its result into the
 * buffer.
 */
#include "vimbrel/shell/widgets/C240CommandRunner.h"

#include <QApplication>

#include "core/PromptService.h"
#include "vimbrel/c240/core/C240Commands.h"
#include "vimbrel/shell/widgets/BoardJobRunner.h"
#include "vimbrel/shell/widgets/CMainFrame.h"
#include "vimbrel/shell/widgets/CMemRead240Dlg.h"
#include "vimbrel/shell/widgets/CVimbrelApp.h"

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

// m_jtag is built on m_unbound, which therefore has to stay declared before it in the class.
C240CommandRunner::C240CommandRunner(CMainFrame& frame, CVimbrelApp& app)
    : QObject(&frame), m_frame(frame), m_app(app), m_jtag(m_unbound)
{
    const vimbrel::Settings& settings = frame.State().GetSettings();
    m_jtag.SetPortType(settings.jtagPort);
    m_jtag.SetRepeatCount(settings.portSpeed);
    m_jtag.SetExternalFlash(settings.externalFlashOption);
}

C240CommandRunner::~C240CommandRunner() = default;

// Reports a failed lookup itself, so callers only return on null.
vimbrel::ParallelPort* C240CommandRunner::PortFor(std::uint8_t index)
{
    std::string error;
    vimbrel::ParallelPort* port = m_app.Ports().Port(index, error);
    if (!port)
        platform::Prompts().Show(error, PromptIcon::Error);
    return port;
}

// The last member of the environment, the reload callback, stays empty because only the flash
// commands supply one.
bool C240CommandRunner::EnsurePrograms()
{
    vimbrel::CommandEnvironment env{platform::Prompts(), m_app.Ports(), m_app.BoardProgramsFolder(), {}};
    return vimbrel::EnsureC240Programs(m_jtag, env);
}

void C240CommandRunner::OnFlashWrite(bool verify)
{
    if (m_frame.IsBoardBusy())
        return;
    const auto command = verify ? vimbrel::FlashCommand::WriteAndVerify : vimbrel::FlashCommand::Write;
    vimbrel::CommandEnvironment env{platform::Prompts(), m_app.Ports(), m_app.BoardProgramsFolder(),
                                    [this] { return m_frame.ReloadForFlashWrite(); }};
    const auto setup = vimbrel::PrepareC240FlashCommand(command, m_frame.State(), env, m_jtag);
    if (!setup)
        return;
    vimbrel::ParallelPort* port = PortFor(setup->portIndex);
    if (!port)
        return;
    // The job runs after this method has returned, so command, setup and port are captured by
    // value; only members are reached through this.
    m_frame.Board().Start([this, command, setup = *setup, port](vimbrel::BoardJobContext& context) {
        vimbrel::RunC240FlashJob(command, setup, m_jtag, *port, context);
    });
}

// Asks and checks in a fixed order: pod, power, consent, dialog, programs, port. Nothing is
// changed in the settings until the dialog is accepted.
void C240CommandRunner::OnMemoryRead()
{
    if (m_frame.IsBoardBusy())
        return;
    vimbrel::MainFrameState& state = m_frame.State();
    if (!state.IsPodPresent()) {
        platform::Prompts().Show("NO POD!!!", PromptIcon::Error);
        return;
    }
    if (!state.IsPowerOn()) {
        platform::Prompts().Show("NO POWER!!!", PromptIcon::Error);
        return;
    }
    // reading stops the board's program: the question opens with No
    if (platform::Prompts().AskBeforeChange(
            "Read then TMS320C240 Inside Flash Write & Verify\n\n Stop Program. Are you Continue?",
            PromptButtons::YesNo, PromptIcon::Question) != PromptAnswer::Yes)
        return;
    vimbrel::Settings& settings = state.GetSettings();
    CMemRead240Dlg dialog(state.Buffer().size(), &m_frame);
    dialog.m_bInsert = settings.tms240IsAddInfo;
    // Sizes and addresses are shown as at least four upper-case hex digits: 128 appears as "0080".
    dialog.m_strReadSize = QStringLiteral("%1").arg(settings.tms240ReadSize, 4, 16, QLatin1Char('0')).toUpper();
    dialog.m_strStartAddress = QStringLiteral("%1").arg(settings.tms240StartAddress, 4, 16, QLatin1Char('0')).toUpper();
    dialog.m_nMemoryType = settings.tms240MemoryArea;
    dialog.m_strBufferStart = QStringLiteral("0");
    if (dialog.exec() != QDialog::Accepted)
        return;
    const vimbrel::MemReadRequest request = dialog.Request();
    // The choices are stored before the programs and the port are checked, so they come back in
    // the next dialog even if this read cannot start.
    settings.tms240IsAddInfo = request.insert ? 1 : 0;
    settings.tms240StartAddress = static_cast<std::int32_t>(request.start);
    settings.tms240ReadSize = static_cast<std::int32_t>(request.size);
    settings.tms240MemoryArea = request.memoryType;
    if (!EnsurePrograms())
        return;
    vimbrel::ParallelPort* port = PortFor(settings.jtagPort);
    if (!port)
        return;
    // Shared by the job, which fills it on the board thread, and the finish handler, which reads
    // it later; it lives until both have let go.
    auto result = std::make_shared<vimbrel::MemReadResult>();
    const bool started = m_frame.Board().Start([this, request, port, result](vimbrel::BoardJobContext& context) {
        *result = vimbrel::RunMemReadJob(request, m_jtag, *port, context);
    });
    // Leaving before the connection is made keeps the handler from firing at the end of someone
    // else's job.
    if (!started)
        return;
    // Connecting after Start is early enough, because jobFinished comes from a queued event that
    // this thread handles only after returning to its event loop. The single shot ties the handler
    // to this one read.
    connect(
        &m_frame.Board(), &BoardJobRunner::jobFinished, this,
        [this, request, result] {
            // The shared buffer is changed here on the GUI thread, not in the job. Size and table
            // bytes are set before the frame is told of the change.
            const std::uint32_t table = vimbrel::ApplyMemRead(request, *result, m_frame.State().Buffer());
            // A cancelled read leaves no image: its table holds words never read.
            m_frame.SetFileSize(result->cancelled ? 0 : vimbrel::MemReadImageSize(request));
            m_frame.State().SetTableBytes(table);
            m_frame.NotifyBufferChanged();
            for (QWidget* widget : QApplication::topLevelWidgets())
                widget->update();
        },
        Qt::SingleShotConnection);
}

void C240CommandRunner::OnJtagReset()
{
    // The order matters: the busy test comes first, so no question appears during a job, and
    // programs are looked for only once the reset is agreed.
    if (m_frame.IsBoardBusy() || !vimbrel::PrepareC240Reset(m_frame.State(), platform::Prompts()) || !EnsurePrograms())
        return;
    vimbrel::ParallelPort* port = PortFor(m_frame.State().GetSettings().jtagPort);
    if (!port)
        return;
    m_frame.Board().Start(
        [this, port](vimbrel::BoardJobContext& context) { vimbrel::RunJtagResetJob(m_jtag, *port, context); });
}

// Works on the port alone without m_jtag, so no board programs are needed.
void C240CommandRunner::OnHwReset()
{
    if (m_frame.IsBoardBusy() || !vimbrel::PrepareC240Reset(m_frame.State(), platform::Prompts()))
        return;
    const vimbrel::ResetJobSetup setup = vimbrel::MakeResetSetup(m_frame.State().GetSettings());
    vimbrel::ParallelPort* port = PortFor(setup.portIndex);
    if (!port)
        return;
    m_frame.Board().Start(
        [setup, port](vimbrel::BoardJobContext& context) { vimbrel::RunHwResetJob(setup, *port, context); });
}

void C240CommandRunner::OnBoardReset()
{
    if (m_frame.IsBoardBusy() || !vimbrel::PrepareReset(m_frame.State(), platform::Prompts()))
        return;
    const vimbrel::ResetJobSetup setup = vimbrel::MakeResetSetup(m_frame.State().GetSettings());
    // Programs are required only if the chosen reset includes the JTAG part.
    if (setup.jtagReset && !EnsurePrograms())
        return;
    vimbrel::ParallelPort* port = PortFor(setup.portIndex);
    if (!port)
        return;
    m_frame.Board().Start([this, setup, port](vimbrel::BoardJobContext& context) {
        // The JTAG reset is handed in as a callback. It holds context by reference, so it may be
        // used only while this job runs.
        vimbrel::RunResetJob(setup, *port, context,
                             [this, port, &context] { vimbrel::RunJtagResetJob(m_jtag, *port, context); });
    });
}

// The choice lives in the settings; the refresh makes the frame's commands follow it.
void C240CommandRunner::OnToggleJtagReset()
{
    vimbrel::ToggleJtagResetChoice(m_frame.State().GetSettings());
    m_frame.UpdateCommandStates();
}

void C240CommandRunner::OnToggleHwReset()
{
    vimbrel::ToggleHwResetChoice(m_frame.State().GetSettings());
    m_frame.UpdateCommandStates();
}

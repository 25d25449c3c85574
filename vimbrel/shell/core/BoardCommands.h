#pragma once
#include <filesystem>
#include <functional>
#include <optional>

#include "core/PromptService.h"
#include "vimbrel/shell/core/BoardJob.h"
#include "vimbrel/shell/core/C3xFlashWriter.h"
#include "vimbrel/shell/core/MainFrameState.h"
#include "vimbrel/shell/core/ParallelPort.h"

namespace vimbrel {

// The main frame's two flash commands.
enum class FlashCommand {
    WriteAndVerify, // 32820 "Flash Write": program, then verify
    Write,          // 32917 "Flash Write": program only, after the file-change check
};

// What a board command needs around the frame state on the GUI thread.
struct CommandEnvironment {
    platform::PromptService& prompts;
    PortProvider& ports;
    std::filesystem::path boardPrograms;
    // Reads the loaded file again (32908); the file-change check runs it after Yes.
    // False when the file failed to load (its message shown): the command ends, for
    // the buffer still holds the old program, not the file the user asked for.
    std::function<bool()> reload;
};

// The gates and questions of a flash command, for every CPU type; false ends the command.
bool ConfirmFlashCommand(FlashCommand command, MainFrameState& frame, CommandEnvironment& env);

// The GUI half of a flash command: its gates and questions, then the checks that
// keep a command off the port (board programs, address range). Returns the job's
// setup when the board work should start, with the image and programs copied in.
std::optional<FlashJobSetup> PrepareFlashCommand(FlashCommand command, MainFrameState& frame, CommandEnvironment& env);

// The board half, run on the board thread.
void RunFlashJob(FlashCommand command, const FlashJobSetup& setup, ParallelPort& port, BoardJobContext& context);

// Command 32804 "RESET": its gates on the GUI thread; true when the reset should run.
bool PrepareReset(const MainFrameState& frame, platform::PromptService& prompts);
struct ResetJobSetup {
    CpuType cpu = CpuType::C32;
    std::uint8_t portIndex = 0;
    std::uint8_t portSpeed = 1;
    C3xLinkTiming timing;
    bool jtagReset = false;
    bool pulseReset = false;
};
ResetJobSetup MakeResetSetup(const Settings& settings);
// The C240 JTAG reset comes with the JTAG scan path; null skips it.
void RunResetJob(const ResetJobSetup& setup, ParallelPort& port, BoardJobContext& context,
                 const std::function<void()>& jtagReset = {});

} // namespace vimbrel

/*
 * Carries a flash or reset command from the user's answers to the calls that drive the board.
 * PrepareFlashCommand asks the questions first, then checks the address range and the board
 * programs, and copies image, settings and programs into a FlashJobSetup. RunFlashJob works from
 * that copy with a port and a job context, so it doesn't touch the frame state. Reset is split the
 * same way: PrepareReset holds the gates, MakeResetSetup takes the copy and RunResetJob acts on
 * it. A refusal on the GUI side shows its message at once and yields false or nothing.
 */
#include "vimbrel/shell/core/BoardCommands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "vimbrel/shell/core/BoardPrograms.h"

namespace vimbrel {
namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

void Error(platform::PromptService& prompts, const std::string& text) { prompts.Show(text, PromptIcon::Error); }

// Every question before a board is erased, written or stopped opens with No as its answer.
bool Confirm(platform::PromptService& prompts, const std::string& text)
{
    // Any answer but Yes, a Cancel included, counts as a refusal.
    return prompts.AskBeforeChange(text, PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes;
}

// The format may hold at most two conversions, both for unsigned 32-bit values; with one
// conversion, b is passed but ignored. Text beyond 255 characters is cut off.
std::string Format(const char* format, std::uint32_t a, std::uint32_t b = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Bytes a command puts into flash: whole words, and whole pages on page-programmed chips.
std::uint32_t FlashExtent(std::uint32_t imageSize, FlashType flash)
{
    // A page size of 0 means the chip is programmed word by word, and testing for it also avoids a
    // division by zero. Otherwise the count is rounded up: 250 words on 64-word pages give (250 +
    // 63) / 64 = 4 pages, so 256 words or 1024 bytes.
    const std::uint32_t words = ImageWordCount(imageSize);
    const auto page = static_cast<std::uint32_t>(FlashChip(flash).pageWords);
    return (page == 0 ? words : (words + page - 1) / page * page) * 4;
}

std::optional<FlashJobSetup> BoardSide(MainFrameState& frame, CommandEnvironment& env)
{
    const Settings& settings = frame.GetSettings();
    // A C240 gets through ConfirmFlashCommand with its own question texts and is turned away here,
    // before any board program is read.
    if (!IsC3x(settings.cpuType)) {
        Error(env.prompts, "Flash programming of the TMS320C240 is not part of this version.");
        return std::nullopt;
    }
    const std::uint32_t base = FlashBase(settings.cpuType, settings.bootType);
    // The range test uses this rounded extent, not the file size, because the last page can reach
    // further than the image. The sum is made in 64 bits so that a large size cannot wrap round
    // and pass.
    const std::uint32_t extent = FlashExtent(frame.FileSize(), settings.flashType);
    // The kernel's command byte sits above the address: nothing may pass 0xFFFFFF.
    if (static_cast<std::uint64_t>(base) + extent > kBoardAddressLimit) {
        Error(env.prompts, Format("The program (0x%X bytes from flash address 0x%X) passes the last board address "
                                  "0xFFFFFF. Nothing was written.",
                                  frame.FileSize(), base));
        return std::nullopt;
    }
    // Placeholder programs are accepted only when the port provider is simulated.
    const bool simulated = env.ports.IsSimulated();
    const BoardProgramResult kernel =
        LoadBoardProgram(env.boardPrograms, KernelFor(settings.cpuType, settings.flashType), simulated);
    if (!kernel.program) {
        Error(env.prompts, kernel.error);
        return std::nullopt;
    }
    // Loaded now although it is needed only once the kernel runs, so that a missing or malformed
    // file is reported before the job starts.
    const BoardProgramResult check = LoadBoardProgram(env.boardPrograms, BoardProgramId::C3xKernelCheck, simulated);
    if (!check.program) {
        Error(env.prompts, check.error);
        return std::nullopt;
    }

    FlashJobSetup setup;
    setup.cpu = settings.cpuType;
    setup.flash = settings.flashType;
    setup.bootType = settings.bootType;
    setup.portIndex = settings.port;
    setup.portSpeed = settings.portSpeed;
    setup.timing = {settings.commUnitDelay, settings.resetDelay};
    const std::span<const std::uint8_t> buffer = std::as_const(frame).Buffer();
    // The copy is clipped to the buffer, since the file size is a separate number and could be the
    // larger one. With its own copy, the job doesn't depend on what the frame's buffer holds
    // later.
    const std::size_t size = std::min<std::size_t>(frame.FileSize(), buffer.size());
    setup.image.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    setup.kernel = kernel.program->words;
    // There is a first word to take, because ParseBoardProgram accepts a program that is no kernel
    // only when it holds exactly one word.
    setup.kernelCheckWord = check.program->words.front();
    return setup;
}

} // namespace

// Works through the gates in order and stops at the first that fails, so a user sees one message
// at a time. In each "return Error(...), false" the comma shows the message and then yields false.
bool ConfirmFlashCommand(FlashCommand command, MainFrameState& frame, CommandEnvironment& env)
{
    const bool c240 = frame.GetSettings().cpuType == CpuType::C240;
    if (command == FlashCommand::WriteAndVerify) {
        if (!frame.IsPodPresent())
            return Error(env.prompts, "No POD!"), false;
        if (!frame.IsPowerOn())
            return Error(env.prompts, "No Power!"), false;
        if (frame.FileSize() == 0)
            return Error(env.prompts, "File Size is 0"), false;
        if (!Confirm(env.prompts, c240 ? "Read then TMS320C240 Inside Flash Write & Verify\n\n Stop Program. Are you "
                                         "Continue?"
                                       : "Continue Flash Write & Verify"))
            return false;
        // Too large a program is a question, not a refusal: 0x9000 bytes for a flash size of
        // 0x8000 asks once more, while an exact fit asks nothing.
        if (frame.FileSize() > frame.GetFlashSize() &&
            !Confirm(env.prompts, Format("Oversize Program(0x%X)", frame.FileSize())))
            return false;
        return true;
    }

    if (!frame.IsPodPresent())
        return Error(env.prompts, "NO POD!!!"), false;
    if (!frame.IsPowerOn())
        return Error(env.prompts, "NO POWER!!!"), false;
    // This must come before the size tests below, because reading the file again can change the
    // size. After No the command goes on with the program already in the buffer.
    if (frame.LoadedFileChangedOnDisk() &&
        env.prompts.Show("Update COFF File.\n\nAgain Read Buffer?", PromptIcon::Question, PromptButtons::YesNo) ==
            PromptAnswer::Yes &&
        env.reload && !env.reload())
        return false;
    if (frame.FileSize() == 0)
        return Error(env.prompts, "Nothing Load File or File size is 0."), false;
    if (!Confirm(env.prompts, c240 ? "RWrite then TMS320C240 Inside Flash Write & Verify\n\n Stop Program. Are you "
                                     "Continue?"
                                   : "Write then TMS320C31/32 Inside Flash Write & Verify\n\n Stop Program. Are you "
                                     "Continue?"))
        return false;
    if (frame.FileSize() > frame.GetFlashSize() &&
        !Confirm(env.prompts, Format("Possible Use Program size(0x%X) bigger than Flash Rom size(0x%X).\nAre you "
                                     "Continue?",
                                     frame.FileSize(), frame.GetFlashSize())))
        return false;
    return true;
}

std::optional<FlashJobSetup> PrepareFlashCommand(FlashCommand command, MainFrameState& frame, CommandEnvironment& env)
{
    if (!ConfirmFlashCommand(command, frame, env))
        return std::nullopt;
    // The frame is read only after the questions, since a Yes to reading the file again may have
    // replaced the buffer and its size.
    return BoardSide(frame, env);
}

// The steps depend on each other, so the first one that returns false ends the job, and no message
// is added here.
void RunFlashJob(FlashCommand command, const FlashJobSetup& setup, ParallelPort& port, BoardJobContext& context)
{
    CC3xFlashWriter writer(port, setup, context);
    // The pause goes through the context's clock, so the clock given to the board thread decides
    // how it passes.
    const auto settle = [&context] { context.Clock().SleepFor(platform::Millis(500)); };
    const auto size = static_cast<std::uint32_t>(setup.image.size());
    const bool verify = command == FlashCommand::WriteAndVerify;
    const bool pages = FlashChip(setup.flash).pageWords != 0;

    settle();
    if (!writer.DownloadKernel())
        return;
    // Page-programmed chips go straight from the kernel to the pages, with no separate erase step;
    // the other chips are erased first.
    if (pages) {
        settle();
        if (!writer.ProgramPages(size))
            return;
        if (!verify) {
            context.Tell("Success Program of Flash Rom.\n\n( For confirm of normal Action Side of \nTMS320C31/32 Dip "
                         "Switch is ROM Position and Reset of DSP )",
                         PromptIcon::None);
            return;
        }
        // Page programming leaves the kernel waiting for a page: boot it afresh to read back.
        settle();
        if (!writer.DownloadKernel())
            return;
    } else {
        if (!writer.EraseFlash())
            return;
        settle();
        if (!writer.ProgramWords(0, size))
            return;
        if (!verify) {
            context.Tell("Success Program of Flash Rom.\n\n(For confirm of normal Action Side of \nTMS320C31/32 Dip "
                         "Switch is ROM Position and Reset of DSP )",
                         PromptIcon::None);
            return;
        }
        // No second kernel download is needed on this path: the one that programmed the words goes
        // on to the read-back.
        settle();
    }
    if (writer.VerifyFlash())
        context.Tell("Flash Write & Verify Succeeded", PromptIcon::None);
}

bool PrepareReset(const MainFrameState& frame, platform::PromptService& prompts)
{
    if (!frame.IsPodPresent())
        return Error(prompts, "NO POD!!!"), false;
    if (!frame.IsPowerOn())
        return Error(prompts, "NO POWER!!!"), false;
    return true;
}

ResetJobSetup MakeResetSetup(const Settings& settings)
{
    ResetJobSetup setup;
    setup.cpu = settings.cpuType;
    setup.portIndex = settings.port;
    setup.portSpeed = settings.portSpeed;
    setup.timing = {settings.commUnitDelay, settings.resetDelay};
    // The settings hold numbers, and any value other than 0 turns the reset on.
    setup.jtagReset = settings.jtagReset != 0;
    setup.pulseReset = settings.spiReset != 0;
    return setup;
}

void RunResetJob(const ResetJobSetup& setup, ParallelPort& port, BoardJobContext& context,
                 const std::function<void()>& jtagReset)
{
    CC3xLink link(port, setup.portIndex, setup.portSpeed, setup.cpu, context.Clock(), setup.timing);
    // For a C3x both flags are ignored and the link reset is always made. For the C240 each flag
    // stands on its own: with both set the JTAG reset comes first, and with neither set no reset
    // is made.
    if (IsC3x(setup.cpu)) {
        link.Reset();
        return;
    }
    if (setup.jtagReset && jtagReset)
        jtagReset();
    if (setup.pulseReset)
        link.Reset();
}

} // namespace vimbrel

#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/c240/core/CC240Jtag.h"
#include "vimbrel/shell/core/BoardCommands.h"
#include "vimbrel/shell/core/C3xLink.h"
#include "vimbrel/shell/core/MainFrameState.h"

namespace vimbrel {

// Flash ranges the C240 algorithms program, in program-space words.
inline constexpr std::uint32_t kC240FlashWords = 0x4000;
inline constexpr std::uint32_t kC240ExternalFirst = 0x8000;
inline constexpr std::uint32_t kC240ExternalEnd = 0xFF80;

// Checks the boot table at the start of the buffer before any board access:
// every block inside the loaded image and the buffer, its end mark found, every
// block inside the on-chip flash (or, with the external option, the external one).
// The error names what is wrong, for "... Nothing was written.".
bool CheckC240BootTable(std::span<const std::uint8_t> buffer, std::uint32_t imageSize, bool externalFlash,
                        std::string& error);

// The board side of the C240 flash commands, copied from the frame on the GUI thread.
struct C240FlashSetup {
    std::uint8_t portIndex = 0;
    std::uint8_t portSpeed = 1;
    bool externalFlash = false;
    std::vector<std::uint16_t> image; // the boot table as 16-bit words
    int imageSize = 0;                // bytes
};

// What the main frame keeps for its one JTAG path: the programs, loaded once.
// Loads them when they are not there yet; a placeholder on a real port refuses.
bool EnsureC240Programs(CC240Jtag& jtag, const CommandEnvironment& env);

// The C240 half of 32820 and 32917 on the GUI thread: the gates and questions,
// then the table check and the programs; nothing when the command ends there.
std::optional<C240FlashSetup> PrepareC240FlashCommand(FlashCommand command, MainFrameState& frame,
                                                      CommandEnvironment& env, CC240Jtag& jtag);
// The board half: reset, erase, program and (32820) verify, then the JTAG reset.
void RunC240FlashJob(FlashCommand command, const C240FlashSetup& setup, CC240Jtag& jtag, ParallelPort& port,
                     BoardJobContext& context);

// The reset choices of the drop arrow (32926 JTAG, 32927 H/W): at most one on after a toggle.
void ToggleJtagResetChoice(Settings& settings);
void ToggleHwResetChoice(Settings& settings);

// 32957 JTAG RESET and 32958 H/W RESET: the gates on the GUI thread.
bool PrepareC240Reset(const MainFrameState& frame, platform::PromptService& prompts);
void RunJtagResetJob(CC240Jtag& jtag, ParallelPort& port, BoardJobContext& context);
void RunHwResetJob(const ResetJobSetup& setup, ParallelPort& port, BoardJobContext& context);

// The memory read (32842): what dialog 174 chose.
struct MemReadRequest {
    int memoryType = 0; // 0 program, 1 data, 2 I/O
    unsigned start = 0;
    unsigned size = 0;
    bool insert = false;      // frame the words as one boot-table block
    unsigned bufferStart = 0; // words
};

// Checks the dialog's texts, each one whole hexadecimal number ("0X" in front or "H" behind
// allowed), against the ranges and the buffer; false means "Setup of fault Value.".
bool ParseMemReadRequest(const std::string& startText, const std::string& sizeText, const std::string& bufferText,
                         std::size_t bufferBytes, MemReadRequest& request);
// Words the request writes into the buffer from word 0 on, header and end mark included.
std::uint32_t MemReadExtentWords(const MemReadRequest& request);
// The image size a read records (and the size pane shows): start + size.
std::uint32_t MemReadImageSize(const MemReadRequest& request);

struct MemReadResult {
    std::vector<std::uint16_t> words; // what was read, in order
    bool cancelled = false;
};
MemReadResult RunMemReadJob(const MemReadRequest& request, CC240Jtag& jtag, ParallelPort& port,
                            BoardJobContext& context);
// Writes header, words and end mark into the buffer and returns the bytes of the buffer
// it filled from word 0 (the table a flash command may take), or 0 after a Cancel.
std::uint32_t ApplyMemRead(const MemReadRequest& request, const MemReadResult& result, std::span<std::uint8_t> buffer);

} // namespace vimbrel

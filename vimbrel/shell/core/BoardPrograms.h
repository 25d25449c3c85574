#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vimbrel/common/CpuType.h"
#include "vimbrel/shell/core/FlashTypes.h"

namespace vimbrel {

// The programs a board runs that this tool sends or agrees with, each a file in
// the board-programs folder so a user with the real programs can install them.
enum class BoardProgramId {
    C3xKernelA,     // flash kernel for the C31/C33
    C3xKernelB,     // flash kernel for the C32 with erase-then-program chips
    C3xKernelC,     // flash kernel for the C32 with page-programmed chips
    C3xKernelCheck, // the word the kernels echo once running
    C3xLinkTest,    // the word the board's program answers to a link test
};

const char* BoardProgramFileName(BoardProgramId id);

// File format: 32-bit hexadecimal words (an optional 0x) separated by white space;
// '#' starts a comment that runs to the end of the line. A file whose first line is
// kPlaceholderHeader is one of our placeholders: only the simulated board runs it.
inline constexpr std::string_view kPlaceholderHeader = "# vimbrel placeholder board program";

struct BoardProgram {
    std::vector<std::uint32_t> words;
    bool placeholder = false;
};

struct BoardProgramResult {
    std::optional<BoardProgram> program;
    std::string error; // what the user is told when there is no program
};

// The board-programs folder: the configured one when there is one, else "boardprograms" beside
// the program when that folder exists, else the installed copy, `installed` relative to the
// program's folder (bin/../share/...).
std::filesystem::path FindBoardProgramsFolder(const std::string& configured, const std::filesystem::path& programFolder,
                                              const std::filesystem::path& installed);

// Reads and checks one program's text: kernels must be boot-loader streams for
// their CPU type followed by three 0 words; the two words must be one word each.
BoardProgramResult ParseBoardProgram(std::string_view text, BoardProgramId id, const std::string& fileName);

// The longest board program file read (the kernels are a few kilobytes of text).
inline constexpr std::size_t kMaxBoardProgramBytes = 1 << 20;

// Reads one program from the folder. A placeholder is refused unless allowed; the
// message names the file the user must supply. A FIFO, device or folder by the program's
// name, or a file longer than kMaxBoardProgramBytes, is refused with the reason.
BoardProgramResult LoadBoardProgram(const std::filesystem::path& folder, BoardProgramId id, bool allowPlaceholder);

// The kernel the flash commands send for a CPU type and chip.
BoardProgramId KernelFor(CpuType cpu, FlashType flash);

// True when words hold one complete boot-loader stream for the CPU type (blocks,
// then a 0 count); streamEnd receives the index just past that 0.
bool IsBootStream(std::span<const std::uint32_t> words, CpuType cpu, std::size_t& streamEnd);

} // namespace vimbrel

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileIo.h"

namespace vimbrel::monitor {

// The two memory-save dialogs: C31/C32/C33 boards (32-bit words) and C240 boards
// (16-bit words in three memory spaces).
enum class MemoryBoard { C3x, C240 };

// One block of the save as a column of the text table.
struct MemorySaveColumn {
    int block = 1;                     // 1 to 4
    std::int32_t start = 0;            // first word address
    int typeCode = 0;                  // 0 nothing, 1 float, 2 signed 32, 3 unsigned 32, 4 signed 16, 5 unsigned 16
    std::vector<std::uint32_t> values; // floats as IEEE single bit patterns
};

// Start-address and length text: the whole text as one whole number, hexadecimal with "0X" in
// front or "H" behind, else decimal; nothing for any other text.
std::optional<std::uint32_t> ParseAddressText(const std::string& text);
inline constexpr const char* kAddressTextRule =
    "Start addresses and the length are whole numbers: decimal, or hexadecimal with 0X in front or H behind.";

// The warning for a value over the board's limit (C3x 0xFFFFFF, C240 0xFFFF), or empty.
// field: 1 to 4 for the start addresses, 0 for the length.
std::string RangeWarning(MemoryBoard board, int field, std::uint32_t value);

// The entries of the type lists, in order, and the type code of an entry's text.
const std::vector<std::string>& TypeEntries(MemoryBoard board);
int TypeCodeOf(MemoryBoard board, const std::string& entry);
bool IsSixteenBit(int typeCode);

// The status text while block (1 to 4) is read.
std::string LoadingText(MemoryBoard board, int block, const std::array<bool, 4>& enabled, int typeCode);

// Words one block may ask for: no more than the board's address space holds.
std::int64_t MaxLength(MemoryBoard board);

// The table, one line per value index, "\r\n" after each line, handed to `sink` in pieces of
// whole lines as it is made, never whole (a save of the C3x's 16 M words makes hundreds of
// megabytes); lineDone(i) after line i. A sink that returns false ends the table there: false.
bool WriteMemoryTable(MemoryBoard board, const std::vector<MemorySaveColumn>& columns, std::int64_t length,
                      const std::function<bool(std::string_view piece)>& sink,
                      const std::function<void(std::int64_t line)>& lineDone = {});
// The table written into `file` (opened by the caller, who commits it) piece by piece as it is
// made: the file layer's first failure ends it and is returned.
platform::FileError WriteMemoryTable(platform::AtomicFileWriter& file, MemoryBoard board,
                                     const std::vector<MemorySaveColumn>& columns, std::int64_t length,
                                     const std::function<void(std::int64_t line)>& lineDone = {});
// The same table as one text, for tables small enough to hold.
std::string FormatMemoryTable(MemoryBoard board, const std::vector<MemorySaveColumn>& columns, std::int64_t length,
                              const std::function<void(std::int64_t line)>& lineDone = {});

// Reads the enabled blocks word by word. A read returns the word or nothing
// (a failed C240 read); failed reads are kept as 0xFFFF and counted.
struct MemoryReadRequest {
    MemoryBoard board = MemoryBoard::C3x;
    std::array<bool, 4> enabled{true, false, false, false};
    std::array<std::int32_t, 4> start{0, 1000, 2000, 3000};
    std::array<int, 4> typeCode{1, 1, 1, 1};
    std::array<int, 4> space{1, 1, 1, 1}; // C240: 0 program, 1 data, 2 I/O
    std::int64_t length = 500;
};
// Why a save of the request may not start, or empty when it may. With a block enabled, a length
// below 1 or past what the address space holds is "Invalid Address"; so is a block whose values
// end past the board's last address (C3x 0xFFFFFF, C240 0xFFFF), which is named with a line of
// its own: the save reads no word the board does not have and never wraps to address 0.
std::string RequestRefusal(const MemoryReadRequest& request);
inline constexpr const char* kInvalidAddress = "Invalid Address";

struct MemoryReadResult {
    std::vector<MemorySaveColumn> columns;
    std::int64_t failedReads = 0;
    bool cancelled = false;
};
// read(space, address) -> word, or -1 for a failed read; progress(done, total) false cancels.
using WordReader = std::function<std::int64_t(int space, std::uint32_t address)>;
using ReadProgress = std::function<bool(std::int64_t done, std::int64_t total)>;
MemoryReadResult ReadMemoryBlocks(const MemoryReadRequest& request, const WordReader& read,
                                  const ReadProgress& progress = {},
                                  const std::function<void(int block)>& blockStarted = {});

} // namespace vimbrel::monitor

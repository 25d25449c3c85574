#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/buffer/core/OutputSink.h"
#include "vimbrel/common/CpuType.h"

namespace vimbrel::buffer {

// Cell width of the buffer editor and of the hex dump.
enum class ViewMode : int { Bits8 = 0, Bits16 = 1, Bits32 = 2 };

enum class WriteStatus {
    Written,
    Cancelled,
    InvalidRange,   // "Invalid Address"
    NothingToWrite, // listing range empty after its bounds: no file, no message
    CannotCreate,
    WriteFailed,
};

// Outcome of a buffer save; messages are shown in order by the caller.
struct SaveResult {
    WriteStatus status = WriteStatus::Written;
    std::vector<std::string> messages;

    bool Ok() const { return status == WriteStatus::Written || status == WriteStatus::NothingToWrite; }
};

// Default texts of the save range: the whole loaded image, end inclusive.
struct SaveRangeTexts {
    std::string start;
    std::string end;
};
SaveRangeTexts DefaultSaveRange(int fileSize, CpuType cpu);

// A range text: the whole text as one hexadecimal number of up to 32 bits, "0X" in front or
// "H" behind allowed; nothing for any other text.
std::optional<std::uint32_t> ParseHexAddress(const std::string& text);

// One line of the hex dump for the 16 bytes at offset (which must lie in the buffer
// with all 16 bytes), "\r\n" included.
std::string FormatDumpLine(std::span<const std::uint8_t> buffer, std::uint64_t offset, ViewMode mode);

// The three writers over a byte span. Each reads only inside the buffer and
// writes the sink from its first byte; progress may cancel.
WriteStatus WriteBinaryRange(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t count,
                             OutputSink& sink, const ProgressFn& progress = {});
WriteStatus WriteDump(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end, ViewMode mode,
                      OutputSink& sink, const ProgressFn& progress = {});
WriteStatus WriteListing(std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end, CpuType cpu,
                         OutputSink& sink, const ProgressFn& progress = {});

// The same into a file, saved whole or not at all, with the messages of each form.
SaveResult SaveBinaryRange(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start,
                           std::int64_t count, const ProgressFn& progress = {});
SaveResult SaveDump(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start, std::int64_t end,
                    ViewMode mode, const ProgressFn& progress = {});
SaveResult SaveListing(const std::string& path, std::span<const std::uint8_t> buffer, std::int64_t start,
                       std::int64_t end, CpuType cpu, const ProgressFn& progress = {});

} // namespace vimbrel::buffer

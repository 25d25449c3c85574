#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/common/CpuType.h"

namespace vimbrel::monitor {

// The disassembly window's listing without the window: which instructions of the
// buffer are on screen and how scrolling and Jump move the first line. Reads only
// inside the buffer; the listing stops at the buffer's end.
class DisassemblyPager {
public:
    static constexpr int kThumbMax = 32766;
    static constexpr int kLookBack = 88;

    DisassemblyPager(std::span<const std::uint8_t> buffer, CpuType cpu);

    void SetBuffer(std::span<const std::uint8_t> buffer);
    void SetCpu(CpuType cpu);
    CpuType Cpu() const { return cpu_; }
    // Listing lines that fit a view of the given client height.
    static int LinesForHeight(int height);
    void SetLineCount(int lines);
    int LineCount() const { return lineCount_; }

    // Rebuilds the listing from the first line; keeps a full page inside the buffer.
    void Refresh();
    const std::vector<std::string>& Lines() const { return lines_; }
    std::string Text() const; // every line followed by "\r\n"

    std::int64_t FirstOffset() const { return first_; }
    std::int64_t PageSize() const { return pageSize_; }
    std::int64_t LineUpStep() const { return lineUpStep_; }
    std::int64_t LineDownStep() const { return lineDownStep_; }
    std::int64_t PreviousPageSize() const { return previousPage_; }
    int ThumbPosition() const;
    // One past the highest buffer offset decoding has looked at.
    std::int64_t HighestOffsetRead() const { return highestRead_; }

    // Positions the first line: below the start goes to the start, past the last
    // full page to the last full page. Each rebuilds the listing.
    void SetOffset(std::int64_t offset);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void Top();
    void Bottom();
    void Thumb(int position);
    // Jump: a byte address as CJumpAddress gives it (word address times 4).
    void JumpTo(std::uint32_t value);

private:
    int Decode(std::int64_t offset, std::string& line);
    void Build();

    std::span<const std::uint8_t> buffer_;
    CpuType cpu_;
    int lineCount_ = 0;
    std::int64_t first_ = 0;
    std::int64_t pageSize_ = 30;
    std::int64_t lineUpStep_ = 30;
    std::int64_t lineDownStep_ = 30;
    std::int64_t previousPage_ = 30;
    std::int64_t highestRead_ = 0;
    std::vector<std::string> lines_;
};

// The Jump dialog's text: the whole text as one word address from 0 to 0x0FFFFFFF,
// hexadecimal with "0X"/"0x" in front or "H"/"h" behind, else decimal; the value times
// 2 to the power shift. No value for any other text.
std::optional<std::uint32_t> ParseJumpAddress(const std::string& text, int shift);
inline constexpr const char* kJumpAddressRule =
    "The address is one number from 0 to 0FFFFFFFH: decimal, or hexadecimal with 0X in front or H behind.";

} // namespace vimbrel::monitor

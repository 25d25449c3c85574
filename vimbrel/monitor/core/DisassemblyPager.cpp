/*
 * Shows a page of disassembled instructions from a byte buffer and moves its first line as the
 * user scrolls. Moves end in Refresh, whose Build decodes the page and measures it, the lines next
 * to its top and the page before it; the next move steps by those sizes. The setters change the
 * state without decoding, so Refresh has to follow them.
 */
#include "vimbrel/monitor/core/DisassemblyPager.h"

#include <algorithm>

#include "vimbrel/common/FieldNumber.h"
#include "vimbrel/views/core/Disassembler.h"

namespace vimbrel::monitor {

DisassemblyPager::DisassemblyPager(std::span<const std::uint8_t> buffer, CpuType cpu) : buffer_(buffer), cpu_(cpu) {}

// The span is a view, not a copy, so the bytes must outlive their use here. A first line beyond a
// shorter buffer is pulled back to its end.
void DisassemblyPager::SetBuffer(std::span<const std::uint8_t> buffer)
{
    buffer_ = buffer;
    first_ = std::min<std::int64_t>(first_, static_cast<std::int64_t>(buffer_.size()));
}

void DisassemblyPager::SetCpu(CpuType cpu) { cpu_ = cpu; }

int DisassemblyPager::LinesForHeight(int height)
{
    // a line needs 17 pixels inside the listing box, which starts 30 pixels down and has a border
    return std::max(0, (height - 33) / 17);
}

void DisassemblyPager::SetLineCount(int lines) { lineCount_ = std::max(0, lines); }

int DisassemblyPager::Decode(std::int64_t offset, std::string& line)
{
    const auto at = static_cast<std::size_t>(offset);
    const int count = cpu_ == CpuType::C240 ? views::CDisassembler::DisassembleC2xx(buffer_, at, line)
                                            : views::CDisassembler::DisassembleC3x(buffer_, at, line);
    // An instruction may reach past the last byte, so the mark is capped at the buffer's size.
    highestRead_ = std::max<std::int64_t>(highestRead_, std::min<std::int64_t>(offset + count, buffer_.size()));
    return count;
}

void DisassemblyPager::Build()
{
    std::string line;
    std::vector<std::int64_t> counts;
    // Sizes differ, so the line above is found by decoding forward from up to 88 bytes earlier;
    // the last size is its step. At offset 0 nothing is decoded and lineUpStep_ keeps its value.
    for (std::int64_t n = std::min<std::int64_t>(first_, kLookBack); n >= 1;) {
        const int count = Decode(first_ - n, line);
        n -= count;
        counts.push_back(count);
    }
    if (!counts.empty())
        lineUpStep_ = counts.back();
    // The smaller of sizes found and lines shown: 22 sizes of 4 bytes with 10 lines give m = 10
    // and a previous page of 40 bytes. Without sizes, size() - 1 wraps round, hence the empty()
    // test.
    const std::size_t m = counts.size() - 1 < static_cast<std::size_t>(std::max(lineCount_, 0)) || counts.empty()
                              ? counts.size()
                              : static_cast<std::size_t>(lineCount_);
    previousPage_ = 0;
    for (std::size_t i = counts.size() - m; i < counts.size(); ++i)
        previousPage_ += counts[i];

    const auto size = static_cast<std::int64_t>(buffer_.size());
    lines_.clear();
    if (first_ < size)
        lineDownStep_ = Decode(first_, line);
    std::int64_t offset = first_;
    for (int i = 0; i < lineCount_ && offset < size; ++i) {
        line.clear();
        offset += Decode(offset, line);
        lines_.push_back(line);
    }
    pageSize_ = offset - first_;
}

void DisassemblyPager::Refresh()
{
    Build();
    // a taller window at the buffer's end moves the first line up rather than listing past it
    const auto size = static_cast<std::int64_t>(buffer_.size());
    for (int tries = 0; tries < 4 && static_cast<int>(lines_.size()) < lineCount_ && first_ > 0; ++tries) {
        const std::int64_t wanted = static_cast<std::int64_t>(lineCount_) * (cpu_ == CpuType::C240 ? 2 : 4);
        first_ = std::max<std::int64_t>(0, size - wanted);
        Build();
    }
}

std::string DisassemblyPager::Text() const
{
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\r\n";
    return text;
}

int DisassemblyPager::ThumbPosition() const
{
    const std::int64_t unit = std::max<std::int64_t>(1, static_cast<std::int64_t>(buffer_.size()) / kThumbMax);
    // The rounded-down unit can overshoot: 262144 bytes give a unit of 8, and offset 262140 / 8 =
    // 32767 is cut to 32766.
    return static_cast<int>(std::min<std::int64_t>(kThumbMax, first_ / unit));
}

void DisassemblyPager::SetOffset(std::int64_t offset)
{
    const auto size = static_cast<std::int64_t>(buffer_.size());
    if (offset < 0) {
        first_ = 0;
    } else if (offset >= size - pageSize_) {
        // the last full page: measured again where it starts, as instruction sizes differ
        for (int tries = 0; tries < 4; ++tries) {
            first_ = std::max<std::int64_t>(0, size - pageSize_);
            Build();
            if (first_ + pageSize_ >= size || first_ == 0)
                break;
        }
    } else {
        first_ = offset;
    }
    Refresh();
}

void DisassemblyPager::LineUp()
{
    if (first_ > lineUpStep_)
        first_ -= lineUpStep_;
    else
        first_ = 0;
    Refresh();
}

void DisassemblyPager::LineDown()
{
    const auto size = static_cast<std::int64_t>(buffer_.size());
    // With 1024 bytes, a page of 80 and a step of 4, offset 940 still moves to 944; from 944 the
    // line stays there, on the last page.
    if (first_ > size - pageSize_ - lineDownStep_)
        first_ = std::max<std::int64_t>(0, size - pageSize_);
    else
        first_ += lineDownStep_;
    Refresh();
}

void DisassemblyPager::PageUp() { SetOffset(first_ - previousPage_); }
void DisassemblyPager::PageDown() { SetOffset(first_ + pageSize_); }
void DisassemblyPager::Top() { SetOffset(0); }
void DisassemblyPager::Bottom() { SetOffset(static_cast<std::int64_t>(buffer_.size())); }

void DisassemblyPager::Thumb(int position)
{
    const std::int64_t unit = static_cast<std::int64_t>(buffer_.size()) / kThumbMax;
    // The top position asks for the buffer's end itself, since 32766 * 8 = 262128 would fall short
    // of 262144.
    SetOffset(position >= kThumbMax ? static_cast<std::int64_t>(buffer_.size()) : position * unit);
}

void DisassemblyPager::JumpTo(std::uint32_t value)
{
    const auto size = static_cast<std::uint64_t>(buffer_.size());
    // With no bytes, size - 1 would wrap to all ones and mask nothing.
    if (size == 0)
        return;
    // buffer sizes are powers of two: the mask keeps the address inside the buffer
    std::uint64_t offset = value & (size - 1);
    if (cpu_ == CpuType::C240)
        offset /= 2;
    SetOffset(static_cast<std::int64_t>(offset));
}

std::optional<std::uint32_t> ParseJumpAddress(const std::string& text, int shift)
{
    const std::optional<std::uint32_t> value =
        vimbrel::ReadFieldNumber(text, vimbrel::FieldDigits::Decimal, 0x0FFFFFFF);
    if (!value)
        return std::nullopt;
    // Shifting in 64 bits and then masking keeps the low 32 bits: 0x0FFFFFFF shifted by 5 gives
    // 0xFFFFFFE0.
    return static_cast<std::uint32_t>((std::uint64_t{*value} << shift) & 0xFFFFFFFFu);
}

} // namespace vimbrel::monitor

/*
 * Collects a load's writes as a list of runs and replays them into the real buffer in CommitTo. A
 * run's bytes are either copied into one shared vector or referred to in the caller's memory.
 * Range checks are asserts only, so callers must compare with Capacity() first.
 */
#include "vimbrel/buffer/core/ImageDraft.h"

#include <algorithm>
#include <cassert>

namespace vimbrel::buffer::detail {

void ImageDraft::Copy(std::uint64_t at, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    assert(at + bytes.size() <= capacity_);
    // records in address order grow one run
    if (!runs_.empty()) {
        Run& last = runs_.back();
        // The last run's bytes end where owned_ ends, so appending extends it: PutLe32 at 0 and
        // then at 4 leaves one run of 8 bytes.
        if (last.referred == nullptr && last.at + last.length == at) {
            owned_.insert(owned_.end(), bytes.begin(), bytes.end());
            last.length += bytes.size();
            return;
        }
    }
    // An offset is stored because a pointer would dangle once owned_ grows.
    runs_.push_back({at, nullptr, owned_.size(), bytes.size()});
    owned_.insert(owned_.end(), bytes.begin(), bytes.end());
}

void ImageDraft::PutLe16(std::uint64_t at, std::uint16_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    Copy(at, bytes);
}

void ImageDraft::PutLe32(std::uint64_t at, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Copy(at, bytes);
}

void ImageDraft::Refer(std::uint64_t at, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    assert(at + bytes.size() <= capacity_);
    runs_.push_back({at, bytes.data(), 0, bytes.size()});
}

void ImageDraft::CommitTo(std::span<std::uint8_t> target) const
{
    assert(target.size() == capacity_);
    for (const Run& run : runs_) {
        const std::uint8_t* from = run.referred != nullptr ? run.referred : owned_.data() + run.from;
        std::copy_n(from, run.length, target.begin() + static_cast<std::ptrdiff_t>(run.at));
    }
}

} // namespace vimbrel::buffer::detail

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vimbrel::buffer::detail {

// What a load writes into the buffer, held until the load has succeeded: a failed
// load leaves the buffer as it was, and a load costs what it writes, not the size of
// the buffer. Writes are kept in their order, so a later write to a place wins.
class ImageDraft {
public:
    explicit ImageDraft(std::size_t capacity) : capacity_(capacity) {}

    // The size of the buffer; the loaders check every write against it first.
    std::uint64_t Capacity() const { return capacity_; }
    // Room for the bytes the load will copy, so the draft grows once.
    void Reserve(std::size_t bytes) { owned_.reserve(bytes); }

    void Copy(std::uint64_t at, std::span<const std::uint8_t> bytes);
    void PutLe16(std::uint64_t at, std::uint16_t value);
    void PutLe32(std::uint64_t at, std::uint32_t value);
    // Bytes that outlive the draft (the file being loaded), written without a copy.
    void Refer(std::uint64_t at, std::span<const std::uint8_t> bytes);

    void CommitTo(std::span<std::uint8_t> target) const;

private:
    struct Run {
        std::uint64_t at;
        const std::uint8_t* referred; // null: owned_ from `from`
        std::size_t from;
        std::size_t length;
    };
    std::size_t capacity_;
    std::vector<Run> runs_;
    std::vector<std::uint8_t> owned_;
};

} // namespace vimbrel::buffer::detail

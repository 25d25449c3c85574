#pragma once

#include <algorithm>
#include <limits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vimbrel/buffer/core/LoaderTexts.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

namespace vimbrel::buffer::detail {

// Every loader builds its image in a copy of the target buffer and writes the
// copy back only when the load succeeded.
class ScratchImage {
public:
    explicit ScratchImage(std::span<const std::uint8_t> target) : bytes_(target.begin(), target.end()) {}
    std::span<std::uint8_t> Bytes() { return bytes_; }
    void CommitTo(std::span<std::uint8_t> target) const { std::copy(bytes_.begin(), bytes_.end(), target.begin()); }

private:
    std::vector<std::uint8_t> bytes_;
};

inline LoadResult Failure(LoadFormat format, LoadError error, const char* text) {
    LoadResult result;
    result.format = format;
    result.error = error;
    result.messages.push_back({text, MessageIcon::Error});
    return result;
}

// Loads through fn(scratch) and writes the buffer back only on success.
template <typename Loader>
LoadResult LoadIntoScratch(std::span<std::uint8_t> buffer, Loader&& fn) {
    // image sizes and buffer offsets are ints, as the callers keep them
    if (buffer.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Failure(LoadFormat::None, LoadError::TooLarge, texts::kTooLarge);
    ScratchImage scratch(buffer);
    LoadResult result = fn(scratch.Bytes());
    if (result.Succeeded()) scratch.CommitTo(buffer);
    return result;
}

LoadResult LoadCoffImage(std::span<const std::uint8_t> file, std::span<std::uint8_t> image,
                         const LoadSettings& settings, bool forRom, int romChoice, bool& readAsBinary);

}  // namespace vimbrel::buffer::detail

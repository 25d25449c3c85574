#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vimbrel/buffer/core/ImageDraft.h"
#include "vimbrel/buffer/core/LoaderTexts.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

namespace vimbrel::buffer::detail {

inline LoadResult Failure(LoadFormat format, LoadError error, std::string text)
{
    LoadResult result;
    result.format = format;
    result.error = error;
    result.messages.push_back({std::move(text), MessageIcon::Error});
    return result;
}

// Loads through fn(draft) and writes the draft into the buffer only on success.
template <typename Loader>
LoadResult LoadThroughDraft(std::span<std::uint8_t> buffer, Loader&& fn)
{
    // image sizes and buffer offsets are ints, as the callers keep them
    if (buffer.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Failure(LoadFormat::None, LoadError::TooLarge, texts::kTooLarge);
    ImageDraft draft(buffer.size());
    LoadResult result = fn(draft);
    if (result.Succeeded())
        draft.CommitTo(buffer);
    return result;
}

LoadResult LoadCoffImage(std::span<const std::uint8_t> file, ImageDraft& image, const LoadSettings& settings,
                         bool forRom, int romChoice, bool& readAsBinary);

} // namespace vimbrel::buffer::detail

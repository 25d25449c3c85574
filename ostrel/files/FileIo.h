#pragma once
#include "ostrel/files/FileStatus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// The whole file, refused when it is longer than maxBytes (so a stray huge file is never loaded).
FileStatus ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Writes a temporary file beside `path`, flushes and syncs it, then renames it over `path`.
// On failure the old file is left as it was and no temporary file stays behind.
FileStatus WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace ostrel

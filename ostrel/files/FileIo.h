#pragma once
#include "ostrel/files/FileStatus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// The platform's file layer with its errors as the files' status texts. The whole file, opened
// without blocking, refused unless it is a regular file of at most maxBytes (so a FIFO, a device
// or a stray huge file can neither hang the program nor fill its memory).
FileStatus ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Writes a uniquely named temporary file beside `path`, syncs it, then renames it over `path`.
// On failure the old file is left as it was and no temporary file stays behind.
FileStatus WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace ostrel

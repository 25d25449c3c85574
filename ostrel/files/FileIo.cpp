/*
 * Passes whole-file reads and atomic writes to the platform layer and turns its error, if there is
 * one, into a failed FileStatus.
 */
#include "ostrel/files/FileIo.h"

#include "core/FileIo.h"

namespace ostrel {

FileStatus ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    if (const platform::FileError error = platform::ReadFile(path, maxBytes, bytes))
        return FileStatus::Failure(error.Text());
    return FileStatus::Success();
}

FileStatus WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // The error lives just long enough for its text to reach the status.
    if (const platform::FileError error = platform::WriteFileAtomically(path, bytes))
        return FileStatus::Failure(error.Text());
    return FileStatus::Success();
}

} // namespace ostrel

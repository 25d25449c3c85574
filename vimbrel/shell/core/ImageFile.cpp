/*
 * Records a file's path, write time and size, and later takes a fresh stamp to see whether the
 * file has changed.
 */
#include "vimbrel/shell/core/ImageFile.h"

#include <system_error>

namespace vimbrel {

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    stamp.path = error ? path : absolute.lexically_normal().string();
    const auto time = std::filesystem::last_write_time(stamp.path, error);
    if (error)
        return stamp;
    const auto size = std::filesystem::file_size(stamp.path, error);
    if (error)
        return stamp;
    // Filled in only after both queries worked, so a failed stamp carries no half-set values.
    stamp.time = time;
    stamp.size = size;
    stamp.found = true;
    return stamp;
}

bool LoadedFileChanged(const FileStamp& recorded, const std::string& loadedPath)
{
    if (recorded.path.empty() || recorded.path != loadedPath)
        return false;
    // A file deleted since it was recorded counts as changed, as its new stamp has found false.
    return !(StampOf(recorded.path) == recorded);
}

} // namespace vimbrel

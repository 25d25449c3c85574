#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace vimbrel {

// A file as it was when it was read: its absolute path, full last-write time and size.
struct FileStamp {
    std::string path;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool found = false;

    bool operator==(const FileStamp&) const = default;
};

// The file's stamp now; a relative path is made absolute against the current directory.
FileStamp StampOf(const std::string& path);

// The check before a flash write: the file the last boot-table load recorded is the
// loaded file and it changed on disk since (any change of time or size).
bool LoadedFileChanged(const FileStamp& recorded, const std::string& loadedPath);

} // namespace vimbrel

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The data folder: the current directory followed by "WORK/" (with a separator
// added unless the directory already ends in one). The folder is not created.
std::string MakeWorkDir(std::string_view currentDir);

// The short name a window title shows for a data file: the path upper-cased, then
// everything after the first "/WORK/"; a path without it loses its first five characters.
std::string DisplayNameOf(std::string_view path);

// Length of a UTF-8 text in characters.
std::size_t Utf8Length(std::string_view text);

constexpr std::size_t kMaxPathChars = 200;

enum class PathCheck { Ok, WrongExtension, WrongName, NotExist };

// The checks every file dialog makes before it acts: the extension compared
// upper-cased, at most 200 characters, and (when opening) that the file exists.
PathCheck CheckDataFilePath(std::string_view path, std::string_view extension, bool mustExist);

// The save dialogs' default extension: a file name without a dot gets "." and `extension`.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

// "Wrong File expansion.", "Wrong File name.", or the path followed by "not exist.".
std::string PathCheckMessage(PathCheck check, std::string_view path);

// Whether the RDB file at `path` holds `area` in its 20-byte area field at offset 60.
bool RdbFileHasArea(const std::string& path, std::string_view area);

// Appends every "*.RDB" file of `folder` (and, recursively, of its sub-folders) to
// `list`, unless the list holds it already; with an area, only files of that area.
// Symbolic links to folders are not followed, so a link loop cannot trap the scan.
// `cancelled` is asked between entries; when it answers true the scan stops.
void ScanRdbFiles(const std::string& folder, std::vector<std::string>& list, bool recursive, const std::string* area,
                  const std::function<bool()>& cancelled = {});

} // namespace ostrel

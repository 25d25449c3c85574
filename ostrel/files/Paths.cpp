/*
 * Checks and reshapes the path texts of data files and searches folders for RDB files. The text
 * functions work on '/' as the separator; the disk is touched only by the existence check, the
 * area probe and the folder scan. The scan appends to the caller's list and uses the area probe as
 * an optional filter. Nothing here keeps state between calls, and a folder that cannot be opened
 * is skipped without ending the scan.
 */
#include "ostrel/files/Paths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "core/NumberText.h"

namespace ostrel {
namespace fs = std::filesystem;

namespace {

// The extension after the last dot of the file name, without the dot.
std::string_view ExtensionOf(std::string_view path)
{
    // The dot is looked for only after the last slash, so a dot in a folder name does not count:
    // "/a.b/file" has no extension, and "/a/x.old.rdb" gives "rdb".
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool EndsWithRdb(const std::string& path)
{
    // The size test comes first because size() - 4 would wrap around for a shorter path.
    return path.size() >= 4 && platform::AsciiUpper(std::string_view(path).substr(path.size() - 4)) == ".RDB";
}

} // namespace

std::string MakeWorkDir(std::string_view currentDir)
{
    std::string dir(currentDir);
    // "/data" and "/data/" both give "/data/WORK/"; an empty directory gives "/WORK/".
    if (!dir.empty() && dir.back() == '/')
        return dir + "WORK/";
    return dir + "/WORK/";
}

std::string DisplayNameOf(std::string_view path)
{
    const std::string upper = platform::AsciiUpper(path);
    const auto at = upper.find("/WORK/");
    if (at != std::string::npos)
        return upper.substr(at + 6);
    return upper.size() > 5 ? upper.substr(5) : std::string();
}

std::size_t Utf8Length(std::string_view text)
{
    // UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts one per
    // character: a letter stored in two bytes adds 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

PathCheck CheckDataFilePath(std::string_view path, std::string_view extension, bool mustExist)
{
    // The order decides what is reported when several checks fail: the extension, then the length,
    // then the existence.
    if (platform::AsciiUpper(ExtensionOf(path)) != platform::AsciiUpper(extension))
        return PathCheck::WrongExtension;
    if (Utf8Length(path) > kMaxPathChars)
        return PathCheck::WrongName;
    if (mustExist) {
        // With an error code the test does not throw; a path whose state cannot be read counts as
        // not existing.
        std::error_code ec;
        if (!fs::exists(fs::path(std::string(path)), ec))
            return PathCheck::NotExist;
    }
    return PathCheck::Ok;
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension)
{
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string out(path);
    // A dot anywhere in the name suppresses the default, so "a.b" stays as it is. A path ending in
    // '/' has no name and is left alone too.
    if (!name.empty() && name.find('.') == std::string_view::npos)
        out.append(".").append(extension);
    return out;
}

std::string PathCheckMessage(PathCheck check, std::string_view path)
{
    switch (check) {
    case PathCheck::WrongExtension: return "Wrong File expansion.";
    case PathCheck::WrongName: return "Wrong File name.";
    case PathCheck::NotExist: return std::string(path) + "not exist.";
    case PathCheck::Ok: break;
    }
    return {};
}

bool RdbFileHasArea(const std::string& path, std::string_view area)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The buffer starts as NULs, so a file that ends before byte 80 gives a shortened or empty
    // text. A field filled to all 20 bytes has no NUL and is compared whole.
    std::array<char, 20> field{};
    in.seekg(60);
    in.read(field.data(), static_cast<std::streamsize>(field.size()));
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string_view(field.data(), static_cast<std::size_t>(end - field.begin())) == area;
}

void ScanRdbFiles(const std::string& folder, std::vector<std::string>& list, bool recursive, const std::string* area,
                  const std::function<bool()>& cancelled)
{
    // Seeded with the caller's entries, so duplicates are found by hash and not by walking the
    // list for each file.
    std::unordered_set<std::string> known(list.begin(), list.end());
    std::vector<fs::path> pending{fs::path(folder)};
    while (!pending.empty()) {
        const fs::path dir = pending.back();
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, ec), end;
        if (ec)
            continue;
        std::vector<fs::directory_entry> entries;
        for (; it != end; it.increment(ec)) {
            if (ec)
                break;
            entries.push_back(*it);
        }
        // Directory order is arbitrary; a stable order keeps results repeatable.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        // Pushed in reverse after the files, so the stack hands them back in name order: a, b is
        // pushed as b, a, and a is popped next.
        std::vector<fs::path> subFolders;
        for (const auto& entry : entries) {
            if (cancelled && cancelled())
                return;
            std::error_code sec;
            const bool isLink = entry.is_symlink(sec);
            if (entry.is_directory(sec)) {
                if (recursive && !isLink)
                    subFolders.push_back(entry.path());
                continue;
            }
            // The tests run from cheap to dear: the name, the file type, then the area, which
            // opens the file.
            const std::string path = entry.path().string();
            if (!EndsWithRdb(path) || !entry.is_regular_file(sec))
                continue;
            if (area && !RdbFileHasArea(path, *area))
                continue;
            if (known.insert(path).second)
                list.push_back(path);
        }
        // Depth first, in name order.
        for (auto sub = subFolders.rbegin(); sub != subFolders.rend(); ++sub)
            pending.push_back(*sub);
    }
}

} // namespace ostrel

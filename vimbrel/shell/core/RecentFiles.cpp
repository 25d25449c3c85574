/*
 * Keeps two lists of paths, newest first, in the settings store and builds the menu labels for
 * them. Both lists share the same read, add and remove helpers and differ only in the ListKeys
 * passed in. No copy is held here: each change reads the list from the store and writes it back
 * without gaps, because reading stops at the first empty key.
 */
#include "vimbrel/shell/core/RecentFiles.h"

#include <algorithm>

namespace vimbrel {
namespace {

// Where a list lives: its section, the number of its first key and how many it keeps.
struct ListKeys {
    const char* section;
    int first;
    int count;
    // Positions count from 0 and key numbers from first, so position 0 is File0 for the images and
    // File1 for the documents.
    std::string Key(int index) const { return "File" + std::to_string(first + index); }
};

constexpr ListKeys kImages{kUserRecentFilesSection, 0, kUserRecentFiles};
constexpr ListKeys kDocuments{kRecentDocumentsSection, 1, kRecentDocuments};

// Characters, not bytes: a UTF-8 path is cut between characters.
std::size_t CharacterCount(const std::string& text)
{
    // In UTF-8 the second and later bytes of a character have the form 10xxxxxx, so counting the
    // other bytes counts characters.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> ReadList(const SettingsStore& store, const ListKeys& keys)
{
    std::vector<std::string> files;
    for (int i = 0; i < keys.count; ++i) {
        std::string path = store.GetString(keys.section, keys.Key(i), {});
        if (path.empty())
            break;
        files.push_back(std::move(path));
    }
    return files;
}

void AddToList(SettingsStore& store, const ListKeys& keys, const std::string& path)
{
    if (path.empty())
        return;
    // Read before the first key is overwritten, or the entry that was newest until now would be
    // lost.
    const std::vector<std::string> old = ReadList(store, keys);
    store.WriteString(keys.section, keys.Key(0), path);
    int key = 1;
    for (const std::string& entry : old) {
        // When a new path joins a full list, the oldest entry is dropped here.
        if (key >= keys.count)
            break;
        // The path already stands in front. Skipping it without advancing key closes its gap:
        // adding B to A, B, C writes B, A, C.
        if (entry == path)
            continue;
        store.WriteString(keys.section, keys.Key(key++), entry);
    }
}

void RemoveFromList(SettingsStore& store, const ListKeys& keys, const std::string& path)
{
    if (path.empty())
        return;
    std::vector<std::string> files = ReadList(store, keys);
    const auto found = std::find(files.begin(), files.end(), path);
    if (found == files.end())
        return;
    // Taken before the erase, this is the last used position. Removing A from A, B, C writes B and
    // C to positions 0 and 1 and empties position 2, which would otherwise show C twice.
    const int last = static_cast<int>(files.size()) - 1;
    files.erase(found);
    for (int i = 0; i < static_cast<int>(files.size()); ++i)
        store.WriteString(keys.section, keys.Key(i), files[static_cast<std::size_t>(i)]);
    store.WriteString(keys.section, keys.Key(last), {});
}

} // namespace

std::vector<std::string> ReadRecentFiles(const SettingsStore& store) { return ReadList(store, kImages); }
void AddRecentFile(SettingsStore& store, const std::string& path) { AddToList(store, kImages, path); }
void RemoveRecentFile(SettingsStore& store, const std::string& path) { RemoveFromList(store, kImages, path); }

std::vector<std::string> ReadRecentDocuments(const SettingsStore& store) { return ReadList(store, kDocuments); }
void AddRecentDocument(SettingsStore& store, const std::string& path) { AddToList(store, kDocuments, path); }
void RemoveRecentDocument(SettingsStore& store, const std::string& path) { RemoveFromList(store, kDocuments, path); }

std::string RecentDocumentLabel(int index, const std::string& path)
{
    constexpr std::size_t kLength = 30;
    std::string shown = path;
    if (CharacterCount(path) > kLength) {
        const std::size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
        // With position 0, rfind can match only at the start, so this tests for an absolute path.
        const std::string root = path.rfind('/', 0) == 0 ? "/" : "";
        // the last folders that fit after ".../", never less than the file name
        std::size_t from = nameStart;
        // Each round moves from back by one folder while the label still fits. The search starts
        // at from - 2 to step over the slash just before from, and the loop condition keeps that
        // from going below 0.
        while (from > root.size() + 1) {
            const std::size_t previous = path.rfind('/', from - 2);
            if (previous == std::string::npos || previous < root.size())
                break;
            const std::string tail = path.substr(previous + 1);
            // The 4 stands for the characters of ".../": with root "/", a tail of up to 25
            // characters fits.
            if (CharacterCount(root) + 4 + CharacterCount(tail) > kLength)
                break;
            from = previous + 1;
        }
        shown = root + ".../" + path.substr(from);
    }
    return "&" + std::to_string(index + 1) + " " + shown;
}

std::string RecentFileLabel(const std::string& path)
{
    std::string label = path;
    // Spaces go first so that they do not use up the 20 characters.
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    const std::size_t length = CharacterCount(label);
    if (length <= 20)
        return label;
    std::size_t skip = length - 20;
    std::size_t at = 0;
    // Each round passes one whole character, its first byte and the continuation bytes after it,
    // so the cut falls between characters. A label of 26 characters skips 6 and keeps 20.
    while (skip > 0) {
        ++at;
        while (at < label.size() && (static_cast<unsigned char>(label[at]) & 0xC0) == 0x80)
            ++at;
        --skip;
    }
    return "..." + label.substr(at);
}

} // namespace vimbrel

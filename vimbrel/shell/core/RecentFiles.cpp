#include "vimbrel/shell/core/RecentFiles.h"

#include <algorithm>

namespace vimbrel {
namespace {

std::string Key(int index) { return "File" + std::to_string(index); }

// Characters, not bytes: a UTF-8 path is cut between characters.
std::size_t CharacterCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

std::vector<std::string> ReadRecentFiles(const SettingsStore& store)
{
    std::vector<std::string> files;
    for (int i = 0; i < kUserRecentFiles; ++i) {
        std::string path = store.GetString(kUserRecentFilesSection, Key(i), {});
        if (path.empty())
            break;
        files.push_back(std::move(path));
    }
    return files;
}

void AddRecentFile(SettingsStore& store, const std::string& path)
{
    if (path.empty())
        return;
    const std::vector<std::string> old = ReadRecentFiles(store);
    store.WriteString(kUserRecentFilesSection, Key(0), path);
    int key = 1;
    for (const std::string& entry : old) {
        if (key >= kUserRecentFiles)
            break;
        if (entry == path)
            continue;
        store.WriteString(kUserRecentFilesSection, Key(key++), entry);
    }
}

void RemoveRecentFile(SettingsStore& store, const std::string& path)
{
    if (path.empty())
        return;
    std::vector<std::string> files = ReadRecentFiles(store);
    const auto found = std::find(files.begin(), files.end(), path);
    if (found == files.end())
        return;
    const int last = static_cast<int>(files.size()) - 1;
    files.erase(found);
    for (int i = 0; i < static_cast<int>(files.size()); ++i)
        store.WriteString(kUserRecentFilesSection, Key(i), files[static_cast<std::size_t>(i)]);
    store.WriteString(kUserRecentFilesSection, Key(last), {});
}

std::string RecentFileLabel(const std::string& path)
{
    std::string label = path;
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    const std::size_t length = CharacterCount(label);
    if (length <= 20)
        return label;
    std::size_t skip = length - 20;
    std::size_t at = 0;
    while (skip > 0) {
        ++at;
        while (at < label.size() && (static_cast<unsigned char>(label[at]) & 0xC0) == 0x80)
            ++at;
        --skip;
    }
    return "..." + label.substr(at);
}

} // namespace vimbrel

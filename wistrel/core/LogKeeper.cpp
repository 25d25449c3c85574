/*
 * Keeps the monitor's growing text near a size limit and, with auto-save on, writes it to dated
 * log files before clearing it. MonitorText::Append tests the size before it adds text; past the
 * limit it saves through LogKeeper, clears, and then has old logs deleted, so that cleanup follows
 * only a save that succeeded. LogFileName makes the file names and IsLogFileName recognises them,
 * so the two must change together.
 */
#include "wistrel/core/LogKeeper.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace wistrel {
namespace {

// An empty folder gives the bare name, a path in the current directory, which CleanupIfDue opens
// as ".".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    // Any failure counts as free, which ends the search in Save and leaves the error to the write.
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string LogFileName(platform::WallTime time, int suffix)
{
    const platform::LocalTime local = platform::ToLocalTime(time);
    char text[128];
    std::snprintf(text, sizeof text, "Wistrel-%04d년%02d월%02d일 %02d시%02d분%02d초", local.year, local.month,
                  local.day, local.hour, local.minute, local.second);
    std::string name = text;
    if (suffix > 1)
        name += "-" + std::to_string(suffix);
    return name + ".txt";
}

bool IsLogFileName(std::string_view name)
{
    static const std::regex pattern(
        "Wistrel-[0-9]{4}년[0-9]{2}월[0-9]{2}일 [0-9]{2}시[0-9]{2}분[0-9]{2}초(-[0-9]+)?\\.txt");
    return std::regex_match(name.begin(), name.end(), pattern);
}

std::string FileErrorText(const platform::FileError& error)
{
    // The system's error number goes first as the more exact cause; a number not listed here falls
    // through to the kind.
    switch (error.systemError) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return "FILE ERROR: All or part of the path is invalid.";
    case EACCES:
    case EPERM:
    case EROFS: return "FILE ERROR: The file could not be accessed.";
    case EMFILE:
    case ENFILE: return "FILE ERROR: The permitted number of open files was exceeded.";
    case ENOSPC:
    case EDQUOT: return "FILE ERROR: The disk is full.";
    case EIO: return "FILE ERROR: There was a hardware error.";
    default: break;
    }
    switch (error.kind) {
    case platform::FileErrorKind::NotFound: return "FILE ERROR: All or part of the path is invalid.";
    case platform::FileErrorKind::NoPermission: return "FILE ERROR: The file could not be accessed.";
    case platform::FileErrorKind::Locked:
        return "FILE ERROR: There was an attempt to lock a region that was already locked.";
    default: return "FILE ERROR: An unspecified error occurred.";
    }
}

platform::FileError LogKeeper::Save(const std::string& folder, std::string_view text, platform::WallTime now,
                                    std::string* path)
{
    std::string target;
    // Names are exact only to the second, so a second save within the same second gets "-2".
    for (int suffix = 1;; ++suffix) {
        target = JoinPath(folder, LogFileName(now, suffix));
        if (!Exists(target))
            break;
    }
    // The stored form keeps the zero byte that ends the text.
    std::string bytes(text);
    bytes.push_back('\0');
    platform::FileError error = platform::WriteFileAtomically(
        target, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!error && path)
        *path = target;
    return error;
}

int LogKeeper::CleanupIfDue(const std::string& folder, platform::WallTime now)
{
    // The first call is due because m_lastCleanup starts at the clock's zero; exactly 3600 seconds
    // after a cleanup is still too early.
    if (now - m_lastCleanup <= std::chrono::seconds(kCleanupIntervalSeconds))
        return 0;
    // Set before the folder is opened, so a folder that cannot be opened also waits an hour for
    // the next try.
    m_lastCleanup = now;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    const std::time_t nowSeconds = std::chrono::system_clock::to_time_t(now);
    // Names are gathered first and deleted once the folder is closed, so the scan does not run
    // over entries that are changing.
    std::vector<std::string> old;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsLogFileName(name))
            continue;
        struct stat st {};
        // Links and folders that bear a log name are left alone.
        if (::lstat(JoinPath(folder, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The age comes from the modification time, not from the date in the name; a file aged
        // exactly 259200 seconds stays.
        if (nowSeconds - st.st_mtime > kLogAgeLimitSeconds)
            old.push_back(name);
    }
    ::closedir(dir);
    int deleted = 0;
    for (const std::string& name : old)
        deleted += ::unlink(JoinPath(folder, name).c_str()) == 0 ? 1 : 0;
    return deleted;
}

AppendOutcome MonitorText::Append(std::string_view text, LogSettings& settings, platform::WallTime now)
{
    AppendOutcome outcome;
    // With maxBufferKB at 100, a text of 100000 bytes stays and one of 100001 is dealt with before
    // the new text is added.
    if (m_text.size() > static_cast<std::size_t>(settings.maxBufferKB) * 1000) {
        // m_unsaved is not looked at here, so turning auto-save on again retries a text whose save
        // failed.
        if (settings.autoSave) {
            outcome.saveError = m_keeper.Save(settings.folder, m_text, now, &outcome.savedPath);
            // one failure stops the saves: a full disk would fail every one of them
            if (outcome.saveError) {
                settings.autoSave = false;
                m_unsaved = true;
            } else {
                outcome.cleared = true;
                Clear();
                outcome.filesDeleted = m_keeper.CleanupIfDue(settings.folder, now);
            }
        } else if (!m_unsaved || m_text.size() > kLongestUnsavedText) {
            outcome.cleared = true;
            // Has to be read before Clear(), which resets m_unsaved.
            outcome.droppedUnsaved = m_unsaved;
            Clear();
        }
    }
    const std::size_t from = m_text.size();
    m_text.append(text);
    // Only the added part is searched for line breaks, so an append does not go over the text
    // already held.
    IndexFrom(from);
    return outcome;
}

void MonitorText::Clear()
{
    m_unsaved = false;
    m_text.clear();
    m_lineStarts.assign(1, 0);
    ++m_generation;
}

void MonitorText::Set(std::string text)
{
    m_unsaved = false;
    m_text = std::move(text);
    m_lineStarts.assign(1, 0);
    ++m_generation;
    IndexFrom(0);
}

void MonitorText::IndexFrom(std::size_t offset)
{
    for (std::size_t at = m_text.find('\n', offset); at != std::string::npos; at = m_text.find('\n', at + 1))
        m_lineStarts.push_back(at + 1);
}

std::string_view MonitorText::Line(std::size_t i) const
{
    const std::size_t start = m_lineStarts[i];
    const std::size_t end = i + 1 < m_lineStarts.size() ? m_lineStarts[i + 1] - 1 : m_text.size();
    return std::string_view(m_text).substr(start, end - start);
}

} // namespace wistrel

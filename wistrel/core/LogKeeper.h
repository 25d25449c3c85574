#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Clock.h"
#include "core/FileIo.h"

namespace wistrel {

// What the Buffer Setup command sets; kept only while the program runs.
struct LogSettings {
    bool autoSave = false;
    int maxBufferKB = 100; // units of 1000 characters
    std::string folder = "C:";
};

inline constexpr int kLogAgeLimitSeconds = 259200; // 72 hours
inline constexpr int kCleanupIntervalSeconds = 3600;

// "Wistrel-2000년09월21일 14시05분09초.txt" for a local time; suffix n > 1 gives "...초-n.txt".
std::string LogFileName(platform::WallTime time, int suffix = 1);
// Whether a file name is one LogFileName makes (the cleanup deletes no other file).
bool IsLogFileName(std::string_view name);
// The "FILE ERROR: ..." text for a failed log save.
std::string FileErrorText(const platform::FileError& error);

// The dated log files in one folder.
class LogKeeper {
public:
    // Writes the text and one zero byte into a new dated file; a name already taken gets the
    // next free suffix, so no earlier log is replaced. `path` receives the file written.
    platform::FileError Save(const std::string& folder, std::string_view text, platform::WallTime now,
                             std::string* path = nullptr);
    // Deletes the log files older than 72 hours, at most once an hour; returns how many went.
    int CleanupIfDue(const std::string& folder, platform::WallTime now);

private:
    // No cleanup yet: the first save runs one.
    platform::WallTime m_lastCleanup{};
};

// How long the text that a failed save left in the view may grow before it is cleared all the
// same: as much as the view opens from a file.
inline constexpr std::size_t kLongestUnsavedText = 64u << 20;

struct AppendOutcome {
    bool cleared = false;  // the text was cleared before this append
    std::string savedPath; // the log written then, if any
    // The save failed: auto-save is off now, and the text stays.
    platform::FileError saveError;
    // The text a failed save left passed kLongestUnsavedText and was cleared unsaved.
    bool droppedUnsaved = false;
    int filesDeleted = 0;
};

// The view's text and its buffer rule: when the text is longer than the buffer size at an
// append, it is saved (with auto-save on) and cleared first, so the view may pass the size by
// one append. A save that fails turns auto-save off and keeps the text: it is not cleared until
// a save succeeds (auto-save turned on again), the text is cleared or replaced, or it passes
// kLongestUnsavedText. The text is also kept as lines (split at "\n"), so a view can draw the
// lines it shows without going over the whole text.
class MonitorText {
public:
    AppendOutcome Append(std::string_view text, LogSettings& settings, platform::WallTime now);
    void Clear();
    // Loaded from a file or set whole (the framework's document commands).
    void Set(std::string text);
    const std::string& Text() const { return m_text; }
    LogKeeper& Keeper() { return m_keeper; }

    // Lines of the text: n "\n" make n + 1 lines, the last one possibly empty.
    std::size_t LineCount() const { return m_lineStarts.size(); }
    // Line i without its "\n" (a "\r" before it stays).
    std::string_view Line(std::size_t i) const;
    // The byte offset where line i begins.
    std::size_t LineStart(std::size_t i) const { return m_lineStarts[i]; }
    // Rises whenever the text is cleared or replaced (not when it grows), so a view knows whether
    // what it shows is still the start of the text.
    unsigned Generation() const { return m_generation; }

private:
    void IndexFrom(std::size_t offset);

    std::string m_text;
    bool m_unsaved = false; // a save of this text failed
    std::vector<std::size_t> m_lineStarts{0};
    unsigned m_generation = 0;
    LogKeeper m_keeper;
};

} // namespace wistrel

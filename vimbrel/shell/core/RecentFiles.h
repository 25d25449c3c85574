#pragma once
#include <string>
#include <vector>

#include "vimbrel/shell/core/Settings.h"

namespace vimbrel {

// "User Recent Files": File0 (newest) to File4, each a full path; the list ends at
// the first empty or missing key. Paths compare exactly.
inline constexpr const char* kUserRecentFilesSection = "User Recent Files";
constexpr int kUserRecentFiles = 5;

std::vector<std::string> ReadRecentFiles(const SettingsStore& store);
// Moves the path to the front (an empty path changes nothing).
void AddRecentFile(SettingsStore& store, const std::string& path);
// Drops the path; later entries move up and the last used key is emptied.
void RemoveRecentFile(SettingsStore& store, const std::string& path);

// "Recent File List": the source documents opened or saved under a name, File1 (newest)
// to File10, each a full path; the list ends at the first empty or missing key.
inline constexpr const char* kRecentDocumentsSection = "Recent File List";
constexpr int kRecentDocuments = 10;

std::vector<std::string> ReadRecentDocuments(const SettingsStore& store);
void AddRecentDocument(SettingsStore& store, const std::string& path);
void RemoveRecentDocument(SettingsStore& store, const std::string& path);
// "&1 /home/me/src/main.c": the number, then the path, whose middle folders give way
// to "..." beyond 30 characters (the file name always shows).
std::string RecentDocumentLabel(int index, const std::string& path);

// The File menu's label for an entry: trailing blanks removed, and a path longer
// than 20 characters shown as "..." and its last 20 characters.
std::string RecentFileLabel(const std::string& path);

} // namespace vimbrel

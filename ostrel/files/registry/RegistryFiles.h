#pragma once
#include "core/FileIo.h"
#include "ostrel/files/registry/ProfileStore.h"
#include "ostrel/files/registry/RegisteredItem.h"
#include "ostrel/files/registry/StoredText.h"
#include <array>
#include <chrono>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace ostrel {

inline constexpr const char* kEntryFileName = "entry.dat";
inline constexpr const char* kPathFileName = "path.dat";
inline constexpr std::size_t kPathFieldSize = 260;
inline constexpr std::size_t kMaxPathBytes = kPathFieldSize - 1;

// Byte limits of the entry.dat strings, terminator included: the forms limit characters, and a
// character takes up to 4 bytes in UTF-8.
inline constexpr std::int32_t kMaxSerialBytes = 256;
inline constexpr std::int32_t kMaxDateBytes = 64;
inline constexpr std::int32_t kMaxAreaBytes = 20 * 4 + 1;
inline constexpr std::int32_t kMaxRecordBytes = 250 * 4 + 1;

// More registrations than this in the older profile store are taken as damage.
inline constexpr int kMaxProfileRegistrations = 100000;

// Why a registry file was not taken whole.
enum class RegistryFileFault {
    None,
    Short, // ends inside the count or inside an entry
    NegativeCount,
    CountBeyondFile,   // the count claims more entries than the bytes can hold
    BadLength,         // a string length below 1 or beyond its field's limit
    MissingTerminator, // a string or path field without its NUL
    TooLarge,          // larger than any registry file can be
    Unreadable,        // exists but cannot be read
};
const char* FaultText(RegistryFileFault fault);

struct EntryFileContents {
    std::vector<RegistrationFields> entries; // the sound entries, in file order
    RegistryFileFault fault = RegistryFileFault::None;
    std::size_t consumed = 0; // bytes of the count and of the entries taken
    bool Damaged() const { return fault != RegistryFileFault::None; }
};

struct PathFileContents {
    std::vector<std::string> paths; // the sound paths, in file order
    RegistryFileFault fault = RegistryFileFault::None;
    std::size_t consumed = 0;
    bool Damaged() const { return fault != RegistryFileFault::None; }
};

EntryFileContents ParseEntryFile(ByteSpan bytes);
ByteVector SerializeEntryFile(const std::vector<RegistrationFields>& entries);

PathFileContents ParsePathFile(ByteSpan bytes);
struct PathFileImage {
    ByteVector bytes;
    std::vector<std::string> skipped; // longer than a field holds; writing them cut would name another file
};
PathFileImage SerializePathFile(const std::vector<std::string>& paths);

// Registrations of the older profile store, section "Registered Item": the entries below
// RegisteredItemNumber that hold at least one key, in their order.
struct ProfileRegistrations {
    std::vector<RegistrationFields> entries;
    bool damaged = false; // the stored number was not the number of entries held
};
ProfileRegistrations ReadProfileRegistrations(const ProfileStore& profile);

// Reading a registry file from disk.
enum class RegistryFileStatus {
    Missing, // cannot be opened: the caller falls back or starts empty
    Loaded,
    Damaged, // the sound part was loaded
};

struct LoadedEntries {
    RegistryFileStatus status = RegistryFileStatus::Missing;
    RegistryFileFault fault = RegistryFileFault::None;
    bool fromProfile = false;
    std::vector<RegistrationFields> entries;
};

struct LoadedPaths {
    RegistryFileStatus status = RegistryFileStatus::Missing;
    RegistryFileFault fault = RegistryFileFault::None;
    std::vector<std::string> paths;
};

// entry.dat in the folder, or, when it cannot be opened, the older profile store.
LoadedEntries LoadEntryFile(const std::filesystem::path& folder, const ProfileStore& profile);
LoadedPaths LoadPathFile(const std::filesystem::path& folder);

// The whole file, or nothing when it cannot be opened; files beyond maxBytes are cut there.
std::optional<ByteVector> ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes, std::error_code& error,
                                        bool& cut);

// Writes name.tmp beside the target, flushes it to the disk and renames it over the target, so a
// failed write leaves the previous file whole.
std::error_code WriteFileAtomically(const std::filesystem::path& target, ByteSpan bytes);

// Beside entry.dat and path.dat: the lock every Ostrel on the folder takes while it reads or
// writes the pair, so a reader never sees one file of one save and one of another.
inline constexpr const char* kRegistryLockFileName = "registry.lock";

class RegistryLock {
public:
    static constexpr std::chrono::milliseconds kWait{5000};
    // Empty when taken; another process holding it longer than kWait gives an error.
    std::error_code Acquire(const std::filesystem::path& folder);

private:
    platform::FileLock m_lock;
};

// Held for its whole run by the one Ostrel that may write the folder's registry (another byte of
// registry.lock). The system lets go of it when that process ends, killed or not, so no stale
// lock is ever left behind.
class RegistryOwnerLock {
public:
    // Empty when this process now owns the folder's registry; resource_unavailable_try_again when
    // another process does; any other error when the lock file cannot be used at all.
    std::error_code TryTake(const std::filesystem::path& folder);
    bool IsHeld() const { return m_lock.IsHeld(); }
    void Release() { m_lock.Release(); }

private:
    platform::FileLock m_lock;
};

// entry.dat and path.dat are replaced as one: both new files are first written whole beside them
// (entry.dat.next, path.dat.next), then registry.commit names their lengths and check values (the
// moment the save takes effect), then they are renamed over the pair. A reader takes a staged file
// that registry.commit names in place of the file it replaces, so a save killed between the two
// renames still reads as that one save, and one killed before the commit as the save before it.
inline constexpr const char* kCommitFileName = "registry.commit";
inline constexpr const char* kStagedSuffix = ".next";

// entry.dat (or, when it is missing, the older profile store) and path.dat as the last committed
// save left them. Nothing is written. The caller holds the RegistryLock.
struct LoadedRegistry {
    LoadedEntries entries;
    LoadedPaths paths;
};
LoadedRegistry LoadRegistryFiles(const std::filesystem::path& folder, const ProfileStore& profile);

// Writes entry.dat and path.dat of `folder` (a null one is left as it is) as one save: both or
// neither; errors for entry.dat and path.dat in that order (a file not written because the other
// failed carries the other's error). A save that a killed process left half-renamed is finished
// first. The caller holds the RegistryLock.
std::array<std::error_code, 2> WriteRegistryPair(const std::filesystem::path& folder, const ByteVector* entryBytes,
                                                 const ByteVector* pathBytes);

// Test seam: called at each step of WriteRegistryPair, so a test can kill its process there.
enum class PairSaveStep { Staged, Committed, FirstRenamed, Renamed };
void SetPairSaveHook(std::function<void(PairSaveStep)> hook);

} // namespace ostrel

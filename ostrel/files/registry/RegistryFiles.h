#pragma once
#include <array>
#include <chrono>
#include "core/FileIo.h"
#include "ostrel/files/registry/ProfileStore.h"
#include "ostrel/files/registry/RegisteredItem.h"
#include "ostrel/files/registry/StoredText.h"

#include <filesystem>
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
    Short,             // ends inside the count or inside an entry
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

// Registrations of the older profile store, section "Registered Item".
struct ProfileRegistrations {
    std::vector<RegistrationFields> entries;
    bool damaged = false; // the stored number was beyond any real registry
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
std::optional<ByteVector> ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes,
                                        std::error_code& error, bool& cut);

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

// Writes entry.dat and path.dat of `folder` (a null one is left as it is), each whole or not at
// all; errors for entry.dat and path.dat in that order. The caller holds the RegistryLock.
std::array<std::error_code, 2> WriteRegistryPair(const std::filesystem::path& folder, const ByteVector* entryBytes,
                                                 const ByteVector* pathBytes);

} // namespace ostrel

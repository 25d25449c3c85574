/*
 * Reads and writes the two binary registry files, the equipment entries and the RDB paths, and
 * keeps them consistent as a pair. Loading passes the bytes to a parser that keeps what it can and
 * records a fault; entries fall back to the profile when their file cannot be read. Saving stages
 * each new file beside its target, records its size and hash in registry.commit and only then
 * renames it into place. Loading the pair and the next save both consult that record, which is how
 * a save cut short after its commit is still completed.
 */
#include "ostrel/files/registry/RegistryFiles.h"

#include "core/FileIo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {
namespace {

// No registry file comes near this; a larger one is not read whole.
constexpr std::size_t kMaxRegistryFileBytes = 64u << 20;

std::int32_t ReadInt32(ByteSpan bytes, std::size_t offset)
{
    // Built byte by byte, low byte first, so neither the host's byte order nor alignment matters.
    // The caller must have checked that four bytes remain at offset.
    const std::uint32_t value = std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
                                (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
    return static_cast<std::int32_t>(value);
}

void AppendInt32(ByteVector& out, std::int32_t value)
{
    // Works on the unsigned bits, so a negative value shifts like any other; 300 goes out as 2C 01
    // 00 00.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// One length-prefixed string of entry.dat; nullopt with the fault when it is not sound.
std::optional<std::string> ReadEntryString(ByteSpan bytes, std::size_t& offset, std::int32_t maxBytes,
                                           RegistryFileFault& fault)
{
    // The subtraction cannot wrap, because offset only moves past bytes already checked to be
    // there.
    if (bytes.size() - offset < 4) {
        fault = RegistryFileFault::Short;
        return std::nullopt;
    }
    const std::int32_t length = ReadInt32(bytes, offset);
    // The length counts the terminator, so an empty text has length 1, and 0 is as wrong as a
    // negative number. Refusing both here also allows the casts to size_t below.
    if (length < 1 || length > maxBytes) {
        fault = RegistryFileFault::BadLength;
        return std::nullopt;
    }
    if (bytes.size() - offset - 4 < static_cast<std::size_t>(length)) {
        fault = RegistryFileFault::Short;
        return std::nullopt;
    }
    const ByteSpan field = bytes.subspan(offset + 4, static_cast<std::size_t>(length));
    // Moves only after the length checks, so a string that fails them leaves offset at its own
    // start.
    offset += 4 + static_cast<std::size_t>(length);
    // Noted but not fatal: the length still tells where the next string begins, so the text is
    // returned and parsing can go on.
    if (field.back() != 0)
        fault = RegistryFileFault::MissingTerminator;
    return DecodeNulTerminated(field);
}

void AppendEntryString(ByteVector& out, const std::string& text)
{
    // The length includes the NUL: "AB" is written as 3, 'A', 'B', 0, seven bytes in all.
    AppendInt32(out, static_cast<std::int32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

} // namespace

const char* FaultText(RegistryFileFault fault)
{
    // With no default case, a compiler can warn when a new enumerator has no text here.
    switch (fault) {
    case RegistryFileFault::None: return "sound";
    case RegistryFileFault::Short: return "ends inside an entry";
    case RegistryFileFault::NegativeCount: return "negative count";
    case RegistryFileFault::CountBeyondFile: return "count larger than the file";
    case RegistryFileFault::BadLength: return "implausible text length";
    case RegistryFileFault::MissingTerminator: return "text without terminator";
    case RegistryFileFault::TooLarge: return "file too large";
    case RegistryFileFault::Unreadable: return "file cannot be read";
    }
    return "unknown fault";
}

EntryFileContents ParseEntryFile(ByteSpan bytes)
{
    EntryFileContents contents;
    if (bytes.size() < 4) {
        contents.fault = RegistryFileFault::Short;
        return contents;
    }
    const std::int32_t count = ReadInt32(bytes, 0);
    std::size_t offset = 4;
    // Counts the bytes up to the end of the last whole entry, beginning with the four of the
    // count.
    contents.consumed = offset;
    if (count < 0) {
        contents.fault = RegistryFileFault::NegativeCount;
        return contents;
    }
    // the smallest entry is five empty strings of 5 bytes each
    constexpr std::size_t kSmallestEntry = 5 * 5;
    // Keeps a damaged count from reserving memory the file cannot justify: a file of 104 bytes
    // leaves 100 for entries, so at most 4 fit, whatever the count says.
    const std::size_t possible = (bytes.size() - 4) / kSmallestEntry;
    std::size_t wanted = static_cast<std::size_t>(count);
    if (wanted > possible) {
        contents.fault = RegistryFileFault::CountBeyondFile;
        wanted = possible;
    }
    contents.entries.reserve(wanted);
    constexpr std::array<std::int32_t, 5> kLimits{kMaxSerialBytes, kMaxDateBytes, kMaxDateBytes, kMaxAreaBytes,
                                                  kMaxRecordBytes};
    // Runs to the stated count, as wanted only sizes the reserve. Each entry uses at least 25
    // bytes, so a count that is too large ends at an entry that cannot be read. Nothing after that
    // entry is read either, since its end, and so the start of the next one, is unknown.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        RegistrationFields entry;
        std::array<std::string*, 5> targets{&entry.Serial, &entry.MadeTime, &entry.SetupTime, &entry.SetupPosition,
                                            &entry.Record};
        RegistryFileFault entryFault = RegistryFileFault::None;
        // A trial position: offset and consumed follow it only when all five strings were read.
        std::size_t next = offset;
        bool whole = true;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            auto text = ReadEntryString(bytes, next, kLimits[k], entryFault);
            if (!text) {
                whole = false;
                break;
            }
            *targets[k] = std::move(*text);
        }
        if (!whole) {
            // a count beyond the file says more about the damage than the entry that ran short
            if (contents.fault == RegistryFileFault::None || entryFault != RegistryFileFault::Short)
                contents.fault = entryFault;
            break;
        }
        // A whole entry can only carry MissingTerminator here. It is recorded unless an earlier
        // fault, such as CountBeyondFile, already stands.
        if (entryFault != RegistryFileFault::None && contents.fault == RegistryFileFault::None)
            contents.fault = entryFault;
        contents.entries.push_back(std::move(entry));
        offset = next;
        contents.consumed = offset;
    }
    return contents;
}

ByteVector SerializeEntryFile(const std::vector<RegistrationFields>& entries)
{
    ByteVector out;
    AppendInt32(out, static_cast<std::int32_t>(entries.size()));
    // The file has no field names, so this order must stay that of targets and kLimits in
    // ParseEntryFile.
    for (const RegistrationFields& entry : entries) {
        AppendEntryString(out, entry.Serial);
        AppendEntryString(out, entry.MadeTime);
        AppendEntryString(out, entry.SetupTime);
        AppendEntryString(out, entry.SetupPosition);
        AppendEntryString(out, entry.Record);
    }
    return out;
}

PathFileContents ParsePathFile(ByteSpan bytes)
{
    PathFileContents contents;
    if (bytes.size() < 4) {
        contents.fault = RegistryFileFault::Short;
        return contents;
    }
    const std::int32_t count = ReadInt32(bytes, 0);
    contents.consumed = 4;
    if (count < 0) {
        contents.fault = RegistryFileFault::NegativeCount;
        return contents;
    }
    std::size_t wanted = static_cast<std::size_t>(count);
    // Integer division leaves out a partial field at the end of the file.
    const std::size_t possible = (bytes.size() - 4) / kPathFieldSize;
    if (wanted > possible) {
        contents.fault = RegistryFileFault::CountBeyondFile;
        wanted = possible;
    }
    contents.paths.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
        // Fixed fields give each path a known place, so this loop stops at wanted and needs no
        // length checks of its own.
        const ByteSpan field = bytes.subspan(4 + i * kPathFieldSize, kPathFieldSize);
        // Counted before the terminator is looked for, so a field that is passed over still counts
        // as consumed.
        contents.consumed += kPathFieldSize;
        if (std::find(field.begin(), field.end(), std::uint8_t{0}) == field.end()) {
            // the fields are fixed, so the ones after an unterminated field are still sound
            if (contents.fault == RegistryFileFault::None)
                contents.fault = RegistryFileFault::MissingTerminator;
            continue;
        }
        contents.paths.push_back(DecodeNulTerminated(field));
    }
    return contents;
}

PathFileImage SerializePathFile(const std::vector<std::string>& paths)
{
    PathFileImage image;
    std::size_t written = 0;
    // A first pass only counts, because the number of paths stands in front of them in the file.
    for (const std::string& path : paths) {
        // Reading stops at the first NUL, so a path with one inside would come back shortened.
        // Such a path, like one that is too long, goes to the caller in skipped and is not written
        // altered.
        if (path.size() > kMaxPathBytes || path.find('\0') != std::string::npos)
            image.skipped.push_back(path);
        else
            ++written;
    }
    image.bytes.reserve(4 + written * kPathFieldSize);
    AppendInt32(image.bytes, static_cast<std::int32_t>(written));
    for (const std::string& path : paths) {
        // Must be the same test as in the first pass, or the count written above would not match
        // the fields that follow.
        if (path.size() > kMaxPathBytes || path.find('\0') != std::string::npos)
            continue;
        image.bytes.insert(image.bytes.end(), path.begin(), path.end());
        // The size already includes the path, so adding the field size less the path's length ends
        // exactly on the next field: a 10-byte path gets kPathFieldSize - 10 zeros.
        image.bytes.resize(image.bytes.size() + kPathFieldSize - path.size(), 0);
    }
    return image;
}

namespace {

// Paired by position with the fields array in ReadProfileRegistrations, so both must keep the same
// order.
const std::array<const char*, 5> kRegistrationKeys{"Serial", "MadeTime", "SetupTime", "SetupPosition", "Record"};

// The entry a key of "Registered Item" belongs to: "SetupPosition12" is one of entry 12's keys,
// written as the program writes it (no sign, no leading zero).
std::optional<int> RegistrationIndex(const std::string& key)
{
    for (const char* name : kRegistrationKeys) {
        const std::string_view prefix(name);
        // A bare "Serial" carries no number and is passed over. The check also guarantees that
        // there is a character at first to look at below.
        if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        const char* first = key.data() + prefix.size();
        const char* last = key.data() + key.size();
        int index = 0;
        const auto [end, error] = std::from_chars(first, last, index);
        // "Serial0" gives 0 and "Serial12" gives 12, but "Serial07", "Serial-1" and "Serial7x"
        // belong to no entry. An index thus has one spelling, the one std::to_string makes when
        // the values are fetched.
        if (error == std::errc{} && end == last && *first != '-' && (*first != '0' || last - first == 1))
            return index;
    }
    return std::nullopt;
}

} // namespace

ProfileRegistrations ReadProfileRegistrations(const ProfileStore& profile)
{
    static const std::string kSection = "Registered Item";
    ProfileRegistrations result;
    // A profile without this key reads as holding no registrations, which does not count as
    // damage.
    const int count = profile.GetInt(kSection, "RegisteredItemNumber", 0);
    if (count < 0) {
        result.damaged = true;
        return result;
    }
    // Only the entries the profile holds keys for: a count past them (a damaged or hand-edited
    // profile) would make a blank registration, and a folder of the tree, for every number.
    std::set<int> held;
    for (const std::string& key : profile.Keys(kSection)) {
        if (const std::optional<int> index = RegistrationIndex(key); index && *index < count)
            held.insert(*index);
    }
    // A gap below the count is damage, but the rest is still used: a count of 5 with keys for 0, 1
    // and 3 gives three entries and sets damaged.
    if (held.size() != static_cast<std::size_t>(count))
        result.damaged = true;
    if (held.size() > static_cast<std::size_t>(kMaxProfileRegistrations)) {
        result.damaged = true;
        // The set is sorted, so the cut keeps the lowest indices.
        held.erase(std::next(held.begin(), kMaxProfileRegistrations), held.end());
    }
    result.entries.reserve(held.size());
    for (const int i : held) {
        const std::string index = std::to_string(i);
        RegistrationFields entry;
        std::array<std::string*, 5> fields{&entry.Serial, &entry.MadeTime, &entry.SetupTime, &entry.SetupPosition,
                                           &entry.Record};
        // One held key is enough to make an entry; the keys it lacks read as empty text.
        for (std::size_t k = 0; k < fields.size(); ++k)
            *fields[k] = profile.GetString(kSection, kRegistrationKeys[k] + index, {});
        result.entries.push_back(std::move(entry));
    }
    return result;
}

namespace {

std::error_code ToErrorCode(const platform::FileError& error)
{
    if (!error)
        return {};
    // The system's own error number is passed on when there is one; the kind is translated only
    // for failures without it.
    if (error.systemError != 0)
        return std::error_code(error.systemError, std::generic_category());
    return std::make_error_code(error.kind == platform::FileErrorKind::NotRegularFile ? std::errc::invalid_argument
                                : error.kind == platform::FileErrorKind::Locked
                                    ? std::errc::resource_unavailable_try_again
                                    : std::errc::io_error);
}

} // namespace

std::optional<ByteVector> ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes, std::error_code& error,
                                        bool& cut)
{
    // opened without blocking and refused unless a regular file: a FIFO or device never hangs a start
    ByteVector bytes;
    std::uint64_t size = 0;
    error = ToErrorCode(platform::ReadFileHead(file.string(), maxBytes, bytes, &size));
    // A file longer than maxBytes is not an error: its first bytes are returned and cut tells the
    // caller that more follows. After a failure cut is false.
    cut = !error && size > maxBytes;
    if (error)
        return std::nullopt;
    return bytes;
}

namespace {

// What reading one registry file gave: its bytes, or why there are none.
struct FileRead {
    // Empty exactly when the read failed; missing then tells an absent file from one that could
    // not be read.
    std::optional<ByteVector> bytes;
    bool missing = false; // no file of that name: not worth a word
    bool cut = false;
};

FileRead ReadRegistryFile(const std::filesystem::path& file)
{
    FileRead read;
    ByteVector bytes;
    std::uint64_t size = 0;
    const platform::FileError error = platform::ReadFileHead(file.string(), kMaxRegistryFileBytes, bytes, &size);
    if (error) {
        // Other errors leave missing false, which EntriesFrom and PathsFrom turn into Damaged with
        // the fault Unreadable.
        read.missing = error.kind == platform::FileErrorKind::NotFound;
        return read;
    }
    read.cut = size > kMaxRegistryFileBytes;
    read.bytes = std::move(bytes);
    return read;
}

LoadedEntries EntriesFrom(const FileRead& read, const ProfileStore& profile)
{
    LoadedEntries loaded;
    if (!read.bytes) {
        // a file that is there but cannot be read (a FIFO, a device, no permission) is reported
        ProfileRegistrations fromProfile = ReadProfileRegistrations(profile);
        // The profile stands in whether the file is absent or unreadable; status and fault tell
        // the two apart.
        loaded.fromProfile = true;
        loaded.entries = std::move(fromProfile.entries);
        loaded.status = read.missing ? RegistryFileStatus::Missing : RegistryFileStatus::Damaged;
        loaded.fault = read.missing ? RegistryFileFault::None : RegistryFileFault::Unreadable;
        return loaded;
    }
    EntryFileContents contents = ParseEntryFile(*read.bytes);
    loaded.entries = std::move(contents.entries);
    // TooLarge goes before the parser's fault, which may be no more than a result of the cut. The
    // entries found in the part that was read are still returned.
    loaded.fault = read.cut ? RegistryFileFault::TooLarge : contents.fault;
    loaded.status = loaded.fault == RegistryFileFault::None ? RegistryFileStatus::Loaded : RegistryFileStatus::Damaged;
    return loaded;
}

LoadedPaths PathsFrom(const FileRead& read)
{
    LoadedPaths loaded;
    // Paths have no second source, so without bytes the list stays empty.
    if (!read.bytes) {
        loaded.status = read.missing ? RegistryFileStatus::Missing : RegistryFileStatus::Damaged;
        loaded.fault = read.missing ? RegistryFileFault::None : RegistryFileFault::Unreadable;
        return loaded;
    }
    PathFileContents contents = ParsePathFile(*read.bytes);
    loaded.paths = std::move(contents.paths);
    loaded.fault = read.cut ? RegistryFileFault::TooLarge : contents.fault;
    loaded.status = loaded.fault == RegistryFileFault::None ? RegistryFileStatus::Loaded : RegistryFileStatus::Damaged;
    return loaded;
}

} // namespace

// Takes entry.dat as it stands, without consulting registry.commit; LoadRegistryFiles is the
// reader that does.
LoadedEntries LoadEntryFile(const std::filesystem::path& folder, const ProfileStore& profile)
{
    return EntriesFrom(ReadRegistryFile(folder / kEntryFileName), profile);
}

LoadedPaths LoadPathFile(const std::filesystem::path& folder)
{
    return PathsFrom(ReadRegistryFile(folder / kPathFileName));
}

std::error_code WriteFileAtomically(const std::filesystem::path& target, ByteSpan bytes)
{
    return ToErrorCode(platform::WriteFileAtomically(target.string(), bytes));
}

std::error_code RegistryLock::Acquire(const std::filesystem::path& folder)
{
    // RegistryOwnerLock names the same lock file but passes 1 where this passes 0.
    return ToErrorCode(m_lock.Acquire((folder / kRegistryLockFileName).string(), 0, kWait));
}

std::error_code RegistryOwnerLock::TryTake(const std::filesystem::path& folder)
{
    // The zero wait makes this an immediate try, where RegistryLock::Acquire allows kWait.
    return ToErrorCode(m_lock.Acquire((folder / kRegistryLockFileName).string(), 1, std::chrono::milliseconds(0)));
}

namespace {

// One hook for the whole process, read without a lock, so it must not be changed while a save runs
// on another thread.
std::function<void(PairSaveStep)> g_pairSaveHook;

void PairSaveReached(PairSaveStep step)
{
    // Calling an empty std::function throws, hence the test; with no hook set, a step costs
    // nothing more.
    if (g_pairSaveHook)
        g_pairSaveHook(step);
}

// A file of the pair as registry.commit names it.
struct CommittedFile {
    std::uint64_t size = 0;
    std::uint64_t check = 0;
    bool operator==(const CommittedFile&) const = default;
};

// registry.commit: which entry.dat and path.dat the last save made; a file it does not name was
// not written by that save.
struct CommitRecord {
    std::uint64_t generation = 0;
    std::array<std::optional<CommittedFile>, 2> files; // entry.dat, path.dat
};

// Index 0 is entry.dat and index 1 path.dat in all the code for the pair: the commit record, the
// reads, the contents and the returned errors share this order.
const std::array<const char*, 2> kPairNames{kEntryFileName, kPathFileName};

// FNV-1a: enough to tell one save's file from another's.
std::uint64_t CheckValue(ByteSpan bytes)
{
    // The start value and the multiplier must stay as they are, or a staged file would no longer
    // match a registry.commit written earlier.
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

CommittedFile Describe(ByteSpan bytes) { return {bytes.size(), CheckValue(bytes)}; }

// A save of path.dat alone gives two lines: "generation 3", say, then the name followed by size
// and hash in decimal. ReadCommit splits the lines at blanks, so the names must contain none.
std::string FormatCommit(const CommitRecord& record)
{
    std::string text = "generation " + std::to_string(record.generation) + "\n";
    for (std::size_t i = 0; i < 2; ++i) {
        if (record.files[i])
            text += std::string(kPairNames[i]) + " " + std::to_string(record.files[i]->size) + " " +
                    std::to_string(record.files[i]->check) + "\n";
    }
    return text;
}

// Nothing, or not ours, reads as no commit at all: the pair is then taken as it is.
CommitRecord ReadCommit(const std::filesystem::path& folder)
{
    CommitRecord record;
    ByteVector bytes;
    // FormatCommit writes at most three short lines, so 4096 bytes are ample. A failed read of
    // whatever kind returns the empty record.
    if (platform::ReadFile((folder / kCommitFileName).string(), 4096, bytes))
        return record;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "generation") {
            fields >> record.generation;
            continue;
        }
        CommittedFile file;
        // A line whose numbers do not parse names no file, and the file in place is then read as
        // usual.
        if (!(fields >> file.size >> file.check))
            continue;
        for (std::size_t i = 0; i < 2; ++i) {
            if (name == kPairNames[i])
                record.files[i] = file;
        }
    }
    return record;
}

std::filesystem::path StagedPath(const std::filesystem::path& folder, std::size_t index)
{
    // In the same folder as its target, so the later rename stays within one file system.
    return folder / (std::string(kPairNames[index]) + kStagedSuffix);
}

// The staged file of a committed save whose rename a killed writer did not reach.
std::optional<ByteVector> CommittedStagedBytes(const std::filesystem::path& folder, const CommitRecord& commit,
                                               std::size_t index)
{
    if (!commit.files[index])
        return std::nullopt;
    ByteVector bytes;
    if (platform::ReadFile(StagedPath(folder, index).string(), kMaxRegistryFileBytes, bytes))
        return std::nullopt;
    // Size and hash must both agree with the commit, which keeps out a staged file that is
    // incomplete or belongs to a save that never committed.
    if (Describe(bytes) != *commit.files[index])
        return std::nullopt;
    return bytes;
}

// Renames the committed staged files a killed save left over their files, and removes staged
// files that no commit names (a save killed before it committed).
void FinishInterruptedSave(const std::filesystem::path& folder, const CommitRecord& commit)
{
    for (std::size_t i = 0; i < 2; ++i) {
        const std::filesystem::path staged = StagedPath(folder, i);
        struct stat info {};
        // The usual case: a finished save has renamed its staged files away. lstat looks at the
        // name itself, so even a dangling symbolic link counts as present.
        if (::lstat(staged.c_str(), &info) != 0)
            continue;
        if (!CommittedStagedBytes(folder, commit, i))
            ::unlink(staged.c_str());
        else // a rename that fails is tried again by the next save
            (void)platform::RenameOver(staged.string(), (folder / kPairNames[i]).string());
    }
}

} // namespace

LoadedRegistry LoadRegistryFiles(const std::filesystem::path& folder, const ProfileStore& profile)
{
    const CommitRecord commit = ReadCommit(folder);
    std::array<FileRead, 2> reads;
    // Decided for each file by itself: after a save killed between its two renames, one comes from
    // its final name and the other from its staged file, and the two still belong to the same
    // save.
    for (std::size_t i = 0; i < 2; ++i) {
        if (auto staged = CommittedStagedBytes(folder, commit, i))
            reads[i].bytes = std::move(staged);
        else
            reads[i] = ReadRegistryFile(folder / kPairNames[i]);
    }
    return {EntriesFrom(reads[0], profile), PathsFrom(reads[1])};
}

std::array<std::error_code, 2> WriteRegistryPair(const std::filesystem::path& folder, const ByteVector* entryBytes,
                                                 const ByteVector* pathBytes)
{
    // No lock is taken here and the staged names are fixed, so two saves into the same folder must
    // not overlap.
    std::array<std::error_code, 2> errors;
    const std::array<const ByteVector*, 2> contents{entryBytes, pathBytes};
    // A null pointer leaves its file out of the save. With both null nothing is touched, not even
    // what an earlier save left staged.
    if (!entryBytes && !pathBytes)
        return errors;
    CommitRecord commit = ReadCommit(folder);
    // Must come before staging, which reuses the same names: otherwise a file the old commit still
    // promises would be overwritten before it was renamed into place.
    FinishInterruptedSave(folder, commit);

    // both new files whole and synced beside the pair first, each with the owner, group and
    // permissions of the file it replaces; a failure leaves the pair as it was
    std::error_code failed;
    for (std::size_t i = 0; i < 2 && !failed; ++i) {
        if (!contents[i])
            continue;
        const std::filesystem::path target = folder / kPairNames[i];
        platform::RemoveStaleTemporaries(target.string());
        failed =
            ToErrorCode(platform::WriteReplacementFile(StagedPath(folder, i).string(), target.string(), *contents[i]));
    }
    if (!failed) {
        PairSaveReached(PairSaveStep::Staged);
        CommitRecord next;
        // ReadCommit gives 0 when there is no record, so the first save writes generation 1.
        next.generation = commit.generation + 1;
        // A file left out of this save is not named, so readers take it from its own name.
        for (std::size_t i = 0; i < 2; ++i) {
            if (contents[i])
                next.files[i] = Describe(*contents[i]);
        }
        const std::string text = FormatCommit(next);
        // This replacement is what makes the save count: until then readers go by the old record,
        // afterwards by the new one. The staged files must therefore be complete before it.
        failed = WriteFileAtomically(folder / kCommitFileName,
                                     ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    if (failed) {
        // A failed stage and a failed commit end alike: the staged files go, and each file that
        // was to be saved gets the same error, because the pair fails as one.
        for (std::size_t i = 0; i < 2; ++i) {
            if (contents[i]) {
                ::unlink(StagedPath(folder, i).c_str());
                errors[i] = failed;
            }
        }
        return errors;
    }
    PairSaveReached(PairSaveStep::Committed);

    // From here the save holds for our readers, which take a committed staged file in place of its
    // file; a rename that fails is reported and tried again by the next save.
    bool first = true;
    for (std::size_t i = 0; i < 2; ++i) {
        if (!contents[i])
            continue;
        // Reported just before the second rename, so a save of a single file never reaches this
        // step.
        if (!first)
            PairSaveReached(PairSaveStep::FirstRenamed);
        first = false;
        // Each file keeps its own error, and a failed first rename does not stop the second, since
        // the commit already covers both.
        errors[i] =
            ToErrorCode(platform::RenameOver(StagedPath(folder, i).string(), (folder / kPairNames[i]).string()));
    }
    // Reported whatever the renames returned; the caller learns of failures from errors.
    PairSaveReached(PairSaveStep::Renamed);
    return errors;
}

// Passing an empty function removes the hook.
void SetPairSaveHook(std::function<void(PairSaveStep)> hook) { g_pairSaveHook = std::move(hook); }

} // namespace ostrel

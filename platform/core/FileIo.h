#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Why a file operation failed. The kinds a caller may act on; everything else is Other.
enum class FileErrorKind {
    None,
    NotFound,       // the file or a folder on its path does not exist
    NoPermission,   // the system refused access
    NotRegularFile, // a folder, FIFO, device or socket where a file was expected
    TooLarge,       // longer than the caller allows
    ReadFailed,
    WriteFailed,   // also a full disk
    Locked,        // another process holds the lock
    AlreadyExists, // a file that must be new is there (also a link or a FIFO by that name)
    Other,
};

// What was being done when it failed; it picks the words of Text().
enum class FileOperation { Open, Read, Write };

struct FileError {
    FileErrorKind kind = FileErrorKind::None;
    FileOperation operation = FileOperation::Open;
    int systemError = 0; // errno, 0 when the reason is ours
    std::string path;
    std::string reason; // the system's reason (strerror), or ours

    explicit operator bool() const { return kind != FileErrorKind::None; }
    // For a message box: "Cannot open <path>: <reason>", "<path> is not a regular file." and so on.
    std::string Text() const;

    // The kind that errno stands for, with the system's reason.
    static FileError FromErrno(FileOperation operation, std::string path, int error);
};

// Reads a regular file whole. The file is opened without blocking and checked before a byte is
// read: a FIFO, device or folder is refused (NotRegularFile), so is a file longer than maxBytes
// (TooLarge), so neither can hang the program or fill its memory.
FileError ReadFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Reads at most maxBytes from the start of a regular file (a header, or the sound part of a file
// that is too long); `fileSize`, when given, receives the file's length when it was opened.
FileError ReadFileHead(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                       std::uint64_t* fileSize = nullptr);
// The same, but a file longer than `maxFileSize` (the longest its format allows) is refused
// (TooLarge) before a byte is read.
FileError ReadFileHead(const std::string& path, std::size_t maxBytes, std::uint64_t maxFileSize,
                       std::vector<std::uint8_t>& bytes, std::uint64_t* fileSize = nullptr);

// Writes `bytes` to `path` whole or not at all: into a uniquely named temporary file beside it,
// synced, then renamed over `path`, and the folder synced. On failure the old file is as it was
// and the temporary file is gone. Temporary files that killed writers left beside `path` are
// removed first. A `path` that is a symbolic link keeps it: the file the link leads to is
// replaced, its temporary file made beside that file (where a link names nothing yet, that file
// is made); anything but a regular file there is refused (NotRegularFile).
// Links on the way are followed only where the system follows them for this user, whatever the
// machine's setting: in a sticky folder that others may write to (/tmp), only the user's links
// and those of the folder's owner (NoPermission, the reason names the link). A file the user may
// not write is never replaced (NoPermission: write-protected, or whose it is); a replaced file
// keeps its permission bits, owner and group, and where the system does not let this user give
// them to the new file the save is refused. Errors name `path`; a folder that allows no new file
// is named in the reason, since the save needs it however writable the file itself is.
FileError WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// A file written piece by piece and saved whole or not at all, for output too long to hold in
// memory: the pieces go into a temporary file beside the target, and Commit syncs it and renames
// it over the target. Until then the target is as it was; a failed Write, a Discard or the
// destruction without Commit (a cancel) removes the temporary file. WriteFileAtomically is an
// Open, one Write and a Commit.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file for `path` (removing those that killed writers left first).
    FileError Open(const std::string& path);
    // On failure the temporary file is gone and the writer closed.
    FileError Write(std::span<const std::uint8_t> bytes);
    FileError Commit();
    void Discard();
    bool IsOpen() const { return m_fd >= 0; }

private:
    FileError Fail(int error);

    int m_fd = -1;
    std::size_t m_written = 0;
    std::string m_path;   // as the caller named it, for messages
    std::string m_target; // the file replaced: m_path, or the file its links lead to
    std::string m_temporary;
};

// The two halves of WriteFileAtomically, for callers that replace several files together:
// WriteTemporaryFile follows the links of `target` and checks it as WriteFileAtomically does,
// and leaves a synced temporary file beside the file they lead to, named in `temporary`;
// ReplaceWithTemporary renames it over that very file (the name is not followed a second time,
// so a link changed in between moves nothing) and syncs the folder. `target` names it in errors.
FileError WriteTemporaryFile(const std::string& target, std::span<const std::uint8_t> bytes, std::string& temporary);
FileError ReplaceWithTemporary(const std::string& temporary, const std::string& target);

// Renames `file` over `target` and syncs the folder, so the change outlasts a crash. Neither name
// is followed: `target`'s own entry is replaced, a link there included. On failure `file` is left
// where it is (a caller that renames again later relies on it).
FileError RenameOver(const std::string& file, const std::string& target);

// For a file replaced by a later RenameOver(staged, target) (a save of several files that must
// take effect together): writes `bytes` whole to `staged` as WriteFileAtomically does, after the
// checks a save of `target` makes (a file there the user may not write is refused), and gives it
// the permission bits, owner and group of the file `target` names, refused where it cannot.
FileError WriteReplacementFile(const std::string& staged, const std::string& target,
                               std::span<const std::uint8_t> bytes);

// Whether `name` (a file name, no folder) is one of our temporary files for the file `target`.
bool IsTemporaryFileFor(const std::string& name, const std::string& target);

// Removes the temporary files for `path` whose writing process has ended (a save that was
// killed half-way). Temporary files of a process still running are left alone. A folder of
// a thousand entries or more is not listed again while it is as this process's last save left it.
void RemoveStaleTemporaries(const std::string& path);

// A file that grows by whole records while data arrives (a log), held open by this object. Each
// Append lands whole or not at all: a failed write cuts the file back to the length it had
// before, so a reader finds only whole records.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Creates `path` (mode 0666 less the umask); AlreadyExists when the name is taken. Links to
    // its folder are followed only where a save would follow them.
    FileError CreateNew(const std::string& path);
    // Creates `path`, or empties the regular file of that name (a log the user chose to replace),
    // taking the name as WriteFileAtomically does: links only where they may be followed, and a
    // file the user may not write is refused; a folder, FIFO or device is refused and left as it was.
    FileError CreateEmpty(const std::string& path);
    // On failure the file is closed as well: what follows a failed record would not be read.
    FileError Append(std::span<const std::uint8_t> bytes);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    std::uint64_t Size() const { return m_size; }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::string m_path;
};

// An advisory lock on one byte of a lock file, held by this object (not by the process: two
// objects of one process exclude each other too). The system releases it when the process ends,
// also when it is killed.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes byte `slot` of the file at `path` (created when missing; its links followed only
    // where a save would follow them), waiting at most `wait` for another holder to let go;
    // Locked when it does not.
    FileError Acquire(const std::string& path, int slot, std::chrono::milliseconds wait);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Test seam: asked before each write into a temporary file or an AppendFile with the file's name,
// the bytes written to it so far and the length about to be written, which it may shorten; a
// non-zero errno makes that write fail with it. For a temporary file it is asked once more, with
// a length of 0, before the whole file is synced to be renamed: an errno there is a sync that
// failed (a disk found full only then). The programs never set it.
using WriteFaultHook = std::function<int(const std::string& temporary, std::size_t offset, std::size_t& length)>;
void SetWriteFaultHook(WriteFaultHook hook);

} // namespace platform

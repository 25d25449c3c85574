#include "core/FileIo.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::mutex g_hookMutex;
WriteFaultHook g_writeFault;

constexpr std::size_t kWriteChunk = 1u << 16;
constexpr std::size_t kReadChunk = 1u << 16;
constexpr const char* kTemporaryTag = ".tmp";

FileError OurError(FileErrorKind kind, FileOperation operation, std::string path, std::string reason)
{
    return FileError{kind, operation, 0, std::move(path), std::move(reason)};
}

int OpenForReading(const std::string& path, FileError& error)
{
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = FileError::FromErrno(FileOperation::Open, path, errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = FileError::FromErrno(FileOperation::Open, path, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = OurError(FileErrorKind::NotRegularFile, FileOperation::Open, path, "not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens `path` for writing (`flags` with O_CREAT: mode 0666 less the umask) and keeps the descriptor
// only for a regular file; -1 with the error otherwise. O_NONBLOCK keeps a FIFO from blocking the open.
int OpenRegularForWriting(const std::string& path, int flags, FileError& error)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = FileError::FromErrno(FileOperation::Open, path, errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = OurError(FileErrorKind::NotRegularFile, FileOperation::Open, path, "not a regular file");
        return -1;
    }
    return fd;
}

// Reads until `limit` bytes are in or the file ends; -1 with the error on a failure. The buffer
// grows with what arrives, so a generous limit costs nothing on a small file.
long ReadUpTo(int fd, std::vector<std::uint8_t>& bytes, std::size_t limit, const std::string& path, FileError& error)
{
    std::size_t got = 0;
    while (got < limit) {
        if (bytes.size() == got) {
            std::size_t step = std::min(kReadChunk, limit - got);
            // within what the caller reserved first: a file read whole is held once, not copied
            if (bytes.capacity() > got)
                step = std::min(step, bytes.capacity() - got);
            bytes.resize(got + step);
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = FileError::FromErrno(FileOperation::Read, path, errno);
            error.kind = FileErrorKind::ReadFailed;
            bytes.clear();
            return -1;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return static_cast<long>(got);
}

// Writes `bytes` behind the `written` bytes the file already holds.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::string& temporary, std::size_t written, int& error)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t length = std::min(kWriteChunk, bytes.size() - done);
        {
            std::lock_guard lock(g_hookMutex);
            if (g_writeFault) {
                if (const int injected = g_writeFault(temporary, written + done, length); injected != 0) {
                    error = injected;
                    return false;
                }
                length = std::clamp<std::size_t>(length, 1, bytes.size() - done);
            }
        }
        const ssize_t n = ::write(fd, bytes.data() + done, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename durable; a folder that cannot be synced is not an error.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The writer's process id in a temporary file name, 0 when the name is not one of ours.
pid_t TemporaryOwner(const std::string& name, const std::string& targetName)
{
    const std::string prefix = "." + targetName + kTemporaryTag;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    long pid = 0;
    const auto [afterPid, pidError] = std::from_chars(first, last, pid);
    if (pidError != std::errc() || afterPid == first || afterPid == last || *afterPid != '-' || pid <= 0)
        return 0;
    unsigned long sequence = 0;
    const auto [end, sequenceError] = std::from_chars(afterPid + 1, last, sequence);
    if (sequenceError != std::errc() || end == afterPid + 1 || end != last)
        return 0;
    return static_cast<pid_t>(pid);
}

// A folder this large is not listed again for stale temporaries while it is as this process
// last left it (its modification time unchanged): rewriting many files in a folder of thousands
// would otherwise list the folder once a file. Smaller folders are listed every time.
constexpr std::size_t kLargeFolderEntries = 1000;
std::mutex g_largeFoldersMutex;
std::map<std::string, timespec> g_largeFolders;

std::optional<timespec> FolderTime(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    return st.st_mtim;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// After a save of ours into a large folder: as we leave it, it holds no stale temporary of a save.
void NoteOwnChange(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::optional<timespec> time = FolderTime(folder);
    std::lock_guard lock(g_largeFoldersMutex);
    const auto found = g_largeFolders.find(folder);
    if (found == g_largeFolders.end())
        return;
    if (time)
        found->second = *time;
    else
        g_largeFolders.erase(found);
}

} // namespace

std::string FileError::Text() const
{
    switch (kind) {
    case FileErrorKind::None: return {};
    case FileErrorKind::NotRegularFile: return path + " is not a regular file.";
    case FileErrorKind::TooLarge: return path + " is too large (" + reason + ").";
    case FileErrorKind::Locked: return path + " is in use by another process.";
    case FileErrorKind::AlreadyExists: return path + " already exists.";
    default: break;
    }
    switch (operation) {
    case FileOperation::Open: return "Cannot open " + path + ": " + reason;
    case FileOperation::Read: return "Cannot read " + path + ": " + reason;
    case FileOperation::Write: return "Cannot write " + path + ": " + reason;
    }
    return reason;
}

FileError FileError::FromErrno(FileOperation operation, std::string path, int error)
{
    FileErrorKind kind = FileErrorKind::Other;
    switch (error) {
    case ENOENT:
    case ENOTDIR: kind = FileErrorKind::NotFound; break;
    case EACCES:
    case EPERM:
    case EROFS: kind = FileErrorKind::NoPermission; break;
    case EISDIR:
    case ENXIO: kind = FileErrorKind::NotRegularFile; break;
    case EEXIST: kind = FileErrorKind::AlreadyExists; break;
    default:
        kind = operation == FileOperation::Write  ? FileErrorKind::WriteFailed
               : operation == FileOperation::Read ? FileErrorKind::ReadFailed
                                                  : FileErrorKind::Other;
    }
    return FileError{kind, operation, error, std::move(path), std::strerror(error)};
}

FileError ReadFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    FileError error;
    const int fd = OpenForReading(path, error);
    if (fd < 0)
        return error;
    struct stat info {};
    ::fstat(fd, &info);
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return OurError(FileErrorKind::TooLarge, FileOperation::Read, path, std::to_string(info.st_size) + " bytes");
    }
    // one byte more than allowed tells a file that grew while it was read
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(info.st_size) + 1);
    const long got = ReadUpTo(fd, data, maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1, path, error);
    ::close(fd);
    if (got < 0)
        return error;
    if (static_cast<std::size_t>(got) > maxBytes)
        return OurError(FileErrorKind::TooLarge, FileOperation::Read, path, "more than " + std::to_string(maxBytes) + " bytes");
    bytes = std::move(data);
    return {};
}

FileError ReadFileHead(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                       std::uint64_t* fileSize)
{
    return ReadFileHead(path, maxBytes, UINT64_MAX, bytes, fileSize);
}

FileError ReadFileHead(const std::string& path, std::size_t maxBytes, std::uint64_t maxFileSize,
                       std::vector<std::uint8_t>& bytes, std::uint64_t* fileSize)
{
    FileError error;
    const int fd = OpenForReading(path, error);
    if (fd < 0)
        return error;
    struct stat info {};
    ::fstat(fd, &info);
    if (static_cast<std::uint64_t>(info.st_size) > maxFileSize) {
        ::close(fd);
        return OurError(FileErrorKind::TooLarge, FileOperation::Read, path, std::to_string(info.st_size) + " bytes");
    }
    std::vector<std::uint8_t> data;
    const long got = ReadUpTo(fd, data, maxBytes, path, error);
    ::close(fd);
    if (got < 0)
        return error;
    bytes = std::move(data);
    if (fileSize)
        *fileSize = static_cast<std::uint64_t>(info.st_size);
    return {};
}

namespace {

// At most this many links are followed from the name saved to, as the system does for an open.
constexpr int kMaxLinkHops = 40;

// The file a save to `path` replaces: `path` itself, or the file its symbolic links lead to (a
// relative link read from the link's folder), so that the links stay and the file they name
// gets the new contents. A link that names nothing yet leads to the file to make. Anything there
// but a regular file is refused: a link may name a device or a FIFO.
FileError SaveTarget(const std::string& path, std::string& target)
{
    std::filesystem::path current(path);
    for (int hop = 0;; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            // missing, or unreachable: the open of the temporary file tells which
            target = current.string();
            return {};
        }
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISREG(info.st_mode))
                return OurError(FileErrorKind::NotRegularFile, FileOperation::Write, path, "not a regular file");
            target = current.string();
            return {};
        }
        if (hop == kMaxLinkHops)
            return FileError::FromErrno(FileOperation::Write, path, ELOOP);
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error)
            return FileError::FromErrno(FileOperation::Write, path, error.value());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}

// The folder a temporary file for `target` goes to, as a user finds it.
std::string ShownFolder(const std::string& target)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(FolderOf(target), error);
    if (error)
        return FolderOf(target);
    std::string shown = folder.lexically_normal().string();
    if (shown.size() > 1 && shown.back() == '/')
        shown.pop_back(); // "." normalises to the folder with a separator behind it
    return shown;
}

// Creates a uniquely named temporary file beside `target`: O_EXCL with a fresh name per attempt,
// 0666 so the umask decides the mode as for any new file; a file being replaced lends its
// permissions.
FileError CreateTemporaryFor(const std::string& target, int& fd, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path path(target);
    if (path.filename().empty())
        return OurError(FileErrorKind::Other, FileOperation::Write, target, "no file name.");
    const std::filesystem::path folder = path.parent_path();
    fd = -1;
    std::filesystem::path name;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = folder / ("." + path.filename().string() + kTemporaryTag + std::to_string(::getpid()) + "-" +
                         std::to_string(counter.fetch_add(1)));
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            if (error != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        FileError failure = FileError::FromErrno(FileOperation::Write, target, error);
        if (failure.kind == FileErrorKind::NoPermission) {
            // the file itself may well be writable: say which folder stops the save, and why
            failure.reason = "a save makes its new file in the folder " + ShownFolder(target) +
                             " first, and that folder cannot be written to (" + failure.reason + ")";
        }
        return failure;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    temporary = name.string();
    return {};
}

FileError WriteFailure(const std::string& target, int error)
{
    FileError failure = FileError::FromErrno(FileOperation::Write, target, error);
    failure.kind = failure.kind == FileErrorKind::NoPermission ? failure.kind : FileErrorKind::WriteFailed;
    return failure;
}

// What the test seam says of syncing a temporary file that holds `written` bytes: 0 or an errno.
int SyncFault(const std::string& temporary, std::size_t written)
{
    std::lock_guard lock(g_hookMutex);
    std::size_t length = 0;
    return g_writeFault ? g_writeFault(temporary, written, length) : 0;
}

// Syncs and closes the temporary file of `written` bytes; on failure removes it.
FileError CloseTemporary(int fd, const std::string& temporary, std::size_t written, const std::string& target)
{
    int error = SyncFault(temporary, written);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return {};
    ::unlink(temporary.c_str());
    return WriteFailure(target, error);
}

// A failure about the file a save reached through links, told with the name the caller gave.
FileError Named(FileError error, const std::string& path)
{
    if (error)
        error.path = path;
    return error;
}

FileError RenameOver(const std::string& temporary, const std::string& target)
{
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return FileError::FromErrno(FileOperation::Write, target, error);
    }
    SyncFolder(std::filesystem::path(target).parent_path());
    return {};
}

} // namespace

FileError WriteTemporaryFile(const std::string& target, std::span<const std::uint8_t> bytes, std::string& temporary)
{
    std::string file;
    if (FileError error = SaveTarget(target, file))
        return error;
    int fd = -1;
    std::string name;
    if (FileError error = CreateTemporaryFor(file, fd, name))
        return Named(error, target);
    int error = 0;
    if (!WriteAll(fd, bytes, name, 0, error)) {
        ::close(fd);
        ::unlink(name.c_str());
        return WriteFailure(target, error);
    }
    if (FileError closed = CloseTemporary(fd, name, bytes.size(), target))
        return closed;
    temporary = name;
    return {};
}

FileError ReplaceWithTemporary(const std::string& temporary, const std::string& target)
{
    std::string file;
    if (FileError error = SaveTarget(target, file)) {
        ::unlink(temporary.c_str());
        return error;
    }
    return Named(RenameOver(temporary, file), target);
}

FileError WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    AtomicFileWriter writer;
    if (FileError error = writer.Open(path))
        return error;
    if (FileError error = writer.Write(bytes))
        return error;
    return writer.Commit();
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

FileError AtomicFileWriter::Open(const std::string& path)
{
    Discard();
    std::string file;
    if (FileError error = SaveTarget(path, file))
        return error;
    RemoveStaleTemporaries(file);
    if (FileError error = CreateTemporaryFor(file, m_fd, m_temporary))
        return Named(error, path);
    m_path = path;
    m_target = file;
    m_written = 0;
    return {};
}

FileError AtomicFileWriter::Write(std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0)
        return OurError(FileErrorKind::WriteFailed, FileOperation::Write, m_path, "the file is not open.");
    int error = 0;
    if (!WriteAll(m_fd, bytes, m_temporary, m_written, error))
        return Fail(error);
    m_written += bytes.size();
    return {};
}

FileError AtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return OurError(FileErrorKind::WriteFailed, FileOperation::Write, m_path, "the file is not open.");
    const int fd = std::exchange(m_fd, -1);
    if (FileError error = CloseTemporary(fd, m_temporary, m_written, m_path))
        return error;
    FileError replaced = RenameOver(m_temporary, m_target);
    if (!replaced)
        NoteOwnChange(m_target);
    return Named(replaced, m_path);
}

void AtomicFileWriter::Discard()
{
    if (m_fd < 0)
        return;
    ::close(std::exchange(m_fd, -1));
    ::unlink(m_temporary.c_str());
}

FileError AtomicFileWriter::Fail(int error)
{
    Discard();
    return WriteFailure(m_path, error);
}

bool IsTemporaryFileFor(const std::string& name, const std::string& target)
{
    return TemporaryOwner(name, std::filesystem::path(target).filename().string()) != 0;
}

void RemoveStaleTemporaries(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string targetName = target.filename().string();
    if (targetName.empty())
        return;
    const std::string folder = FolderOf(path);
    const std::optional<timespec> before = FolderTime(folder);
    {
        std::lock_guard lock(g_largeFoldersMutex);
        const auto found = g_largeFolders.find(folder);
        if (before && found != g_largeFolders.end() && SameTime(found->second, *before))
            return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::size_t entries = 0;
    while (const dirent* entry = ::readdir(dir)) {
        ++entries;
        const pid_t owner = TemporaryOwner(entry->d_name, targetName);
        if (owner == 0 || owner == ::getpid())
            continue;
        // a process that has ended cannot finish its save; a running one may
        if (::kill(owner, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
    std::lock_guard lock(g_largeFoldersMutex);
    if (entries >= kLargeFolderEntries && before)
        g_largeFolders[folder] = *before;
    else
        g_largeFolders.erase(folder);
}

AppendFile::~AppendFile() { Close(); }

AppendFile::AppendFile(AppendFile&& other) noexcept
    : m_fd(other.m_fd), m_size(other.m_size), m_path(std::move(other.m_path))
{
    other.m_fd = -1;
}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_size = other.m_size;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

FileError AppendFile::CreateNew(const std::string& path)
{
    Close();
    // O_EXCL also refuses a link or a FIFO by that name, so nothing but a new file is opened
    FileError error;
    const int fd = OpenRegularForWriting(path, O_WRONLY | O_CREAT | O_EXCL, error);
    if (fd < 0)
        return error;
    m_fd = fd;
    m_size = 0;
    m_path = path;
    return {};
}

FileError AppendFile::CreateEmpty(const std::string& path)
{
    Close();
    FileError error;
    const int fd = OpenRegularForWriting(path, O_WRONLY | O_CREAT, error);
    if (fd < 0)
        return error;
    // emptied only once it is known to be a regular file
    if (::ftruncate(fd, 0) != 0) {
        error = FileError::FromErrno(FileOperation::Write, path, errno);
        ::close(fd);
        return error;
    }
    m_fd = fd;
    m_size = 0;
    m_path = path;
    return {};
}

FileError AppendFile::Append(std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0)
        return OurError(FileErrorKind::WriteFailed, FileOperation::Write, m_path, "the file is not open.");
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size() && error == 0) {
        std::size_t length = bytes.size() - done;
        {
            std::lock_guard lock(g_hookMutex);
            if (g_writeFault) {
                error = g_writeFault(m_path, static_cast<std::size_t>(m_size) + done, length);
                length = std::clamp<std::size_t>(length, 1, bytes.size() - done);
            }
        }
        if (error != 0)
            break;
        const ssize_t n = ::write(m_fd, bytes.data() + done, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (error == 0) {
        m_size += bytes.size();
        return {};
    }
    if (::ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
        // the torn record stays; a reader ignores a tail shorter than a record
    }
    Close();
    FileError failure = FileError::FromErrno(FileOperation::Write, m_path, error);
    failure.kind = failure.kind == FileErrorKind::NoPermission ? failure.kind : FileErrorKind::WriteFailed;
    return failure;
}

void AppendFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileError FileLock::Acquire(const std::string& path, int slot, std::chrono::milliseconds wait)
{
    Release();
    FileError error;
    const int fd = OpenRegularForWriting(path, O_RDWR | O_CREAT, error);
    if (fd < 0)
        return error;
    // an open-file-description lock belongs to this descriptor, not to the whole process
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = slot;
    range.l_len = 1;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0) {
            m_fd = fd;
            return {};
        }
        const int error = errno;
        if (error != EAGAIN && error != EACCES && error != EINTR) {
            ::close(fd);
            return FileError::FromErrno(FileOperation::Open, path, error);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return OurError(FileErrorKind::Locked, FileOperation::Open, path, "locked by another process");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void FileLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void SetWriteFaultHook(WriteFaultHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_writeFault = std::move(hook);
}

} // namespace platform

#include "core/FileIo.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <map>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::string& temporary, std::size_t written,
              int& error)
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
        return OurError(FileErrorKind::TooLarge, FileOperation::Read, path,
                        "more than " + std::to_string(maxBytes) + " bytes");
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

std::string UserName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "user " + std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return found->gr_name;
    return "group " + std::to_string(gid);
}

// A path as a user finds it in a message: whole, without "." or "..".
std::string Shown(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path.empty() ? "." : path, error);
    if (error)
        return path.string();
    std::string shown = whole.lexically_normal().string();
    if (shown.size() > 1 && shown.back() == '/')
        shown.pop_back(); // "." normalises to the folder with a separator behind it
    return shown;
}

// Anyone may make a link in a shared folder such as /tmp (sticky, and others may write to it),
// so a link there would let another account choose which file a save replaces or where it makes
// one. The system's own protection (fs.protected_symlinks) never sees the links we follow
// ourselves and may be switched off, so its rule is applied here whatever the machine says: such
// a link is followed only when it belongs to the user or to the folder's owner.
FileError MayFollow(const std::filesystem::path& link, const struct stat& linkInfo, const std::filesystem::path& folder,
                    const std::string& path)
{
    if (linkInfo.st_uid == ::geteuid())
        return {};
    struct stat folderInfo {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0)
        return FileError::FromErrno(FileOperation::Write, path, errno);
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if ((folderInfo.st_mode & kShared) != kShared || linkInfo.st_uid == folderInfo.st_uid)
        return {};
    FileError refused = FileError::FromErrno(FileOperation::Write, path, EACCES);
    refused.reason = "the link " + Shown(link) + " belongs to " + UserName(linkInfo.st_uid) +
                     ", not to you or to the owner of the shared folder " + Shown(folder) + ", so it is not followed";
    return refused;
}

// Puts the names of `path` in front of `names`, leaving out empty ones and ".".
void PushNames(const std::string& path, std::deque<std::string>& names)
{
    std::vector<std::string> split;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            split.push_back(name);
        start = end + 1;
    }
    names.insert(names.begin(), split.begin(), split.end());
}

// `path` with the symbolic links on it followed (the last name's only when `followLast`), each
// one only where MayFollow allows it; a relative link is read from the link's own folder. The
// result names the same file without a link on the way. A name that does not exist ends the
// walk, the rest kept as it is: the open that follows tells what is wrong.
FileError ResolveLinks(const std::string& path, bool followLast, std::string& resolved)
{
    std::deque<std::string> names;
    PushNames(path, names);
    std::filesystem::path done = !path.empty() && path.front() == '/' ? "/" : "";
    int hops = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == "..") {
            // `done` holds no link, so its parent is what the system would take
            if (done.empty() || done.filename() == "..")
                done /= "..";
            else if (done != "/")
                done = done.parent_path();
            continue;
        }
        const std::filesystem::path next = done / name;
        struct stat info {};
        const bool found = ::lstat(next.c_str(), &info) == 0;
        if (!found || !S_ISLNK(info.st_mode) || (names.empty() && !followLast)) {
            done = next;
            if (!found) {
                for (const std::string& rest : names)
                    done /= rest;
                names.clear();
            }
            continue;
        }
        if (++hops > kMaxLinkHops)
            return FileError::FromErrno(FileOperation::Write, path, ELOOP);
        if (FileError refused = MayFollow(next, info, done, path))
            return refused;
        std::error_code error;
        const std::filesystem::path to = std::filesystem::read_symlink(next, error);
        if (error)
            return FileError::FromErrno(FileOperation::Write, path, error.value());
        if (to.empty())
            return FileError::FromErrno(FileOperation::Write, path, ENOENT);
        if (to.is_absolute())
            done = "/";
        PushNames(to.string(), names);
    }
    resolved = done.empty() ? std::string(".") : done.string();
    return {};
}

// `path` for an open that may create a file: its links resolved as a save resolves them (the last
// name's only when `followLast`). A name ending in '/' names no file and is left to the open.
FileError ResolveForCreate(const std::string& path, bool followLast, std::string& file)
{
    if (path.empty() || path.back() == '/') {
        file = path;
        return {};
    }
    return ResolveLinks(path, followLast, file);
}

// The file a save to `path` replaces: `path` itself, or the file its symbolic links lead to, so
// that the links stay and the file they name gets the new contents. A link that names nothing
// yet leads to the file to make. Anything there but a regular file is refused: a link may name
// a device or a FIFO.
FileError SaveTarget(const std::string& path, std::string& target)
{
    if (path.empty() || path.back() == '/') {
        // no file name: refused by name where the temporary file is made
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0)
            return OurError(FileErrorKind::NotRegularFile, FileOperation::Write, path, "not a regular file");
        target = path;
        return {};
    }
    std::string file;
    if (FileError error = ResolveLinks(path, true, file))
        return error;
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return OurError(FileErrorKind::NotRegularFile, FileOperation::Write, path, "not a regular file");
    target = file;
    return {};
}

// The folder a temporary file for `target` goes to, as a user finds it.
std::string ShownFolder(const std::string& target) { return Shown(FolderOf(target)); }

// What a save keeps of the file it replaces, learnt before anything is written.
struct Replaced {
    bool exists = false;
    struct stat info {};
};

// A save replaces only a file the user may write (the system answers, ACLs included): a file
// of another account's, or one its owner protected, is left alone however writable its folder.
FileError CheckReplaceable(const std::string& file, const std::string& path, Replaced& replaced)
{
    replaced = {};
    if (::lstat(file.c_str(), &replaced.info) != 0 || !S_ISREG(replaced.info.st_mode))
        return {};
    replaced.exists = true;
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0)
        return {};
    const int error = errno;
    FileError refused = FileError::FromErrno(FileOperation::Write, path, error);
    if (error == EACCES || error == EPERM) {
        refused.reason = replaced.info.st_uid == ::geteuid()
                             ? "the file is write-protected"
                             : "the file belongs to " + UserName(replaced.info.st_uid) + " and you may not write to it";
    }
    return refused;
}

std::string OctalMode(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Gives the new file `fd` the owner, group and permission bits of the file it replaces. Where
// the system does not let this user give them (another owner, a group the user is not in, a
// set-group-ID bit it drops), the save is refused rather than change the file's owner or rights.
FileError KeepAttributes(int fd, const Replaced& replaced, const std::string& path)
{
    if (!replaced.exists)
        return {};
    const struct stat& old = replaced.info;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return FileError::FromErrno(FileOperation::Write, path, errno);
    const uid_t owner = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
    const gid_t group = now.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
    if ((owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) && ::fchown(fd, owner, group) != 0) {
        FileError refused = FileError::FromErrno(FileOperation::Write, path, errno);
        if (refused.kind == FileErrorKind::NoPermission) {
            refused.reason = owner != static_cast<uid_t>(-1)
                                 ? "the file belongs to " + UserName(old.st_uid) +
                                       ", and a file saved in its place would be yours; it is left as it is"
                                 : "the file's group is " + GroupName(old.st_gid) +
                                       ", which a file of yours cannot have; it is left as it is";
        }
        return refused;
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &now) != 0)
        return FileError::FromErrno(FileOperation::Write, path, errno);
    if ((now.st_mode & 07777) != (old.st_mode & 07777) || now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        FileError refused = FileError::FromErrno(FileOperation::Write, path, EPERM);
        refused.reason = "the file's permission bits " + OctalMode(old.st_mode) +
                         " cannot be given to a file of yours; it is left as it is";
        return refused;
    }
    return {};
}

// Creates a uniquely named temporary file beside `target`: O_EXCL with a fresh name per attempt,
// 0666 so the umask decides the mode as for any new file; a file being replaced lends its owner,
// group and permissions. On failure nothing is left.
FileError CreateTemporaryFor(const std::string& target, const Replaced& replaced, const std::string& path, int& fd,
                             std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path file(target);
    if (file.filename().empty())
        return OurError(FileErrorKind::Other, FileOperation::Write, path, "no file name.");
    const std::filesystem::path folder = file.parent_path();
    fd = -1;
    std::filesystem::path name;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = folder / ("." + file.filename().string() + kTemporaryTag + std::to_string(::getpid()) + "-" +
                         std::to_string(counter.fetch_add(1)));
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            if (error != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        FileError failure = FileError::FromErrno(FileOperation::Write, path, error);
        if (failure.kind == FileErrorKind::NoPermission) {
            // the file itself may well be writable: say which folder stops the save, and why
            failure.reason = "a save makes its new file in the folder " + ShownFolder(target) +
                             " first, and that folder cannot be written to (" + failure.reason + ")";
        }
        return failure;
    }
    if (FileError refused = KeepAttributes(fd, replaced, path)) {
        ::close(std::exchange(fd, -1));
        ::unlink(name.c_str());
        return refused;
    }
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

// A whole synced temporary file beside `file` (the resolved file a save to `path` replaces),
// carrying what `replaced` keeps.
FileError WriteTemporaryBeside(const std::string& file, const Replaced& replaced, const std::string& path,
                               std::span<const std::uint8_t> bytes, std::string& temporary)
{
    int fd = -1;
    std::string name;
    if (FileError error = CreateTemporaryFor(file, replaced, path, fd, name))
        return error;
    int error = 0;
    if (!WriteAll(fd, bytes, name, 0, error)) {
        ::close(fd);
        ::unlink(name.c_str());
        return WriteFailure(path, error);
    }
    if (FileError closed = CloseTemporary(fd, name, bytes.size(), path))
        return closed;
    temporary = name;
    return {};
}

// The file a temporary file of ours was made for: beside it, named in its name.
std::string FileOfTemporary(const std::string& temporary)
{
    const std::filesystem::path made(temporary);
    const std::string name = made.filename().string();
    const std::size_t tag = name.rfind(kTemporaryTag);
    if (name.size() < 2 || name.front() != '.' || tag == std::string::npos || tag < 2)
        return {};
    const std::string target = name.substr(1, tag - 1);
    if (TemporaryOwner(name, target) == 0)
        return {};
    return (made.parent_path() / target).string();
}

} // namespace

FileError RenameOver(const std::string& file, const std::string& target)
{
    if (::rename(file.c_str(), target.c_str()) != 0)
        return FileError::FromErrno(FileOperation::Write, target, errno);
    SyncFolder(std::filesystem::path(target).parent_path());
    return {};
}

FileError WriteTemporaryFile(const std::string& target, std::span<const std::uint8_t> bytes, std::string& temporary)
{
    std::string file;
    if (FileError error = SaveTarget(target, file))
        return error;
    Replaced replaced;
    if (FileError error = CheckReplaceable(file, target, replaced))
        return error;
    return WriteTemporaryBeside(file, replaced, target, bytes, temporary);
}

FileError ReplaceWithTemporary(const std::string& temporary, const std::string& target)
{
    // the file the links of `target` led to when the temporary file was made: a link changed
    // since then does not move the save elsewhere
    const std::string file = FileOfTemporary(temporary);
    if (file.empty())
        return OurError(FileErrorKind::Other, FileOperation::Write, target, "not a temporary file of a save");
    FileError replaced = RenameOver(temporary, file);
    if (replaced)
        ::unlink(temporary.c_str());
    else
        NoteOwnChange(file);
    return Named(replaced, target);
}

FileError WriteReplacementFile(const std::string& staged, const std::string& target,
                               std::span<const std::uint8_t> bytes)
{
    // `target` is replaced by its name later, a link there as well: what it keeps is its own
    Replaced replaced;
    if (FileError error = CheckReplaceable(target, target, replaced))
        return error;
    std::string file;
    if (FileError error = SaveTarget(staged, file))
        return error;
    RemoveStaleTemporaries(file);
    std::string temporary;
    if (FileError error = WriteTemporaryBeside(file, replaced, staged, bytes, temporary))
        return error;
    FileError written = RenameOver(temporary, file);
    if (written)
        ::unlink(temporary.c_str());
    return Named(written, staged);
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
    Replaced replaced;
    if (FileError error = CheckReplaceable(file, path, replaced))
        return error;
    RemoveStaleTemporaries(file);
    if (FileError error = CreateTemporaryFor(file, replaced, path, m_fd, m_temporary))
        return error;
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
    if (replaced)
        ::unlink(m_temporary.c_str());
    else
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
    // O_EXCL also refuses a link or a FIFO by that name, so nothing but a new file is opened; the
    // links to its folder are followed as a save follows them
    std::string file;
    if (FileError error = ResolveForCreate(path, false, file))
        return error;
    FileError error;
    const int fd = OpenRegularForWriting(file, O_WRONLY | O_CREAT | O_EXCL, error);
    if (fd < 0)
        return Named(error, path);
    m_fd = fd;
    m_size = 0;
    m_path = path;
    return {};
}

FileError AppendFile::CreateEmpty(const std::string& path)
{
    Close();
    // the name is taken as a save takes it: links only where they may be followed, and only a
    // file the user may write is emptied
    std::string file;
    if (FileError error = SaveTarget(path, file))
        return error;
    Replaced replaced;
    if (FileError error = CheckReplaceable(file, path, replaced))
        return error;
    FileError error;
    const int fd = OpenRegularForWriting(file, O_WRONLY | O_CREAT | O_NOFOLLOW, error);
    if (fd < 0)
        return Named(error, path);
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
    std::string file;
    if (FileError error = ResolveForCreate(path, true, file))
        return error;
    FileError error;
    const int fd = OpenRegularForWriting(file, O_RDWR | O_CREAT | O_NOFOLLOW, error);
    if (fd < 0)
        return Named(error, path);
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

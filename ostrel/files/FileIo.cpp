#include "ostrel/files/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {
namespace {

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileStatus ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileStatus::Failure("Cannot open " + path + ": " + ErrnoText(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileStatus::Failure(path + " is not a regular file.");
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return FileStatus::Failure(path + " is too large (" + std::to_string(info.st_size) + " bytes).");
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return FileStatus::Failure("Cannot read " + path + ": " + ErrnoText(error));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(got); // the file shrank while being read
    bytes = std::move(data);
    return FileStatus::Success();
}

FileStatus WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(path);
    if (target.filename().empty())
        return FileStatus::Failure("Cannot write " + path + ": no file name.");
    const std::filesystem::path folder = target.parent_path();

    // O_EXCL with a fresh name per attempt; 0666 so the umask decides the mode as for any new file
    int fd = -1;
    std::filesystem::path temp;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter.fetch_add(1)));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            if (error != EEXIST)
                break;
        }
    }
    if (fd < 0)
        return FileStatus::Failure("Cannot create a file in the folder of " + path + ": " + ErrnoText(error));

    // a file being replaced keeps its permissions
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    bool written = WriteAll(fd, bytes, error);
    if (written && ::fsync(fd) != 0) {
        error = errno;
        written = false;
    }
    if (::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return FileStatus::Failure("Cannot write " + path + ": " + ErrnoText(error));
    }

    std::error_code renameError;
    std::filesystem::rename(temp, target, renameError);
    if (renameError) {
        ::unlink(temp.c_str());
        return FileStatus::Failure("Cannot write " + path + ": " + renameError.message());
    }
    SyncFolder(folder);
    return FileStatus::Success();
}

} // namespace ostrel

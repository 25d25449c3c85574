/*
 * Builds three files whose kind or size must make a reader turn them away, each paired with the
 * exact refusal text expected of it. A failed system call ends the build with an exception, so a
 * caller gets the full set or none.
 */
#include "support/UnreadableFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path)
{
    throw std::runtime_error("cannot make the " + what + " " + path + ": " + std::strerror(errno));
}

} // namespace

std::vector<UnreadableFile> MakeUnreadableFiles(const TempFolder& folder, std::string_view extension)
{
    // 2,147,483,648 bytes, one more than a signed 32-bit integer holds; the LL keeps the shift
    // itself from overflowing int.
    constexpr long long kSparseBytes = 2LL << 30;
    const std::string ext(extension);
    std::vector<UnreadableFile> files;

    const std::string fifo = folder.File("fifo" + ext);
    if (::mkfifo(fifo.c_str(), 0600) != 0)
        Fail("FIFO", fifo);
    files.push_back({"FIFO", fifo, fifo + " is not a regular file.", false});

    const std::string zero = folder.File("zero" + ext);
    std::filesystem::create_symlink("/dev/zero", zero);
    files.push_back({"link to /dev/zero", zero, zero + " is not a regular file.", false});

    const std::string sparse = folder.File("sparse" + ext);
    // ftruncate sets the length without writing data, which leaves the file as one hole.
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, kSparseBytes) != 0)
        Fail("sparse file", sparse);
    ::close(fd);
    files.push_back(
        {"2 GiB sparse file", sparse, sparse + " is too large (" + std::to_string(kSparseBytes) + " bytes).", true});
    return files;
}

} // namespace testsupport

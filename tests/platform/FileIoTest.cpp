// The file layer against real files: what it refuses before reading, how a failed or killed write
// leaves the old file, the temporary files it cleans up, and the lock between processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <span>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/FileIo.h"
#include "support/TempFolder.h"
#include "testing/WriteFaults.h"

using namespace platform;
using testsupport::TempFolder;

namespace {

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Contents(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(ReadFile(path, 1u << 24, bytes)) << path;
    return {bytes.begin(), bytes.end()};
}

} // namespace

// Everything a user could name as a data file that is not one: each is refused at once, without
// a read that could block or fill the memory.
TEST(FileIoRead, RefusesWhatIsNotASmallRegularFileBeforeReading)
{
    TempFolder folder;
    const std::string fifo = folder.File("x.RDB");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeroLink = folder.File("zero.RDB");
    std::filesystem::create_symlink("/dev/zero", zeroLink);
    const std::string sparse = folder.File("sparse.RDB");
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 2LL << 30), 0); // 2 GiB of holes
        ::close(fd);
    }
    const std::string oneTooMany = folder.Write("long.RDB", std::string(101, 'x'));

    struct Case {
        const char* name;
        std::string path;
        FileErrorKind kind;
    };
    const Case cases[] = {
        {"missing", folder.File("none.RDB"), FileErrorKind::NotFound},
        {"FIFO", fifo, FileErrorKind::NotRegularFile},
        {"link to /dev/zero", zeroLink, FileErrorKind::NotRegularFile},
        {"folder", folder.String(), FileErrorKind::NotRegularFile},
        {"2 GiB sparse file", sparse, FileErrorKind::TooLarge},
        {"one byte beyond the limit", oneTooMany, FileErrorKind::TooLarge},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes{1, 2, 3};
        const FileError error = ReadFile(c.path, 100, bytes);
        EXPECT_EQ(error.kind, c.kind) << c.name;
        EXPECT_EQ(error.path, c.path) << c.name;
        EXPECT_FALSE(error.Text().empty()) << c.name;
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3})) << c.name << ": the caller's bytes stay";
    }
    std::vector<std::uint8_t> unused;
    EXPECT_EQ(ReadFile(fifo, 100, unused).Text(), fifo + " is not a regular file.");
}

TEST(FileIoRead, ReadsAWholeFileAndTheHeadOfALongOne)
{
    TempFolder folder;
    const std::string path = folder.Write("a.bin", "0123456789");
    std::vector<std::uint8_t> bytes;
    ASSERT_FALSE(ReadFile(path, 10, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");

    std::uint64_t size = 0;
    ASSERT_FALSE(ReadFileHead(path, 4, bytes, &size));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
    EXPECT_EQ(size, 10u);
    ASSERT_FALSE(ReadFileHead(path, 200, bytes));
    EXPECT_EQ(bytes.size(), 10u);

    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadFileHead(fifo, 200, bytes).kind, FileErrorKind::NotRegularFile);
}

TEST(FileIoRead, AWholeFileIsHeldOnceWhateverItsLength)
{
    TempFolder folder;
    // lengths around the read chunk, where the growing buffer used to be copied
    for (const std::size_t length : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{1000000}}) {
        const std::string path = folder.Write("f.bin", std::string(length, 'x'));
        std::vector<std::uint8_t> bytes;
        ASSERT_FALSE(ReadFile(path, SIZE_MAX - 1, bytes));
        EXPECT_EQ(bytes.size(), length);
        EXPECT_LE(bytes.capacity(), length + 1) << length;
    }
}

TEST(FileIoWrite, ReplacesTheFileWholeAndKeepsItsPermissions)
{
    TempFolder folder;
    const std::string path = folder.Write("a.SYS", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto bytes = Bytes(300000, 3);
    ASSERT_FALSE(WriteFileAtomically(path, bytes));
    EXPECT_EQ(Contents(path), std::string(bytes.begin(), bytes.end()));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"a.SYS"});
}

// A full disk part-way through, or found only by the sync of the whole file: the old file is byte
// for byte what it was and nothing is left.
TEST(FileIoWrite, AFailureHalfWayLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder folder;
    const auto old = Bytes(810058, 1);
    const std::string path = folder.File("DATA.RDB");
    ASSERT_FALSE(WriteFileAtomically(path, old));
    for (const std::size_t failAt : {std::size_t{0}, std::size_t{1}, old.size() / 2, old.size() - 1, old.size()}) {
        ScopedWriteFailure fault(failAt);
        const FileError error = WriteFileAtomically(path, Bytes(old.size(), 9));
        EXPECT_EQ(error.kind, FileErrorKind::WriteFailed) << failAt;
        EXPECT_EQ(error.systemError, ENOSPC) << failAt;
        EXPECT_EQ(error.Text(), "Cannot write " + path + ": " + std::strerror(ENOSPC)) << failAt;
        EXPECT_EQ(fault.Failures(), 1) << failAt;
        EXPECT_EQ(Contents(path), std::string(old.begin(), old.end())) << failAt;
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"DATA.RDB"}) << failAt;
    }
}

// A file written in pieces: the target stays as it was until Commit, and a failure at any piece,
// a Discard or a writer dropped without Commit leaves it so, with no temporary file behind.
TEST(FileIoWrite, APieceByPieceSaveReplacesTheFileOnlyAtCommit)
{
    TempFolder folder;
    const std::string path = folder.Write("LIST.ASM", "old");
    const auto bytes = Bytes(200000, 2);
    const auto piece = [&bytes](std::size_t first, std::size_t count) {
        return std::span(bytes).subspan(first, count);
    };
    {
        AtomicFileWriter writer;
        ASSERT_FALSE(writer.Open(path));
        ASSERT_FALSE(writer.Write(piece(0, 70000)));
        ASSERT_FALSE(writer.Write(piece(70000, 130000)));
        EXPECT_EQ(Contents(path), "old");
        EXPECT_EQ(Names(folder.Path()).size(), 2u);
        ASSERT_FALSE(writer.Commit());
        EXPECT_FALSE(writer.IsOpen());
    }
    EXPECT_EQ(Contents(path), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"LIST.ASM"});

    folder.Write("LIST.ASM", "old");
    {
        AtomicFileWriter dropped;
        ASSERT_FALSE(dropped.Open(path));
        ASSERT_FALSE(dropped.Write(piece(0, 1000)));
    }
    AtomicFileWriter discarded;
    ASSERT_FALSE(discarded.Open(path));
    ASSERT_FALSE(discarded.Write(piece(0, 1000)));
    discarded.Discard();
    EXPECT_TRUE(discarded.Commit());
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"LIST.ASM"});

    // the failure counts the bytes of the whole file, not of one piece
    ScopedWriteFailure fault(150000);
    AtomicFileWriter failing;
    ASSERT_FALSE(failing.Open(path));
    ASSERT_FALSE(failing.Write(piece(0, 100000)));
    const FileError error = failing.Write(piece(100000, 100000));
    EXPECT_EQ(error.kind, FileErrorKind::WriteFailed);
    EXPECT_EQ(error.systemError, ENOSPC);
    EXPECT_FALSE(failing.IsOpen());
    EXPECT_TRUE(failing.Commit());
    EXPECT_EQ(fault.Failures(), 1);
    EXPECT_EQ(Contents(path), "old");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"LIST.ASM"});
}

// Every piece written, then Commit fails (the sync finds the disk full, or the target cannot be
// replaced): the target is as it was, the temporary file is gone and the writer is closed.
TEST(FileIoWrite, ACommitThatFailsLeavesTheFileAsItWasAndNoTemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.Write("LIST.ASM", "old");
    const auto bytes = Bytes(150000, 3);
    {
        ScopedWriteFailure fault(bytes.size());
        AtomicFileWriter writer;
        ASSERT_FALSE(writer.Open(path));
        ASSERT_FALSE(writer.Write(std::span(bytes).first(100000)));
        ASSERT_FALSE(writer.Write(std::span(bytes).subspan(100000)));
        EXPECT_EQ(fault.Failures(), 0);
        const FileError error = writer.Commit();
        EXPECT_EQ(error.kind, FileErrorKind::WriteFailed);
        EXPECT_EQ(error.systemError, ENOSPC);
        EXPECT_EQ(error.Text(), "Cannot write " + path + ": " + std::strerror(ENOSPC));
        EXPECT_EQ(fault.Failures(), 1);
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_TRUE(writer.Commit());
        EXPECT_EQ(Contents(path), "old");
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"LIST.ASM"});
    }

    // a folder put in the target's place while the pieces were written
    const std::string moved = folder.File("LIST.OLD");
    std::filesystem::rename(path, moved);
    AtomicFileWriter writer;
    ASSERT_FALSE(writer.Open(path));
    ASSERT_FALSE(writer.Write(bytes));
    std::filesystem::create_directory(path);
    EXPECT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"LIST.ASM", "LIST.OLD"}));
}

TEST(FileIoWrite, RefusesAFolderInTheWayAndAMissingFolder)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "x.SYS");
    EXPECT_TRUE(WriteFileAtomically(folder.File("x.SYS"), Bytes(10, 0)));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "x.SYS"));
    EXPECT_EQ(WriteFileAtomically(folder.File("none/x.SYS"), Bytes(10, 0)).kind, FileErrorKind::NotFound);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"x.SYS"});
}

// A save killed half-way leaves the old file and its temporary file; the next save of that file
// removes the temporary file, while one of a process still running stays.
TEST(FileIoWrite, AKilledSaveLeavesTheOldFileAndTheNextSaveClearsItsTemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.File("DATA.RDB");
    const auto old = Bytes(500000, 4);
    ASSERT_FALSE(WriteFileAtomically(path, old));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ScopedWriteFailure kill(old.size() / 2, {}, ENOSPC, [] { ::raise(SIGKILL); });
        WriteFileAtomically(path, Bytes(old.size(), 8));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Contents(path), std::string(old.begin(), old.end()));
    const auto left = Names(folder.Path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(IsTemporaryFileFor(left[0], path));
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / left[0]), old.size() / 2);

    // process 1 always runs: its temporary file is somebody's save in progress
    const std::string running = folder.Write(".DATA.RDB.tmp1-0", "x");
    ASSERT_TRUE(IsTemporaryFileFor(".DATA.RDB.tmp1-0", path));
    ASSERT_FALSE(WriteFileAtomically(path, Bytes(10, 5)));
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{".DATA.RDB.tmp1-0", "DATA.RDB"}));
}

// A folder of thousands of files is not listed for every save of ours; once anything else has
// changed it, a killed writer's temporary file is found and removed as in a small folder.
TEST(FileIoWrite, InALargeFolderAKilledSavesTemporaryGoesOnceTheFolderChanged)
{
    TempFolder folder;
    for (int i = 0; i < 1200; ++i)
        folder.Write("F" + std::to_string(i) + ".RDB", "x");
    const std::string path = folder.File("DATA.RDB");
    ASSERT_FALSE(WriteFileAtomically(path, Bytes(10, 1)));
    ASSERT_FALSE(WriteFileAtomically(path, Bytes(10, 2)));

    // a process that has ended left its temporary file
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string stale = ".DATA.RDB.tmp" + std::to_string(child) + "-0";
    folder.Write(stale, "half");
    // the folder's time moves past our save's, however coarse the file system's clock
    struct stat st {};
    ASSERT_EQ(::stat(folder.Path().c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 2;
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.Path().c_str(), times, 0), 0);

    ASSERT_FALSE(WriteFileAtomically(path, Bytes(10, 3)));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / stale));
    EXPECT_EQ(Names(folder.Path()).size(), 1201u);
}

TEST(FileIoWrite, TemporaryNamesAreOnlyOurs)
{
    const std::string target = "/data/entry.dat";
    EXPECT_TRUE(IsTemporaryFileFor(".entry.dat.tmp123-0", target));
    EXPECT_TRUE(IsTemporaryFileFor(".entry.dat.tmp42-17", target));
    for (const char* name : {"entry.dat", "entry.dat.tmp", ".entry.dat.tmp", ".entry.dat.tmp12", ".entry.dat.tmp12-",
                             ".entry.dat.tmp-1-2", ".entry.dat.tmpx-1", ".entry.dat.tmp1-2x", ".path.dat.tmp1-2",
                             ".entry.dat.tmp0-1"})
        EXPECT_FALSE(IsTemporaryFileFor(name, target)) << name;
}

// A file that grows record by record: made new only, and a record cut short by a full disk or a
// size limit is taken back, so the file holds whole records and the caller learns why.
TEST(FileIoAppend, CreatesNewOnlyAndTakesBackATornRecord)
{
    TempFolder folder;
    const std::string path = folder.File("00001.bin");
    AppendFile file;
    ASSERT_FALSE(file.CreateNew(path));
    EXPECT_TRUE(file.IsOpen());
    ASSERT_FALSE(file.Append(Bytes(400, 1)));
    ASSERT_FALSE(file.Append(Bytes(400, 2)));
    EXPECT_EQ(file.Size(), 800u);

    AppendFile second;
    const FileError taken = second.CreateNew(path);
    EXPECT_EQ(taken.kind, FileErrorKind::AlreadyExists);
    EXPECT_EQ(taken.Text(), path + " already exists.");
    const std::string fifo = folder.File("fifo.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(second.CreateNew(fifo).kind, FileErrorKind::AlreadyExists);
    EXPECT_EQ(second.CreateNew(folder.File("none/x.bin")).kind, FileErrorKind::NotFound);
    EXPECT_FALSE(second.IsOpen());

    // a size limit half-way through the third record
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const FileError torn = file.Append(Bytes(400, 3));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(torn.kind, FileErrorKind::WriteFailed);
    EXPECT_EQ(torn.systemError, EFBIG);
    EXPECT_EQ(torn.Text(), "Cannot write " + path + ": " + std::strerror(EFBIG));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Append(Bytes(1, 4))) << "a closed file takes nothing more";
    auto whole = Bytes(400, 1);
    const auto more = Bytes(400, 2);
    whole.insert(whole.end(), more.begin(), more.end());
    EXPECT_EQ(Contents(path), std::string(whole.begin(), whole.end()));
}

// A reader that knows the longest file its format allows refuses a longer one by its size alone.
TEST(FileIoRead, HeadReaderRefusesAFileLongerThanItsFormatBeforeReading)
{
    TempFolder folder;
    const std::string sparse = folder.File("sparse.bin");
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 2LL << 30), 0);
        ::close(fd);
    }
    std::vector<std::uint8_t> bytes{7};
    std::uint64_t size = 1;
    const FileError error = ReadFileHead(sparse, 16, 1000, bytes, &size);
    EXPECT_EQ(error.kind, FileErrorKind::TooLarge);
    EXPECT_EQ(error.Text(), sparse + " is too large (2147483648 bytes).");
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{7});
    EXPECT_EQ(size, 1u);

    const std::string path = folder.Write("a.bin", std::string(1000, 'a'));
    ASSERT_FALSE(ReadFileHead(path, 16, 1000, bytes, &size));
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_EQ(size, 1000u);
}

TEST(FileLock, OneHolderPerByteWithinAndAcrossProcesses)
{
    TempFolder folder;
    const std::string path = folder.File("registry.lock");
    FileLock first;
    ASSERT_FALSE(first.Acquire(path, 0, std::chrono::milliseconds(0)));
    FileLock second;
    const FileError busy = second.Acquire(path, 0, std::chrono::milliseconds(30));
    EXPECT_EQ(busy.kind, FileErrorKind::Locked);
    EXPECT_FALSE(second.IsHeld());
    FileLock otherByte;
    EXPECT_FALSE(otherByte.Acquire(path, 1, std::chrono::milliseconds(0)));

    // a child holds byte 2 until it is killed; the system then lets go of it
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock held;
        const bool ok = !held.Acquire(path, 2, std::chrono::milliseconds(0));
        const char c = ok ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    FileLock afterKill;
    EXPECT_EQ(afterKill.Acquire(path, 2, std::chrono::milliseconds(0)).kind, FileErrorKind::Locked);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(afterKill.Acquire(path, 2, std::chrono::milliseconds(1000)));
    ::close(ready[0]);
    ::close(ready[1]);

    first.Release();
    EXPECT_FALSE(second.Acquire(path, 0, std::chrono::milliseconds(0)));
}

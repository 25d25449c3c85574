// The file layer against real files: what it refuses before reading, how a failed or killed write
// leaves the old file, the temporary files it cleans up, and the lock between processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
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
    for (const std::size_t length :
         {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{1000000}}) {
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
    for (const char* name :
         {"entry.dat", "entry.dat.tmp", ".entry.dat.tmp", ".entry.dat.tmp12", ".entry.dat.tmp12-", ".entry.dat.tmp-1-2",
          ".entry.dat.tmpx-1", ".entry.dat.tmp1-2x", ".path.dat.tmp1-2", ".entry.dat.tmp0-1"})
        EXPECT_FALSE(IsTemporaryFileFor(name, target)) << name;
}

// A save to a symbolic link writes the file the link names, whichever way the file is written:
// the link stays as it was, the file gets the new bytes and keeps its permissions, and no
// temporary file is left in either folder.
TEST(FileIoWrite, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink)
{
    struct Case {
        const char* name;
        std::string link;   // relative to the folder
        std::string target; // what the link holds; empty: the link is made by `make`
        std::string file;   // the file that must receive the bytes
        bool existing;
    };
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "archive");
    std::filesystem::create_directory(folder.Path() / "links");
    const std::string absolute = folder.File("archive/ABS.SYS");
    const Case cases[] = {
        {"relative link", "LINK.SYS", "archive/REAL.SYS", "archive/REAL.SYS", true},
        {"absolute link", "ABSLINK.SYS", absolute, "archive/ABS.SYS", true},
        // read from the second link's own folder, not from the first link's
        {"chain of links", "CHAIN.SYS", "links/HOP.SYS", "archive/CHAINED.SYS", true},
        {"link naming no file yet", "NEW.SYS", "archive/NEW.SYS", "archive/NEW.SYS", false},
    };
    std::filesystem::create_symlink("../archive/CHAINED.SYS", folder.Path() / "links/HOP.SYS");

    enum class Writer { Whole, PieceByPiece, TwoHalves };
    for (const Writer writer : {Writer::Whole, Writer::PieceByPiece, Writer::TwoHalves}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + " / writer " + std::to_string(static_cast<int>(writer));
            const std::string file = folder.File(c.file);
            std::filesystem::remove(file);
            if (c.existing) {
                folder.Write(c.file, "old");
                ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
            }
            const std::string link = folder.File(c.link);
            std::filesystem::remove(link);
            std::filesystem::create_symlink(c.target, link);
            const auto before = std::make_pair(Names(folder.Path()), Names(folder.Path() / "archive"));

            const auto bytes = Bytes(100000, static_cast<std::uint8_t>(writer));
            switch (writer) {
            case Writer::Whole: ASSERT_FALSE(WriteFileAtomically(link, bytes)) << what; break;
            case Writer::PieceByPiece: {
                AtomicFileWriter pieces;
                ASSERT_FALSE(pieces.Open(link)) << what;
                ASSERT_FALSE(pieces.Write(std::span(bytes).first(40000))) << what;
                ASSERT_FALSE(pieces.Write(std::span(bytes).subspan(40000))) << what;
                ASSERT_FALSE(pieces.Commit()) << what;
                break;
            }
            case Writer::TwoHalves: {
                std::string temporary;
                ASSERT_FALSE(WriteTemporaryFile(link, bytes, temporary)) << what;
                ASSERT_FALSE(ReplaceWithTemporary(temporary, link)) << what;
                break;
            }
            }
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << what;
            EXPECT_EQ(std::filesystem::read_symlink(link).string(), c.target) << what;
            EXPECT_EQ(Contents(file), std::string(bytes.begin(), bytes.end())) << what;
            if (c.existing) {
                struct stat info {};
                ASSERT_EQ(::stat(file.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 0777, 0640u) << what;
            }
            auto archive = before.second;
            if (!c.existing) {
                archive.push_back(std::filesystem::path(c.file).filename().string());
                std::sort(archive.begin(), archive.end());
            }
            EXPECT_EQ(Names(folder.Path()), before.first) << what;
            EXPECT_EQ(Names(folder.Path() / "archive"), archive) << what;
        }
    }
}

// Links that lead nowhere a file can be saved, and a failure half-way through a link: nothing
// changes, neither the links nor what they name.
TEST(FileIoWrite, ASaveThroughALinkIsRefusedWhereNoFileCanBeSaved)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "archive");
    const std::string loop = folder.File("LOOP.SYS");
    std::filesystem::create_symlink("LOOP2.SYS", loop);
    std::filesystem::create_symlink("LOOP.SYS", folder.Path() / "LOOP2.SYS");
    const std::string toFolder = folder.File("DIR.SYS");
    std::filesystem::create_symlink("archive", toFolder);
    const std::string fifo = folder.File("archive/fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string toFifo = folder.File("FIFO.SYS");
    std::filesystem::create_symlink("archive/fifo", toFifo);
    // a link by its whole path, as one to a device would be: the FIFO stands for the device
    const std::string absolute = folder.File("ABS.SYS");
    std::filesystem::create_symlink(fifo, absolute);

    struct Case {
        const char* name;
        std::string path;
        FileErrorKind kind;
    };
    const Case cases[] = {
        {"links in a loop", loop, FileErrorKind::WriteFailed},
        {"link by its whole path to what is no file", absolute, FileErrorKind::NotRegularFile},
        {"link to a folder", toFolder, FileErrorKind::NotRegularFile},
        {"link to a FIFO", toFifo, FileErrorKind::NotRegularFile},
        {"a FIFO itself", fifo, FileErrorKind::NotRegularFile},
    };
    const auto names = std::make_pair(Names(folder.Path()), Names(folder.Path() / "archive"));
    for (const Case& c : cases) {
        const FileError whole = WriteFileAtomically(c.path, Bytes(10, 1));
        EXPECT_EQ(whole.kind, c.kind) << c.name;
        EXPECT_EQ(whole.path, c.path) << c.name;
        AtomicFileWriter writer;
        EXPECT_EQ(writer.Open(c.path).kind, c.kind) << c.name;
        std::string temporary;
        EXPECT_EQ(WriteTemporaryFile(c.path, Bytes(10, 1), temporary).kind, c.kind) << c.name;
    }
    EXPECT_EQ(WriteFileAtomically(loop, Bytes(10, 1)).systemError, ELOOP);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    for (const std::string& link : {loop, absolute, toFolder, toFifo})
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
    EXPECT_EQ(Names(folder.Path()), names.first);
    EXPECT_EQ(Names(folder.Path() / "archive"), names.second);

    // a full disk half-way: the file the link names is as it was, no temporary file anywhere
    const std::string real = folder.Write("archive/REAL.SYS", "old");
    const std::string link = folder.File("LINK.SYS");
    std::filesystem::create_symlink("archive/REAL.SYS", link);
    {
        ScopedWriteFailure fault(500);
        EXPECT_EQ(WriteFileAtomically(link, Bytes(1000, 2)).kind, FileErrorKind::WriteFailed);
    }
    EXPECT_EQ(Contents(real), "old");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Names(folder.Path() / "archive"), (std::vector<std::string>{"REAL.SYS", "fifo"}));
}

namespace {

constexpr uid_t kNobody = 65534;

// Runs `save` in a child process without the right to write into folders it does not own (as
// nobody when the test runs as root) and hands back the text of its error: "" for none, or
// "skip: ..." when the rights could not be dropped.
std::string SaveWithoutRights(const std::function<FileError()>& save)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "skip: no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "skip: no fork";
    if (child == 0) {
        ::close(pipe[0]);
        std::string text;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            text = std::string("skip: cannot become nobody: ") + std::strerror(errno);
        else
            text = save().Text();
        (void)!::write(pipe[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

} // namespace

// A file anyone may write, in a folder its user cannot write to: the save needs a new file in
// that folder, so it is refused, and the message names the folder and why, not just the file.
// Through a link, the folder is the one of the file the link names.
TEST(FileIoWrite, AFolderThatAllowsNoNewFileIsNamedWithTheReason)
{
    TempFolder folder;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    const std::filesystem::path locked = folder.Path() / "locked";
    std::filesystem::create_directory(locked);
    const std::string file = folder.Write("locked/SET.SYS", "old");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    // writable by anyone: only the folder of the file the link names holds the save back
    const std::filesystem::path open = folder.Path() / "open";
    std::filesystem::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const std::string link = (open / "LINK.SYS").string();
    std::filesystem::create_symlink(file, link);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    }

    const std::string reason = ": a save makes its new file in the folder " + locked.string() +
                               " first, and that folder cannot be written to (" + std::strerror(EACCES) + ")";
    struct Case {
        const char* name;
        std::string path;
        std::function<FileError()> save;
    };
    const Case cases[] = {
        {"whole", file, [&] { return WriteFileAtomically(file, Bytes(10, 1)); }},
        {"piece by piece", file,
         [&] {
             AtomicFileWriter writer;
             return writer.Open(file);
         }},
        {"two halves", file,
         [&] {
             std::string temporary;
             return WriteTemporaryFile(file, Bytes(10, 1), temporary);
         }},
        {"through a link", link, [&] { return WriteFileAtomically(link, Bytes(10, 1)); }},
        // the folder by its whole path, also for a name in the current folder
        {"name in the current folder", "SET.SYS",
         [&] {
             if (::chdir(locked.c_str()) != 0)
                 return FileError::FromErrno(FileOperation::Open, locked.string(), errno);
             return WriteFileAtomically("SET.SYS", Bytes(10, 1));
         }},
    };
    for (const Case& c : cases) {
        const std::string text = SaveWithoutRights(c.save);
        if (text.rfind("skip:", 0) == 0)
            GTEST_SKIP() << text;
        EXPECT_EQ(text, "Cannot write " + c.path + reason) << c.name;
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(Contents(file), "old");
    EXPECT_EQ(Names(locked), std::vector<std::string>{"SET.SYS"});
    EXPECT_EQ(Names(open), std::vector<std::string>{"LINK.SYS"});
}

namespace {

// An account without a name on the machine: messages call it "user 54321".
constexpr uid_t kOtherAccount = 54321;

using SaveTo = std::function<FileError(const std::string& path)>;

// Every way the layer opens a name for writing, each to the end of its save.
const std::vector<std::pair<const char*, SaveTo>>& Writers()
{
    static const std::vector<std::pair<const char*, SaveTo>> writers = {
        {"whole", [](const std::string& path) { return WriteFileAtomically(path, Bytes(10, 1)); }},
        {"piece by piece",
         [](const std::string& path) {
             AtomicFileWriter writer;
             FileError error = writer.Open(path);
             if (!error)
                 error = writer.Write(Bytes(10, 1));
             return error ? error : writer.Commit();
         }},
        {"two halves",
         [](const std::string& path) {
             std::string temporary;
             FileError error = WriteTemporaryFile(path, Bytes(10, 1), temporary);
             return error ? error : ReplaceWithTemporary(temporary, path);
         }},
        {"log started over",
         [](const std::string& path) {
             AppendFile log;
             return log.CreateEmpty(path);
         }},
        {"lock file",
         [](const std::string& path) {
             FileLock lock;
             return lock.Acquire(path, 0, std::chrono::milliseconds(0));
         }},
    };
    return writers;
}

void Own(const std::filesystem::path& path, uid_t owner, gid_t group)
{
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
}

} // namespace

// Anyone may put a link into a shared folder such as /tmp. One that another account planted
// there is not followed, by the user or by root, wherever it leads (the user's file, a name to
// be made, a folder on the way), also when the user's own link leads to it: the save is refused
// and the message names the link. The user's own links there, and the folder owner's, are
// followed.
TEST(FileIoLinks, ALinkAnotherAccountPlantedInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving links to other accounts needs root";
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::filesystem::path shared = folder.Path() / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::filesystem::path home = folder.Path() / "home"; // the user's own folder
    std::filesystem::create_directory(home);
    Own(home, kNobody, kNobody);
    const std::string data = folder.Write("home/data.SYS", "precious");
    Own(data, kNobody, kNobody);
    const auto plant = [](const std::filesystem::path& link, const std::filesystem::path& to, uid_t owner) {
        std::filesystem::create_symlink(to, link);
        Own(link, owner, owner);
    };
    plant(shared / "report.lst", data, kOtherAccount);
    plant(shared / "new.lst", home / "made.SYS", kOtherAccount);
    plant(shared / "dir", home, kOtherAccount);
    plant(home / "mine.lst", shared / "report.lst", kNobody);

    struct Case {
        const char* name;
        std::string path;
        std::filesystem::path link; // the link the message names
    };
    const Case cases[] = {
        {"to the user's file", (shared / "report.lst").string(), shared / "report.lst"},
        {"to a name not made yet", (shared / "new.lst").string(), shared / "new.lst"},
        {"to a folder on the way", (shared / "dir/data.SYS").string(), shared / "dir"},
        {"reached through the user's own link", (home / "mine.lst").string(), shared / "report.lst"},
    };
    for (const Case& c : cases) {
        const std::string expected = "Cannot write " + c.path + ": the link " + c.link.string() +
                                     " belongs to user 54321, not to you or to the owner of the shared folder " +
                                     shared.string() + ", so it is not followed";
        for (const auto& [writer, saveTo] : Writers()) {
            const SaveTo& save = saveTo; // a lambda takes no structured binding
            const std::string what = std::string(c.name) + " / " + writer;
            const std::string asUser = SaveWithoutRights([&] { return save(c.path); });
            if (asUser.rfind("skip:", 0) == 0)
                GTEST_SKIP() << asUser;
            EXPECT_EQ(asUser, expected) << what;
            const FileError asRoot = save(c.path);
            EXPECT_EQ(asRoot.kind, FileErrorKind::NoPermission) << what;
            EXPECT_EQ(asRoot.Text(), expected) << what;
        }
    }
    // a new log made in a folder reached through the planted link
    AppendFile log;
    EXPECT_EQ(log.CreateNew((shared / "dir/new.bin").string()).kind, FileErrorKind::NoPermission);

    EXPECT_EQ(Contents(data), "precious");
    EXPECT_EQ(Names(home), (std::vector<std::string>{"data.SYS", "mine.lst"}));
    EXPECT_EQ(Names(shared), (std::vector<std::string>{"dir", "new.lst", "report.lst"}));

    // the user's own link, and the folder owner's, lead the save to the file
    plant(shared / "own.lst", data, kNobody);
    plant(shared / "roots.lst", data, 0);
    for (const char* link : {"own.lst", "roots.lst"}) {
        const std::string path = (shared / link).string();
        EXPECT_EQ(SaveWithoutRights([&] { return WriteFileAtomically(path, Bytes(20, 2)); }), "") << link;
        const auto bytes = Bytes(20, 2);
        EXPECT_EQ(Contents(data), std::string(bytes.begin(), bytes.end())) << link;
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << link;
        folder.Write("home/data.SYS", "precious");
    }
}

// In a folder the user may write, a save still never replaces a file the user may not write (of
// another account, or write-protected), nor one whose owner or group the user cannot give a new
// file: the file keeps its contents, owner, group and bits, and no temporary file is left.
TEST(FileIoWrite, ASaveNeverTakesOverAFileTheUserMayNotWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other accounts need root";
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    const std::filesystem::path open = folder.Path() / "open";
    std::filesystem::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);

    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::string reason;
        bool emptiedInPlace; // a log started over keeps the file, so only the right to write counts
    };
    const Case cases[] = {
        {"root's file", 0, 0, 0644, "the file belongs to root and you may not write to it", false},
        {"the user's write-protected file", kNobody, kNobody, 0444, "the file is write-protected", false},
        {"root's file anyone may write", 0, 0, 0666,
         "the file belongs to root, and a file saved in its place would be yours; it is left as it is", true},
        {"the user's file in a group not the user's", kNobody, 0, 0664,
         "the file's group is root, which a file of yours cannot have; it is left as it is", true},
    };
    for (const Case& c : cases) {
        for (const auto& [writer, saveTo] : Writers()) {
            const SaveTo& save = saveTo; // a lambda takes no structured binding
            if (std::string(writer) == "lock file")
                continue; // a lock file is never replaced
            const std::string what = std::string(c.name) + " / " + writer;
            const std::string path = folder.Write("open/SET.SYS", "old");
            Own(path, c.owner, c.group);
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
            const bool inPlace = std::string(writer) == "log started over" && c.emptiedInPlace;
            const std::string text = SaveWithoutRights([&] { return save(path); });
            if (text.rfind("skip:", 0) == 0)
                GTEST_SKIP() << text;
            EXPECT_EQ(text, inPlace ? "" : "Cannot write " + path + ": " + c.reason) << what;
            EXPECT_EQ(Contents(path), inPlace ? "" : "old") << what;
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, c.owner) << what;
            EXPECT_EQ(info.st_gid, c.group) << what;
            EXPECT_EQ(info.st_mode & 07777, c.mode) << what;
            EXPECT_EQ(Names(open), std::vector<std::string>{"SET.SYS"}) << what;
            std::filesystem::remove(path);
        }
    }
}

// Root may replace any file: the new one is still the old one's owner's, in its group, with its
// bits, set-group-ID included.
TEST(FileIoWrite, AReplacedFileKeepsItsOwnerGroupAndBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other accounts need root";
    TempFolder folder;
    for (const auto& [writer, save] : Writers()) {
        if (std::string(writer) == "lock file")
            continue;
        const std::string path = folder.Write("SET.SYS", "old");
        Own(path, kNobody, kOtherAccount);
        ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
        ASSERT_FALSE(save(path)) << writer;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kNobody) << writer;
        EXPECT_EQ(info.st_gid, kOtherAccount) << writer;
        EXPECT_EQ(info.st_mode & 07777, 02640u) << writer;
        EXPECT_NE(Contents(path), "old") << writer;
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"SET.SYS"}) << writer;
    }
}

// Several files replaced together: each name is followed once, when its new file is written. A
// link changed before the files are put in place does not move the save to another file.
TEST(FileIoWrite, TheSecondHalfReplacesTheFileTheFirstHalfFound)
{
    TempFolder folder;
    const std::string first = folder.Write("A.SYS", "old a");
    const std::string second = folder.Write("B.SYS", "old b");
    const std::string link = folder.File("ROM1.bin");
    std::filesystem::create_symlink("A.SYS", link);
    const auto bytes = Bytes(100, 4);
    std::string temporary;
    ASSERT_FALSE(WriteTemporaryFile(link, bytes, temporary));
    std::filesystem::remove(link);
    std::filesystem::create_symlink("B.SYS", link);
    ASSERT_FALSE(ReplaceWithTemporary(temporary, link));
    EXPECT_EQ(Contents(first), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Contents(second), "old b");
    EXPECT_EQ(std::filesystem::read_symlink(link), "B.SYS");
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"A.SYS", "B.SYS", "ROM1.bin"}));

    // a name that is no temporary file of a save is not renamed anywhere
    const std::string stray = folder.Write("stray", "x");
    EXPECT_TRUE(ReplaceWithTemporary(stray, link));
    EXPECT_EQ(Contents(stray), "x");
    EXPECT_EQ(Contents(second), "old b");
}

// The one rename of the layer: the new name takes the file's place, links and all, and a rename
// that fails leaves the file where it was, for a caller that tries again later.
TEST(FileIoWrite, RenameOverReplacesTheNameAndKeepsTheFileOnFailure)
{
    TempFolder folder;
    const std::string staged = folder.Write("entry.dat.next", "new");
    const std::string real = folder.Write("real.dat", "old");
    const std::string target = folder.File("entry.dat");
    std::filesystem::create_symlink("real.dat", target);
    ASSERT_FALSE(RenameOver(staged, target));
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(Contents(real), "old");

    const std::string again = folder.Write("path.dat.next", "new");
    std::filesystem::create_directory(folder.Path() / "path.dat");
    folder.Write("path.dat/inside", "x");
    const FileError error = RenameOver(again, folder.File("path.dat"));
    EXPECT_TRUE(error);
    EXPECT_EQ(error.path, folder.File("path.dat"));
    EXPECT_EQ(Contents(again), "new");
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

// A log the user chose to write over: an existing file is emptied and grows again; anything that
// is not a regular file is refused and left as it was.
TEST(FileIoAppend, CreateEmptyStartsAFileOverAnOldOneAndRefusesTheRest)
{
    TempFolder folder;
    const std::string old = folder.Write("log.txt", std::string(500, 'x'));
    AppendFile file;
    ASSERT_FALSE(file.CreateEmpty(old));
    EXPECT_EQ(Contents(old), "");
    ASSERT_FALSE(file.Append(Bytes(30, 5)));
    const auto expected = Bytes(30, 5);
    EXPECT_EQ(Contents(old), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(file.Size(), 30u);

    AppendFile fresh;
    ASSERT_FALSE(fresh.CreateEmpty(folder.File("new.txt")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("new.txt")));

    const std::string fifo = folder.File("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string sub = folder.File("sub");
    std::filesystem::create_directory(sub);
    for (const std::string& path : {fifo, sub}) {
        AppendFile refused;
        EXPECT_EQ(refused.CreateEmpty(path).kind, FileErrorKind::NotRegularFile) << path;
        EXPECT_FALSE(refused.IsOpen());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    AppendFile missing;
    EXPECT_EQ(missing.CreateEmpty(folder.File("none/log.txt")).kind, FileErrorKind::NotFound);
}

// The full disk of the tests reaches appended files too: the record it cuts is taken back, and
// the error names the file and the system's reason.
TEST(FileIoAppend, ASimulatedFullDiskCutsNoRecord)
{
    TempFolder folder;
    const std::string path = folder.File("monitor.txt");
    AppendFile file;
    ASSERT_FALSE(file.CreateEmpty(path));
    ASSERT_FALSE(file.Append(Bytes(100, 1)));
    {
        ScopedWriteFailure other(0, "elsewhere.txt");
        ASSERT_FALSE(file.Append(Bytes(100, 2))) << "a fault for another file";
    }
    {
        ScopedWriteFailure full(250, "monitor.txt");
        const FileError error = file.Append(Bytes(100, 3));
        EXPECT_EQ(full.Failures(), 1);
        EXPECT_EQ(error.kind, FileErrorKind::WriteFailed);
        EXPECT_EQ(error.systemError, ENOSPC);
        EXPECT_EQ(error.Text(), "Cannot write " + path + ": " + std::strerror(ENOSPC));
    }
    EXPECT_FALSE(file.IsOpen());
    auto whole = Bytes(100, 1);
    const auto second = Bytes(100, 2);
    whole.insert(whole.end(), second.begin(), second.end());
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

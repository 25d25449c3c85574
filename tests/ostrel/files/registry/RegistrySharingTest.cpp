// Several processes on one data folder: saves killed half-way, concurrent savers and readers, a
// second Ostrel that must leave the files alone, and files a user could put in the registry's place.
#include "RegistryTestSupport.h"

#include "ostrel/files/registry/EquipmentTreeModel.h"
#include "ostrel/files/registry/RegistryFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a child process; the child's exit status is 0 unless `body` returns false.
pid_t Spawn(const std::function<bool()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    return pid;
}

int ExitStatus(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One save's pair: a registration with the tag as its area, and one file named after it.
ByteVector EntriesOf(const std::string& tag) { return SerializeEntryFile({{"SN", "", "", tag, ""}}); }
ByteVector PathsOf(const std::string& tag) { return SerializePathFile({"/w/" + tag + ".RDB"}).bytes; }

bool SavePair(const fs::path& folder, const std::string& tag)
{
    const ByteVector entries = EntriesOf(tag);
    const ByteVector paths = PathsOf(tag);
    RegistryLock lock;
    if (test::AcquirePatiently(lock, folder))
        return false;
    const auto errors = WriteRegistryPair(folder, &entries, &paths);
    return !errors[0] && !errors[1];
}

// The save the folder reads as, or "torn" when entry.dat and path.dat come from different saves.
std::string LoadedSave(const fs::path& folder)
{
    MemoryProfile profile;
    RegistryLock lock;
    if (test::AcquirePatiently(lock, folder))
        return "not locked";
    const LoadedRegistry loaded = LoadRegistryFiles(folder, profile);
    if (loaded.entries.entries.size() != 1 || loaded.paths.paths.size() != 1)
        return "torn";
    const std::string& tag = loaded.entries.entries[0].SetupPosition;
    return loaded.paths.paths[0] == "/w/" + tag + ".RDB" ? tag : "torn";
}

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> kCleanFolder{"entry.dat", "path.dat", "registry.commit", "registry.lock"};

// ---- a save killed at each step ----

struct KillCase {
    const char* name;
    PairSaveStep step;
    const char* reads; // the save the folder reads as afterwards
};

class RegistryKilledSave : public testing::TestWithParam<KillCase> {};

TEST_P(RegistryKilledSave, ReadsAsOneSaveAndTheNextSaveTidiesUp)
{
    const KillCase& kill = GetParam();
    test::TempFolder folder;
    ASSERT_TRUE(SavePair(folder.Path(), "OLD"));
    const pid_t writer = Spawn([&] {
        SetPairSaveHook([&](PairSaveStep step) {
            if (step == kill.step)
                ::kill(::getpid(), SIGKILL);
        });
        return SavePair(folder.Path(), "NEW");
    });
    ASSERT_EQ(ExitStatus(writer), 128 + SIGKILL);
    EXPECT_EQ(LoadedSave(folder.Path()), kill.reads);

    // a read-only registry reads the same and leaves what the killed save left
    const std::vector<std::string> left = FolderNames(folder.Path());
    {
        MemoryProfile profile;
        test::MemoryRdbFiles files;
        RegistryOwnerLock other;
        ASSERT_FALSE(other.TryTake(folder.Path()));
        EquipmentTreeModel reader(folder.Path(), profile, files);
        ASSERT_FALSE(reader.ClaimFolder());
        reader.LoadRegistry(true);
        ASSERT_EQ(reader.Registrations().size(), 1u);
        EXPECT_EQ(reader.Registrations()[0]->SetupPosition, kill.reads);
        EXPECT_EQ(reader.SaveRegistry().entry, SaveOutcome::Unchanged);
    }
    EXPECT_EQ(FolderNames(folder.Path()), left);

    // the next save writes entry.dat alone: path.dat is the one the last committed save made
    const ByteVector entries = EntriesOf(kill.reads);
    RegistryLock lock;
    ASSERT_FALSE(lock.Acquire(folder.Path()));
    const auto errors = WriteRegistryPair(folder.Path(), &entries, nullptr);
    EXPECT_FALSE(errors[0]);
    EXPECT_EQ(test::ReadFile(folder.Path() / "path.dat"), PathsOf(kill.reads));
    EXPECT_EQ(FolderNames(folder.Path()), kCleanFolder);
}

INSTANTIATE_TEST_SUITE_P(Steps, RegistryKilledSave,
                         testing::Values(KillCase{"BeforeTheCommit", PairSaveStep::Staged, "OLD"},
                                         KillCase{"AfterTheCommit", PairSaveStep::Committed, "NEW"},
                                         KillCase{"BetweenTheRenames", PairSaveStep::FirstRenamed, "NEW"},
                                         KillCase{"AfterTheRenames", PairSaveStep::Renamed, "NEW"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save killed while it writes one of the new files leaves the old pair.
TEST(RegistryKilledWrite, HalfWrittenFileLeavesTheOldPair)
{
    test::TempFolder folder;
    ASSERT_TRUE(SavePair(folder.Path(), "OLD"));
    const pid_t writer = Spawn([&] {
        platform::SetWriteFaultHook([](const std::string& temporary, std::size_t offset, std::size_t& length) {
            if (temporary.find("path.dat") != std::string::npos && offset + length > 100)
                ::kill(::getpid(), SIGKILL);
            return 0;
        });
        return SavePair(folder.Path(), "NEW");
    });
    ASSERT_EQ(ExitStatus(writer), 128 + SIGKILL);
    EXPECT_EQ(LoadedSave(folder.Path()), "OLD");
    ASSERT_TRUE(SavePair(folder.Path(), "NEXT"));
    EXPECT_EQ(LoadedSave(folder.Path()), "NEXT");
    EXPECT_EQ(FolderNames(folder.Path()), kCleanFolder); // the killed writer's temporary file is gone
}

// ---- processes saving while another reads ----

TEST(RegistrySharedFolder, TwoProcessesSavingNeverShowATornPair)
{
    test::TempFolder folder;
    ASSERT_TRUE(SavePair(folder.Path(), "START"));
    const auto saver = [&](const std::string& prefix) {
        return Spawn([&folder, prefix] {
            for (int i = 0; i < 100; ++i) {
                if (!SavePair(folder.Path(), prefix + std::to_string(i)))
                    return false;
            }
            return true;
        });
    };
    const pid_t a = saver("A");
    const pid_t b = saver("B");
    int loads = 0;
    std::vector<std::string> torn;
    bool aDone = false, bDone = false;
    int aStatus = -1, bStatus = -1;
    while (!aDone || !bDone) {
        const std::string save = LoadedSave(folder.Path());
        ++loads;
        if (save == "torn" || save == "not locked")
            torn.push_back(save);
        int status = 0;
        if (!aDone && ::waitpid(a, &status, WNOHANG) == a) {
            aDone = true;
            aStatus = status;
        }
        if (!bDone && ::waitpid(b, &status, WNOHANG) == b) {
            bDone = true;
            bStatus = status;
        }
    }
    EXPECT_TRUE(WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0);
    EXPECT_TRUE(WIFEXITED(bStatus) && WEXITSTATUS(bStatus) == 0);
    EXPECT_TRUE(torn.empty()) << torn.size() << " of " << loads << " loads";
    const std::string last = LoadedSave(folder.Path());
    EXPECT_TRUE(last == "A99" || last == "B99") << last;
    EXPECT_EQ(FolderNames(folder.Path()), kCleanFolder);
}

// A writer killed at random moments, again and again: every load afterwards sees one save.
TEST(RegistrySharedFolder, WriterKilledAtRandomLeavesOneSave)
{
    test::TempFolder folder;
    ASSERT_TRUE(SavePair(folder.Path(), "START"));
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 15000);
    for (int round = 0; round < 30; ++round) {
        const pid_t writer = Spawn([&folder, round] {
            for (int i = 0;; ++i)
                SavePair(folder.Path(), "R" + std::to_string(round) + "-" + std::to_string(i));
            return true;
        });
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(writer, SIGKILL);
        ASSERT_EQ(ExitStatus(writer), 128 + SIGKILL);
        ASSERT_NE(LoadedSave(folder.Path()), "torn") << "round " << round;
    }
    ASSERT_TRUE(SavePair(folder.Path(), "END"));
    EXPECT_EQ(FolderNames(folder.Path()), kCleanFolder);
}

// ---- a second Ostrel on the folder ----

// A process that owns the folder's registry until the test lets it go or kills it.
class OwnerProcess {
public:
    explicit OwnerProcess(const fs::path& folder)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = Spawn([&] {
            ::close(ready[0]);
            ::close(release[1]);
            RegistryOwnerLock owner;
            const char taken = owner.TryTake(folder) ? 'n' : 'y';
            if (::write(ready[1], &taken, 1) != 1)
                return false;
            char ignored = 0;
            (void)::read(release[0], &ignored, 1); // returns when the test closes its end
            return true;
        });
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char taken = 0;
        m_owns = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    ~OwnerProcess() { Crash(); }

    bool Owns() const { return m_owns; }
    // Ends as a crash would: the system alone lets go of the lock.
    void Crash()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ExitStatus(m_pid);
        ::close(m_release);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_owns = false;
};

RegistrationFields Registration(const std::string& area) { return {"SN", "2007,08,15", "2008,01,02", area, ""}; }

TEST(RegistrySecondOstrel, OpensReadOnlyAndNeverWritesTheFiles)
{
    test::TempFolder folder;
    test::MemoryRdbFiles files;
    files.Add("/w/a.RDB", "SEOUL");
    test::WriteFile(folder.Path() / "entry.dat", SerializeEntryFile({Registration("SEOUL")}));
    test::WriteFile(folder.Path() / "path.dat", SerializePathFile({"/w/a.RDB"}).bytes);
    OwnerProcess first(folder.Path());
    ASSERT_TRUE(first.Owns());
    const std::vector<std::string> before = FolderNames(folder.Path());
    const ByteVector entryBefore = test::ReadFile(folder.Path() / "entry.dat");
    const ByteVector pathBefore = test::ReadFile(folder.Path() / "path.dat");

    MemoryProfile profile;
    EquipmentTreeModel second(folder.Path(), profile, files);
    EXPECT_FALSE(second.ClaimFolder());
    EXPECT_TRUE(second.IsReadOnly());
    second.LoadRegistry(true);
    ASSERT_EQ(second.Registrations().size(), 1u);
    EXPECT_NE(second.FindFileNode("/w/a.RDB"), kNoNode);

    // unchanged: nothing to refuse, so a refresh or the exit says nothing
    RegistrySaveReport saved = second.Reload();
    EXPECT_FALSE(saved.Refused());
    EXPECT_FALSE(saved.Failed());

    // changed: refused, said, and kept in memory through a refresh
    files.Add("/w/b.RDB", "BUSAN");
    second.AddRegisteredItem(Registration("BUSAN"));
    second.PlaceRdbFile("/w/b.RDB");
    saved = second.Reload();
    EXPECT_TRUE(saved.Refused());
    EXPECT_EQ(saved.entry, SaveOutcome::ReadOnly);
    EXPECT_EQ(saved.folder, folder.Path());
    EXPECT_EQ(second.Registrations().size(), 2u);
    EXPECT_NE(second.FindFileNode("/w/b.RDB"), kNoNode);
    EXPECT_TRUE(second.ToggleOnlyReg().Refused());
    EXPECT_TRUE(second.SaveRegistry().Refused());

    EXPECT_EQ(FolderNames(folder.Path()), before);
    EXPECT_EQ(test::ReadFile(folder.Path() / "entry.dat"), entryBefore);
    EXPECT_EQ(test::ReadFile(folder.Path() / "path.dat"), pathBefore);
}

TEST(RegistrySecondOstrel, ACrashedOwnerLeavesNoStaleLock)
{
    test::TempFolder folder;
    OwnerProcess first(folder.Path());
    ASSERT_TRUE(first.Owns());
    RegistryOwnerLock lock;
    EXPECT_EQ(lock.TryTake(folder.Path()), std::errc::resource_unavailable_try_again);
    first.Crash();
    EXPECT_FALSE(lock.TryTake(folder.Path()));

    // the owner keeps it while it lives, and the pair lock beside it stays free for each save
    test::MemoryRdbFiles files;
    MemoryProfile profile;
    EquipmentTreeModel owner(folder.Path(), profile, files);
    lock.Release();
    EXPECT_TRUE(owner.ClaimFolder());
    owner.LoadRegistry(true);
    owner.AddRegisteredItem(Registration("SEOUL"));
    EXPECT_EQ(owner.SaveRegistry().entry, SaveOutcome::Written);
    OwnerProcess second(folder.Path());
    EXPECT_FALSE(second.Owns());
}

// ---- files a user could put in the registry's place ----

// Whatever the registry reads here must not hang, nor take memory the file's length claims.
enum class Oddity { Fifo, DevZeroLink, Sparse2GiB };

void MakeOddFile(const fs::path& file, Oddity oddity)
{
    switch (oddity) {
    case Oddity::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
    case Oddity::DevZeroLink: fs::create_symlink("/dev/zero", file); break;
    case Oddity::Sparse2GiB: {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        ::close(fd);
        break;
    }
    }
}

long PeakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A hang ends the test process with SIGALRM instead of waiting for the suite's time-out.
class HangGuard {
public:
    HangGuard() { ::alarm(60); }
    ~HangGuard() { ::alarm(0); }
};

struct OddCase {
    const char* name;
    Oddity oddity;
    const char* file; // entry.dat or path.dat
    RegistryFileFault fault;
};

class RegistryOddFile : public testing::TestWithParam<OddCase> {};

TEST_P(RegistryOddFile, IsReportedWithoutHangOrHugeMemory)
{
    const OddCase& odd = GetParam();
    test::TempFolder folder;
    MakeOddFile(folder.Path() / odd.file, odd.oddity);
    const long peakBefore = PeakMemoryKiB();
    MemoryProfile profile;
    test::MemoryRdbFiles files;
    EquipmentTreeModel tree(folder.Path(), profile, files);
    {
        HangGuard guard;
        tree.LoadRegistry(true);
    }
    EXPECT_LT(PeakMemoryKiB() - peakBefore, 256L << 10);
    // the view reports a damaged registry, naming the file and the fault
    const RegistryLoadReport& report = tree.LastLoad();
    EXPECT_TRUE(report.Damaged());
    const bool entry = std::string(odd.file) == "entry.dat";
    EXPECT_EQ(entry ? report.entryFault : report.pathFault, odd.fault);
    EXPECT_EQ(entry ? report.pathStatus : report.entryStatus, RegistryFileStatus::Missing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryOddFile,
    testing::Values(OddCase{"FifoAsEntryFile", Oddity::Fifo, "entry.dat", RegistryFileFault::Unreadable},
                    OddCase{"DevZeroAsEntryFile", Oddity::DevZeroLink, "entry.dat", RegistryFileFault::Unreadable},
                    OddCase{"SparseAsEntryFile", Oddity::Sparse2GiB, "entry.dat", RegistryFileFault::TooLarge},
                    OddCase{"FifoAsPathFile", Oddity::Fifo, "path.dat", RegistryFileFault::Unreadable},
                    OddCase{"DevZeroAsPathFile", Oddity::DevZeroLink, "path.dat", RegistryFileFault::Unreadable},
                    OddCase{"SparseAsPathFile", Oddity::Sparse2GiB, "path.dat", RegistryFileFault::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

// The same files listed in path.dat as RDB files: listed, drawn missing when they cannot be read
// ("File not found" when opened), and only a header's worth of each is read.
TEST(RegistryOddRdbFile, ListedFilesNeitherHangNorFillMemory)
{
    test::TempFolder folder;
    const fs::path fifo = folder.Path() / "FIFO.RDB";
    const fs::path zero = folder.Path() / "ZERO.RDB";
    const fs::path sparse = folder.Path() / "SPARSE.RDB";
    MakeOddFile(fifo, Oddity::Fifo);
    MakeOddFile(zero, Oddity::DevZeroLink);
    MakeOddFile(sparse, Oddity::Sparse2GiB);
    test::WriteFile(folder.Path() / "path.dat",
                    SerializePathFile({fifo.string(), zero.string(), sparse.string()}).bytes);

    const long peakBefore = PeakMemoryKiB();
    MemoryProfile profile;
    profile.WriteInt(kSettingsSection, kOnlyRegKey, 0); // every file shown
    DiskRdbFiles disk;
    EquipmentTreeModel tree(folder.Path(), profile, disk);
    {
        HangGuard guard;
        tree.LoadRegistry(true);
    }
    EXPECT_LT(PeakMemoryKiB() - peakBefore, 256L << 10);
    ASSERT_NE(tree.FindFileRecord(fifo.string()), nullptr);
    ASSERT_NE(tree.FindFileRecord(zero.string()), nullptr);
    ASSERT_NE(tree.FindFileRecord(sparse.string()), nullptr);
    EXPECT_EQ(tree.FindFileRecord(fifo.string())->nState, kFileMissing);
    EXPECT_EQ(tree.FindFileRecord(zero.string())->nState, kFileMissing);
    EXPECT_EQ(tree.Look(tree.FindFileNode(fifo.string())).image, NodeImage::MissingFile);
    EXPECT_EQ(tree.FindFileRecord(sparse.string())->GetArea(), "");
}

} // namespace
} // namespace ostrel

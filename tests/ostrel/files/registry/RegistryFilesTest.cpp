/*
 * Checks the registry's two files, entry.dat and path.dat, from their bytes up to their
 * replacement on disk. Fixtures are built byte by byte with the Put helpers, parsed, and
 * serialized again, and two tables of broken files state which fault is named and how many entries
 * survive it. Tests with a temporary folder then load through the profile fallback, and save
 * through WriteFileAtomically and WriteRegistryPair under injected write failures, foreign
 * ownership and concurrent threads. The error results convert to true on failure, so ASSERT_FALSE
 * on a save means that it succeeded. WriteRegistryPair takes no lock in these tests unless the
 * caller holds a RegistryLock, which matters as soon as a second thread uses the folder.
 */
#include "RegistryTestSupport.h"

#include "ostrel/files/registry/ProfileStore.h"
#include "ostrel/files/registry/RegistryFiles.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "testing/WriteFaults.h"

namespace ostrel {
namespace {

using test::PutEntry;
using test::PutEntryString;
using test::PutInt32;
using test::PutPathField;

// Every field is filled, and Record holds a line break, so a parser that stopped at a line end or
// mixed up two fields would fail the comparison.
const RegistrationFields kSeoul{"MF-0001", "2007,08,15", "2008,01,02", "SEOUL-12", "Form 4 recloser\r\nline 2"};
const RegistrationFields kKorean{"", "", "", "\xEC\x84\x9C\xEC\x9A\xB8", ""}; // an area typed in Korean

// The fixture comes from the Put helpers and not from SerializeEntryFile, so a mistake shared by
// parser and serializer cannot cancel itself out.
TEST(RegistryEntryFile, RoundTripIsByteExact)
{
    ByteVector fixture;
    PutInt32(fixture, 2);
    PutEntry(fixture, kSeoul);
    PutEntry(fixture, kKorean);

    const EntryFileContents contents = ParseEntryFile(fixture);
    ASSERT_FALSE(contents.Damaged()) << FaultText(contents.fault);
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[0], kSeoul);
    EXPECT_EQ(contents.entries[1], kKorean);
    // Nothing may be left over: a parser that stopped early could still return two equal entries.
    EXPECT_EQ(contents.consumed, fixture.size());
    EXPECT_EQ(SerializeEntryFile(contents.entries), fixture);
}

TEST(RegistryEntryFile, EmptyRegistryIsACountOfZero)
{
    EXPECT_EQ(SerializeEntryFile({}), (ByteVector{0, 0, 0, 0}));
    const EntryFileContents contents = ParseEntryFile(ByteVector{0, 0, 0, 0});
    EXPECT_FALSE(contents.Damaged());
    EXPECT_TRUE(contents.entries.empty());
}

TEST(RegistryEntryFile, TextThatIsNotUtf8IsReadAsLatin1)
{
    ByteVector fixture;
    PutInt32(fixture, 1);
    // The byte E9 would open a three-byte sequence in UTF-8, but the letter r follows, so the text
    // is not valid UTF-8. Read as Latin-1 it is U+00E9, which comes back as the two bytes C3 A9.
    PutEntry(fixture, {"S\xE9rie", "", "", "A", ""});
    const EntryFileContents contents = ParseEntryFile(fixture);
    ASSERT_EQ(contents.entries.size(), 1u);
    EXPECT_EQ(contents.entries[0].Serial, "S\xC3\xA9rie");
}

// One broken file and what must be salvaged from it. Both the entry and the path suite use it; for
// path.dat, soundEntries counts paths.
struct DamageCase {
    const char* name;
    ByteVector bytes;
    RegistryFileFault fault;
    std::size_t soundEntries;
};

// Writes `count` as given, whatever number of entries follows, so that a header can contradict the
// contents.
ByteVector EntryFile(std::int32_t count, std::initializer_list<RegistrationFields> entries)
{
    ByteVector out;
    PutInt32(out, count);
    for (const RegistrationFields& entry : entries)
        PutEntry(out, entry);
    return out;
}

// An entry whose strings are given raw: length field and bytes.
ByteVector EntryWithRawSerial(std::int32_t length, const std::string& bytes)
{
    // The header says two and kSeoul comes first, so each case has one sound entry ahead of the
    // broken one. The raw text stands where Serial is, and four strings "X" complete the entry,
    // which can be read only if the parser finds the right end of the raw text.
    ByteVector out = EntryFile(2, {kSeoul});
    PutInt32(out, length);
    test::PutBytes(out, bytes);
    for (int i = 0; i < 4; ++i)
        PutEntryString(out, "X");
    return out;
}

// A length field counts the terminator, so an empty text has length 1 and a length of 0 is a
// fault. In the 5000 case all the bytes are there and terminated, so only the field limit can
// reject it. A negative count yields no entries even though a whole one follows, while a count
// that is too large still yields those present.
std::vector<DamageCase> EntryDamageCases()
{
    ByteVector cutInsideText = EntryFile(2, {kSeoul, kSeoul});
    // The last text is the Record of the second kSeoul: 23 characters and a terminator, 24 bytes.
    // Cutting 10 leaves 14 of them, so the second entry is dropped and the first is kept.
    cutInsideText.resize(cutInsideText.size() - 10);
    return {
        {"empty", {}, RegistryFileFault::Short, 0},
        {"shorter_than_count", {1, 0, 0}, RegistryFileFault::Short, 0},
        {"negative_count", EntryFile(-1, {kSeoul}), RegistryFileFault::NegativeCount, 0},
        {"count_larger_than_file", EntryFile(1000, {kSeoul}), RegistryFileFault::CountBeyondFile, 1},
        {"count_0x7FFFFFFF", EntryFile(0x7FFFFFFF, {kSeoul}), RegistryFileFault::CountBeyondFile, 1},
        {"length_0x7FFFFFFF", EntryWithRawSerial(0x7FFFFFFF, "ABC"), RegistryFileFault::BadLength, 1},
        {"negative_length", EntryWithRawSerial(-5, "ABC"), RegistryFileFault::BadLength, 1},
        {"zero_length", EntryWithRawSerial(0, ""), RegistryFileFault::BadLength, 1},
        {"length_beyond_field_limit", EntryWithRawSerial(5000, std::string(4999, 'A') + '\0'),
         RegistryFileFault::BadLength, 1},
        {"cut_inside_a_text", cutInsideText, RegistryFileFault::Short, 1},
        // the bounded length still delimits the entry, so it is kept
        {"no_terminator", EntryWithRawSerial(4, "ABCD"), RegistryFileFault::MissingTerminator, 2},
    };
}

// The fixture class adds nothing of its own; it gives the entry cases a suite separate from the
// path cases.
class RegistryEntryFileDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(RegistryEntryFileDamage, LoadsTheSoundEntriesAndSaysItIsDamaged)
{
    const DamageCase& c = GetParam();
    const EntryFileContents contents = ParseEntryFile(c.bytes);
    EXPECT_TRUE(contents.Damaged());
    EXPECT_EQ(contents.fault, c.fault) << FaultText(contents.fault);
    // An ASSERT, because the lines below index the entries and would read past the end if there
    // were fewer.
    ASSERT_EQ(contents.entries.size(), c.soundEntries);
    if (c.soundEntries > 0) {
        EXPECT_EQ(contents.entries[0], kSeoul);
    }
    // A false length such as 0x7FFFFFFF must not carry the read position past the end of the file.
    EXPECT_LE(contents.consumed, c.bytes.size());
}

// The case name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, and each name only once.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryEntryFileDamage, testing::ValuesIn(EntryDamageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// All four bytes are text here, so none may be dropped as if it were the terminator. The "X" after
// them shows that the next field is still read from the right place.
TEST(RegistryEntryFile, TextWithoutTerminatorKeepsItsBytes)
{
    const EntryFileContents contents = ParseEntryFile(EntryWithRawSerial(4, "ABCD"));
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[1].Serial, "ABCD");
    EXPECT_EQ(contents.entries[1].SetupPosition, "X");
}

TEST(RegistryPathFile, RoundTripIsByteExact)
{
    // The longest path is 1 + 258 = 259 bytes, which with its terminator fills a 260-byte field
    // exactly. The Korean name takes three bytes for one character, and it is bytes that count
    // against the field.
    const std::vector<std::string> paths{"/home/op/WORK/A.RDB", "/home/op/WORK/\xED\x95\x9C.rdb",
                                         "/" + std::string(258, 'p')};
    ByteVector fixture;
    PutInt32(fixture, 3);
    for (const std::string& path : paths)
        PutPathField(fixture, path);
    // Checks the fixture itself: a 4-byte count and three fields of 260 bytes, 784 in all.
    ASSERT_EQ(fixture.size(), 4u + 3 * 260);

    const PathFileContents contents = ParsePathFile(fixture);
    ASSERT_FALSE(contents.Damaged());
    EXPECT_EQ(contents.paths, paths);
    const PathFileImage image = SerializePathFile(contents.paths);
    EXPECT_EQ(image.bytes, fixture);
    EXPECT_TRUE(image.skipped.empty());
}

TEST(RegistryPathFile, BytesAfterTheTerminatorAreIgnoredAndWrittenAsZeros)
{
    ByteVector fixture;
    PutInt32(fixture, 1);
    // Fills the rest of the field with 0xCD, as a writer that does not clear its buffer would
    // leave it. Loading and saving such a file therefore changes its bytes but not its paths.
    PutPathField(fixture, "/w/A.RDB", 0xCD);
    const PathFileContents contents = ParsePathFile(fixture);
    ASSERT_FALSE(contents.Damaged());
    EXPECT_EQ(contents.paths, std::vector<std::string>{"/w/A.RDB"});
    const ByteVector written = SerializePathFile(contents.paths).bytes;
    // Skips the 4-byte count and the 9 bytes of "/w/A.RDB" with its terminator; all that is left
    // of the field must be zero.
    EXPECT_TRUE(std::all_of(written.begin() + 4 + 9, written.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(RegistryPathFile, PathTooLongForAFieldIsSkippedNotCut)
{
    // 260 bytes, one more than fits beside a terminator. A shortened path would name a different
    // file, so it is left out and returned in `skipped` for the caller to report.
    const std::string tooLong = "/" + std::string(259, 'p');
    const PathFileImage image = SerializePathFile({"/w/A.RDB", tooLong});
    EXPECT_EQ(image.skipped, std::vector<std::string>{tooLong});
    EXPECT_EQ(ParsePathFile(image.bytes).paths, std::vector<std::string>{"/w/A.RDB"});
}

std::vector<DamageCase> PathDamageCases()
{
    // A sound field, 260 bytes without a zero, and another sound field. As fields have a fixed
    // size, the parser can step over the middle one and still return A and B.
    ByteVector unterminated;
    PutInt32(unterminated, 3);
    PutPathField(unterminated, "/w/A.RDB");
    unterminated.resize(unterminated.size() + 260, 'x');
    PutPathField(unterminated, "/w/B.RDB");

    ByteVector countBeyond;
    PutInt32(countBeyond, 0x7FFFFFFF);
    PutPathField(countBeyond, "/w/A.RDB");
    countBeyond.resize(countBeyond.size() + 100, 0); // half a field

    ByteVector negative;
    PutInt32(negative, -1);
    PutPathField(negative, "/w/A.RDB");
    return {
        {"empty", {}, RegistryFileFault::Short, 0},
        {"shorter_than_count", {2, 0}, RegistryFileFault::Short, 0},
        {"negative_count", negative, RegistryFileFault::NegativeCount, 0},
        {"count_larger_than_file", countBeyond, RegistryFileFault::CountBeyondFile, 1},
        // fixed fields: the sound field after an unterminated one is still taken
        {"field_without_terminator", unterminated, RegistryFileFault::MissingTerminator, 2},
    };
}

class RegistryPathFileDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(RegistryPathFileDamage, LoadsTheSoundPathsAndSaysItIsDamaged)
{
    const DamageCase& c = GetParam();
    // Unlike an entry, a path without a terminator is not kept, so the two sound paths of that
    // case end up next to each other.
    const PathFileContents contents = ParsePathFile(c.bytes);
    EXPECT_EQ(contents.fault, c.fault) << FaultText(contents.fault);
    ASSERT_EQ(contents.paths.size(), c.soundEntries);
    if (c.soundEntries > 0) {
        EXPECT_EQ(contents.paths[0], "/w/A.RDB");
    }
    if (c.soundEntries > 1) {
        EXPECT_EQ(contents.paths[1], "/w/B.RDB");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryPathFileDamage, testing::ValuesIn(PathDamageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes one registration the way the profile holds it: five keys, each a field name followed by
// the index, such as Serial0 or Record1. Empty fields are written too, so the keys exist even when
// their values are empty.
void PutProfileRegistration(MemoryProfile& profile, int index, const RegistrationFields& f)
{
    const std::string i = std::to_string(index);
    profile.WriteString("Registered Item", "Serial" + i, f.Serial);
    profile.WriteString("Registered Item", "MadeTime" + i, f.MadeTime);
    profile.WriteString("Registered Item", "SetupTime" + i, f.SetupTime);
    profile.WriteString("Registered Item", "SetupPosition" + i, f.SetupPosition);
    profile.WriteString("Registered Item", "Record" + i, f.Record);
}

TEST(RegistryProfileFallback, UsedOnlyWhenEntryFileCannotBeOpened)
{
    test::TempFolder folder;
    MemoryProfile profile;
    // Claims one registration more than is written below. The load must return the two that exist
    // and not add an empty third.
    profile.WriteInt("Registered Item", "RegisteredItemNumber", 3);
    PutProfileRegistration(profile, 0, kSeoul);
    PutProfileRegistration(profile, 1, kKorean);
    // the third has no keys: the profile does not hold it

    const LoadedEntries fromProfile = LoadEntryFile(folder.Path(), profile);
    EXPECT_TRUE(fromProfile.fromProfile);
    // The status speaks of entry.dat alone, so it stays Missing even though the profile supplied
    // the entries.
    EXPECT_EQ(fromProfile.status, RegistryFileStatus::Missing);
    EXPECT_EQ(fromProfile.entries, (std::vector<RegistrationFields>{kSeoul, kKorean}));

    // The file now holds only kKorean while the profile still holds both, so the result shows
    // which source was used; the two are not merged.
    test::WriteFile(folder.Path() / "entry.dat", SerializeEntryFile({kKorean}));
    const LoadedEntries fromFile = LoadEntryFile(folder.Path(), profile);
    EXPECT_FALSE(fromFile.fromProfile);
    EXPECT_EQ(fromFile.status, RegistryFileStatus::Loaded);
    EXPECT_EQ(fromFile.entries, std::vector<RegistrationFields>{kKorean});
}

// RegisteredItemNumber counts only the entries the profile holds keys for: a number past them,
// damaged or hand-edited, is corrected to the entries there are, and said to be damaged.
TEST(RegistryProfileFallback, TheNumberIsCorrectedToTheEntriesHeld)
{
    struct Case {
        const char* name;
        int number;
        std::vector<std::string> keys; // each with the value "<key>"
        std::vector<std::string> areas;
        bool damaged;
    };
    // Two registrations of two keys each, shared by the cases that vary only the number.
    const std::vector<std::string> two{"SetupPosition0", "Serial0", "SetupPosition1", "Serial1"};
    // A number above the entries held is damage, but entries past the number are simply not read.
    // With number 3 and indexes 0 and 2 held, the gap is closed and two entries come back. A
    // single key is enough to make an entry, so Record1 alone gives one with an empty area. A
    // negative number gives no entries at all, even with keys present.
    const Case cases[] = {
        {"as written", 2, two, {"SetupPosition0", "SetupPosition1"}, false},
        {"none", 0, {}, {}, false},
        {"negative", -3, two, {}, true},
        {"the largest number", 0x7FFFFFFF, two, {"SetupPosition0", "SetupPosition1"}, true},
        {"one past the entries", 3, two, {"SetupPosition0", "SetupPosition1"}, true},
        {"an entry missing between",
         3,
         {"SetupPosition0", "SetupPosition2"},
         {"SetupPosition0", "SetupPosition2"},
         true},
        {"an entry of one key", 2, {"SetupPosition0", "Record1"}, {"SetupPosition0", ""}, false},
        {"entries past the number", 1, two, {"SetupPosition0"}, false},
        {"keys of no entry",
         2,
         {"SetupPosition0", "SetupPosition1", "Serial01", "Serial-1", "Serial+2", "Serialx", "Name2"},
         {"SetupPosition0", "SetupPosition1"},
         false},
    };
    for (const Case& c : cases) {
        MemoryProfile profile;
        profile.WriteInt("Registered Item", "RegisteredItemNumber", c.number);
        // Each key is its own value, so an area tells which index it was read from:
        // "SetupPosition2" in second place shows that index 1 was skipped.
        for (const std::string& key : c.keys)
            profile.WriteString("Registered Item", key, key);
        const ProfileRegistrations registrations = ReadProfileRegistrations(profile);
        std::vector<std::string> areas;
        for (const RegistrationFields& entry : registrations.entries)
            areas.push_back(entry.SetupPosition);
        EXPECT_EQ(areas, c.areas) << c.name;
        EXPECT_EQ(registrations.damaged, c.damaged) << c.name;
    }
}

TEST(RegistryLoadFiles, DamagedFileOnDiskReportsItsFault)
{
    test::TempFolder folder;
    MemoryProfile profile;
    // Seven entries need at least 7 x 20 = 140 bytes for their length fields alone, but only the
    // 83 bytes of kSeoul follow the count. The fault is therefore the count, and not a file that
    // ends too soon.
    test::WriteFile(folder.Path() / "entry.dat", EntryFile(7, {kSeoul}));
    const LoadedEntries loaded = LoadEntryFile(folder.Path(), profile);
    EXPECT_EQ(loaded.status, RegistryFileStatus::Damaged);
    EXPECT_EQ(loaded.fault, RegistryFileFault::CountBeyondFile);
    EXPECT_EQ(loaded.entries, std::vector<RegistrationFields>{kSeoul});

    // path.dat does not exist yet, which is Missing; the two bytes written next are too few for a
    // count, which is Damaged.
    EXPECT_EQ(LoadPathFile(folder.Path()).status, RegistryFileStatus::Missing);
    test::WriteFile(folder.Path() / "path.dat", {1, 0});
    EXPECT_EQ(LoadPathFile(folder.Path()).status, RegistryFileStatus::Damaged);
}

// A FIFO where entry.dat or path.dat should be is refused at once, never waited on.
TEST(RegistryFiles, FifoInPlaceOfTheFilesDoesNotHang)
{
    test::TempFolder folder;
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and
    // nobody does here. A plain open would stall the test at the load.
    ASSERT_EQ(::mkfifo((folder.Path() / "entry.dat").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder.Path() / "path.dat").c_str(), 0600), 0);
    MemoryProfile profile;
    // Only Loaded is ruled out; this test leaves open which other status is given.
    EXPECT_NE(LoadEntryFile(folder.Path(), profile).status, RegistryFileStatus::Loaded);
    EXPECT_NE(LoadPathFile(folder.Path()).status, RegistryFileStatus::Loaded);
}

// Two writers saving the pair while a reader loads it, each under the registry lock (one lock
// object each, as two processes would hold): every load sees entry.dat and path.dat of one save.
TEST(RegistryLockTest, ReadersNeverSeeAPairFromTwoSaves)
{
    test::TempFolder folder;
    // The tag goes into both files, as the area in entry.dat and as the file name in path.dat:
    // save "A7" gives the area A7 and the path /w/A7.RDB. The bytes are made before the lock is
    // taken, so it is held only for the write. The lambda returns nothing because ASSERT macros
    // need a void function.
    const auto save = [&](const std::string& tag) {
        const ByteVector entry = SerializeEntryFile({{"SN", "", "", tag, ""}});
        const ByteVector paths = SerializePathFile({"/w/" + tag + ".RDB"}).bytes;
        RegistryLock lock;
        ASSERT_FALSE(test::AcquirePatiently(lock, folder.Path()));
        const auto errors = WriteRegistryPair(folder.Path(), &entry, &paths);
        ASSERT_FALSE(errors[0]);
        ASSERT_FALSE(errors[1]);
    };
    // A first save before the threads start, so that the reader's first load already finds a pair.
    save("START");
    std::atomic<bool> done{false};
    // Plain integers are enough: only the reader changes them, and the test looks at them after
    // joining it. `done` is used by two threads at once and so is atomic.
    int torn = 0, loads = 0;
    std::thread reader([&] {
        MemoryProfile profile;
        while (!done) {
            // A new lock object for each load, released at the end of the round so that the
            // writers get their turn.
            RegistryLock lock;
            ASSERT_FALSE(test::AcquirePatiently(lock, folder.Path()));
            const LoadedRegistry loaded = LoadRegistryFiles(folder.Path(), profile);
            const LoadedEntries& entries = loaded.entries;
            const LoadedPaths& paths = loaded.paths;
            ++loads;
            // The sizes are tested first, since the indexes after them need one element in each
            // list. An area A7 beside the path /w/B3.RDB counts as torn.
            if (entries.entries.size() != 1 || paths.paths.size() != 1 ||
                paths.paths[0] != "/w/" + entries.entries[0].SetupPosition + ".RDB")
                ++torn;
        }
    });
    std::thread a([&] {
        for (int i = 0; i < 100; ++i)
            save("A" + std::to_string(i));
    });
    std::thread b([&] {
        for (int i = 0; i < 100; ++i)
            save("B" + std::to_string(i));
    });
    // The writers are joined before `done` is set, so the reader goes on loading for as long as
    // saves are being made.
    a.join();
    b.join();
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0) << loads << " loads";
    // the pair, the lock and the commit record
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 4);
}

TEST(RegistryAtomicWrite, ReplacesTheFileAndLeavesNoTemporary)
{
    test::TempFolder folder;
    const auto target = folder.Path() / "entry.dat";
    // Six bytes replaced by three: had the old file been overwritten in place without being cut,
    // its tail would show.
    test::WriteFile(target, {9, 9, 9, 9, 9, 9});
    ASSERT_FALSE(WriteFileAtomically(target, ByteVector{1, 2, 3}));
    EXPECT_EQ(test::ReadFile(target), (ByteVector{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "entry.dat.tmp"));
}

TEST(RegistryAtomicWrite, FailureIsReportedAndKeepsThePreviousFile)
{
    test::TempFolder folder;
    const auto target = folder.Path() / "entry.dat";
    test::WriteFile(target, {9, 9});
    {
        // Limited to the block, so that the fault is gone before the later writes that must
        // succeed.
        platform::ScopedWriteFailure full(2); // the disk fills after two bytes
        EXPECT_TRUE(WriteFileAtomically(target, ByteVector{1, 2, 3}));
    }
    EXPECT_EQ(test::ReadFile(target), (ByteVector{9, 9}));
    // Only entry.dat is left, so the failed write has also removed its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    // a pair save that fails half-way through path.dat keeps both old files: the pair is saved as one
    test::WriteFile(folder.Path() / "path.dat", {7, 7, 7, 7});
    {
        // The fault applies to path.dat alone. The two bytes of entry.dat can be written, so its
        // old content survives only if neither file is replaced before both new ones are complete.
        platform::ScopedWriteFailure full(2, "path.dat");
        const ByteVector entry{4, 4}, paths{5, 5, 5};
        const auto errors = WriteRegistryPair(folder.Path(), &entry, &paths);
        // entry.dat carries the error as well, although its own bytes could be written: neither
        // file was saved, and a caller that looks at one result must not take it for a success.
        EXPECT_EQ(errors[0], std::errc::no_space_on_device);
        EXPECT_EQ(errors[1], std::errc::no_space_on_device);
    }
    EXPECT_EQ(test::ReadFile(target), (ByteVector{9, 9}));
    EXPECT_EQ(test::ReadFile(folder.Path() / "path.dat"), (ByteVector{7, 7, 7, 7}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);

    // The folder does not exist, so no temporary file can be made beside the target; the failure
    // comes back as an error code.
    EXPECT_TRUE(WriteFileAtomically(folder.Path() / "no-such-folder" / "path.dat", ByteVector{1}));
}

// The pair is replaced as every saved file is: each new file has the owner, group and bits of
// the one it replaces.
TEST(RegistryAtomicWrite, ThePairKeepsItsOwnersGroupsAndBits)
{
    test::TempFolder folder;
    const auto entryFile = folder.Path() / "entry.dat";
    const auto pathFile = folder.Path() / "path.dat";
    test::WriteFile(entryFile, {9, 9});
    test::WriteFile(pathFile, {7, 7});
    // Two different modes, so that bits taken from the wrong file of the pair, or from the
    // process's defaults, would show.
    ASSERT_EQ(::chmod(entryFile.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(pathFile.c_str(), 0604), 0);
    // as root the files can be another account's; otherwise they are the user's own
    const bool root = ::geteuid() == 0;
    // Giving a file to another account needs root. Without root the expected owner is the user,
    // and the checks below still hold but prove less.
    const uid_t entryOwner = root ? 65534 : ::geteuid();
    const gid_t entryGroup = root ? 54321 : ::getegid();
    if (root) {
        ASSERT_EQ(::chown(entryFile.c_str(), entryOwner, entryGroup), 0);
    }
    const ByteVector entry{1, 2, 3}, paths{4, 5};
    const auto errors = WriteRegistryPair(folder.Path(), &entry, &paths);
    ASSERT_FALSE(errors[0]) << errors[0].message();
    ASSERT_FALSE(errors[1]) << errors[1].message();
    EXPECT_EQ(test::ReadFile(entryFile), entry);
    EXPECT_EQ(test::ReadFile(pathFile), paths);
    struct stat info {};
    ASSERT_EQ(::stat(entryFile.c_str(), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, entryOwner);
    EXPECT_EQ(info.st_gid, entryGroup);
    ASSERT_EQ(::stat(pathFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// A user who may make files in the registry's folder still does not take over a file of the
// pair that another account owns: the save is refused as one, and nothing in the folder changes.
TEST(RegistryAtomicWrite, AFileTheUserMayNotWriteIsNotTakenOver)
{
    // Skipping also leaves the test at this point, so nothing below runs without root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another account needs root";
    test::TempFolder folder;
    // Without this the child could be refused by the folder, and the same EACCES would say nothing
    // about entry.dat. Renaming over a file needs rights on the folder, not on the file, so here
    // the system itself would let the child replace root's entry.dat; the refusal has to come from
    // the save.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    const auto entryFile = folder.Path() / "entry.dat";
    test::WriteFile(entryFile, {9, 9});
    test::WriteFile(folder.Path() / "path.dat", {7, 7});
    ASSERT_EQ(::chmod(entryFile.c_str(), 0644), 0);
    // path.dat may be written by everyone, so entry.dat is the only reason for refusing the pair.
    ASSERT_EQ(::chmod((folder.Path() / "path.dat").c_str(), 0666), 0);

    // The child has its own copy of memory, so its results, and any failed check in it, would not
    // reach the test. The two error codes come back through this pipe.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // Only the child gives up root; the parent needs it afterwards for its checks.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // as nobody: no right to root's entry.dat, though the folder takes new files
        int codes[2] = {-1, -1};
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. If any step fails, the save is not tried and both codes stay -1.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const ByteVector entry{1, 2, 3}, paths{4, 5};
            const auto errors = WriteRegistryPair(folder.Path(), &entry, &paths);
            codes[0] = errors[0].value();
            codes[1] = errors[1].value();
        }
        (void)!::write(pipe[1], codes, sizeof codes);
        ::_exit(0);
    }
    ::close(pipe[1]);
    int codes[2] = {-1, -1};
    // The parent has closed its own writing end, so if the child dies without writing, the read
    // returns 0 and fails this check instead of waiting for ever.
    ASSERT_EQ(::read(pipe[0], codes, sizeof codes), static_cast<ssize_t>(sizeof codes));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    ASSERT_NE(codes[0], -1) << "cannot become nobody";
    EXPECT_EQ(codes[0], EACCES);
    EXPECT_EQ(codes[1], EACCES);
    EXPECT_EQ(test::ReadFile(entryFile), (ByteVector{9, 9}));
    EXPECT_EQ(test::ReadFile(folder.Path() / "path.dat"), (ByteVector{7, 7}));
    struct stat info {};
    ASSERT_EQ(::stat(entryFile.c_str(), &info), 0);
    // A replacement made by the child would belong to 65534, so the owner shows a takeover even
    // where the content looks right.
    EXPECT_EQ(info.st_uid, 0u);
    // Just the pair: the refused save leaves no temporary file and no commit record, and no lock
    // file appears because this test takes no RegistryLock.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

} // namespace
} // namespace ostrel

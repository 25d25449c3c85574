/*
 * Checks the path helpers: building the work folder, shortening a path for display, validating a
 * data file path, adding a default extension and scanning folders for RDB files. The text helpers
 * are tested with plain strings, while the FileChecks and RdbScan fixtures create real files in a
 * temporary folder for each test. The scan tests depend on the tree that RdbScan::SetUp lays out,
 * so adding a file there can change their expected lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ostrel/files/Paths.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

using namespace ostrel;
namespace fs = std::filesystem;

TEST(WorkFolder, AddsWorkWithOneSeparator)
{
    EXPECT_EQ(MakeWorkDir("/home/fitter/jobs"), "/home/fitter/jobs/WORK/");
    EXPECT_EQ(MakeWorkDir("/"), "/WORK/");
    EXPECT_EQ(MakeWorkDir("/data/"), "/data/WORK/");
}

TEST(DisplayName, UpperCasesAndKeepsWhatFollowsTheWorkFolder)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // The work folder matches in either case, and the first one counts: a second WORK stays in the
    // name. Without one, five characters are dropped, so "/mnt/x.rdb" happens to lose exactly its
    // folder, and the four characters of "/a/b" leave nothing.
    const Case cases[] = {
        {"/data/WORK/A1.SYS", "A1.SYS"},
        {"/app/work/sub/x.sys", "SUB/X.SYS"},
        {"/a/WORK/b/WORK/c.rdb", "B/WORK/C.RDB"},
        {"D:/X.SYS", "SYS"}, // no work folder: the first five characters go
        {"/mnt/x.rdb", "X.RDB"},
        {"/a/b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayNameOf(c.path), c.name) << c.path;
}

// A Turkish desktop upper-cases 'i' to a dotted capital: a window title's name stays ASCII's.
TEST(DisplayName, UpperCasesByAsciiOnATurkishDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kTurkishLocale);
    // The locale may not be installed on the machine, in which case the test is skipped and does
    // not fail.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(DisplayNameOf("/home/fitter/work/mini.rdb"), "MINI.RDB");
}

class FileChecks : public ::testing::Test {
protected:
    void SetUp() override { temp.Write("sample.rdb", "x"); }
    testsupport::TempFolder temp;
    // Declared after temp because members are initialised in declaration order and this one calls
    // temp.Path().
    const fs::path& dir = temp.Path();
};

TEST_F(FileChecks, ExtensionLengthAndExistence)
{
    const std::string existing = (dir / "sample.rdb").string();
    EXPECT_EQ(CheckDataFilePath(existing, "RDB", true), PathCheck::Ok);
    // SAMPLE.RDB need not be there: with the last argument false, only the form of the path is
    // judged.
    EXPECT_EQ(CheckDataFilePath((dir / "SAMPLE.RDB").string(), "RDB", false), PathCheck::Ok);
    EXPECT_EQ(CheckDataFilePath((dir / "sample.txt").string(), "RDB", false), PathCheck::WrongExtension);
    EXPECT_EQ(CheckDataFilePath((dir / "sample").string(), "RDB", false), PathCheck::WrongExtension);
    EXPECT_EQ(CheckDataFilePath((dir / "sample.rdb.sys").string(), "RDB", false), PathCheck::WrongExtension);
    EXPECT_EQ(CheckDataFilePath((dir / "other.rdb").string(), "RDB", true), PathCheck::NotExist);

    // 1 + 195 + 4 = 200 characters is the longest path accepted; the next check adds one more and
    // gets WrongName.
    const std::string at200 = "/" + std::string(195, 'a') + ".RDB";
    ASSERT_EQ(at200.size(), 200u);
    EXPECT_EQ(CheckDataFilePath(at200, "RDB", false), PathCheck::Ok);
    EXPECT_EQ(CheckDataFilePath("/a" + at200.substr(1), "RDB", false), PathCheck::WrongName);
    // Characters, not bytes: 150 Korean syllables are 150 characters.
    std::string korean = "/";
    // Each syllable takes three bytes, so the path has 155 characters but 455 bytes. Counting
    // bytes would put it over the limit of 200.
    for (int i = 0; i < 150; ++i)
        korean += "\xEA\xB0\x80";
    EXPECT_EQ(CheckDataFilePath(korean + ".RDB", "RDB", false), PathCheck::Ok);
}

TEST(FileChecksMessages, AreTheProgramsOwnTexts)
{
    EXPECT_EQ(PathCheckMessage(PathCheck::WrongExtension, "x"), "Wrong File expansion.");
    EXPECT_EQ(PathCheckMessage(PathCheck::WrongName, "x"), "Wrong File name.");
    // The path runs straight into the text without a space; the other two messages leave the path
    // out.
    EXPECT_EQ(PathCheckMessage(PathCheck::NotExist, "/w/a.RDB"), "/w/a.RDBnot exist.");
}

class RdbScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "sub" / "deeper");
        fs::create_directories(root / "folder.RDB");
        Write(root / "a.RDB", "AREA1");
        Write(root / "b.rdb", "AREA2");
        Write(root / "notes.txt", "AREA1");
        Write(root / "sub" / "c.RDB", "AREA1");
        Write(root / "sub" / "deeper" / "d.Rdb", "AREA10");
        Write(root / "folder.RDB" / "e.RDB", "AREA1");
        // The link points back to the root, so a scan that followed it without a check would go
        // round in circles.
        fs::create_directory_symlink(root, root / "sub" / "loop");
    }
    static void Write(const fs::path& path, const std::string& area)
    {
        // A header of 200 zero bytes with the area at offset 60 is all that the area check needs.
        // As replace keeps the length, the zeros after a short area end it.
        std::string header(200, '\0');
        header.replace(60, area.size(), area);
        std::ofstream(path, std::ios::binary) << header;
    }
    std::string P(const fs::path& rel) const { return (root / rel).string(); }
    testsupport::TempFolder temp;
    const fs::path& root = temp.Path();
};

TEST_F(RdbScan, FlatScanTakesOnlyRdbFilesOfTheFolder)
{
    std::vector<std::string> list;
    ScanRdbFiles(root.string(), list, false, nullptr);
    // The list is compared unsorted, so the order of the result counts here. The folder named
    // folder.RDB is left out although its name fits.
    EXPECT_EQ(list, (std::vector<std::string>{P("a.RDB"), P("b.rdb")}));
}

TEST_F(RdbScan, RecursiveScanWithAreaFindsEachFileOnceAndSurvivesALinkLoop)
{
    // The list starts with one file of the tree already in it; the scan must keep that entry and
    // not add it a second time.
    std::vector<std::string> list{P("sub/c.RDB")};
    const std::string area = "AREA1";
    ScanRdbFiles(root.string(), list, true, &area);
    std::sort(list.begin(), list.end());
    // AREA10 is not AREA1; the folder named *.RDB is searched but never listed.
    EXPECT_EQ(list, (std::vector<std::string>{P("a.RDB"), P("folder.RDB/e.RDB"), P("sub/c.RDB")}));
}

TEST_F(RdbScan, CancelStopsTheScan)
{
    std::vector<std::string> list;
    int asked = 0;
    // The first question is answered with no and later ones with yes, so at most one file can get
    // into the list before the scan stops.
    ScanRdbFiles(root.string(), list, true, nullptr, [&] { return ++asked > 1; });
    EXPECT_LE(list.size(), 1u);
}

TEST_F(RdbScan, AreaFieldIsComparedExactlyUpToItsFirstZero)
{
    EXPECT_TRUE(RdbFileHasArea(P("a.RDB"), "AREA1"));
    // Case matters for areas, unlike for extensions, and a missing file simply counts as having no
    // such area.
    EXPECT_FALSE(RdbFileHasArea(P("a.RDB"), "area1"));
    EXPECT_FALSE(RdbFileHasArea(P("sub/deeper/d.Rdb"), "AREA1"));
    EXPECT_FALSE(RdbFileHasArea(P("missing.RDB"), "AREA1"));
    // A full 20-character area has no terminator in the file.
    Write(root / "full.RDB", std::string(20, 'Z'));
    EXPECT_TRUE(RdbFileHasArea(P("full.RDB"), std::string(20, 'Z')));
}

TEST(SaveDialogs, ABareNameTakesTheDefaultExtension)
{
    struct Case {
        const char* typed;
        const char* saved;
    };
    // The extension is added only if the last path component has none: the dot in my.dir does not
    // count, and a path ending in a slash has no name to extend.
    for (const Case& c : {Case{"/w/WORK/T460", "/w/WORK/T460.RDB"}, Case{"/w/WORK/T460.rdb", "/w/WORK/T460.rdb"},
                          Case{"/w/WORK/T460.TXT", "/w/WORK/T460.TXT"}, Case{"/w/my.dir/T460", "/w/my.dir/T460.RDB"},
                          Case{"T460", "T460.RDB"}, Case{"/w/WORK/", "/w/WORK/"}})
        EXPECT_EQ(WithDefaultExtension(c.typed, "RDB"), c.saved) << c.typed;
    // a name with another extension still gets the refusal
    EXPECT_EQ(CheckDataFilePath(WithDefaultExtension("/w/T460.TXT", "SYS"), "SYS", false), PathCheck::WrongExtension);
    EXPECT_EQ(CheckDataFilePath(WithDefaultExtension("/w/T460", "SYS"), "SYS", false), PathCheck::Ok);
}

/*
 * Checks the rules behind the shell's dialogs, progress bar, recent lists and file loading. Text
 * and number rules are tested as tables of input and expected result. The recent lists run against
 * a MemorySettingsStore and are sequences: each add or remove works on the list left by the
 * previous one. The loader tests pass raw bytes and a target buffer, then check the buffer as well
 * as the returned description.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "MemorySettingsStore.h"
#include "vimbrel/shell/core/ConfigurationRules.h"
#include "vimbrel/shell/core/ProgressMeter.h"
#include "vimbrel/shell/core/RawBootTableLoader.h"
#include "vimbrel/shell/core/RecentFiles.h"

using namespace vimbrel;
using vimbreltest::MemorySettingsStore;

// The limit is on the value, not on the digit count: sixteen digits with eight leading zeros are
// accepted, while 123456789 needs 33 bits and is refused. Blanks around the number are skipped,
// but a blank inside it makes the text invalid.
TEST(ConfigurationRules, StrobeTextsAreOneWholeHexadecimalNumber)
{
    // clang-format off
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases{
        {"F0418", 0x000F0418},   {"0xf0458", 0x000F0458}, {"   58", 0x58},         {"58H", 0x58},
        {" 0X1a ", 0x1A},        {"FFFFFFFF", 0xFFFFFFFF}, {"00000000FFFFFFFF", 0xFFFFFFFF},
        // never the front of a longer text, a sign, or a value past 32 bits saturated
        {"G58", std::nullopt},   {"12 34", std::nullopt}, {"-1", std::nullopt},   {"+0X1a", std::nullopt},
        {"123456789", std::nullopt}, {"", std::nullopt}, {"0x", std::nullopt},   {"1.5", std::nullopt},
    };
    // clang-format on
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseStrobeHex(text), value) << '"' << text << '"';
    EXPECT_EQ(StrobeRule("STRB0"),
              "STRB0 takes one hexadecimal number from 0 to FFFFFFFF (0X in front or H behind allowed).");
}

TEST(ProgressMeter, ShowsWholePercentOfTheSpanAndRepaintsOnlyOnChange)
{
    ProgressMeter meter;
    // An empty span is refused, which leaves the meter at 0 percent and makes SetPos report no
    // change.
    EXPECT_FALSE(meter.SetRange(5, 5));
    EXPECT_FALSE(meter.SetPos(3));
    EXPECT_EQ(meter.Percent(), 0);

    ASSERT_TRUE(meter.SetRange(1, 200));
    // Counts outside the range are clamped: 500 shows 100 and -4 shows 0.
    const std::vector<std::pair<int, int>> steps{{1, 0}, {2, 1}, {3, 1}, {200, 100}, {500, 100}, {-4, 0}};
    std::vector<bool> changes;
    for (const auto& [count, percent] : steps) {
        changes.push_back(meter.SetPos(count));
        EXPECT_EQ(meter.Percent(), percent) << count;
    }
    // SetPos returns true only when the shown percentage differs from the one before. Counts 2 and
    // 3 both show 1, and 200 and 500 both show 100, so the second of each pair asks for no
    // repaint. Count 1 shows the 0 that is already there.
    EXPECT_EQ(changes, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST(RecentFiles, NewestFirstFiveAtMostNoDuplicates)
{
    MemorySettingsStore store;
    for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/f"})
        AddRecentFile(store, path);
    EXPECT_EQ(ReadRecentFiles(store), (std::vector<std::string>{"/f", "/e", "/d", "/c", "/b"}));
    // Adding a path already in the list moves it to the front, so no other entry is pushed out.
    AddRecentFile(store, "/d");
    EXPECT_EQ(ReadRecentFiles(store), (std::vector<std::string>{"/d", "/f", "/e", "/c", "/b"}));
    // An empty path is ignored; the list read below has no blank entry.
    AddRecentFile(store, "");
    RemoveRecentFile(store, "/e");
    EXPECT_EQ(ReadRecentFiles(store), (std::vector<std::string>{"/d", "/f", "/c", "/b"}));
    // The images use File0 to File4. After the removal four entries remain, and the unused last
    // key is overwritten with an empty text, since otherwise the old path would reappear on the
    // next read. The "missing" fallback tells an emptied key from an absent one.
    EXPECT_EQ(store.GetString(kUserRecentFilesSection, "File4", "missing"), "");
    RemoveRecentFile(store, "/nothing");
    EXPECT_EQ(ReadRecentFiles(store).size(), 4U);
    // Exact comparison: another case is another file.
    AddRecentFile(store, "/D");
    EXPECT_EQ(ReadRecentFiles(store).front(), "/D");
    EXPECT_EQ(ReadRecentFiles(store).size(), 5U);
}

TEST(RecentFiles, MenuLabelKeepsTheLastTwentyCharacters)
{
    // Length is counted in characters, not UTF-8 bytes: the first Korean path has exactly 20
    // characters in 44 bytes and stays whole, and one more blank makes it 21 and drops the leading
    // slash. Trailing blanks are removed before counting. The dots come on top of the twenty.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/short/a.bin", "/short/a.bin"},
        {"/home/user/dsp/image.bin", "...e/user/dsp/image.bin"},
        {"/x/twenty-characters", "/x/twenty-characters"},
        {"/x/twenty-characters   ", "/x/twenty-characters"},
        {"/프로그램/보드/이미지/새파일.bin", "/프로그램/보드/이미지/새파일.bin"},
        {"/프로그램/보드/이미지/새 파일.bin", "...프로그램/보드/이미지/새 파일.bin"},
    };
    for (const auto& [path, label] : cases)
        EXPECT_EQ(RecentFileLabel(path), label) << path;
}

TEST(RawBootTableLoader, BootTablesAreFlaggedOtherFilesLoadAsGeneralBinaries)
{
    // Builds the file image with the low byte first, so 0x878 becomes 78 08 00 00.
    const auto words = [](std::vector<std::uint32_t> w) {
        std::vector<std::uint8_t> bytes;
        for (const std::uint32_t v : w)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return bytes;
    };
    struct Case {
        CpuType cpu;
        std::vector<std::uint8_t> file;
        bool boot;
        const char* message;
    };
    // The same bytes are a boot table for one CPU and a general binary for another, because the
    // layouts differ. In the C31C33 layout the third word counts the data words after the address,
    // and a zero ends the table. A count of 5 runs past the end of the file, and a count of 1 ends
    // the table one word too early; both make the file a general binary.
    const std::vector<Case> cases{
        {CpuType::C31C33, words({8, 0x878, 2, 0x809800, 1, 2, 0}), true, ""},
        {CpuType::C32, words({8, 0x58, 0xF0418, 0xF0458, 1, 0x809800, 0, 7, 0}), true, ""},
        {CpuType::C32, words({8, 0x878, 2, 0x809800, 1, 2, 0}), false, "Read of General Binary File."},
        {CpuType::C31C33, words({8, 0x878, 5, 0x809800, 1, 2, 0}), false, "Read of General Binary File."},
        {CpuType::C31C33, words({8, 0x878, 1, 0x809800, 1, 0, 0}), false, "Read of General Binary File."},
        {CpuType::C31C33, {1, 2, 3}, false, "Read of General Binary File."},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer(64, 0xFF);
        const LoadedProgram loaded = RawBootTableLoader().Load(c.file, buffer, {c.cpu});
        EXPECT_EQ(loaded.size, c.file.size());
        EXPECT_EQ(loaded.bootTable, c.boot);
        EXPECT_EQ(loaded.recordFile, c.boot);
        EXPECT_EQ(loaded.message, c.message);
        // The bytes are copied unchanged in both cases; recognising a boot table affects only the
        // flags and the message.
        EXPECT_TRUE(std::equal(c.file.begin(), c.file.end(), buffer.begin()));
    }
    std::vector<std::uint8_t> small(8, 0xFF);
    const LoadedProgram tooLarge = RawBootTableLoader().Load(std::vector<std::uint8_t>(9, 0), small, {});
    EXPECT_EQ(tooLarge.size, 0U);
    EXPECT_EQ(tooLarge.message, "Load File Error, File Size Too Large !!!");
    // Nine bytes do not fit into eight, and the load is refused before anything is copied, so the
    // buffer still holds its erased 0xFF bytes.
    EXPECT_EQ(small, std::vector<std::uint8_t>(8, 0xFF));
    EXPECT_EQ(RawBootTableLoader().Load({}, small, {}).size, 0U);
}

TEST(RecentDocuments, TenFromFile1NewestFirstApartFromTheImages)
{
    MemorySettingsStore store;
    for (int i = 0; i < 12; ++i)
        AddRecentDocument(store, "/src/f" + std::to_string(i) + ".c");
    // Twelve were added and ten are kept, so f0 and f1 have dropped out.
    const std::vector<std::string> documents = ReadRecentDocuments(store);
    ASSERT_EQ(documents.size(), 10U);
    EXPECT_EQ(documents.front(), "/src/f11.c");
    EXPECT_EQ(documents.back(), "/src/f2.c");
    // Numbering starts at File1 here, unlike the images, which start at File0.
    EXPECT_EQ(store.GetString(kRecentDocumentsSection, "File1", ""), "/src/f11.c");
    EXPECT_EQ(store.GetString(kRecentDocumentsSection, "File10", ""), "/src/f2.c");
    EXPECT_TRUE(ReadRecentFiles(store).empty());
    // f5 is still listed, so it moves to the front and the count stays at ten; removing f11 then
    // leaves nine and empties File10.
    AddRecentDocument(store, "/src/f5.c");
    RemoveRecentDocument(store, "/src/f11.c");
    EXPECT_EQ(ReadRecentDocuments(store).front(), "/src/f5.c");
    EXPECT_EQ(ReadRecentDocuments(store).size(), 9U);
    EXPECT_EQ(store.GetString(kRecentDocumentsSection, "File10", "missing"), "");
}

TEST(RecentDocuments, MenuLabelNumbersAndShortensTheMiddleFolders)
{
    // Folders are dropped from the front until the label is short enough: home, user and projects
    // go, while dsp/firmware/src stays. The file name is kept whole even when it is too long by
    // itself. A relative path gets no slash before the dots, and the number shown is the index
    // plus one.
    const std::vector<std::tuple<int, std::string, std::string>> cases{
        {0, "/src/main.c", "&1 /src/main.c"},
        {1, "/home/user/projects/dsp/firmware/src/main.c", "&2 /.../dsp/firmware/src/main.c"},
        {9, "/a/very-long-file-name-of-forty-characters.c", "&10 /.../very-long-file-name-of-forty-characters.c"},
        {2, "relative/folders/that/go/on/and/on/x.c", "&3 .../that/go/on/and/on/x.c"},
    };
    for (const auto& [index, path, label] : cases)
        EXPECT_EQ(RecentDocumentLabel(index, path), label) << path;
}

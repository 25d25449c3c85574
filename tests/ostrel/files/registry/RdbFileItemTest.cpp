/*
 * Checks how the leading bytes of an RDB file become the fields of an RdbFileItem, how those
 * fields become the description shown to the user, and how a new area gets back to disk. Most
 * header tests build bytes with MakeRdbHeader and pass them to ApplyHeader, so no file is needed;
 * they then set nState to kFilePresent themselves, because an item marked missing describes itself
 * as an empty string. The disk tests go through LoadHeader, SetArea and WriteArea on real files in
 * a temporary folder and compare whole files byte for byte. The last tests cover registration
 * records and the date and feature formatters.
 */
#include "RegistryTestSupport.h"

#include "ostrel/files/registry/RdbFileItem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/ScopedLocale.h"
#include "testing/WriteFaults.h"

namespace ostrel {
namespace {

using test::HeaderFields;
using test::MakeRdbHeader;

// A 4.60 control's specification text: kind 'S' at 23, line 'L' at 24, feature digits at 32 and 33.
std::string ControlText460()
{
    // Positions matter more than the words here. The digits after "SL-" start at index 26, so
    // index 32 already holds '1' and index 33 holds '9'; only the second assignment changes the
    // text. Inserting or removing a character before these places shifts what the decoder reads.
    std::string text = "MOLT4K-460-SPEC-000000-SL-000000190-TAIL";
    text[32] = '1';
    text[33] = '1'; // (0x31 * 16 + 1) & 0xFF = 0x11: DNP 3.0 and IEC60870-104
    return text;
}

TEST(RegistryRdbHeader, FieldsOfANewControl)
{
    DiskRdbFiles disk;
    RdbFileItem item;
    // word2 packs two values: the high byte 0x02 is the communication type and the low byte 25 is
    // the communication version, giving 2 * 256 + 25 = 537 in all.
    item.ApplyHeader(MakeRdbHeader({.area = "SEOUL-12",
                                    .specText = ControlText460(),
                                    .word1 = 460,
                                    .word2 = (0x02 << 8) | 25,
                                    .year = 2023,
                                    .month = 1,
                                    .day = 2,
                                    .hour = 13,
                                    .minute = 4,
                                    .second = 5}));
    EXPECT_EQ(item.GetArea(), "SEOUL-12");
    EXPECT_EQ(item.nVersion, 460);
    EXPECT_EQ(item.nCommVersion, 25);
    EXPECT_EQ(item.nCommType, 2);
    EXPECT_EQ(item.strSpec, ControlText460());
    EXPECT_EQ(item.strSavedTime, "2023/01/02 13:04:05");
    EXPECT_EQ(item.chKind, 'S');
    EXPECT_EQ(item.chLine, 'L');
    EXPECT_EQ(item.byFeature, 0x11);

    item.LoadHeader("/nowhere/never.RDB", disk); // keeps the fields read, marks the file missing
    EXPECT_EQ(item.nState, kFileMissing);
    EXPECT_EQ(item.GetDescription(), "");
    // The failed load left the decoded fields in place, so putting the state back is enough to get
    // a full description without applying the header again.
    item.nState = kFilePresent;
    // The two versions use different scales: 460 is shown as 4.60, while the communication version
    // 25 is shown as 2.50. The weekday is not in the header and has to be worked out from the
    // date.
    EXPECT_EQ(item.GetDescription(),
              ControlText460() + "\n" + std::string(50, '=') +
                  "\n[[ PATH ]]\n/nowhere/never.RDB\n\n[[ Saved Date ]]\nMon, Jan 02, 2023 01:04:05 PM\n\n"
                  "[[ Control ]]\nVersion: 4.60\nStatus: DNP 3.0 + IEC60870-104\n\n"
                  "[[ Communication ]]\nVersion: 2.50\nStatus: MODBUS\n\n"
                  "[[ Others ]]\nSCADA IN/OUT: Yes\nLoop Control: Yes");

    // a text padded with NULs shows up to its first NUL, as "%s" shows it
    item.strSpec = ControlText460().substr(0, 20) + std::string(34, '\0');
    // 22 characters cover the 20 kept ones, the line break and the first '=' of the rule. Had the
    // 34 NULs been copied into the description, the break would not follow directly.
    EXPECT_EQ(item.GetDescription().substr(0, 22), ControlText460().substr(0, 20) + "\n=");
}

struct OldControlCase {
    // The two words are the raw header input; the members after them are the values expected from
    // decoding.
    int word1, word2;
    int version, controlType;
    char kind;
    std::uint8_t feature;
    const char* commStatus;
};

class RegistryOldControl : public testing::TestWithParam<OldControlCase> {};

// Below 4.35 type, kind and features come from the words, not from the text.
TEST_P(RegistryOldControl, DecodesTheSpecificationWords)
{
    const OldControlCase& c = GetParam();
    RdbFileItem item;
    // The specification text is left empty so that the expected values can come only from the two
    // words.
    item.ApplyHeader(MakeRdbHeader({.area = "A", .specText = "", .word1 = c.word1, .word2 = c.word2}));
    item.nState = kFilePresent;
    EXPECT_EQ(item.nVersion, c.version);
    EXPECT_EQ(item.nControlType, c.controlType);
    EXPECT_EQ(item.chKind, c.kind);
    EXPECT_EQ(item.byFeature, c.feature);
    EXPECT_NE(item.GetDescription().find("[[ Communication ]]\nVersion: 1.20\nStatus: " + std::string(c.commStatus)),
              std::string::npos)
        << item.GetDescription();
}

// In these rows word1 splits as 21301 / 10000 = 2 for the control type and 21301 % 1000 = 301 for
// the version, and 30120 % 1000 = 120 gives communication version 1.20. The first and last rows
// share word2 but expect different features and status texts, so those depend on word1. The case
// name is built from word1 alone, so a new row needs a word1 not used yet, as test names must be
// unique.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryOldControl,
                         testing::Values(OldControlCase{21301, 30120, 301, 2, 'S', 2, "DNP 3.0 & MODBUS"},
                                         OldControlCase{10301, 20120, 301, 1, 'X', 1, "MODBUS Only"},
                                         OldControlCase{40301, 10120, 301, 4, 'X', 0, "DNP 3.0 Only"},
                                         OldControlCase{51301, 30120, 301, 5, 'S', 0, "NONE"}),
                         [](const auto& info) { return "word1_" + std::to_string(info.param.word1); });

TEST(RegistryRdbHeader, VersionsKeepTheirPointOnACommaDecimalDesktop)
{
    RdbFileItem item;
    item.ApplyHeader(MakeRdbHeader({.specText = ControlText460(), .word1 = 460, .word2 = (0x02 << 8) | 25}));
    item.nState = kFilePresent;
    // The locale changes only after the header is applied, so it is the formatting in
    // GetDescription that is tested. Formatting that follows the C locale would give "4,60" here.
    // The test is skipped where the system lacks such a locale.
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    const std::string description = item.GetDescription();
    EXPECT_NE(description.find("[[ Control ]]\nVersion: 4.60\n"), std::string::npos) << description;
    EXPECT_NE(description.find("[[ Communication ]]\nVersion: 2.50\n"), std::string::npos) << description;
}

// Twenty characters fill the area field completely, leaving no room for a NUL, so the reader must
// stop at the field width instead of searching for a terminator.
TEST(RegistryRdbHeader, AreaOfTwentyCharactersHasNoTerminator)
{
    RdbFileItem item;
    item.ApplyHeader(MakeRdbHeader({.area = "ABCDEFGHIJKLMNOPQRST"}));
    EXPECT_EQ(item.GetArea(), "ABCDEFGHIJKLMNOPQRST");
}

TEST(RegistryRdbHeader, OldFileWithoutVersionShowsUnknown)
{
    RdbFileItem item;
    // This load is there to give the item its path, which the description prints; the store is
    // empty and is gone once the statement ends.
    item.LoadHeader("/w/OLD.RDB", *std::make_unique<test::MemoryRdbFiles>()); // not found
    item.ApplyHeader(MakeRdbHeader({.area = "A"}));
    item.nState = kFilePresent;
    EXPECT_EQ(item.nVersion, 0);
    EXPECT_EQ(item.strSavedTime, "");
    EXPECT_EQ(item.strSpec, "");
    EXPECT_EQ(item.GetDescription(), "(Unknown)\n" + std::string(50, '=') +
                                         "\n[[ PATH ]]\n/w/OLD.RDB\n\n[[ Saved Date ]]\n(Unknown)\n\n"
                                         "[[ Control ]]\nVersion: (Unknown)\nStatus: (Unknown)\n\n"
                                         "[[ Communication ]]\nVersion: (Unknown)\nStatus: (Unknown)\n\n"
                                         "[[ Others ]]\nSCADA IN/OUT: No\nLoop Control: No");
}

TEST(RegistryRdbHeader, ShortFileReadsAsZeroBeyondItsEnd)
{
    ByteVector header = MakeRdbHeader({.area = "NORTH", .specText = ControlText460(), .word1 = 460});
    // The area field starts at byte 60, so the cut at 70 leaves its first ten bytes, enough for
    // "NORTH". The version word and the specification text lie beyond the cut and read as 0 and
    // empty, although the header was built with 460.
    header.resize(70);
    RdbFileItem item;
    item.ApplyHeader(header);
    EXPECT_EQ(item.GetArea(), "NORTH");
    EXPECT_EQ(item.nVersion, 0);
    EXPECT_EQ(item.strSpec, "");
}

TEST(RegistryRdbFileItem, LoadAndSetAreaOnDisk)
{
    DiskRdbFiles disk;
    test::TempFolder folder;
    const std::string path = (folder.Path() / "F.RDB").string();
    ByteVector file = MakeRdbHeader({.area = "OLD AREA", .word1 = 460});
    // The non-zero filler after the header makes a truncated file or a stray write show up in the
    // comparisons below.
    file.resize(1000, 0x5A);
    test::WriteFile(path, file);

    RdbFileItem item;
    ASSERT_TRUE(item.LoadHeader(path, disk));
    EXPECT_EQ(item.nState, kFilePresent);
    EXPECT_EQ(item.GetArea(), "OLD AREA");
    EXPECT_EQ(item.GetDisplayName(), "F.RDB");

    EXPECT_EQ(item.SetArea("OLD AREA", disk), SetAreaResult::Unchanged);
    EXPECT_EQ(test::ReadFile(path), file);

    EXPECT_EQ(item.SetArea("NEW", disk), SetAreaResult::Written);
    EXPECT_EQ(item.GetArea(), "NEW");
    ByteVector expected = file;
    // The whole 20-byte field is cleared before the name goes in; otherwise the tail of the longer
    // "OLD AREA" would remain behind "NEW".
    std::fill_n(expected.begin() + 60, 20, 0);
    std::copy_n("NEW", 3, expected.begin() + 60);
    EXPECT_EQ(test::ReadFile(path), expected); // only the area field changed, nothing truncated

    // The file disappears behind the item's back, so SetArea has to notice this itself and update
    // the state.
    std::filesystem::remove(path);
    EXPECT_EQ(item.SetArea("OTHER", disk), SetAreaResult::FileNotFound);
    EXPECT_EQ(item.nState, kFileMissing);
    EXPECT_FALSE(std::filesystem::exists(path)); // an area change never creates a file
}

// A full disk (or a crash) half-way through the area rewrite leaves the old file byte for byte
// and no temporary file beside it.
TEST(RegistryRdbFileItem, AreaRewriteThatFailsHalfWayKeepsTheOldFile)
{
    test::TempFolder folder;
    const std::string path = (folder.Path() / "F.RDB").string();
    ByteVector file = MakeRdbHeader({.area = "OLD AREA", .word1 = 460});
    file.resize(5000, 0x5A);
    test::WriteFile(path, file);

    DiskRdbFiles disk;
    RdbFileItem item;
    ASSERT_TRUE(item.LoadHeader(path, disk));
    {
        // The limit is half of the 5000-byte file, so the write breaks off in the middle. The
        // inner scope ends the simulated failure before the retry further down.
        platform::ScopedWriteFailure full(2500);
        EXPECT_FALSE(disk.WriteArea(path, MakeAreaField("NEW AREA")));
        EXPECT_EQ(full.Failures(), 1);
    }
    EXPECT_FALSE(disk.LastError().empty());
    EXPECT_EQ(test::ReadFile(path), file);
    // One directory entry means only F.RDB itself is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    EXPECT_TRUE(disk.WriteArea(path, MakeAreaField("NEW AREA"))); // the disk has room again
    ASSERT_TRUE(item.LoadHeader(path, disk));
    EXPECT_EQ(item.GetArea(), "NEW AREA");
}

// A FIFO named like an RDB file is no file: its header is not read (no hang) and no area is written.
TEST(RegistryRdbFileItem, FifoIsRefusedWithoutBlocking)
{
    test::TempFolder folder;
    const std::string path = (folder.Path() / "PIPE.RDB").string();
    // Nobody holds the other end of this pipe, so a plain blocking open would wait forever and
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    DiskRdbFiles disk;
    EXPECT_FALSE(disk.ReadHeader(path).has_value());
    EXPECT_FALSE(disk.WriteArea(path, MakeAreaField("X")));
    EXPECT_FALSE(disk.LastError().empty());
}

TEST(RegistryRdbFileItem, DisplayNameIsTheTextAfterTheLastSlash)
{
    test::MemoryRdbFiles files;
    RdbFileItem item;
    // The store is empty and the load finds nothing, yet the path is kept, and the display name is
    // taken from it. A path without a slash gives an empty name, not the path itself.
    item.LoadHeader("/a/b/C.RDB", files);
    EXPECT_EQ(item.GetDisplayName(), "C.RDB");
    item.LoadHeader("C.RDB", files);
    EXPECT_EQ(item.GetDisplayName(), "");
}

TEST(RegistryDescription, RegisteredAndPlaceholders)
{
    RegisteredItem registered;
    registered.bRegistered = 1;
    registered.Serial = "";
    registered.MadeTime = "2007,08,15";
    registered.SetupTime = "2008,02,29";
    registered.SetupPosition = "SEOUL";
    registered.Record = "type 4\r\nline";
    RdbFileItem record;
    record.nKind = kRegistrationRecord;
    // The item holds a pointer to the record, so the record must outlive its use here. The
    // description is built from the record's current contents at each call, which is why clearing
    // SetupPosition below changes the text without setting the pointer again.
    record.pRegistered = &registered;
    EXPECT_EQ(record.GetDescription(), "Area of Equipment\n" + std::string(50, '=') +
                                           "\nMfg. Serial Number: -\nDate of Manufacture: Wed, Aug 15, 2007\n"
                                           "Date of Setup: Fri, Feb 29, 2008\nSetup Position: SEOUL\n\n"
                                           "Specification\n" +
                                           std::string(50, '-') + "\ntype 4\r\nline");

    // A record not marked as registered gets a one-line message in place of the full layout, and
    // which one depends on whether SetupPosition is empty.
    RegisteredItem placeholder;
    placeholder.SetupPosition = "BUSAN";
    record.pRegistered = &placeholder;
    EXPECT_EQ(record.GetDescription(), "\"BUSAN\" is not registered");
    placeholder.SetupPosition.clear();
    EXPECT_EQ(record.GetDescription(), "This is files have no area.");
}

TEST(RegistryDescriptionTexts, DatesAndFeatureLists)
{
    EXPECT_EQ(FormatRegistrationDate(""), "-");
    EXPECT_EQ(FormatRegistrationDate("2024,12,31"), "Tue, Dec 31, 2024");
    EXPECT_EQ(FormatRegistrationDate("2023,02,30"), "2023,02,30"); // no such day: shown as stored
    EXPECT_EQ(FormatSavedTime("2000/01/01 00:00:00"), "Sat, Jan 01, 2000 12:00:00 AM");
    // Together with the line above this covers both ends of the 12-hour clock: hour 0 becomes 12
    // AM and hour 12 stays 12 PM.
    EXPECT_EQ(FormatSavedTime("2000/01/01 12:30:00"), "Sat, Jan 01, 2000 12:30:00 PM");
    EXPECT_EQ(FeatureListText(0), "NONE");
    // 0x13 is 0x11 from the control test plus bit 0x02, which adds MODBUS to the list. Bits 0x04
    // and 0x08 have no name, so 0x0C gives the same text as 0.
    EXPECT_EQ(FeatureListText(0x13), "DNP 3.0 + MODBUS + IEC60870-104");
    EXPECT_EQ(FeatureListText(0x0C), "NONE");
}

} // namespace
} // namespace ostrel

/*
 * Writes SYS setting files through CFileDataImage, reads them back and compares raw bytes as well
 * as decoded members. Many of the tests take their input from SysFileOf, which runs the class's
 * own writer, and then change header bytes or the length before passing it to LoadSysBytes.
 * SysFixture keeps the image beside the capability model and bank numbers that a read fills in, so
 * a test can check that they change together or stay together. The closing test loads an RDB file
 * too and shows that the two sides of the image are cleared separately.
 */
#include "FileTestSupport.h"

#include "ostrel/files/RdbFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel {
namespace {

using test::OnlineBuffers;

// The words a and b go into the specification reply; the size test expects them back, high byte
// first, at header offsets 195 to 198.
struct SysCase {
    const char* name;
    FirmwareVersion version;
    std::uint16_t a, b;
    std::size_t fileSize;
};

// The sizes follow from the layout. A 200-byte header and 768 words give 200 + 1536 = 1736; with
// 2304 words it is 200 + 4608 = 4808. Version 460 adds the extension from offset 4808 and two 0xFF
// bytes at 4908 and 4909, which makes 4910.
const SysCase kSysCases[] = {
    {"v350", 350, 21350, 30120, 1736},
    {"v400", 400, 21400, 30120, 4808},
    {"v460", 460, 460, 0x0215, 4910},
};

// The SYS side of an image, to compare before and after a refused read.
struct SysSnapshot {
    HeaderBytes header;
    SettingImage image;
    std::array<BankPairBlock, kBankPairCount> pairs;
    ExtensionBytes extension;
    // The defaulted comparison takes in each member, so a member added to the struct is compared
    // by the refusal test without more code.
    bool operator==(const SysSnapshot&) const = default;
};

// The braces initialise by position, so the order here has to follow the member order of
// SysSnapshot.
SysSnapshot SysStateOf(const CFileDataImage& image)
{
    return {image.m_sysHeader, image.m_awSysImage, image.m_apSysBankPair, image.m_abySysExtension};
}

struct SysFixture {
    OnlineBuffers buffers;
    CapabilityModel capability;
    BankNumbers banks;
    CFileDataImage image;
    test::TempFolder folder;

    // What a read stores through these targets appears in this fixture's capability and banks,
    // which is where the tests look for it.
    FileReadTargets Targets() { return {capability, banks}; }
};

class SysSizeTest : public ::testing::TestWithParam<SysCase> {};

TEST_P(SysSizeTest, SavedSettingsHaveTheSizeAndHeaderOfTheirFirmwareAndReadBackIdentical)
{
    const SysCase& c = GetParam();
    SysFixture f;
    f.buffers.spec = test::SpecText('S', 'L', '1', '1');
    f.buffers.controlType = "CT460-AB1000XYZ12345";
    const std::string path = f.folder.File("SET.SYS");
    ASSERT_TRUE(
        f.image.WriteSysFile(path, kSettingsFromOnline, f.buffers.View(c.version, test::SpecReplyBytes(c.a, c.b))).ok);
    const std::vector<std::uint8_t> file = test::ReadBytes(path);
    ASSERT_EQ(file.size(), c.fileSize);

    // The expected header is put together by hand from zeros. Bytes not set below must therefore
    // be zero in the file, and an error that writer and reader share would still show.
    std::vector<std::uint8_t> header(200, 0);
    test::PutText(header, 0, "DAZERI APPLICATION");
    test::PutText(header, 40, "V1.00");
    test::PutText(header, 50, "MOLT4K");
    // The control type appears from version 440 on, so of the three cases only v460 carries it.
    if (c.version >= 440)
        test::PutText(header, 117, f.buffers.controlType);
    // The text is aligned to end at offset 192, just before the bank bytes. A text of 36
    // characters would start at 193 - 36 = 157.
    test::PutText(header, 193 - f.buffers.spec.size(), f.buffers.spec);
    if (c.version >= 400) {
        // Offset 193 is the alternate bank and 194 the primary, as the last checks of this test
        // confirm. Below version 400 both bytes stay zero.
        header[193] = 5;
        header[194] = 3;
    }
    // High byte first: 21400 is 0x5398, so 0x53 goes to offset 195 and 0x98 to 196.
    header[195] = static_cast<std::uint8_t>(c.a >> 8);
    header[196] = static_cast<std::uint8_t>(c.a & 0xFF);
    header[197] = static_cast<std::uint8_t>(c.b >> 8);
    header[198] = static_cast<std::uint8_t>(c.b & 0xFF);
    header[199] = 0xFF;
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 200), header);
    if (c.version >= 460) {
        EXPECT_TRUE(std::equal(f.buffers.extension.begin(), f.buffers.extension.end(), file.begin() + 4808));
        EXPECT_EQ(file[4908], 0xFF);
        EXPECT_EQ(file[4909], 0xFF);
    }

    ASSERT_TRUE(f.image.ReadSysFile(path, f.Targets()).ok);
    // A bank pair is 768 words. From version 400 on there are 2304 / 768 = 3 pairs to compare,
    // before that just one.
    const std::size_t words = c.version >= 400 ? 2304 : 768;
    EXPECT_TRUE(std::equal(f.buffers.settings.begin(), f.buffers.settings.begin() + static_cast<std::ptrdiff_t>(words),
                           f.image.m_awSysImage.begin()));
    for (std::size_t p = 0; p < words / 768; ++p)
        EXPECT_TRUE(std::equal(f.buffers.bankPairs[p].begin(), f.buffers.bankPairs[p].end(),
                               f.image.m_apSysBankPair[p].begin()));
    EXPECT_EQ(f.capability.Source(kSourceSys).m_identity.nVersion, c.version);
    EXPECT_EQ(f.capability.Source(kSourceSys).m_strSpec, f.buffers.spec);
    if (c.version >= 400) {
        EXPECT_EQ(f.banks.m_nSysPrimaryBank, 3);
        EXPECT_EQ(f.banks.m_nSysAlternateBank, 5);
    }
}

// GoogleTest needs each generated name to be unique and made of letters, digits or underscores, so
// the name field of a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Sizes, SysSizeTest, ::testing::ValuesIn(kSysCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A SYS file of the given control written from distinct settings.
std::vector<std::uint8_t> SysFileOf(FirmwareVersion version, std::uint16_t a, std::uint16_t b, int seed)
{
    OnlineBuffers buffers(seed);
    buffers.spec = test::SpecText('S', 'L', '0', '1');
    CFileDataImage writer;
    std::vector<std::uint8_t> bytes;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a vector.
    EXPECT_TRUE(writer.BuildSysFile(kSettingsFromOnline, buffers.View(version, test::SpecReplyBytes(a, b)), bytes).ok);
    return bytes;
}

TEST(SysFile, OfflineSaveKeepsTheOpenedHeaderAndWritesTheEditedBanks)
{
    SysFixture f;
    const std::vector<std::uint8_t> opened = SysFileOf(460, 460, 0x0215, 3);
    ASSERT_TRUE(f.image.LoadSysBytes(opened, f.Targets()).ok);
    // Word 1000 is word 1000 - 768 = 232 of the second pair, hence in its first half of 384 words.
    f.image.m_awSysImage[1000] = 0xBEEF; // an edit in bank 3
    f.image.m_abySysExtension[0] = 0x11;

    // a control is connected, but the banks come from the opened file: so does the header
    f.buffers.controlType = "CT400-OTHERCONTROL00";
    const OnlineDataView online = f.buffers.View(400, test::SpecReplyBytes(21400, 30120));
    const std::string path = f.folder.File("EDIT.SYS");
    ASSERT_TRUE(f.image.WriteSysFile(path, kSettingsFromSysFile, online).ok);
    const std::vector<std::uint8_t> saved = test::ReadBytes(path);
    // A header taken from the connected version 400 control would give 4808 bytes; 4910 shows that
    // the opened file's version 460 decides the layout.
    ASSERT_EQ(saved.size(), 4910u);
    EXPECT_TRUE(std::equal(opened.begin(), opened.begin() + 200, saved.begin()));

    // A new image and new targets, so that what is compared below can only have come from the
    // saved file.
    CFileDataImage reread;
    CapabilityModel capability;
    BankNumbers banks;
    ASSERT_TRUE(reread.ReadSysFile(path, {capability, banks}).ok);
    EXPECT_EQ(reread.m_awSysImage, f.image.m_awSysImage);
    EXPECT_EQ(reread.m_abySysExtension, f.image.m_abySysExtension);
}

TEST(SysFile, OfflineSaveOfAnOldFileWhileANewerControlIsConnectedStaysOld)
{
    SysFixture f;
    ASSERT_TRUE(f.image.LoadSysBytes(SysFileOf(350, 21350, 30120, 4), f.Targets()).ok);
    const std::string path = f.folder.File("OLD.SYS");
    ASSERT_TRUE(
        f.image.WriteSysFile(path, kSettingsFromSysFile, f.buffers.View(460, test::SpecReplyBytes(460, 0x0215))).ok);
    EXPECT_EQ(test::ReadBytes(path).size(), 1736u);
    CFileDataImage reread;
    CapabilityModel capability;
    BankNumbers banks;
    ASSERT_TRUE(reread.ReadSysFile(path, {capability, banks}).ok);
    EXPECT_EQ(capability.Source(kSourceSys).m_identity.nVersion, 350u);
    EXPECT_EQ(reread.m_apSysBankPair[0], f.image.m_apSysBankPair[0]);
}

TEST(SysFile, AnOldFileAfterANewOneLeavesNoBankOfTheNewOne)
{
    SysFixture f;
    ASSERT_TRUE(f.image.LoadSysBytes(SysFileOf(460, 460, 0x0215, 5), f.Targets()).ok);
    ASSERT_TRUE(f.image.LoadSysBytes(SysFileOf(350, 21350, 30120, 6), f.Targets()).ok);
    // Version 350 fills only words 0 to 767. The rest must be zeroed by the second load, or a
    // later save or display could mix two files.
    EXPECT_TRUE(
        std::all_of(f.image.m_awSysImage.begin() + 768, f.image.m_awSysImage.end(), [](auto w) { return w == 0; }));
    EXPECT_TRUE(std::all_of(f.image.m_apSysBankPair[1].begin(), f.image.m_apSysBankPair[1].end(),
                            [](auto w) { return w == 0; }));
    EXPECT_TRUE(
        std::all_of(f.image.m_abySysExtension.begin(), f.image.m_abySysExtension.end(), [](auto b) { return b == 0; }));
    // The last word that the old file does hold is not zero, which proves that the zeros above are
    // not simply an empty image.
    EXPECT_EQ(f.image.m_apSysBankPair[0][767], 0x00FF);
}

TEST(SysFile, RefusedFilesLeaveThePreviousFileCurrent)
{
    SysFixture f;
    const std::vector<std::uint8_t> first = SysFileOf(400, 21400, 30120, 7);
    ASSERT_TRUE(f.image.LoadSysBytes(first, f.Targets()).ok);
    const SysSnapshot before = SysStateOf(f.image);
    const SourceIdentity identity = f.capability.Source(kSourceSys);

    // These two contradict themselves: a version 350 header calls for 1736 bytes but gets 4808,
    // and a version 400 header calls for 4808 but gets 1736.
    std::vector<std::uint8_t> oldHeaderOnNewBody = SysFileOf(350, 21350, 30120, 8);
    oldHeaderOnNewBody.resize(4808, 0x33);
    std::vector<std::uint8_t> newHeaderOnOldBody = SysFileOf(400, 21400, 30120, 8);
    newHeaderOnOldBody.resize(1736);
    std::vector<std::uint8_t> noEndMark = SysFileOf(400, 21400, 30120, 8);
    noEndMark[199] = 0;
    // Besides those, the list has an empty input, one shorter than the 200-byte header, one
    // without the end mark at 199, and one of a valid length, 4910, whose header is nothing but
    // 0xFF.
    const std::vector<std::uint8_t> cases[] = {
        {},        std::vector<std::uint8_t>(150, 0xFF), oldHeaderOnNewBody, newHeaderOnOldBody,
        noEndMark, std::vector<std::uint8_t>(4910, 0xFF)};
    for (const auto& bytes : cases) {
        const FileStatus status = f.image.LoadSysBytes(bytes, f.Targets());
        EXPECT_FALSE(status.ok) << bytes.size();
        EXPECT_FALSE(status.reason.empty());
        // The same image goes through the whole list, so each refusal is measured against the
        // first file and not against the previous case.
        EXPECT_TRUE(SysStateOf(f.image) == before);
        EXPECT_EQ(f.capability.Source(kSourceSys).m_identity.nVersion, identity.m_identity.nVersion);
        EXPECT_EQ(f.capability.Source(kSourceSys).m_strSpec, identity.m_strSpec);
    }
    EXPECT_FALSE(f.image.ReadSysFile(f.folder.File("NONE.SYS"), f.Targets()).ok);
    EXPECT_TRUE(SysStateOf(f.image) == before);
}

TEST(SysFile, BankNumbersOutsideOneToSixFallBackWithANotice)
{
    SysFixture f;
    std::vector<std::uint8_t> bytes = SysFileOf(400, 21400, 30120, 9);
    // The alternate bank 9 is too high and falls back to 2; the primary bank 0 is too low and
    // falls back to 1. The file is still accepted.
    bytes[193] = 9;
    bytes[194] = 0;
    const FileStatus status = f.image.LoadSysBytes(bytes, f.Targets());
    ASSERT_TRUE(status.ok);
    EXPECT_FALSE(status.notice.empty());
    EXPECT_EQ(f.banks.m_nSysPrimaryBank, 1);
    EXPECT_EQ(f.banks.m_nSysAlternateBank, 2);
}

TEST(SysFile, WriterRefusesWhatItCannotWriteAndKeepsTheOldFile)
{
    SysFixture f;
    const std::string path = f.folder.File("KEEP.SYS");
    const std::vector<std::uint8_t> old(77, 0x42);
    test::WriteBytes(path, old);

    EXPECT_FALSE(f.image.WriteSysFile(path, kSettingsFromSysFile, {}).ok); // nothing opened
    OnlineDataView none = f.buffers.View(400, {});
    none.settings = {};
    EXPECT_FALSE(f.image.WriteSysFile(path, kSettingsFromOnline, none).ok); // nothing received
    // The cast lets a value reach the writer that no named source in these tests has, so the
    // choice of source must be checked at run time.
    EXPECT_FALSE(f.image.WriteSysFile(path, static_cast<SettingSource>(7), none).ok);
    EXPECT_EQ(test::ReadBytes(path), old);
    EXPECT_FALSE(f.image.WriteSysFile(f.folder.File("no/such/X.SYS"), kSettingsFromOnline, f.buffers.View(400, {})).ok);
    // KEEP.SYS is the one entry. A temporary file left behind by a refused save, or a folder made
    // for the bad path, would raise the count.
    EXPECT_EQ(f.folder.EntryCount(), 1u);
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

TEST(FileDataImage, ClearEmptiesOneSideOnly)
{
    test::OnlineBuffers buffers;
    CapabilityModel capability;
    BankNumbers banks;
    auto image = std::make_unique<CFileDataImage>();
    std::vector<std::uint8_t> rdb;
    ASSERT_TRUE(BuildRdbFile(buffers.View(400, test::SpecReplyBytes(21400, 30120)), SaveTime{}, rdb).ok);
    ASSERT_TRUE(image->LoadRdbBytes(rdb, "R.RDB", {capability, banks}).status.ok);
    std::vector<std::uint8_t> sys;
    ASSERT_TRUE(
        image->BuildSysFile(kSettingsFromOnline, buffers.View(400, test::SpecReplyBytes(21400, 30120)), sys).ok);
    ASSERT_TRUE(image->LoadSysBytes(sys, {capability, banks}).ok);

    image->Clear(kSourceRdb);
    // The flags add up as integers, so a sum of 0 means that none of the five is set.
    EXPECT_EQ(image->m_bLoadProfilePresent + image->m_bStatusPresent + image->m_bBanksPresent +
                  image->m_bDiagnosticPresent + image->m_bFaultCycleSummaryPresent,
              0);
    EXPECT_EQ(image->m_apFaultCycleRecord[5].back(), 0);
    EXPECT_EQ(image->m_awRdbImage[767], 0);
    // The SYS word keeps its non-zero value although the RDB word at the same index was just
    // cleared.
    EXPECT_EQ(image->m_awSysImage[767], 0x00FF);

    image->Clear(kSourceSys);
    EXPECT_EQ(image->m_awSysImage[767], 0);
    EXPECT_EQ(image->m_sysHeader[199], 0);
    std::vector<std::uint8_t> none;
    // With the header cleared there is no opened file to take the layout from, so a save from the
    // SYS side is refused.
    EXPECT_FALSE(image->BuildSysFile(kSettingsFromSysFile, {}, none).ok);
}

} // namespace
} // namespace ostrel

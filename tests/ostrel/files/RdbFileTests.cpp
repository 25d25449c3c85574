/*
 * Checks writing, reading and editing of RDB files against a byte layout spelled out here with
 * literal offsets. Each row of kRdbCases describes one firmware layout; the layout tests write a
 * file from OnlineBuffers, compare it with ExpectedFile and read it back into an image, a
 * capability model, bank numbers and descriptor tables. The remaining tests cover what rows
 * cannot: blocks not received, refused files that must leave an earlier load intact, bank numbers
 * out of range, failed writes and the rewriting of the area field in place.
 */
#include "FileTestSupport.h"

#include "ostrel/files/RdbFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel {
namespace {

using test::OnlineBuffers;
using test::PutText;
using test::PutWordsLeTo;

// The order is second, minute, hour, day, month, year, so this is 2024/02/28 12:34:56.
constexpr SaveTime kTime{56, 34, 12, 28, 2, 2024};

// Returns the offset of the first differing byte, or npos if the files are equal. A failure then
// prints one offset and not two files of 800 KB. Files of different length give the shorter
// length, even if they already differ before it.
std::size_t FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return std::min(a.size(), b.size());
    const auto at = std::mismatch(a.begin(), a.end(), b.begin());
    return at.first == a.end() ? std::string::npos : static_cast<std::size_t>(at.first - a.begin());
}

struct RdbCase {
    const char* name;
    FirmwareVersion version;
    // The rows use two packings. Below 4.40 the decimal digits count: 21350 gives type 2 and
    // version 350, and 30120 gives commType 3 and commVersion 120. From 4.41 on, a is the version
    // itself and b splits into bytes: 0x0312 gives commType 3 and commVersion 18.
    std::uint16_t a, b; // specification words
    std::string spec;
    std::string controlType;
    std::size_t fileSize;
    // The first number is a length, the others are file offsets. The shorter status block of the
    // old layout moves all that follows: 1736 + 8016 = 9752 for the load profile, against 1736 +
    // 9016 = 10752 from 4.00 on.
    std::size_t statusBytes, loadProfile, summary, diagnostic, records;
    // These blocks come after the 24 records, each where the previous present one ends. In the
    // 4.60 row without a fault trip block the extension starts at 808540, where that block would
    // otherwise be; with it, the extension moves to 809956.
    std::size_t pair1, pair2, faultTrip, extension; // 0: absent
    // what the reader must decode
    std::uint32_t type, commVersion, commType;
    char kind, line;
    // In the long specification texts the two feature characters are the high and low hex digits
    // of this byte, so '1' and '0' give 0x10. The short text has no such positions, and those rows
    // expect 2.
    std::uint8_t feature;
    std::uint8_t patchFlags;
};

// Must stay above kRdbCases, whose rows copy it and take its character 24 during start-up; globals
// of one source file are initialised from top to bottom. That character is the L of LINE.
const std::string kShortSpec = "OLD CONTROL SPEC 3.50 - LINE L AT 24";

// clang-format off
const RdbCase kRdbCases[] = {
    {"old", 350, 21350, 30120, kShortSpec, "", 804468, 8016, 9752, 40508, 41188, 42804, 0, 0, 0, 0,
     2, 120, 3, 'S', kShortSpec[24], 2, 0x01},
    {"v400", 400, 21400, 30120, kShortSpec, "", 808540, 9016, 10752, 41508, 42188, 43804, 805468, 807004, 0, 0,
     2, 120, 3, 'S', kShortSpec[24], 2, 0x01},
    {"v441_fault_trip", 441, 441, 0x0312, test::SpecText('S', 'L', '1', '1'), "CT441-AB1000XYZ12345", 809956, 9016,
     10752, 41508, 42188, 43804, 805468, 807004, 808540, 0, 0, 18, 3, 'S', 'L', 0x11, 0x11},
    {"v460", 460, 460, 0x0215, test::SpecText('X', 'N', '0', '1'), "CT460-AB3000XYZ12345", 808642, 9016, 10752,
     41508, 42188, 43804, 805468, 807004, 0, 808540, 0, 21, 2, 'X', 'N', 0x01, 0x00},
    {"v460_fault_trip", 460, 460, 0x0215, test::SpecText('S', 'L', '1', '0'), "CT460-AB1000XYZ12345", 810058, 9016,
     10752, 41508, 42188, 43804, 805468, 807004, 808540, 809956, 0, 21, 2, 'S', 'L', 0x10, 0x11},
};
// clang-format on

class RdbLayoutTest : public ::testing::TestWithParam<RdbCase> {
protected:
    OnlineBuffers buffers;
    // Puts the texts of the row into the shared buffers first, so that the view and the later
    // comparisons use the same data.
    OnlineDataView View(const RdbCase& c)
    {
        buffers.spec = c.spec;
        buffers.controlType = c.controlType;
        return buffers.View(c.version, test::SpecReplyBytes(c.a, c.b));
    }
};

// The documented byte layout, built here without the library's layout code.
std::vector<std::uint8_t> ExpectedFile(const RdbCase& c, const OnlineBuffers& in)
{
    // Starting from zeros means that each gap between fields must also be zero in the written
    // file.
    std::vector<std::uint8_t> out(c.fileSize, 0);
    PutText(out, 0, "DAZERI APPLICATION");
    PutText(out, 40, "V1.00");
    PutText(out, 50, "MOLT4K");
    // The buffers hold the area in small letters; the writer is expected to store it in capitals.
    PutText(out, 60, "NORTH FEEDER 7");
    if (c.version >= 440)
        PutText(out, 110, c.controlType);
    // The text is aligned to the right and ends just before byte 186. A 55-character text starts
    // at 131, one byte after a 20-character control type at 110 has ended, and the 36 characters
    // of kShortSpec start at 150.
    PutText(out, 186 - c.spec.size(), c.spec);
    if (c.version >= 400) {
        // The alternate bank comes before the primary one, the reverse of the argument order of
        // OnlineBuffers::View.
        out[186] = 5;
        out[187] = 3;
    }
    // The year takes two bytes, low byte first: 2024 is 0x07E8.
    const std::uint8_t time[] = {56, 34, 12, 28, 2, 0xE8, 0x07};
    std::copy(std::begin(time), std::end(time), out.begin() + 188);
    // High byte first here, although the words in the blocks are stored low byte first: 441 and
    // 0x0312 become 01 B9 03 12.
    out[195] = static_cast<std::uint8_t>(c.a >> 8);
    out[196] = static_cast<std::uint8_t>(c.a & 0xFF);
    out[197] = static_cast<std::uint8_t>(c.b >> 8);
    out[198] = static_cast<std::uint8_t>(c.b & 0xFF);
    // The end mark of the header; the reader refuses a file without it.
    out[199] = 0xFF;

    PutWordsLeTo(out, 200, in.bankPairs[0]);
    // The old layout takes only the first 8016 bytes, whose last one carries the extra marker from
    // OnlineBuffers.
    std::copy_n(in.status.begin(), c.statusBytes, out.begin() + 1736);
    std::copy(in.loadProfile.begin(), in.loadProfile.end(), out.begin() + static_cast<std::ptrdiff_t>(c.loadProfile));
    std::copy(in.faultCycleSummary.begin(), in.faultCycleSummary.end(),
              out.begin() + static_cast<std::ptrdiff_t>(c.summary));
    std::copy(in.diagnostic.begin(), in.diagnostic.end(), out.begin() + static_cast<std::ptrdiff_t>(c.diagnostic));
    // 24 records of 31736 bytes make 761664 bytes, so in the old layout they run from 42804 to
    // 804468, the end of the file.
    for (std::size_t r = 0; r < 24; ++r)
        PutWordsLeTo(out, c.records + r * 31736, in.records[r]);
    if (c.pair1 != 0) {
        PutWordsLeTo(out, c.pair1, in.bankPairs[1]);
        PutWordsLeTo(out, c.pair2, in.bankPairs[2]);
    }
    if (c.faultTrip != 0)
        std::copy(in.faultTrip.begin(), in.faultTrip.end(), out.begin() + static_cast<std::ptrdiff_t>(c.faultTrip));
    if (c.extension != 0)
        std::copy(in.extension.begin(), in.extension.end(), out.begin() + static_cast<std::ptrdiff_t>(c.extension));
    return out;
}

TEST_P(RdbLayoutTest, WriterProducesTheDocumentedBytes)
{
    const RdbCase& c = GetParam();
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildRdbFile(View(c), kTime, bytes).ok);
    EXPECT_EQ(bytes.size(), c.fileSize);
    // View(c) above has already filled the buffers, so both sides are built from the same blocks.
    EXPECT_EQ(FirstDifference(bytes, ExpectedFile(c, buffers)), std::string::npos);
}

TEST_P(RdbLayoutTest, ReadingBackRestoresEveryBlockAndTheIdentity)
{
    const RdbCase& c = GetParam();
    test::TempFolder folder;
    const std::string path = folder.File("DATA.RDB");
    ASSERT_TRUE(WriteRdbFile(path, View(c), kTime).ok);
    EXPECT_EQ(test::ReadBytes(path).size(), c.fileSize);

    CapabilityModel capability;
    BankNumbers banks;
    SettingDescriptorTables descriptors(capability);
    // The tables must be built before the read, because reading patches the rows of the RDB source
    // in them.
    descriptors.BuildSettingDescriptors();
    auto image = std::make_unique<CFileDataImage>();
    const RdbReadResult result = image->ReadRdbFile(path, {capability, banks, &descriptors});
    ASSERT_TRUE(result.status.ok) << result.status.reason;
    EXPECT_TRUE(result.status.notice.empty());
    EXPECT_EQ(result.strSavedTime, "2024/02/28 12:34:56");
    EXPECT_EQ(image->m_strPath, path);

    const std::vector<std::uint8_t> file = test::ReadBytes(path);
    EXPECT_TRUE(std::equal(image->m_rdbHeader.begin(), image->m_rdbHeader.end(), file.begin()));
    EXPECT_TRUE(
        std::equal(buffers.bankPairs[0].begin(), buffers.bankPairs[0].end(), image->m_apRdbBankPair[0].begin()));
    // Layouts from 4.00 on carry all three bank pairs; the old one has only the first.
    const bool six = c.pair1 != 0;
    for (std::size_t p = 1; p < 3; ++p) {
        // Comparing with six tests both directions: in an old file the further pairs must not
        // match. The pattern is not all zero, so an unfilled pair cannot match by accident.
        EXPECT_EQ(
            std::equal(buffers.bankPairs[p].begin(), buffers.bankPairs[p].end(), image->m_apRdbBankPair[p].begin()),
            six);
    }
    // For an old file the joined image stays zero in all 2304 words, even though the first pair
    // has been loaded.
    if (six)
        EXPECT_TRUE(std::equal(buffers.settings.begin(), buffers.settings.end(), image->m_awRdbImage.begin()));
    else
        EXPECT_EQ(std::count(image->m_awRdbImage.begin(), image->m_awRdbImage.end(), 0), 2304);
    EXPECT_TRUE(std::equal(buffers.status.begin(), buffers.status.begin() + static_cast<std::ptrdiff_t>(c.statusBytes),
                           image->m_abyStatus.begin()));
    // After an old file the last 1000 bytes of the 9016 must be zero, so nothing undefined shows
    // where the file had no data.
    EXPECT_TRUE(std::all_of(image->m_abyStatus.begin() + static_cast<std::ptrdiff_t>(c.statusBytes),
                            image->m_abyStatus.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(buffers.loadProfile.begin(), buffers.loadProfile.end(), image->m_abyLoadProfile.begin()));
    EXPECT_TRUE(std::equal(buffers.faultCycleSummary.begin(), buffers.faultCycleSummary.end(),
                           image->m_abyFaultCycleSummary.begin()));
    EXPECT_TRUE(std::equal(buffers.diagnostic.begin(), buffers.diagnostic.end(), image->m_abyDiagnostic.begin()));
    for (std::size_t r = 0; r < 24; ++r)
        EXPECT_TRUE(
            std::equal(buffers.records[r].begin(), buffers.records[r].end(), image->m_apFaultCycleRecord[r].begin()))
            << "record " << r;
    EXPECT_EQ(std::equal(buffers.faultTrip.begin(), buffers.faultTrip.end(), image->m_abyFaultTrip.begin()),
              c.faultTrip != 0);
    EXPECT_EQ(std::equal(buffers.extension.begin(), buffers.extension.end(), image->m_abyRdbExtension.begin()),
              c.extension != 0);

    EXPECT_EQ(image->m_bBanksPresent, 1);
    EXPECT_EQ(image->m_bStatusPresent, 1);
    EXPECT_EQ(image->m_bLoadProfilePresent, 1);
    EXPECT_EQ(image->m_bFaultCycleSummaryPresent, 1);
    EXPECT_EQ(image->m_bDiagnosticPresent, 1);
    EXPECT_EQ(image->m_bFaultTripPresent, c.faultTrip != 0 ? 1 : 0);

    if (six) {
        EXPECT_EQ(banks.m_nRdbPrimaryBank, 3);
        EXPECT_EQ(banks.m_nRdbAlternateBank, 5);
    } else {
        // An old file has no bank numbers, so the object must keep the value it was constructed
        // with.
        EXPECT_EQ(banks.m_nRdbPrimaryBank, BankNumbers{}.m_nRdbPrimaryBank);
    }

    const SourceIdentity& rdb = capability.Source(kSourceRdb);
    EXPECT_EQ(rdb.m_identity.nVersion, c.version);
    EXPECT_EQ(rdb.m_identity.nType, c.type);
    EXPECT_EQ(rdb.m_identity.nCommVersion, c.commVersion);
    EXPECT_EQ(rdb.m_identity.nCommType, c.commType);
    EXPECT_EQ(rdb.m_chKind, c.kind);
    EXPECT_EQ(rdb.m_chLine, c.line);
    EXPECT_EQ(rdb.m_byFeature, c.feature);
    EXPECT_EQ(rdb.m_strSpec, c.spec);
    EXPECT_EQ(rdb.m_strControlType, c.controlType);
    // the viewer goes by the feature bit; the file's block by the control-type character (above)
    if (c.version >= 440) {
        EXPECT_EQ(capability.HasFaultTripLog(kSourceRdb), capability.HasFeatureBit(kFeatureBitFaultTrip, kSourceRdb));
    }

    // the RDB table must be what a patch with the source's flags makes of the built rows
    SettingDescriptorTables expected(capability);
    // Runs after the read on purpose: it works with the capability model that the read has filled
    // in. The SYS table is not patched here, so the last comparison shows that reading an RDB file
    // leaves it alone.
    expected.BuildSettingDescriptors();
    expected.PatchSettingDescriptors(kSourceRdb, c.patchFlags, "");
    EXPECT_TRUE(std::ranges::equal(descriptors.Table(kSourceRdb), expected.Table(kSourceRdb)));
    EXPECT_TRUE(std::ranges::equal(descriptors.Table(kSourceSys), expected.Table(kSourceSys)));
}

// The name of each row becomes part of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, RdbLayoutTest, ::testing::ValuesIn(kRdbCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RdbFile, VersionZeroControlReadsWithTheOldLayoutAndAZeroSaveTime)
{
    OnlineBuffers buffers;
    buffers.spec = "SPEC OF AN OLD CONTROL";
    buffers.controlType = "IGNORED-CONTROL-TYPE";
    std::vector<std::uint8_t> bytes;
    // With specification bytes of zero the writer leaves out the texts, the time and the bank
    // numbers, though all of them are supplied. The check below stops short of byte 199, the end
    // mark.
    ASSERT_TRUE(BuildRdbFile(buffers.View(250, {}), kTime, bytes).ok);
    ASSERT_EQ(bytes.size(), 804468u);
    EXPECT_TRUE(std::all_of(bytes.begin() + 110, bytes.begin() + 199, [](std::uint8_t b) { return b == 0; }));

    CapabilityModel capability;
    BankNumbers banks;
    auto image = std::make_unique<CFileDataImage>();
    const RdbReadResult result = image->LoadRdbBytes(bytes, "/w/WORK/OLD.RDB", {capability, banks});
    ASSERT_TRUE(result.status.ok);
    EXPECT_EQ(result.strSavedTime, "0000/00/00 00:00:00");
    // The version comes from the zero words in the file, not from the 250 given to the writer.
    EXPECT_EQ(capability.Source(kSourceRdb).m_identity.nVersion, 0u);
    // Byte 8015 is the last of the short status block, so its marker is what makes the status
    // count as present.
    EXPECT_EQ(image->m_abyStatus[8015], 0xFF);
    EXPECT_EQ(image->m_bStatusPresent, 1);
    EXPECT_TRUE(std::equal(buffers.loadProfile.begin(), buffers.loadProfile.end(), image->m_abyLoadProfile.begin()));
    EXPECT_TRUE(capability.Source(kSourceRdb).m_strSpec.empty());
}

TEST(RdbFile, BlocksNeverReceivedReadAsAbsent)
{
    OnlineBuffers buffers;
    OnlineDataView view = buffers.View(400, test::SpecReplyBytes(21400, 30120));
    // An empty block is accepted by the writer and takes up its usual space as zeros. Without 0xFF
    // at its end the reader reports it as absent. A block of the wrong length is refused instead,
    // as the writer test further down shows.
    view.loadProfile = {};
    view.diagnostic = {};
    view.bankPairs[0] = {};
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildRdbFile(view, kTime, bytes).ok);

    CapabilityModel capability;
    BankNumbers banks;
    auto image = std::make_unique<CFileDataImage>();
    ASSERT_TRUE(image->LoadRdbBytes(bytes, "A.RDB", {capability, banks}).status.ok);
    EXPECT_EQ(image->m_bLoadProfilePresent, 0);
    EXPECT_EQ(image->m_bDiagnosticPresent, 0);
    // The first pair decides: the other two are still filled in this file.
    EXPECT_EQ(image->m_bBanksPresent, 0);
    EXPECT_EQ(image->m_bStatusPresent, 1);

    // a second file without a load profile clears the first one's
    view.loadProfile = buffers.loadProfile;
    ASSERT_TRUE(BuildRdbFile(view, kTime, bytes).ok);
    ASSERT_TRUE(image->LoadRdbBytes(bytes, "B.RDB", {capability, banks}).status.ok);
    EXPECT_EQ(image->m_bLoadProfilePresent, 1);
    // The same image object is loaded a third time, so both the flag and the bytes of the second
    // file have to be reset.
    view.loadProfile = {};
    ASSERT_TRUE(BuildRdbFile(view, kTime, bytes).ok);
    ASSERT_TRUE(image->LoadRdbBytes(bytes, "C.RDB", {capability, banks}).status.ok);
    EXPECT_EQ(image->m_bLoadProfilePresent, 0);
    EXPECT_EQ(image->m_abyLoadProfile.back(), 0);
}

TEST(RdbFile, FaultTripBlockCountsAsPresentWithoutAMarker)
{
    OnlineBuffers buffers;
    buffers.spec = test::SpecText('S', 'L', '0', '1');
    buffers.controlType = "CT441-AB1000XYZ12345";
    OnlineDataView view = buffers.View(441, test::SpecReplyBytes(441, 0x0312));
    view.faultTrip = {};
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildRdbFile(view, kTime, bytes).ok);
    CapabilityModel capability;
    BankNumbers banks;
    auto image = std::make_unique<CFileDataImage>();
    ASSERT_TRUE(image->LoadRdbBytes(bytes, "T.RDB", {capability, banks}).status.ok);
    // Unlike the load profile or diagnostic blocks, this one is not judged by its last byte: the
    // block is all zero here and still counts, because the layout of the file includes it.
    EXPECT_EQ(image->m_bFaultTripPresent, 1);
}

class RdbReaderRefusal : public ::testing::Test {
protected:
    // Loads a complete 4.60 file as the state that refused files must not disturb. A failed ASSERT
    // here keeps the test body from running against a half-built state.
    void SetUp() override
    {
        buffers.spec = test::SpecText('S', 'L', '1', '1');
        buffers.controlType = "CT460-AB1000XYZ12345";
        ASSERT_TRUE(BuildRdbFile(buffers.View(460, test::SpecReplyBytes(460, 0x0215)), kTime, valid).ok);
        descriptors.BuildSettingDescriptors();
        ASSERT_TRUE(image->LoadRdbBytes(valid, "FIRST.RDB", {capability, banks, &descriptors}).status.ok);
    }

    // Everything a refused file must leave as the first file left it.
    void ExpectUnchanged()
    {
        EXPECT_EQ(image->m_strPath, "FIRST.RDB");
        EXPECT_TRUE(std::equal(image->m_rdbHeader.begin(), image->m_rdbHeader.end(), valid.begin()));
        EXPECT_EQ(image->m_bLoadProfilePresent, 1);
        EXPECT_EQ(image->m_bFaultTripPresent, 1);
        EXPECT_EQ(image->m_apFaultCycleRecord[23].back(), 0x00FF);
        EXPECT_EQ(capability.Source(kSourceRdb).m_identity.nVersion, 460u);
        EXPECT_EQ(capability.Source(kSourceRdb).m_strSpec, buffers.spec);
        EXPECT_EQ(banks.m_nRdbPrimaryBank, 3);
        SettingDescriptorTables fresh(capability);
        fresh.BuildSettingDescriptors();
        // 0x11 are the flags that the first file leads to. A refused file that had rebuilt or
        // patched the table again would show up as a difference.
        fresh.PatchSettingDescriptors(kSourceRdb, 0x11, "");
        EXPECT_TRUE(std::ranges::equal(descriptors.Table(kSourceRdb), fresh.Table(kSourceRdb)));
    }

    OnlineBuffers buffers;
    std::vector<std::uint8_t> valid;
    CapabilityModel capability;
    BankNumbers banks;
    // Has to follow capability, which its constructor takes.
    SettingDescriptorTables descriptors{capability};
    std::unique_ptr<CFileDataImage> image = std::make_unique<CFileDataImage>();
};

TEST_F(RdbReaderRefusal, TruncatedOrGarbageFilesChangeNothing)
{
    struct Mutation {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    const Mutation mutations[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"shorter than the header", [](auto& b) { b.resize(199); }},
        {"header only", [](auto& b) { b.resize(200); }},
        {"one byte short", [](auto& b) { b.pop_back(); }},
        {"no end mark", [](auto& b) { b[199] = 0; }},
        {"4.00 body under a 4.60 header", [](auto& b) { b.resize(808540); }},
        {"garbage", [](auto& b) { std::fill(b.begin(), b.begin() + 200, 0xA5); }},
    };
    for (const Mutation& m : mutations) {
        std::vector<std::uint8_t> bytes = valid;
        // Every body byte changes, so even a partial load would be seen: the load profile's
        // closing 0xFF becomes 0xA5, and its presence flag would drop to 0.
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(byte ^ 0x5A); // a different file where it is read at all
        // The valid header goes back in so that the mutation alone causes the refusal. The
        // mutation comes last, or this copy would undo it, and for the emptied vector it would
        // write out of bounds.
        std::copy_n(valid.begin(), 200, bytes.begin());
        m.apply(bytes);
        const RdbReadResult result = image->LoadRdbBytes(bytes, "SECOND.RDB", {capability, banks, &descriptors});
        EXPECT_FALSE(result.status.ok) << m.name;
        EXPECT_FALSE(result.status.reason.empty()) << m.name;
        ExpectUnchanged();
    }
}

TEST_F(RdbReaderRefusal, MissingFileChangesNothing)
{
    const RdbReadResult result = image->ReadRdbFile("/nonexistent/folder/X.RDB", {capability, banks, &descriptors});
    EXPECT_FALSE(result.status.ok);
    // The reason must name the file, so that the user can tell which one failed.
    EXPECT_NE(result.status.reason.find("X.RDB"), std::string::npos);
    ExpectUnchanged();
}

TEST(RdbFile, BankNumbersOutsideOneToSixFallBackWithANotice)
{
    OnlineBuffers buffers;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildRdbFile(buffers.View(400, test::SpecReplyBytes(21400, 30120)), kTime, bytes).ok);
    const struct {
        std::uint8_t alternate, primary;
        int wantPrimary, wantAlternate;
    } cases[] = {{0, 3, 3, 2}, {7, 2, 2, 2}, {5, 255, 1, 5}, {0, 0, 1, 2}};
    for (const auto& c : cases) {
        bytes[186] = c.alternate;
        bytes[187] = c.primary;
        // Fresh objects for each pass, so that a number from the previous one cannot pass for a
        // fallback.
        CapabilityModel capability;
        BankNumbers banks;
        auto image = std::make_unique<CFileDataImage>();
        const RdbReadResult result = image->LoadRdbBytes(bytes, "B.RDB", {capability, banks});
        ASSERT_TRUE(result.status.ok);
        EXPECT_FALSE(result.status.notice.empty());
        EXPECT_EQ(banks.m_nRdbPrimaryBank, c.wantPrimary);
        EXPECT_EQ(banks.m_nRdbAlternateBank, c.wantAlternate);
    }
}

TEST(RdbFile, LongerFileOfAnOlderSaveIsRead)
{
    OnlineBuffers buffers;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildRdbFile(buffers.View(400, test::SpecReplyBytes(21400, 30120)), kTime, bytes).ok);
    // 808540 bytes are a complete 4.00 file; the surplus fills the place where a 4.41 file has its
    // fault trip block. The reader goes by the version in the header, so none of the 0x77 bytes
    // may reach the image.
    bytes.resize(810058, 0x77);
    CapabilityModel capability;
    BankNumbers banks;
    auto image = std::make_unique<CFileDataImage>();
    ASSERT_TRUE(image->LoadRdbBytes(bytes, "L.RDB", {capability, banks}).status.ok);
    EXPECT_EQ(image->m_abyFaultTrip[0], 0);
    EXPECT_EQ(image->m_bFaultTripPresent, 0);
}

TEST(RdbWriter, ReplacesALongerFileWhole)
{
    test::TempFolder folder;
    const std::string path = folder.File("OVER.RDB");
    test::WriteBytes(path, std::vector<std::uint8_t>(900000, 0xEE));
    OnlineBuffers buffers;
    ASSERT_TRUE(WriteRdbFile(path, buffers.View(350, test::SpecReplyBytes(21350, 30120)), kTime).ok);
    EXPECT_EQ(test::ReadBytes(path).size(), 804468u);
    // A single entry means that no temporary file has been left next to the target.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(RdbWriter, FailureLeavesTheOldFileAndNoTemporaryFile)
{
    test::TempFolder folder;
    const std::string path = folder.File("KEEP.RDB");
    const std::vector<std::uint8_t> old(1000, 0x42);
    test::WriteBytes(path, old);
    OnlineBuffers buffers;
    OnlineDataView view = buffers.View(400, test::SpecReplyBytes(21400, 30120));
    // Neither empty nor of full length, so the writer refuses the block, names it in the reason
    // and leaves the existing file untouched.
    const std::vector<std::uint8_t> shortBlock(100);
    view.loadProfile = shortBlock;
    const FileStatus bad = WriteRdbFile(path, view, kTime);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.reason.find("load profile"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(path), old);

    // a folder in the way of the rename
    const std::string blocked = folder.File("DIR.RDB");
    std::filesystem::create_directory(blocked);
    // The file inside makes sure the folder is not empty, so it cannot simply be replaced.
    test::WriteBytes(blocked + "/inside", old);
    const FileStatus failed = WriteRdbFile(blocked, buffers.View(400, test::SpecReplyBytes(21400, 30120)), kTime);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.reason.empty());
    // Only KEEP.RDB and DIR.RDB may be there: the temporary file has to be removed after the
    // failed rename too.
    EXPECT_EQ(folder.EntryCount(), 2u);

    EXPECT_FALSE(WriteRdbFile(folder.File("missing/X.RDB"), buffers.View(400, {}), kTime).ok);
}

TEST(RdbArea, RewritesOnlyTheAreaField)
{
    test::TempFolder folder;
    const std::string path = folder.File("AREA.RDB");
    OnlineBuffers buffers;
    ASSERT_TRUE(WriteRdbFile(path, buffers.View(400, test::SpecReplyBytes(21400, 30120)), kTime).ok);
    const std::vector<std::uint8_t> before = test::ReadBytes(path);

    const struct {
        std::string area;
        std::string stored;
    } cases[] = {{"EAST", "EAST"},
                 {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
                 {"ABCDEFGHIJKLMNOPQRSTUVW", "ABCDEFGHIJKLMNOPQRST"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteRdbArea(path, c.area).ok);
        // Starting again from the original bytes works in each pass because the whole 20-byte
        // field is rewritten. EAST leaves 16 zeros behind it, and of the 23 letters in the last
        // case the first 20 are stored.
        std::vector<std::uint8_t> expected = before;
        std::fill(expected.begin() + 60, expected.begin() + 80, 0);
        PutText(expected, 60, c.stored);
        EXPECT_EQ(test::ReadBytes(path), expected) << c.area;
    }

    DiskRdbFiles files;
    RdbFileItem item;
    ASSERT_TRUE(item.LoadHeader(path, files));
    EXPECT_EQ(item.SetArea("WEST 12", files), SetAreaResult::Written);
    // A second item reads the header from disk again, which shows that the new area reached the
    // file and not just the first item.
    RdbFileItem again;
    ASSERT_TRUE(again.LoadHeader(path, files));
    EXPECT_EQ(again.GetArea(), "WEST 12");

    const std::string tiny = folder.File("TINY.RDB");
    // 50 bytes end before the area field at 60. The write must be refused, not lengthen the file.
    test::WriteBytes(tiny, std::vector<std::uint8_t>(50, 1));
    EXPECT_FALSE(WriteRdbArea(tiny, "X").ok);
    EXPECT_EQ(test::ReadBytes(tiny), std::vector<std::uint8_t>(50, 1));
    EXPECT_FALSE(WriteRdbArea(folder.File("NONE.RDB"), "X").ok);
    EXPECT_FALSE(files.WriteArea(folder.File("NONE.RDB"), MakeAreaField("X")));
    EXPECT_FALSE(files.LastError().empty());
}

TEST(FileText, LatinOneSpecificationTextIsReadAsUtf8)
{
    OnlineBuffers buffers;
    // The escape ends at D4 because L is not a hex digit, which gives eight characters. D4 opens a
    // two-byte sequence in UTF-8, but L cannot continue it, so the text is taken as Latin-1 and D4
    // becomes C3 94.
    buffers.spec = std::string("CONTR\xD4LE", 8); // not UTF-8
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildRdbFile(buffers.View(350, test::SpecReplyBytes(21350, 30120)), kTime, bytes).ok);
    CapabilityModel capability;
    BankNumbers banks;
    auto image = std::make_unique<CFileDataImage>();
    ASSERT_TRUE(image->LoadRdbBytes(bytes, "T.RDB", {capability, banks}).status.ok);
    EXPECT_EQ(capability.Source(kSourceRdb).m_strSpec, "CONTR\xC3\x94LE");
}

} // namespace
} // namespace ostrel

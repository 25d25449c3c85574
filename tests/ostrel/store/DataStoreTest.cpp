// The data store as a Download All fills it, asked without a window: the settings each command
// takes ONLINE and OFFLINE, and the record blocks the viewers show.
#include <gtest/gtest.h>

#include <algorithm>

#include "OnlineTestRig.h"
#include "ostrel/files/RdbFile.h"
#include "support/TempFolder.h"

using namespace ostrel;
using namespace onlinetest;

namespace {

bool SameWords(std::span<const std::uint16_t> a, std::span<const std::uint16_t> b)
{
    // The sizes are compared first because this form of std::equal takes its length from `a`
    // alone: with a shorter `b` it would read past the end of `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

constexpr RecordView kViews[] = {RecordView::LoadProfile, RecordView::SystemStatus, RecordView::FaultTrip,
                                 RecordView::FaultCycle, RecordView::Diagnostic};

// Downloads everything, writes the RDB file from the store and opens it again offline.
void DownloadSaveAndReopen(Rig& rig, const testsupport::TempFolder& folder)
{
    rig.Connect();
    rig.ops.DownloadAll();
    // A failed ASSERT leaves the function with a plain return, which is why this helper returns
    // void. The prompt texts are printed to show what the session said when no settings arrived.
    ASSERT_TRUE(rig.buffers.Received().settings) << testing::PrintToString(rig.prompts.Texts());
    std::vector<std::uint8_t> extension;
    const std::string path = folder.File("ALL.RDB");
    const FileStatus written = WriteRdbFile(path, rig.store.ReceivedDataView(rig.link.SpecBytes(), "AREA", extension),
                                            SaveTime{1, 2, 3, 4, 5, 2026});
    ASSERT_TRUE(written.ok) << written.reason;
    // The file is written while the control is connected and read back after Disconnect, so the
    // store answers from Offline when the caller goes on. The receive buffers keep their contents
    // through this; the caller compares them with what the file gave back.
    rig.ops.Disconnect();
    const RdbReadResult read = rig.store.FileImage().ReadRdbFile(
        path, FileReadTargets{rig.store.Capability(), rig.store.Banks(), &rig.store.Descriptors()});
    ASSERT_TRUE(read.status.ok) << read.status.reason;
}

} // namespace

TEST(DataStore, DownloadAllAnswersTheSettingsOfEachSourceAndUse)
{
    Rig rig("4.60ft");
    testsupport::TempFolder folder("store");
    rig.Connect();
    EXPECT_EQ(rig.store.Current(), DataSource::Online);
    rig.ops.DownloadAll();

    // Both online copies hold what the control sent, in two places.
    const auto received = rig.store.SettingsFor(DataSource::Online, SettingsUse::View);
    const auto edited = rig.store.SettingsFor(DataSource::Online, SettingsUse::Edit);
    ASSERT_EQ(received.size(), kSettingImageWords);
    // Equal pointers show that each span looks straight into its own buffer, where equal words
    // alone would also pass for a copy. SameWords then shows that the two places agree.
    EXPECT_EQ(received.data(), rig.buffers.SettingImage().data());
    EXPECT_EQ(edited.data(), rig.store.EditedSettings().data());
    EXPECT_TRUE(SameWords(received, edited));
    // Banks are numbered from 1 but stored from offset 0: word 10 of bank 3 is at kBankWords * 2 +
    // 10.
    for (int bank = 1; bank <= 6; ++bank)
        EXPECT_EQ(received[kBankWords * static_cast<std::size_t>(bank - 1) + 10], rig.SimBankWord(bank, 10)) << bank;

    // An edit changes what Upload Setting sends, never what the RDB file gets.
    rig.store.EditableSettingsFor(DataSource::Online)[10] ^= 0x5A5A;
    // XOR with a mask other than zero changes the word whatever the control sent: 0x0000 becomes
    // 0x5A5A, and 0x5A5A becomes 0x0000. A fixed new value could happen to equal the received one.
    EXPECT_NE(rig.store.SettingsFor(DataSource::Online, SettingsUse::Edit)[10], received[10]);
    EXPECT_EQ(received[10], rig.SimBankWord(1, 10));
    std::vector<std::uint8_t> extension;
    const OnlineDataView view = rig.store.ReceivedDataView(rig.link.SpecBytes(), "AREA", extension);
    EXPECT_EQ(view.settings.data(), received.data());

    for (RecordView v : kViews) {
        const RecordBlockRef block = rig.store.RecordBlock(v, DataSource::Online);
        EXPECT_TRUE(block.Marked()) << static_cast<int>(v);
    }
    EXPECT_TRUE(
        SameBytes(rig.store.RecordBlock(RecordView::LoadProfile, DataSource::Online).bytes, rig.buffers.LoadProfile()));
}

TEST(DataStore, AfterTheDownloadIsSavedAndReopenedOfflineAnswersFromTheFiles)
{
    Rig rig("4.60ft");
    testsupport::TempFolder folder("store");
    DownloadSaveAndReopen(rig, folder);
    EXPECT_EQ(rig.store.Current(), DataSource::Offline);

    const auto rdb = rig.store.SettingsFor(DataSource::Offline, SettingsUse::View);
    EXPECT_EQ(rdb.data(), rig.store.FileImage().m_awRdbImage.data());
    EXPECT_TRUE(SameWords(rdb, rig.buffers.SettingImage()));
    // No SYS file was opened: the edit dialogs get the SYS side, banks 1 and 2 of a version-less file.
    const auto sys = rig.store.SettingsFor(DataSource::Offline, SettingsUse::Edit);
    EXPECT_EQ(sys.data(), rig.store.FileImage().m_apSysBankPair[0].data());
    EXPECT_EQ(sys.size(), kBankPairWords);
    EXPECT_EQ(rig.store.EditableSettingsFor(DataSource::Offline).data(), sys.data());

    for (RecordView v : kViews) {
        const RecordBlockRef online = rig.store.RecordBlock(v, DataSource::Online);
        const RecordBlockRef offline = rig.store.RecordBlock(v, DataSource::Offline);
        EXPECT_TRUE(offline.Marked()) << static_cast<int>(v);
        EXPECT_EQ(offline.markerAt, online.markerAt) << static_cast<int>(v);
        // Only the bytes up to and including the marker are compared. markerAt is an index, so the
        // count is markerAt + 1: a marker at byte 8015 gives 8016 bytes, and whatever follows is
        // left out.
        EXPECT_TRUE(SameBytes(offline.bytes.first(offline.markerAt + 1), online.bytes.first(online.markerAt + 1)))
            << static_cast<int>(v);
    }
}

TEST(DataStore, BeforeSixBanksTheSettingsAreBanksOneAndTwoAndTheStatusMarkerMoves)
{
    Rig rig("3.25");
    rig.Connect();
    rig.ops.DownloadAll();
    ASSERT_TRUE(rig.buffers.Received().settings) << testing::PrintToString(rig.prompts.Texts());
    const auto received = rig.store.SettingsFor(DataSource::Online, SettingsUse::View);
    // With this version the settings come from the first bank pair instead of the six-bank image,
    // and the edit side moves with them to its own pair 0.
    EXPECT_EQ(received.data(), rig.buffers.BankPair(0).data());
    EXPECT_EQ(received.size(), kBankPairWords);
    EXPECT_EQ(received[kBankPairMarkerWord], kBankPairMarker);
    const auto edited = rig.store.SettingsFor(DataSource::Online, SettingsUse::Edit);
    EXPECT_EQ(edited.data(), rig.store.EditedBankPair(0).data());
    EXPECT_TRUE(SameWords(received, edited));
    const RecordBlockRef status = rig.store.RecordBlock(RecordView::SystemStatus, DataSource::Online);
    EXPECT_EQ(status.markerAt, kOldStatusBytes - 1);
    EXPECT_TRUE(status.Marked());
}

TEST(DataStore, NothingReceivedOrOpenedMarksNoBlock)
{
    DataStore store;
    EXPECT_EQ(store.Current(), DataSource::Offline);
    // The source is an argument, so the online blocks can be asked for while Current() is Offline.
    for (RecordView v : kViews) {
        EXPECT_FALSE(store.RecordBlock(v, DataSource::Online).Marked());
        EXPECT_FALSE(store.RecordBlock(v, DataSource::Offline).Marked());
    }
    // Pairs are numbered 0 to 2, so 3 and -1 lie just outside at either end; both give an empty
    // span instead of words beyond the pairs.
    EXPECT_TRUE(store.EditedBankPair(3).empty());
    EXPECT_TRUE(store.EditedBankPair(-1).empty());
}

// The setting and point-class senders against the simulated control.
#include <gtest/gtest.h>

#include "UploadTestRig.h"

using namespace ostrel;
using namespace uploadtest;
namespace text = ostrel::upload_text;

namespace {

// Copies a span into a vector, so that gtest can compare and print it and so that the words
// outlast a later change of the buffer behind the span.
std::vector<std::uint16_t> Words(std::span<const std::uint16_t> words) { return {words.begin(), words.end()}; }

// Takes words[from] to words[from + count - 1]. Nothing checks the range, so from + count must not
// exceed words.size(); the Bank3 test asserts 440 words before it cuts out 423 to 439.
std::vector<std::uint16_t> Slice(const std::vector<std::uint16_t>& words, std::size_t from, std::size_t count)
{
    return {words.begin() + static_cast<std::ptrdiff_t>(from),
            words.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Makes bank n of the online image differ from what the control holds.
void EditBank(UploadRig& rig, int n, std::uint16_t seed)
{
    // Banks are numbered from 1 and lie one after another in the image, so bank 3 starts at word 2
    // * kBankWords.
    auto bank = std::span(rig.store.EditedSettings()).subspan(kBankWords * static_cast<std::size_t>(n - 1), kBankWords);
    // Word i becomes seed + 3 * i, cut to 16 bits, and the bank's last word keeps its value. With
    // seed 0x3000 word 10 is 0x301E.
    for (std::size_t i = 0; i < kBankWords - 1; ++i)
        bank[i] = static_cast<std::uint16_t>(seed + 3 * i);
}

} // namespace

// ---- streams ----

TEST(UploadStreams, BankForms)
{
    // The bank counts up from 0xA000 and the extension from 0x5100, so a word found in a stream
    // shows which array and which index it came from.
    std::array<std::uint16_t, kBankWords> bank{};
    for (std::size_t i = 0; i < bank.size(); ++i)
        bank[i] = static_cast<std::uint16_t>(0xA000 + i);
    std::array<std::uint16_t, kExtensionWords> extension{};
    for (std::size_t i = 0; i < extension.size(); ++i)
        extension[i] = static_cast<std::uint16_t>(0x5100 + i);

    const auto s48 = BankStream48(bank);
    // 384 words of two bytes are 768 bytes, or 48 blocks of 16.
    ASSERT_EQ(s48.size(), 48u * 16);
    // The low byte goes first: word 0xA000 travels as 0x00, 0xA0.
    EXPECT_EQ(s48[0], 0x00);
    EXPECT_EQ(s48[1], 0xA0);
    EXPECT_EQ(LeWord(s48, 383), 0xA000 + 383);

    const auto s55 = BankStream55(bank, extension);
    // The long form holds 440 words: bank words 0 to 371, then the 51 extension words at 372 to
    // 422, then 17 words of padding. The bank's last 12 words have no place in it.
    ASSERT_EQ(s55.size(), 55u * 16);
    EXPECT_EQ(LeWord(s55, 371), 0xA000 + 371);
    EXPECT_EQ(LeWord(s55, 372), 0x5100);
    EXPECT_EQ(LeWord(s55, 422), 0x5100 + 50);
    // Byte 846 is word 423 * 2, the first after the extension; the 34 bytes from there to 880 are
    // padding.
    EXPECT_TRUE(std::all_of(s55.begin() + 846, s55.end(), [](std::uint8_t b) { return b == 0; }));

    std::array<std::int32_t, kClassValueCount> values{};
    // One value is too wide for 16 bits and one is negative, to pin the narrowing down. The 200
    // values take 400 bytes, which is 25 blocks.
    values[0] = 0x12345;
    values[199] = -1;
    const auto cls = ClassInfoStream(values);
    ASSERT_EQ(cls.size(), 400u);
    EXPECT_EQ(LeWord(cls, 0), 0x2345); // the low 16 bits travel
    EXPECT_EQ(LeWord(cls, 199), 0xFFFF);
}

// ---- setting banks ----

// The two headers go out 1 s apart on the link's clock, each 1 s after what came before.
TEST(SettingUpload, Firmware460Bank3Sends55BlocksWithTheSourcesExtension)
{
    UploadRig rig("4.60");
    rig.Connect();
    rig.ReceiveSettings();
    EditBank(rig, 3, 0x3000);
    // the extension of the chosen source, not the one the link received
    std::array<std::uint16_t, kExtensionWords> extension{};
    // The letters leave the high byte of their words zero; the 0xFFFF in the last word shows that
    // the extension's high bytes travel too.
    for (std::size_t i = 0; i < 50; ++i)
        extension[i] = static_cast<std::uint16_t>('A' + i % 26);
    extension[50] = 0xFFFF;

    std::vector<std::pair<int, platform::SteadyTime>> headers; // command code, when it was written
    // Picks the header writes out by their size and first two bytes and reads the fake clock while
    // the write is under way, so the times belong to the writes themselves.
    rig.port.onWrite = [&](std::span<const std::uint8_t> bytes) {
        if (bytes.size() == kLinkBlockSize && bytes[0] == 0x05 && bytes[1] == 0x64)
            headers.emplace_back(bytes[4], rig.fakeClock.Now());
    };
    // Read after the connect and the receive, so their time on the clock is not counted. The clock
    // is fake, which is why the pauses can be compared exactly.
    const auto start = rig.fakeClock.Now();
    EXPECT_EQ(rig.uploads.SendBankSetting(3, rig.Image(), extension), LinkResult::Complete);
    EXPECT_TRUE(rig.prompts.Shown().empty()) << testing::PrintToString(rig.prompts.Texts());
    // The send can return before the control has read the last blocks, so its logs are read only
    // after this wait.
    const auto upload = rig.WaitForUpload(55);
    const auto commands = rig.sim.CommandLog();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].code, 0x45);
    EXPECT_EQ(commands[0].count, 55);
    EXPECT_EQ(commands[1].code, 0x35);
    EXPECT_EQ(commands[1].count, 55);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].first, 0x45);
    EXPECT_EQ(headers[1].first, 0x35);
    EXPECT_EQ(headers[0].second - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(headers[1].second - headers[0].second, std::chrono::milliseconds(1000));

    ASSERT_TRUE(upload);
    EXPECT_TRUE(upload->complete);
    EXPECT_EQ(upload->crcRejects, 0);
    const auto words = upload->Words();
    // 55 blocks of eight words; the three slices below, 372 + 51 + 17, cover the 440 without a
    // gap.
    ASSERT_EQ(words.size(), 440u);
    EXPECT_EQ(Slice(words, 0, 372), Slice(Words(rig.Bank(3)), 0, 372));
    EXPECT_EQ(Slice(words, 372, 51), Words(extension));
    EXPECT_EQ(Slice(words, 423, 17), std::vector<std::uint16_t>(17, 0));
    EXPECT_EQ(rig.SimBankWord(3, 10), 0x3000 + 30);

    EXPECT_EQ(rig.progress.begun, std::vector<std::string>{"Sending Bank3 Setting Value..."});
    EXPECT_EQ(rig.progress.caption, "Data sending");
    // The position counts words, eight for a block, so it ends at 55 * 8 = 440 and passes the
    // range's upper end of 427.
    EXPECT_EQ(rig.progress.range, std::make_pair(0, 427));
    EXPECT_EQ(rig.progress.positions.size(), 55u);
    EXPECT_EQ(rig.progress.positions.back(), 440);
    EXPECT_EQ(rig.progress.finalText, "Complete to send Data.");
    EXPECT_EQ(rig.host.waitDepth, 0);
}

// One row names the send method to call, the state of the control and what must arrive there.
struct BankCase {
    const char* profile;
    int primary; // the control's active banks
    int alternate;
    const char* what; // "primary", "alternate" or "bank"
    int bank;         // for "bank"
    std::uint8_t select;
    std::uint8_t execute;
    int blocks;
    // For "primary" and "alternate" this equals the active bank of that kind, and for "bank" it
    // equals the bank asked for.
    int sentBank; // the image bank whose words must arrive
    const char* message;
};

class SettingUploadCases : public testing::TestWithParam<BankCase> {};

// Runs a whole upload for a row and compares the control's record of it with the row and the
// online image.
TEST_P(SettingUploadCases, CodesCountsAndWords)
{
    const BankCase c = GetParam();
    UploadRig rig(c.profile);
    // Must come before the connect and the receive, because the active-bank senders choose the
    // image bank from what the control reported: with 3 and 5 active, the alternate send takes
    // bank 5.
    rig.SetActiveBanks(c.primary, c.alternate);
    rig.Connect();
    rig.ReceiveSettings();
    // The seed depends on the bank, and the words rise by less than 0x1000 within it, so the words
    // of bank 3 (from 0x3000) cannot pass for those of bank 5 (from 0x5000).
    EditBank(rig, c.sentBank, static_cast<std::uint16_t>(0x1000 * c.sentBank));
    const auto extension = rig.buffers.Bank1Extension();
    const std::string what = c.what;
    // Text other than "primary" or "alternate" falls through to SendBankSetting, the one method
    // that uses c.bank.
    const LinkResult result = what == "primary"     ? rig.uploads.SendActivePrimaryBank(rig.Image(), extension)
                              : what == "alternate" ? rig.uploads.SendActiveAlternateBank(rig.Image(), extension)
                                                    : rig.uploads.SendBankSetting(c.bank, rig.Image(), extension);
    EXPECT_EQ(result, LinkResult::Complete);
    const auto upload = rig.WaitForUpload(c.blocks);
    ASSERT_TRUE(upload);
    EXPECT_TRUE(upload->complete);
    EXPECT_EQ(upload->selectCode, c.select);
    EXPECT_EQ(upload->executeCode, c.execute);
    EXPECT_EQ(upload->blocks, c.blocks);
    const auto words = upload->Words();
    // The 48-block form carries the full 384 words; the 55-block form stops at 372 to make room
    // for the extension.
    const std::size_t bankWords = c.blocks == 55 ? 372 : 384;
    EXPECT_EQ(Slice(words, 0, bankWords), Slice(Words(rig.Bank(c.sentBank)), 0, bankWords));
    if (c.blocks == 55) {
        EXPECT_EQ(Slice(words, 372, 51), Words(rig.buffers.Bank1Extension()));
    }
    EXPECT_EQ(rig.progress.begun, std::vector<std::string>{c.message});
    // For the short form the range ends one block before the end of the data: 384 - 8 = 376.
    EXPECT_EQ(rig.progress.range.second, c.blocks == 55 ? 427 : 376);
}

// The execute code is the select code minus 0x10. In these rows a numbered bank n has 0x42 + n and
// 0x32 + n, so bank 6 gives 0x48 and 0x38, while primary and alternate have fixed codes whichever
// bank is active. The block count depends on the firmware alone.
INSTANTIATE_TEST_SUITE_P(
    Forms, SettingUploadCases,
    testing::Values(BankCase{"4.30", 1, 2, "bank", 3, 0x45, 0x35, 48, 3, "Sending Bank3 Setting Value..."},
                    BankCase{"4.30", 3, 5, "primary", 0, 0x40, 0x30, 48, 3, "Sending Primary Setting Value..."},
                    BankCase{"4.30", 3, 5, "alternate", 0, 0x41, 0x31, 48, 5, "Sending Alternate Setting Value..."},
                    BankCase{"4.60", 3, 2, "primary", 0, 0x40, 0x30, 55, 3, "Sending Primary Setting Value..."},
                    BankCase{"4.60", 1, 6, "alternate", 0, 0x41, 0x31, 55, 6, "Sending Alternate Setting Value..."},
                    BankCase{"4.60", 1, 2, "bank", 6, 0x48, 0x38, 55, 6, "Sending Bank6 Setting Value..."}));

// The caller hands over both banks as one array, so no settings are received first: words 0 to 383
// go out as primary and 384 to 767 as alternate.
TEST(SettingUpload, Below400PrimaryAndAlternateSendTheTwoHalvesOfThePair)
{
    UploadRig rig("3.25");
    rig.Connect();
    std::array<std::uint16_t, kBankPairWords> pair{};
    for (std::size_t i = 0; i < pair.size(); ++i)
        pair[i] = static_cast<std::uint16_t>(0x7000 + i);
    EXPECT_EQ(rig.uploads.SendPrimarySetting(pair), LinkResult::Complete);
    rig.WaitForUpload(48);
    EXPECT_EQ(rig.uploads.SendAlternateSetting(pair), LinkResult::Complete);
    // The count of 2 matters: with the default of 1, the first upload, already finished, could end
    // the wait before the second is seen.
    rig.WaitForUpload(48, 2);
    const auto uploads = rig.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].selectCode, 0x40);
    EXPECT_EQ(uploads[0].Words(), Slice(Words(pair), 0, 384));
    EXPECT_EQ(uploads[1].selectCode, 0x41);
    EXPECT_EQ(uploads[1].executeCode, 0x31);
    EXPECT_EQ(uploads[1].Words(), Slice(Words(pair), 384, 384));
    EXPECT_EQ(rig.SimBankWord(2, 0), 0x7000 + 384); // the control's alternate bank is its bank 2
}

// An empty extension is accepted here because the 48-block form of 4.30 does not carry one.
TEST(SettingUpload, CancelAfterTheTenthBlockLeavesTwoHeadersAndTenBlocks)
{
    UploadRig rig("4.30");
    rig.Connect();
    rig.ReceiveSettings();
    rig.progress.cancelAfter = 10;
    EXPECT_EQ(rig.uploads.SendBankSetting(2, rig.Image(), {}), LinkResult::Cancelled);
    EXPECT_EQ(rig.progress.finalText, "Error to send 2 Bank Setting Value");
    // Ten blocks of eight words each were shown.
    EXPECT_EQ(rig.progress.positions.back(), 80);
    const auto upload = rig.WaitForUpload(48); // returns once the control gives up on the rest
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->BlocksReceived(), 10);
    EXPECT_FALSE(upload->complete);
    EXPECT_TRUE(upload->abandoned);
    // Both headers go out before the first data block, so a cancel among the blocks cannot hold
    // them back.
    EXPECT_EQ(rig.Commands().size(), 2u);
    EXPECT_EQ(rig.SimBankWord(2, 0), 2000); // nothing applied
    EXPECT_EQ(rig.host.waitDepth, 0);
}

TEST(SettingUpload, AWriteFailureEndsTheUploadAtThatBlock)
{
    UploadRig rig("4.30");
    rig.Connect();
    rig.ReceiveSettings();
    // header, header, blocks 0-3 go out; block 4 is refused by the line
    rig.port.failFromWrite = rig.port.writes + 7;
    EXPECT_EQ(rig.uploads.SendBankSetting(4, rig.Image(), {}), LinkResult::WriteFailure);
    // failFromWrite - 7 is the write count before the send. The refused write is counted as well:
    // two headers, four blocks and the refusal make 7.
    EXPECT_EQ(rig.port.writes - (rig.port.failFromWrite - 7), 7); // not one write after the failure
    EXPECT_EQ(rig.progress.finalText, "Error to send 4 Bank Setting Value");
    const auto upload = rig.WaitForUpload(48);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->BlocksReceived(), 4);
    EXPECT_FALSE(upload->complete);
}

// Mended: a line whose far end closed under an upload ended it without a word of why, and the
// link stayed ONLINE. At each step (the select header, the execute header, the first, a middle
// and the last data block) the upload ends at the write the line refused, the sender's error says
// the line is lost and why, the link is offline as after a Disconnect, an upload asked for then
// is refused before the port, and a Connect and an upload work once the line is back.
TEST(SettingUpload, ALineLostInEachStepGoesOfflineAndSaysWhy)
{
    // The parts come in a fixed order: the sender's own error, the reason, the state of the link,
    // and last a warning that the control may hold half an upload.
    const std::string message =
        "Error to send 2 Bank Setting Value"
        "\nThe line to the control is lost: The line hung up: the device was removed or closed "
        "at its other end.\nThe link is OFFLINE now. Connect again once the line is back."
        "\nThe control may hold part of what was sent, so what it holds is unknown now. Send it "
        "again once connected, or receive it to check.";
    // Write 1 is the select header, 2 the execute header, 3 the first block, 26 the 24th block and
    // 50 the 48th.
    for (const int lostAt : {1, 2, 3, 26, 50}) { // of two headers and 48 blocks
        SCOPED_TRACE(lostAt);
        UploadRig rig("4.30");
        rig.Connect();
        rig.ReceiveSettings();
        // Taken after the connect and the receive, so lostAt counts the upload's writes alone.
        const int before = rig.port.writes;
        // The port has already counted the write when it calls this hook, so a difference of 1
        // means the first header.
        rig.port.onWrite = [&](std::span<const std::uint8_t>) {
            if (rig.port.writes - before == lostAt)
                rig.sim.Stop(); // the far end closes as this write goes out
        };
        EXPECT_EQ(rig.uploads.SendBankSetting(2, rig.Image(), {}), LinkResult::LineLost);
        EXPECT_EQ(rig.port.writes - before, lostAt); // not one write after it
        ExpectPrompt(rig.Only(), message, PromptIcon::Warning);
        EXPECT_FALSE(rig.link.IsConnected());
        EXPECT_FALSE(rig.port.IsOpen());
        EXPECT_EQ(rig.host.statusText, "OFFLINE");
        // The status must change before the prompt opens, so the display already agrees with the
        // message while it is being read.
        EXPECT_LT(rig.log.IndexOf("status:OFFLINE"), rig.log.IndexOf("prompt:" + message));
        EXPECT_EQ(rig.log.Count("patch:0"), 1);
        EXPECT_EQ(rig.host.waitDepth, 0);

        rig.port.onWrite = nullptr;
        // Only() expects exactly one prompt, so the one about the lost line has to be cleared
        // first.
        rig.Forget();
        const int offline = rig.port.writes;
        EXPECT_EQ(rig.uploads.SendBankSetting(2, rig.Image(), {}), LinkResult::StatusF1);
        ExpectPrompt(rig.Only(), text::kNotConnected, PromptIcon::Warning);
        EXPECT_EQ(rig.port.writes, offline);

        // A second simulated control stands in for the line coming back. It has its own device
        // path, so the host's first device must be pointed at it before the connect.
        sim::ControlSim back(*sim::FindProfile("4.30"));
        std::string error;
        ASSERT_TRUE(back.Start(error)) << error;
        back.SetPacing(0);
        rig.host.devices[0] = back.DevicePath();
        rig.Forget();
        rig.ops.ConnectCommand(rig.host);
        ASSERT_TRUE(rig.link.IsConnected()) << testing::PrintToString(rig.prompts.Texts());
        EXPECT_EQ(rig.uploads.SendBankSetting(2, rig.Image(), {}), LinkResult::Complete);
        // back is destroyed at the end of this pass, before rig, so the link is closed while its
        // far end still exists.
        rig.link.Close();
    }
}

TEST(SettingUpload, Firmware460RefusesASourceWithoutExtension)
{
    UploadRig rig("4.60");
    rig.Connect(); // nothing downloaded: the link's extension is all zeros
    std::array<std::uint16_t, kExtensionWords> zeros{};
    // Three ways to have no extension: an array of zeros, an empty span, and the link's own buffer
    // before a receive. The three senders must all refuse before the first header.
    for (const auto& send : std::vector<std::function<LinkResult()>>{
             [&] { return rig.uploads.SendBankSetting(3, rig.Image(), zeros); },
             [&] { return rig.uploads.SendActivePrimaryBank(rig.Image(), {}); },
             [&] { return rig.uploads.SendActiveAlternateBank(rig.Image(), rig.buffers.Bank1Extension()); }}) {
        rig.prompts.ForgetShown();
        EXPECT_EQ(send(), LinkResult::StatusF1);
        ExpectPrompt(rig.Only(), text::kNoExtension, PromptIcon::Warning);
    }
    EXPECT_TRUE(rig.sim.CommandLog().empty());
}

TEST(SettingUpload, RefusesBanksTheControlCannotHave)
{
    UploadRig rig("3.25");
    rig.Connect();
    std::vector<std::uint16_t> image(kSettingImageWords, 1);
    // The extent is part of the span's type, so the size given here must equal kSettingImageWords;
    // another count would be undefined behaviour.
    const std::span<const std::uint16_t, kSettingImageWords> all(image.data(), image.size());
    EXPECT_EQ(rig.uploads.SendActivePrimaryBank(all, {}), LinkResult::StatusF1);
    ExpectPrompt(rig.Only(), text::kNoBanksOnControl, PromptIcon::Warning);
    rig.prompts.ForgetShown();
    // The message names bank 7 rather than the missing banks, so the number decides here even on
    // 3.25.
    EXPECT_EQ(rig.uploads.SendBankSetting(7, all, {}), LinkResult::StatusF1);
    ExpectPrompt(rig.Only(), text::NoSuchBank(7), PromptIcon::Warning);
    EXPECT_TRUE(rig.sim.CommandLog().empty());
}

// The byte counts from 0 and the link adds one, so 8 becomes bank 9. It reaches the link only with
// a reply, hence the receive between setting the fault and sending.
TEST(SettingUpload, RefusesAnActiveBankOutsideOneToSix)
{
    UploadRig rig("4.30");
    rig.Connect();
    rig.SetFaults([](sim::SimFaults& f) { f.primaryBankByte = 8; });
    rig.ops.ReceiveSettings(); // the reply headers now name bank 9
    rig.Forget();
    EXPECT_EQ(rig.uploads.SendActivePrimaryBank(rig.Image(), {}), LinkResult::StatusF1);
    ExpectPrompt(rig.Only(), text::NoActiveBank(true, 9), PromptIcon::Warning);
    EXPECT_TRUE(rig.sim.CommandLog().empty());
}

TEST(SettingUpload, NeverStepsTheLinkWhileACancelledRequestDrains)
{
    UploadRig rig("4.30");
    rig.Connect();
    rig.sim.SetPacing(2400); // the class information then takes about 2 s to drain
    rig.progress.cancelAfter = 1;
    EXPECT_EQ(rig.link.Request(ToByte(LinkRequestType::ClassInfo)), LinkResult::Cancelled);
    // If the reply had already drained, the refusal below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(rig.link.IsBusy());
    // Reset so that the upload cannot end as a second cancel and can fail for the busy line alone.
    rig.progress.cancelAfter = 0;
    const int writes = rig.port.writes;
    EXPECT_EQ(rig.uploads.SendBankSetting(1, rig.Image(), {}), LinkResult::LineBusy);
    ExpectPrompt(rig.Only(), "Please wait a second. Communication line is busy.", PromptIcon::Warning);
    EXPECT_EQ(rig.port.writes, writes);
    // The log is read after the drain, so an upload that was merely put off until the line was
    // free would show up too.
    rig.link.WaitForDrain();
    EXPECT_TRUE(rig.sim.CommandLog().empty());
}

// ---- round trips ----

TEST(SettingUpload, EditedBankComesBackFromTheControl)
{
    for (const char* profile : {"4.30", "4.60"}) {
        SCOPED_TRACE(profile);
        UploadRig rig(profile);
        rig.Connect();
        rig.ReceiveSettings();
        EditBank(rig, 4, 0x4400);
        EditBank(rig, 1, 0x1100);
        // the dialling strings as Relay Setup leaves them
        rig.buffers.Bank1Extension()[0] = 'Z';
        // These must be copies: the store they are read from is zeroed before the settings come
        // back.
        const auto sent4 = Words(rig.Bank(4));
        const auto sent1 = Words(rig.Bank(1));
        const auto extension = Words(rig.buffers.Bank1Extension());
        ASSERT_EQ(rig.uploads.SendBankSetting(4, rig.Image(), rig.buffers.Bank1Extension()), LinkResult::Complete);
        rig.WaitForUpload(48);
        ASSERT_EQ(rig.uploads.SendBankSetting(1, rig.Image(), rig.buffers.Bank1Extension()), LinkResult::Complete);
        rig.WaitForUpload(48, 2);

        // With the image zeroed, the comparisons below can succeed only through what the control
        // returns.
        std::fill(rig.store.EditedSettings().begin(), rig.store.EditedSettings().end(), std::uint16_t{0});
        rig.ReceiveSettings();
        // A reply is shorter than an upload: on 4.30 the words 376 to 383 are sent but do not come
        // back, so they are not compared.
        const std::size_t travelled = std::string(profile) == "4.60" ? 372 : 376; // what a bank reply carries
        EXPECT_EQ(Slice(Words(rig.Bank(4)), 0, travelled), Slice(sent4, 0, travelled));
        EXPECT_EQ(Slice(Words(rig.Bank(1)), 0, travelled), Slice(sent1, 0, travelled));
        if (std::string(profile) == "4.60") {
            EXPECT_EQ(Words(rig.buffers.Bank1Extension()), extension);
        }
    }
}

// ---- point classes ----

TEST(ClassInfoUpload, Sends25BlocksAndComesBack)
{
    UploadRig rig("4.41ft");
    rig.Connect();
    std::vector<ClassRow> rows = DefaultClassRows();
    // A class n becomes the flag 1 << n: "3" gives 8, "0" gives 1, "2" gives 4. "A" gives 1, the
    // same as class 0, and the untouched fifth row gives 2.
    rows[0].classText = "3";
    rows[1].classText = "0";
    rows[2].classText = "2";
    rows[3].classText = "A";
    const auto values = ClassFlagValues(rows);
    EXPECT_EQ(rig.uploads.SendClassInfo(values), LinkResult::Complete);
    const auto upload = rig.WaitForUpload(25);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->selectCode, 0x42);
    EXPECT_EQ(upload->executeCode, 0x32);
    EXPECT_EQ(upload->blocks, 25);
    const auto words = upload->Words();
    ASSERT_EQ(words.size(), 200u);
    EXPECT_EQ(Slice(words, 0, 5), (std::vector<std::uint16_t>{8, 1, 4, 1, 2}));
    // The rows cover 124 points; the other 76 of the 200 words are filled with 1, the flag of
    // class 0.
    EXPECT_EQ(Slice(words, 124, 76), std::vector<std::uint16_t>(76, 1));
    EXPECT_EQ(rig.progress.range, std::make_pair(0, 192));
    EXPECT_EQ(rig.progress.positions.back(), 200);
    EXPECT_EQ(rig.progress.begun, std::vector<std::string>{"Sending Class-Defined Information..."});

    EXPECT_EQ(rig.uploads.ReceiveClassInfo(), 1);
    // Only() also proves that the upload before it showed no prompt, as nothing was cleared in
    // between.
    ExpectPrompt(rig.Only(), text::kAskClassInfo, PromptIcon::None, PromptButtons::OkCancel);
    const auto flags = rig.uploads.ClassFlags();
    ASSERT_EQ(flags.size(), 800u);
    // The reply fills 192 of the 200 words sent. Words 192 to 199 went out as 1 but read as 0
    // here, like the rest of the 800.
    for (std::size_t i = 0; i < 192; ++i)
        ASSERT_EQ(flags[i], words[i]) << i;
    EXPECT_TRUE(std::all_of(flags.begin() + 192, flags.end(), [](std::uint16_t w) { return w == 0; }));
    EXPECT_EQ(rig.host.waitDepth, 0);
}

TEST(ClassInfoUpload, AWriteFailureIsReported)
{
    UploadRig rig("4.30");
    rig.Connect();
    rig.port.failFromWrite = rig.port.writes + 3; // the first data block
    EXPECT_EQ(rig.uploads.SendClassInfo(ClassFlagValues(DefaultClassRows())), LinkResult::WriteFailure);
    ExpectPrompt(rig.Only(), text::kClassInfoWriteFailure, PromptIcon::Warning);
    EXPECT_EQ(rig.progress.finalText, "Error to send Class-Defined Data.");
}

TEST(ClassInfoReceive, FailuresLeaveTheBlockAndSayWhy)
{
    UploadRig rig("4.30");
    rig.Connect();
    auto flags = rig.buffers.ClassFlags();
    // 0x1234 is no class flag, so a store by one of the four failing receives would show in the
    // last check.
    std::fill(flags.begin(), flags.end(), std::uint16_t{0x1234});

    // A Cancel at the question ends the receive before a request is sent.
    rig.prompts.QueueAnswer(PromptAnswer::Cancel);
    EXPECT_EQ(rig.uploads.ReceiveClassInfo(), 0);
    EXPECT_TRUE(rig.Requests().empty());

    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {8}; });
    rig.Forget();
    EXPECT_EQ(rig.uploads.ReceiveClassInfo(), 0);
    // Prompt 0 is the question asked before the request, prompt 1 the reason for the failure.
    ASSERT_EQ(rig.prompts.Shown().size(), 2u);
    ExpectPrompt(rig.prompts.Shown()[1], "Nothing to receive.", PromptIcon::Warning);

    // Faults stay set in the model until changed, so the empty reply is switched off before the
    // bad status is tried.
    rig.SetFaults([](sim::SimFaults& f) {
        f.emptyTypes.clear();
        f.status = 0xF1;
    });
    rig.Forget();
    EXPECT_EQ(rig.uploads.ReceiveClassInfo(), 0);
    ASSERT_EQ(rig.prompts.Shown().size(), 2u);
    ExpectPrompt(rig.prompts.Shown()[1], "Error to receive the Class-Defined Information.", PromptIcon::Warning);

    // A status of -1 switches the status fault off, which leaves the cancel as the one cause of
    // failure.
    rig.SetFaults([](sim::SimFaults& f) { f.status = -1; });
    rig.Forget();
    rig.progress.cancelAfter = 1;
    EXPECT_EQ(rig.uploads.ReceiveClassInfo(), 0);
    ASSERT_EQ(rig.prompts.Shown().size(), 2u);
    ExpectPrompt(rig.prompts.Shown()[1], "Download canceled.", PromptIcon::Warning);
    // The rest of the cancelled reply must have come in before the block is checked, or a late
    // store would be missed.
    rig.link.WaitForDrain();

    EXPECT_TRUE(std::all_of(flags.begin(), flags.end(), [](std::uint16_t w) { return w == 0x1234; }));
    EXPECT_EQ(rig.host.waitDepth, 0);
}

TEST(ClassInfoReceive, ALostLineGoesOfflineAndSaysWhy)
{
    UploadRig rig("4.30");
    rig.Connect();
    rig.sim.HangUpOnRequest(8, 1);
    EXPECT_EQ(rig.uploads.ReceiveClassInfo(), 0);
    ASSERT_EQ(rig.prompts.Shown().size(), 2u);
    // Same reason and link state as for a lost upload, but without the warning about the control's
    // contents, since a receive sends no settings.
    ExpectPrompt(rig.prompts.Shown()[1],
                 "Error to receive the Class-Defined Information.\nThe line to the control is lost: The line hung up: "
                 "the device was removed or closed at its other end.\nThe link is OFFLINE now. Connect again once "
                 "the line is back.",
                 PromptIcon::Warning);
    EXPECT_FALSE(rig.link.IsConnected());
    EXPECT_EQ(rig.host.statusText, "OFFLINE");
    EXPECT_EQ(rig.host.waitDepth, 0);
}

TEST(ClassInfoReceive, AShortReplyReadsAsClassZeroBeyondIt)
{
    UploadRig rig("4.30");
    rig.Connect();
    // 64 bytes are 32 words. The receive still counts as a success.
    rig.SetFaults([](sim::SimFaults& f) { f.shortPayload = 64; }); // points 0-31
    EXPECT_EQ(rig.uploads.ReceiveClassInfo(), 1);
    const auto flags = rig.uploads.ClassFlags();
    // The simulated control gives point p the class p % 4, so point 5 has class 1 and the flag 2.
    EXPECT_EQ(flags[5], 1u << (5 % 4));
    // Beyond the reply the word is 0, not the flag 1 that class 0 has in an upload.
    EXPECT_EQ(flags[40], 0);
}

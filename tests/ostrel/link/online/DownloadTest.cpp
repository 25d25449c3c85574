// The single download sequences against the simulated control.
#include <gtest/gtest.h>

#include "OnlineTestRig.h"

using namespace ostrel;
using namespace onlinetest;
namespace text = ostrel::online_text;

namespace {

// The question, then one message; the wait cursor ended before a completion message, and no
// progress hold is on at either.
void ExpectQuestionThen(Rig& rig, std::string_view question, std::string_view message, PromptIcon icon)
{
    // Stops the helper before it indexes a prompt that isn't there. A fatal failure returns from
    // this helper alone, so the calling test still runs its own checks afterwards.
    ASSERT_EQ(rig.prompts.Shown().size(), 2u) << testing::PrintToString(rig.prompts.Texts());
    ExpectPrompt(rig.prompts.Shown()[0], question, PromptIcon::None, PromptButtons::OkCancel);
    ExpectPrompt(rig.prompts.Shown()[1], message, icon);
    // The rig's prompt observer adds a text here whenever the exchange is held at the moment a
    // prompt appears. An empty list therefore covers both the question and the message, while
    // Held() covers the state after the sequence.
    EXPECT_TRUE(rig.heldAtPrompt.empty()) << testing::PrintToString(rig.heldAtPrompt);
    EXPECT_FALSE(rig.exchange.Held());
    // BeginWaitCursor counts up and EndWaitCursor counts down, so zero means the calls were
    // balanced on this path, failures included.
    EXPECT_EQ(rig.host.waitDepth, 0);
    // IndexOf gives -1 for an absent entry. With the question at 0 and the cursor at 1 this holds,
    // and if the wait cursor never came on it fails, since 0 is not below -1.
    EXPECT_LT(rig.log.IndexOf("prompt:" + std::string(question)), rig.log.IndexOf("wait+"));
    // The order of cursor end and message is checked for completions alone; a warning may come
    // while the cursor is still on.
    if (icon == PromptIcon::Information) {
        EXPECT_LT(rig.log.IndexOf("wait-"), rig.log.IndexOf("prompt:" + std::string(message)));
    }
}

// ---- settings ----

TEST(ReceiveSettings, Firmware325UsesTypes2And3AndFillsPairZeroOnly)
{
    Rig rig("3.25");
    // Connect() runs the whole connect command and then forgets its requests and log entries, so
    // Requests() below starts with the first download type.
    rig.Connect();
    rig.ops.ReceiveSettings();
    EXPECT_EQ(rig.Requests(), (std::vector<int>{2, 3}));
    ExpectQuestionThen(rig, "Receive Setting Value?", "Complete to receive Setting Value.", PromptIcon::Information);
    const auto pair = rig.buffers.BankPair(0);
    // A pair holds two banks of 384 words, so the second bank starts at word 384. The first 376
    // words of either bank are compared; word 5 of bank 2, for example, is pair[389].
    for (int i = 0; i < 376; ++i) {
        ASSERT_EQ(pair[static_cast<std::size_t>(i)], rig.SimBankWord(1, i)) << i;
        ASSERT_EQ(pair[static_cast<std::size_t>(384 + i)], rig.SimBankWord(2, i)) << i;
    }
    // The last of the pair's 768 words is the received marker and not simulated data.
    EXPECT_EQ(pair[767], 0x00FF);
    EXPECT_TRUE(std::equal(pair.begin(), pair.end(), rig.store.EditedBankPair(0).begin()));
    // The other pairs must stay as the rig left them: kUntouched in the edited copy and a zero
    // marker in the receive buffers. Writing to them would claim banks that this firmware was
    // never asked for.
    for (const int p : {1, 2}) {
        EXPECT_TRUE(std::all_of(rig.store.EditedBankPair(static_cast<int>(p)).begin(),
                                rig.store.EditedBankPair(static_cast<int>(p)).end(),
                                [](std::uint16_t w) { return w == kUntouched; }));
        EXPECT_EQ(rig.buffers.BankPair(static_cast<std::size_t>(p))[767], 0);
    }
    // The six-bank image belongs to the newer sequence, so neither its edited copy nor its receive
    // buffer may change here.
    EXPECT_TRUE(std::all_of(rig.store.EditedSettings().begin(), rig.store.EditedSettings().end(),
                            [](std::uint16_t w) { return w == kUntouched; }));
    EXPECT_TRUE(std::all_of(rig.buffers.SettingImage().begin(), rig.buffers.SettingImage().end(),
                            [](std::uint16_t w) { return w == 0; }));
    EXPECT_TRUE(rig.buffers.Received().settings);
    // Both flags drop after a completed settings download, because the store now holds data that
    // is not on file. The cancel test below shows them still true when nothing was stored.
    EXPECT_FALSE(rig.store.m_bEventsSaved);
    EXPECT_FALSE(rig.store.m_bSettingsSaved);
    // Works out the flags again from the stored blocks, so the markers in the data must agree with
    // what Received() reports.
    EXPECT_TRUE(ReadReceivedMarkers(rig.buffers.Blocks(), false).settings);
}

// Six banks of 384 words make one image of 2304 words. The image, its edited copy and the three
// bank pairs must agree after the download, and the bank 1 extension comes with no request type of
// its own.
TEST(ReceiveSettings, Firmware460UsesTypes40To45AndTakesTheExtension)
{
    Rig rig("4.60");
    rig.Connect();
    rig.ops.ReceiveSettings();
    EXPECT_EQ(rig.Requests(), (std::vector<int>{40, 41, 42, 43, 44, 45}));
    ExpectQuestionThen(rig, "Receive Setting Value?", "Complete to receive Setting Value.", PromptIcon::Information);

    const auto image = rig.buffers.SettingImage();
    // The marker is the last word of each 768-word pair: 768 - 1, 1536 - 1 and 2304 - 1.
    for (const std::size_t marker : {767u, 1535u, 2303u}) {
        EXPECT_EQ(image[marker], 0x00FF) << marker;
        EXPECT_EQ(rig.store.EditedSettings()[marker], 0x00FF) << marker;
    }
    // Word i of bank b lies at 384 * (b - 1) + i. The samples take banks 1, 3 and 6, so a bank
    // stored in the wrong place shows up; bank 3 word 7, for example, is image[775].
    EXPECT_EQ(image[5], rig.SimBankWord(1, 5));
    EXPECT_EQ(image[384 * 2 + 7], rig.SimBankWord(3, 7));
    EXPECT_EQ(image[384 * 5 + 375], rig.SimBankWord(6, 375));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.store.EditedSettings().begin()));
    // Pair p is the same data as the 768 image words from 768 * p, so pair 1 covers words 768 to
    // 1535, its marker included. A change to one view without the others would break this.
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_TRUE(std::equal(rig.buffers.BankPair(p).begin(), rig.buffers.BankPair(p).end(),
                               image.begin() + static_cast<std::ptrdiff_t>(768 * p)));
        EXPECT_TRUE(std::equal(rig.store.EditedBankPair(static_cast<int>(p)).begin(),
                               rig.store.EditedBankPair(static_cast<int>(p)).end(),
                               image.begin() + static_cast<std::ptrdiff_t>(768 * p)));
    }
    const auto extension = rig.buffers.Bank1Extension();
    // The extension has 50 data words, 0 to 49, and its marker follows at index 50. That marker is
    // 0xFFFF, unlike the 0x00FF of the bank pairs.
    EXPECT_EQ(extension[50], 0xFFFF);
    EXPECT_EQ(rig.buffers.Bank1ExtensionCopy()[50], 0xFFFF);
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_EQ(extension[i], rig.SimExtensionWord(static_cast<int>(i))) << i;
    // The first 12 extension words also fill the end of bank 1 in the image, words 372 to 383, so
    // the two places must hold the same values.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(image[372 + i], extension[i]) << i;
    EXPECT_TRUE(std::equal(extension.begin(), extension.end(), rig.buffers.Bank1ExtensionCopy().begin()));
}

// The request types are the same six as for 4.60, so the presence of the extension depends on the
// firmware and not on the sequence of requests. Its marker word stays 0 here.
TEST(ReceiveSettings, Firmware430HasNoExtension)
{
    Rig rig("4.30");
    rig.Connect();
    rig.ops.ReceiveSettings();
    EXPECT_EQ(rig.Requests(), (std::vector<int>{40, 41, 42, 43, 44, 45}));
    EXPECT_EQ(rig.buffers.Bank1Extension()[50], 0);
    EXPECT_EQ(rig.buffers.SettingImage()[2303], 0x00FF);
}

TEST(ReceiveSettings, CancelDuringBank4StoresNothing)
{
    Rig rig("4.60");
    rig.Connect();
    // 0x1234 is neither a marker nor a cleared word, so a sequence that clears or marks the pair
    // before it has finished would be noticed.
    rig.buffers.BankPair(0)[767] = 0x1234;
    rig.store.EditedBankPair(0)[767] = 0x1234;
    rig.progress.cancelMessage = "Bank4 setting receiving...";
    rig.ops.ReceiveSettings();
    // After a cancel the link may still be draining the line in the background, so the test waits
    // before it looks at what was requested.
    rig.link.WaitForDrain();
    // Type 43 is the fourth bank and the last one asked for; 44 and 45 must not follow a cancel.
    EXPECT_EQ(rig.Requests(), (std::vector<int>{40, 41, 42, 43}));
    ExpectQuestionThen(rig, "Receive Setting Value?", "Download canceld.", PromptIcon::Warning);
    EXPECT_EQ(rig.buffers.BankPair(0)[767], 0x1234);
    EXPECT_EQ(rig.store.EditedBankPair(0)[767], 0x1234);
    // Banks 1 to 3 had already arrived when the cancel came, yet none of their words may reach the
    // buffers: the download is stored as a whole or not at all.
    EXPECT_EQ(rig.buffers.BankPair(0)[0], 0);
    EXPECT_TRUE(std::all_of(rig.store.EditedSettings().begin(), rig.store.EditedSettings().end(),
                            [](std::uint16_t w) { return w == kUntouched; }));
    EXPECT_EQ(rig.buffers.Bank1Extension()[50], 0);
    EXPECT_FALSE(rig.buffers.Received().settings);
    EXPECT_TRUE(rig.store.m_bEventsSaved);
    EXPECT_TRUE(rig.store.m_bSettingsSaved);
}

// Runs three failures on one rig. An empty first bank reads as nothing to receive, while a bad
// status or a short later bank reads as an error.
TEST(ReceiveSettings, FailuresOfTheFirstAndLaterBanks)
{
    Rig rig("4.60");
    rig.Connect();
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {40}; });
    rig.ops.ReceiveSettings();
    ExpectQuestionThen(rig, "Receive Setting Value?", "Nothing to receive.", PromptIcon::Warning);

    rig.Forget();
    // Forget() clears logs and prompts but not the simulator's faults, so the previous fault has
    // to be taken back by hand before the next one is set.
    rig.SetFaults([](sim::SimFaults& f) {
        f.emptyTypes.clear();
        f.status = 0xF2;
    });
    rig.ops.ReceiveSettings();
    ExpectQuestionThen(rig, "Receive Setting Value?", "Error to receive Setting Value.", PromptIcon::Warning);

    rig.Forget();
    // The status fault is withdrawn so that banks 1 to 4 go through and the short reply to type
    // 44, the fifth bank, is what ends the sequence.
    rig.SetFaults([](sim::SimFaults& f) {
        f.status = -1;
        f.shortTypes = {44};
        f.shortPayload = 320;
    });
    rig.ops.ReceiveSettings();
    EXPECT_EQ(rig.Requests(), (std::vector<int>{40, 41, 42, 43, 44}));
    ExpectQuestionThen(rig, "Receive Setting Value?", "Error to receive Setting Value.", PromptIcon::Warning);
    EXPECT_FALSE(rig.buffers.Received().settings);
    // The first pair had arrived complete, but its marker is still 0 because a later bank failed.
    EXPECT_EQ(rig.buffers.SettingImage()[767], 0);
}

TEST(ReceiveSettings, CancelInTheQuestionRequestsNothing)
{
    Rig rig("4.60");
    rig.Connect();
    rig.prompts.QueueAnswer(PromptAnswer::Cancel);
    rig.ops.ReceiveSettings();
    EXPECT_TRUE(rig.Requests().empty());
    // Cancelling the question ends the sequence before the wait cursor comes on, so there is no
    // second prompt either.
    EXPECT_EQ(rig.log.Count("wait+"), 0);
    EXPECT_EQ(rig.prompts.Shown().size(), 1u);
}

// ---- single event and profile downloads ----

struct SingleCase {
    // One single-block download: the command to run, the request type it must send, the texts it
    // must show and where its received marker lies.
    const char* name;
    std::string profile;
    // A pointer to member, called on the rig's operations as (rig.ops.*c.run)(), so one test body
    // serves every command.
    void (CDeviceLinkOperations::*run)();
    int type;
    const char* question;
    const char* complete;
    const char* error;
    const char* show;
    // Byte index of the marker in the target buffer, just past the room for the payload. It
    // depends on the firmware as well as the type: system status has 9015 on 4.60 and 8015 on
    // 3.25.
    std::size_t markerByte;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

// Maps a request type to its buffer and its received flag. In both switches the default stands for
// type 11, fault trip, so a case with a new type needs its own branch or it would be checked
// against the fault trip data.
class SingleDownload : public testing::TestWithParam<SingleCase> {
protected:
    static std::span<const std::uint8_t> Target(const ReceiveBuffers& b, int type)
    {
        switch (type) {
        case 4: return b.SystemStatus();
        case 5: return b.Diagnostic();
        case 6: return b.LoadProfile();
        case 7: return b.FaultCycleSummary();
        default: return b.FaultTrip();
        }
    }
    static bool Flag(const ReceiveBuffers& b, int type)
    {
        const ReceivedFlags& f = b.Received();
        switch (type) {
        case 4: return f.systemStatus;
        case 5: return f.diagnostic;
        case 6: return f.loadProfile;
        case 7: return f.faultCycleSummary;
        default: return f.faultTrip;
        }
    }
};

TEST_P(SingleDownload, StoresWithItsMarkerReportsAndOpensTheViewer)
{
    const SingleCase& c = GetParam();
    Rig rig(c.profile);
    rig.Connect();
    rig.buffers.FaultCycleEvent(3).back() = 0x00FF; // a summary clears the event buffers
    (rig.ops.*c.run)();
    EXPECT_EQ(rig.Requests(), (std::vector<int>{c.type}));
    ExpectQuestionThen(rig, c.question, c.complete, PromptIcon::Information);
    const auto target = Target(rig.buffers, c.type);
    const auto payload = rig.SimPayload(static_cast<std::uint8_t>(c.type));
    // The payload must end at or before the marker byte, otherwise the marker would overwrite
    // data. It is fatal because the comparison below reads that many bytes from the target.
    ASSERT_LT(payload.size(), c.markerByte + 1);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), target.begin()));
    EXPECT_EQ(target[c.markerByte], 0xFF);
    // Bytes behind the marker must be zero. This matters where a firmware's data is shorter than
    // the buffer, as with system status on 3.25.
    for (std::size_t i = c.markerByte + 1; i < target.size(); ++i)
        ASSERT_EQ(target[i], 0) << i;
    EXPECT_TRUE(Flag(rig.buffers, c.type));
    EXPECT_FALSE(rig.store.m_bEventsSaved);
    EXPECT_TRUE(rig.store.m_bSettingsSaved);
    // The viewer call is the last log entry, so it comes after the completion message and after
    // the wait cursor has ended.
    EXPECT_EQ(rig.log.events.back(), std::string("show:") + c.show);
    // The marker set on event 3 before the run survives every case except type 7, whose new
    // summary makes the old events stale.
    EXPECT_EQ(rig.buffers.HasFaultCycleEvent(3), c.type != 7);
}

TEST_P(SingleDownload, AShortReplyIsAnErrorAndMarksNothing)
{
    const SingleCase& c = GetParam();
    Rig rig(c.profile);
    rig.Connect();
    rig.SetFaults([&](sim::SimFaults& f) {
        f.shortTypes = {static_cast<std::uint8_t>(c.type)};
        f.shortPayload = 64;
    });
    (rig.ops.*c.run)();
    ExpectQuestionThen(rig, c.question, c.error, PromptIcon::Warning);
    // A reply of 64 bytes is too short for any of these types, so the marker stays 0, the flag
    // stays off and no viewer opens.
    EXPECT_EQ(Target(rig.buffers, c.type)[c.markerByte], 0);
    EXPECT_FALSE(Flag(rig.buffers, c.type));
    EXPECT_TRUE(rig.store.m_bEventsSaved);
    EXPECT_EQ(rig.log.Count(std::string("show:") + c.show), 0);
}

TEST_P(SingleDownload, NothingToReceiveAndCancel)
{
    const SingleCase& c = GetParam();
    Rig rig(c.profile);
    rig.Connect();
    rig.SetFaults([&](sim::SimFaults& f) { f.emptyTypes = {static_cast<std::uint8_t>(c.type)}; });
    (rig.ops.*c.run)();
    ExpectQuestionThen(rig, c.question, "Nothing to receive.", PromptIcon::Warning);
    EXPECT_FALSE(Flag(rig.buffers, c.type));

    rig.Forget();
    rig.SetFaults([&](sim::SimFaults& f) { f.emptyTypes.clear(); });
    // Asks for the progress text of this type under the connected firmware version, so the cancel
    // strikes during this very request without the wording being repeated here.
    rig.progress.cancelMessage = DescribeRequest(static_cast<std::uint8_t>(c.type), [&](unsigned n) {
                                     return rig.capability.IsOnlineVersionAtLeast(n);
                                 }).message;
    (rig.ops.*c.run)();
    rig.link.WaitForDrain();
    ExpectQuestionThen(rig, c.question, "Download canceld.", PromptIcon::Warning);
    EXPECT_FALSE(Flag(rig.buffers, c.type));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SingleDownload,
    testing::Values(
        SingleCase{"SystemStatus460", "4.60", &CDeviceLinkOperations::ReceiveSystemStatus, 4, "Receive System Status?",
                   "Complete to receive System Status.", "Error to receive System Status.", "SystemStatus", 9015},
        SingleCase{"SystemStatus325", "3.25", &CDeviceLinkOperations::ReceiveSystemStatus, 4, "Receive System Status?",
                   "Complete to receive System Status.", "Error to receive System Status.", "SystemStatus", 8015},
        SingleCase{"LoadProfile", "4.30", &CDeviceLinkOperations::ReceiveLoadProfile, 6, "Receive Load Profile?",
                   "Complete to receive Load Profile.", "Error to receive Load Profile.", "LoadProfile", 30755},
        SingleCase{"FaultTrip", "4.41ft", &CDeviceLinkOperations::ReceiveFaultTripEvents, 11,
                   "Receive Fault Trip Event?", "Complete to receive Fault Trip Event.",
                   "Error to receive Fault Trip Event.", "FaultTripEvent", 1415},
        SingleCase{"FaultCycleSummary", "4.60", &CDeviceLinkOperations::ReceiveFaultCycleSummary, 7,
                   "Receive Fault Cycle Event?", "Complete to receive Fault Cycle Event Summary.",
                   "Error to receive Fault Cycle Event.", "FaultCycleEvent", 679},
        SingleCase{"Diagnostic", "2.50", &CDeviceLinkOperations::ReceiveDiagnosticEvents, 5,
                   "Receive Diagnostic Event?", "Complete to receive Diagnostic Event.",
                   "Error to receive Diagnostic Event.", "DiagnosticEvent", 1615}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleDownloads, AFailedRequestLeavesTheBufferAsItWasButTheFaultTripBufferEmpty)
{
    Rig rig("4.60"); // no fault-trip log: type 11 has nothing
    rig.Connect();
    // 0x55 is neither a cleared byte nor a marker, so the checks can tell a cleared buffer from
    // one left alone.
    std::fill(rig.buffers.FaultTrip().begin(), rig.buffers.FaultTrip().end(), std::uint8_t{0x55});
    std::fill(rig.buffers.LoadProfile().begin(), rig.buffers.LoadProfile().end(), std::uint8_t{0x55});
    rig.ops.ReceiveFaultTripEvents();
    ExpectQuestionThen(rig, "Receive Fault Trip Event?", "Nothing to receive.", PromptIcon::Warning);
    EXPECT_TRUE(std::all_of(rig.buffers.FaultTrip().begin(), rig.buffers.FaultTrip().end(),
                            [](std::uint8_t b) { return b == 0; }));

    rig.Forget();
    rig.SetFaults([](sim::SimFaults& f) { f.badCrcBlock = 2; });
    rig.ops.ReceiveLoadProfile();
    ExpectQuestionThen(rig, "Receive Load Profile?", "Error to receive Load Profile.", PromptIcon::Warning);
    // One bad block fails the whole request, and nothing that arrived may reach the buffer. The
    // fault trip buffer above differs: it ends up empty even though its request failed.
    EXPECT_TRUE(std::all_of(rig.buffers.LoadProfile().begin(), rig.buffers.LoadProfile().end(),
                            [](std::uint8_t b) { return b == 0x55; }));
}

TEST(SingleDownloads, ABusyLineAddsNoMessageOfItsOwn)
{
    Rig rig("4.60");
    rig.Connect();
    // Slows the blocks down so that the line is still draining when the second download starts.
    rig.SetFaults([](sim::SimFaults& f) { f.blockDelayMs = 20; });
    rig.progress.cancelMessage = "Diagnostic Event receiving...";
    rig.ops.ReceiveDiagnosticEvents(); // cancelled: the drain thread owns the line for about 2 s
    rig.progress.cancelMessage.clear();
    // Without a busy line the rest would prove nothing, so the test stops here if the drain has
    // already ended.
    ASSERT_TRUE(rig.link.IsBusy());
    rig.Forget();
    rig.ops.ReceiveLoadProfile();
    // The helper demands exactly two prompts, so the busy text must not be followed by an error
    // message from the download itself.
    ExpectQuestionThen(rig, "Receive Load Profile?", kLineBusyText, PromptIcon::Warning);
    EXPECT_FALSE(rig.buffers.Received().loadProfile);
    rig.link.WaitForDrain();
}

// ---- actual values ----

TEST(ActualValues, ReceiveAndRefresh)
{
    Rig rig("4.60");
    rig.Connect();
    rig.ops.ReceiveActualValues();
    EXPECT_EQ(rig.Requests(), (std::vector<int>{9}));
    ExpectQuestionThen(rig, "Receive Actual value and Control?", "Complete to receive Actual value and Control.",
                       PromptIcon::Information);
    EXPECT_EQ(rig.log.events.back(), "show:ActualValue");
    // A view of the live buffer and not a copy: the fill further down clears the buffer through
    // it, and the check after the refresh reads the new contents.
    const auto values = rig.buffers.ActualValues();
    EXPECT_EQ(values[369], 0xFF);
    // Word 122 is made of bytes 244 and 245, low byte first: 0x60 and then 0x20 give 0x2060.
    EXPECT_EQ(LeWord(values, 122), 0x2060);
    EXPECT_TRUE(rig.store.m_bEventsSaved); // no saved flag changes

    rig.Forget();
    // Clears data and marker, so the 0xFF found after the refresh can only come from the new
    // request.
    std::fill(values.begin(), values.end(), std::uint8_t{0});
    rig.ops.RefreshActualValues();
    // A successful refresh is silent: it asks nothing, reports nothing and opens no viewer.
    EXPECT_TRUE(rig.prompts.Shown().empty());
    EXPECT_EQ(values[369], 0xFF);
    EXPECT_EQ(rig.log.Count("show:ActualValue"), 0);
    EXPECT_EQ(rig.host.waitDepth, 0);
}

TEST(ActualValues, Failures)
{
    Rig rig("2.50"); // refuses type 9
    rig.Connect();
    rig.ops.ReceiveActualValues();
    ExpectQuestionThen(rig, "Receive Actual value and Control?", "Error to receive Actual value and Control.",
                       PromptIcon::Warning);
    rig.Forget();
    rig.ops.RefreshActualValues();
    // A failed refresh does show a message, but with no question before it, so Only() finds a
    // single prompt. Its text has a capital in "Value", unlike the one from the receive command.
    ExpectPrompt(rig.Only(), "Error to receive Actual Value and Control.", PromptIcon::Warning);
    rig.Forget();
    rig.SetFaults([](sim::SimFaults& f) { f.emptyPayload = true; });
    rig.ops.RefreshActualValues();
    ExpectPrompt(rig.Only(), "Nothing to receive.", PromptIcon::Warning);
    EXPECT_EQ(rig.buffers.ActualValues()[369], 0);
}

// ---- fault-cycle events ----

TEST(FaultCycleEvents, ViewAsksWithTheRowOrdinalThenShowsTheWave)
{
    Rig rig("4.60");
    rig.Connect();
    // The row and the record number differ on purpose. Row 1 gives the ordinal in the question, 1
    // + 1 = 2, while record 3 gives the request type, 16 + 3 = 19, and the buffer.
    rig.store.m_events.m_nWaveRecord = 1;
    rig.store.m_events.m_nWaveRecordNo = 3;
    rig.ops.ViewFaultCycleEvent();
    EXPECT_EQ(rig.Requests(), (std::vector<int>{16 + 3}));
    ASSERT_EQ(rig.prompts.Shown().size(), 1u);
    ExpectPrompt(rig.prompts.Shown()[0], "Receive 2 nd Cycle event?", PromptIcon::None, PromptButtons::OkCancel);
    const auto wave = rig.buffers.FaultCycleEvent(3);
    const auto payload = rig.SimPayload(19);
    // Element k must equal payload byte k. The last element is left out because it holds the
    // marker.
    for (std::size_t k = 0; k + 1 < wave.size(); ++k)
        ASSERT_EQ(wave[k], payload[k]) << k;
    EXPECT_EQ(wave.back(), 0x00FF);
    EXPECT_FALSE(rig.store.m_bEventsSaved);
    // The wave is drawn while the wait cursor is still on, and no completion message follows.
    EXPECT_LT(rig.log.IndexOf("wave:3"), rig.log.IndexOf("wait-"));
    EXPECT_EQ(rig.host.waitDepth, 0);
    EXPECT_EQ(rig.link.ReceiveBuffer()[100], 0); // the received bytes are cleared

    // Already received: shown at once.
    rig.Forget();
    rig.ops.ViewFaultCycleEvent();
    EXPECT_TRUE(rig.prompts.Shown().empty());
    EXPECT_TRUE(rig.Requests().empty());
    // The log has this one entry, so the second view did not even turn the wait cursor on.
    EXPECT_EQ(rig.log.events, (std::vector<std::string>{"wave:3"}));
}

TEST(FaultCycleEvents, QuestionsForEveryOrdinalCancelAndOutOfRange)
{
    Rig rig("4.60");
    rig.Connect();
    // Covers the st, rd and th endings. Row 10 gives 11, which must take th although it ends in 1.
    for (const auto& [row, question] : std::vector<std::pair<int, std::string>>{{0, "Receive 1 st Cycle event?"},
                                                                                {2, "Receive 3 rd Cycle event?"},
                                                                                {3, "Receive 4 th Cycle event?"},
                                                                                {10, "Receive 11 th Cycle event?"}}) {
        rig.Forget();
        rig.store.m_events.m_nWaveRecord = row;
        // The record number stays 0 throughout, so the changing ordinal can come from the row
        // alone.
        rig.store.m_events.m_nWaveRecordNo = 0;
        rig.prompts.QueueAnswer(PromptAnswer::Cancel);
        rig.ops.ViewFaultCycleEvent();
        ExpectPrompt(rig.Only(), question, PromptIcon::None, PromptButtons::OkCancel);
        EXPECT_TRUE(rig.Requests().empty());
    }
    rig.Forget();
    rig.store.m_events.m_nWaveRecordNo = 24;
    rig.ops.ViewFaultCycleEvent();
    // An index out of range counts as complete: neither call sends a request, asks a question or
    // draws a wave.
    EXPECT_EQ(rig.ops.ReceiveFaultCycleEvent(), LinkResult::Complete);
    EXPECT_TRUE(rig.log.events.empty());
    EXPECT_TRUE(rig.Requests().empty());
}

TEST(FaultCycleEvents, DisconnectedShowsTheFileRecordAtOnce)
{
    // Connect() is left out on purpose: with no link there is nothing to ask for, so the view goes
    // straight to the stored record.
    Rig rig("4.60");
    rig.store.m_events.m_nWaveRecordNo = 7;
    rig.ops.ViewFaultCycleEvent();
    EXPECT_EQ(rig.log.events, (std::vector<std::string>{"wave:7"}));
    EXPECT_TRUE(rig.prompts.Shown().empty());
}

TEST(FaultCycleEvents, ViewFailures)
{
    Rig rig("4.60");
    rig.Connect();
    rig.store.m_events.m_nWaveRecordNo = 2;
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {18}; });
    rig.ops.ViewFaultCycleEvent();
    ASSERT_EQ(rig.prompts.Shown().size(), 2u);
    ExpectPrompt(rig.prompts.Shown()[1], "Nothing to receive.", PromptIcon::Warning);
    rig.Forget();
    rig.SetFaults([](sim::SimFaults& f) {
        f.emptyTypes.clear();
        f.shortTypes = {18};
        f.shortPayload = 992;
    });
    rig.ops.ViewFaultCycleEvent();
    // The question comes again because the first failure left record 2 unmarked; a marked record
    // would have been shown at once.
    ASSERT_EQ(rig.prompts.Shown().size(), 2u);
    ExpectPrompt(rig.prompts.Shown()[1], "Error to receive Fault Cycle event.", PromptIcon::Warning);
    EXPECT_FALSE(rig.buffers.HasFaultCycleEvent(2));
    EXPECT_EQ(rig.log.Count("wave:2"), 0);
    EXPECT_TRUE(rig.store.m_bEventsSaved);
}

TEST(FaultCycleEvents, ReceiveWithoutQuestionReturnsTheResult)
{
    Rig rig("4.60");
    rig.Connect();
    rig.store.m_events.m_nWaveRecord = 4;
    rig.store.m_events.m_nWaveRecordNo = 5;
    EXPECT_EQ(rig.ops.ReceiveFaultCycleEvent(), LinkResult::Complete);
    EXPECT_TRUE(rig.prompts.Shown().empty());
    EXPECT_TRUE(rig.buffers.HasFaultCycleEvent(5));
    EXPECT_FALSE(rig.store.m_bEventsSaved);
    // This call stores the record but leaves showing it to its caller.
    EXPECT_EQ(rig.log.Count("wave:5"), 0);

    rig.Forget();
    rig.store.m_events.m_nWaveRecordNo = 6;
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {22}; });
    EXPECT_EQ(rig.ops.ReceiveFaultCycleEvent(), LinkResult::NothingToReceive);
    ExpectPrompt(rig.Only(), "Nothing to receive.", PromptIcon::Warning);

    rig.Forget();
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes.clear(); });
    // The progress text also counts from the row, which is still 4, so it says 5 th although
    // record 6 is being requested.
    rig.progress.cancelMessage = "(5 th) Fault Cycle Event receiving...";
    EXPECT_EQ(rig.ops.ReceiveFaultCycleEvent(), LinkResult::Cancelled);
    rig.link.WaitForDrain();
    ExpectPrompt(rig.Only(), "Download canceled.", PromptIcon::Warning);
    EXPECT_FALSE(rig.buffers.HasFaultCycleEvent(6));
}

} // namespace

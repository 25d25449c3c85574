// Download All against the simulated control: its order, its skip and end rules,
// and the faults the team mended.
#include <gtest/gtest.h>

#include "OnlineTestRig.h"

using namespace ostrel;
using namespace onlinetest;
namespace text = ostrel::online_text;

namespace {

// Joins the lists in the order given, so an expected request sequence can be built from the named
// groups below plus loose pieces such as {11} or {16, 17}.
std::vector<int> Concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Request types of the setting banks. Controls from 4.00 are asked for these six; the older
// profiles 2.50 and 3.25 get the two types below instead.
const std::vector<int> kSixBanks{40, 41, 42, 43, 44, 45};
const std::vector<int> kTwoBanks{2, 3};
// Types for System Status, Load Profile, Diagnostic Event and the fault cycle summary, in that
// order. 6 really comes before 5, and the vectors are compared element by element, so sorting this
// list would break the tests.
const std::vector<int> kBlocks{4, 6, 5, 7};
// Event n is requested as type 16 + n.
const std::vector<int> kEvents{16, 17, 18, 19, 20}; // the simulated summary names events 0-4

std::vector<std::string> Texts(const Rig& rig) { return rig.prompts.Texts(); }

// The question first and `last` at the end. Every request ran under the sequence's progress hold,
// and no message showed while it was on: the hold ends before each message, and comes back for
// the requests after one.
void ExpectEnd(const Rig& rig, std::string_view last, PromptIcon icon)
{
    // With a single prompt, front() and back() would be the same message and the checks below
    // would mean little. A failing ASSERT here returns from this helper alone; the calling test
    // carries on.
    ASSERT_GE(rig.prompts.Shown().size(), 2u);
    ExpectPrompt(rig.prompts.Shown().front(), "Download all data? It takes long time.", PromptIcon::None,
                 PromptButtons::OkCancel);
    ExpectPrompt(rig.prompts.Shown().back(), last, icon);
    // Zero means that the waits begun and ended during the sequence balance out, also on the early
    // ends.
    EXPECT_EQ(rig.host.waitDepth, 0);
    EXPECT_TRUE(rig.heldAtPrompt.empty()) << testing::PrintToString(rig.heldAtPrompt);
    EXPECT_FALSE(rig.exchange.Held());
    // all_of is true for an empty range, so without this line the next check would pass even if no
    // request had been recorded.
    EXPECT_FALSE(rig.exchange.requestsHeld.empty());
    EXPECT_TRUE(std::all_of(rig.exchange.requestsHeld.begin(), rig.exchange.requestsHeld.end(),
                            [](bool held) { return held; }));
}

// True when the words still hold the rig's fill value, which shows that a download wrote nothing
// there. An empty span also counts as untouched.
bool AllUntouched(std::span<const std::uint16_t> words)
{
    return std::all_of(words.begin(), words.end(), [](std::uint16_t w) { return w == kUntouched; });
}

// One control profile and the complete list of request types that Download All must send to it, in
// order.
struct OrderCase {
    std::string profile;
    std::vector<int> requests;
};

// GoogleTest finds this overload by argument type and prints the profile in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.profile; }

class DownloadAllOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(DownloadAllOrder, RequestsEverythingInOrderAndReportsCompletion)
{
    const OrderCase& c = GetParam();
    Rig rig(c.profile);
    rig.Connect();
    // Version 400 means 4.00. It selects which settings checks apply further down and how the
    // received markers are read.
    const bool sixBanks = rig.capability.IsOnlineVersionAtLeast(400);
    rig.ops.DownloadAll();
    // Whole vectors are compared, so a missing, repeated, extra or swapped request fails here.
    EXPECT_EQ(rig.Requests(), c.requests);
    // Two prompts are the question and the final message; a warning in between would make three.
    ASSERT_EQ(rig.prompts.Shown().size(), 2u) << testing::PrintToString(Texts(rig));
    ExpectEnd(rig, "Complete to download all data.", PromptIcon::Information);
    EXPECT_LT(rig.log.IndexOf("wait-"), rig.log.IndexOf("prompt:Complete to download all data."));

    const ReceivedFlags& f = rig.buffers.Received();
    EXPECT_TRUE(f.settings && f.systemStatus && f.loadProfile && f.diagnostic && f.faultCycleSummary);
    // The fault trip expectation is derived from the case's own list: type 11 is in it just for
    // the ft profiles, so no extra field has to be kept in step.
    const bool faultTrips = std::find(c.requests.begin(), c.requests.end(), 11) != c.requests.end();
    EXPECT_EQ(f.faultTrip, faultTrips);
    // The same facts are recorded twice, as flags and as markers inside the data blocks, and the
    // two must agree.
    const ReceivedMarkers m = ReadReceivedMarkers(rig.buffers.Blocks(), sixBanks);
    EXPECT_TRUE(m.settings && m.loadProfile && m.status && m.faultSummary && m.faultRecord && m.diagnostic);
    EXPECT_EQ(m.faultTrip, faultTrips);
    for (std::size_t n = 0; n < 24; ++n)
        EXPECT_EQ(rig.buffers.HasFaultCycleEvent(n), n < 5) << n;
    EXPECT_EQ(rig.buffers.FaultCycleEvent(2)[0], 2); // each event in its own buffer

    // Both flags go from true to false: freshly downloaded events and settings count as not yet
    // saved. The tests with an early end show the flags staying true.
    EXPECT_FALSE(rig.store.m_bEventsSaved);
    EXPECT_FALSE(rig.store.m_bSettingsSaved);
    EXPECT_EQ(rig.log.Count("setRecords"), 1);
    // The first value is the zero-based row of the last event received and the second is that
    // event's index. Here rows 0-4 name events 0-4, so both are 4; InvalidSummaryRowsAreSkipped
    // has a case where they differ.
    EXPECT_EQ(rig.store.m_events.m_nWaveRecord, 4);
    EXPECT_EQ(rig.store.m_events.m_nWaveRecordNo, 4);
    EXPECT_EQ(rig.log.Count("show:FaultCycleEvent"), 0); // no viewer opens

    // Settings: the pair blocks always, the six-bank image from 4.00; words past a 752-byte reply are 0.
    EXPECT_EQ(rig.store.EditedBankPair(0)[767], 0x00FF);
    // A pair holds two banks of 384 words, and 752 bytes are 376 words. Index 384 + 376 = 760 is
    // therefore the first word of the second bank that lies past its reply. The pair's last word,
    // 767, carries the 0x00FF mark instead of 0.
    EXPECT_EQ(rig.store.EditedBankPair(0)[384 + 376], 0);
    if (sixBanks) {
        // The image is six banks of 384 words, or 2304 in all. Indexes 1535 and 2303 are the last
        // words of the second and third pair, where the marks sit.
        EXPECT_EQ(rig.store.EditedSettings()[1535], 0x00FF);
        EXPECT_EQ(rig.store.EditedSettings()[2303], 0x00FF);
        EXPECT_EQ(rig.buffers.SettingImage()[2303], 0x00FF);
        EXPECT_EQ(rig.store.EditedBankPair(2)[767], 0x00FF);
    } else {
        // With two banks there is one pair to store, so the six-bank image and the second pair
        // must keep their fill value.
        EXPECT_TRUE(AllUntouched(rig.store.EditedSettings()));
        EXPECT_TRUE(AllUntouched(rig.store.EditedBankPair(1)));
    }

    // The progress message of every event names its summary row.
    std::vector<std::string> eventMessages;
    // The leading '(' picks out messages that carry a row number and leaves out others with the
    // same wording.
    for (const auto& message : rig.progress.begun)
        if (message.find("Fault Cycle Event receiving") != std::string::npos && message[0] == '(')
            eventMessages.push_back(message);
    // The number is the row's position counted from 1, not the event index: the first row holds
    // event 0 and shows "(1 st)".
    EXPECT_EQ(eventMessages, (std::vector<std::string>{
                                 "(1 st) Fault Cycle Event receiving...", "(2 nd) Fault Cycle Event receiving...",
                                 "(3 rd) Fault Cycle Event receiving...", "(4 th) Fault Cycle Event receiving...",
                                 "(5 th) Fault Cycle Event receiving..."}));
}

INSTANTIATE_TEST_SUITE_P(Profiles, DownloadAllOrder,
                         testing::Values(OrderCase{"2.50", Concat({kTwoBanks, kBlocks, kEvents})},
                                         OrderCase{"3.25", Concat({kTwoBanks, kBlocks, kEvents})},
                                         OrderCase{"4.30", Concat({kSixBanks, kBlocks, kEvents})},
                                         OrderCase{"4.41ft", Concat({kSixBanks, kBlocks, kEvents, {11}})},
                                         OrderCase{"4.60", Concat({kSixBanks, kBlocks, kEvents})},
                                         OrderCase{"4.60ft", Concat({kSixBanks, kBlocks, kEvents, {11}})}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in test
                             // names, so "4.30" becomes "4_30".
                             std::string name = info.param.profile;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The extension is 50 words followed by a marker word. The test follows it to three places: the
// receive buffer, its copy, and the end of bank 1 in the edited settings.
TEST(DownloadAll, TakesTheBank1ExtensionOfA460Control)
{
    Rig rig("4.60");
    rig.Connect();
    rig.ops.DownloadAll();
    const auto extension = rig.buffers.Bank1Extension();
    // Word 50 is the marker behind the data, 0xFFFF once the extension has been taken.
    // ASkippedBankStoresNoSettingsAndSaysSo expects 0 here.
    EXPECT_EQ(extension[50], 0xFFFF);
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_EQ(extension[i], rig.SimExtensionWord(static_cast<int>(i))) << i;
    EXPECT_TRUE(std::equal(extension.begin(), extension.end(), rig.buffers.Bank1ExtensionCopy().begin()));
    // Words 372 to 383 are the last twelve of bank 1's 384 words, and they take the first twelve
    // words of the extension.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(rig.store.EditedSettings()[372 + i], extension[i]) << i;
}

TEST(DownloadAll, WithoutLoadProfileGoesOnWithTheDiagnosticEvents)
{
    Rig rig("4.60");
    rig.Connect();
    // An empty reply to type 6 is not an error: the request list and the closing message are the
    // same as in a full download, and just the load profile stays unmarked.
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {6}; });
    rig.ops.DownloadAll();
    EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks, kEvents}));
    ASSERT_EQ(rig.prompts.Shown().size(), 2u) << testing::PrintToString(Texts(rig));
    ExpectEnd(rig, "Complete to download all data.", PromptIcon::Information);
    EXPECT_FALSE(rig.buffers.Received().loadProfile);
    // The last word of the block is its received marker, so 0 agrees with the flag above.
    EXPECT_EQ(rig.buffers.LoadProfile().back(), 0);
    EXPECT_TRUE(rig.buffers.Received().diagnostic);
}

// The summary tells which events to request. When it comes back empty, the sequence stops after
// type 7 with a warning, and no event type is sent.
TEST(DownloadAll, WithoutFaultCycleSummaryEndsWithNothingToReceive)
{
    Rig rig("4.60");
    rig.Connect();
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {7}; });
    rig.ops.DownloadAll();
    EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks}));
    ASSERT_EQ(rig.prompts.Shown().size(), 2u) << testing::PrintToString(Texts(rig));
    ExpectEnd(rig, "Nothing to receive Fault Cycle Event.", PromptIcon::Warning);
    const ReceivedFlags& f = rig.buffers.Received();
    EXPECT_TRUE(f.settings && f.systemStatus && f.loadProfile && f.diagnostic);
    EXPECT_FALSE(f.faultCycleSummary);
    EXPECT_TRUE(rig.store.m_bEventsSaved); // an early end leaves it as it was
    // The settings were stored when the banks were complete, well before the summary, so their
    // flag is cleared even though the sequence ends early.
    EXPECT_FALSE(rig.store.m_bSettingsSaved);
    EXPECT_EQ(rig.log.Count("setRecords"), 0);
}

// A row is taken only if its month, hour and event index are all valid. A rejected row is passed
// over without ending the sequence, so rows after it are still requested.
TEST(DownloadAll, InvalidSummaryRowsAreSkipped)
{
    Rig rig("4.30");
    rig.Connect();
    rig.sim.WithModel([](sim::ControlModel& m) {
        // Month and hour are BCD: 0x13 reads as month 13, and 0x0A is no BCD number at all. Hour
        // 0x24 is accepted while 0x25 is not. The index must be below 24, the number of event
        // buffers.
        m.SetSummaryRows({{0x13, 0x01, 0},    // month 13
                          {0x05, 0x01, 24},   // event index 24
                          {0x05, 0x25, 2},    // hour 25
                          {0x10, 0x24, 3},    // taken
                          {0x00, 0x00, 4},    // empty
                          {0x0A, 0x01, 5},    // month 0x0A
                          {0x09, 0x10, 23}}); // taken
        return 0;
    });
    rig.ops.DownloadAll();
    // Of the seven rows just two pass, giving types 19 and 39.
    EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks, {16 + 3, 16 + 23}}));
    ExpectEnd(rig, "Complete to download all data.", PromptIcon::Information);
    // The seventh row is only the second event received, yet the message says 7, because it counts
    // rows and not downloads.
    EXPECT_EQ(rig.progress.begun.back(), "(7 th) Fault Cycle Event receiving...");
    EXPECT_TRUE(rig.buffers.HasFaultCycleEvent(3));
    EXPECT_TRUE(rig.buffers.HasFaultCycleEvent(23));
    EXPECT_FALSE(rig.buffers.HasFaultCycleEvent(0));
    // Zero-based row 6 is the seventh row, and it names event 23.
    EXPECT_EQ(rig.store.m_events.m_nWaveRecord, 6);
    EXPECT_EQ(rig.store.m_events.m_nWaveRecordNo, 23);
}

TEST(DownloadAll, ASummaryClearsTheEventsOfTheLastOne)
{
    Rig rig("4.60");
    rig.Connect();
    // Plants the received marker in event 12, which the simulated summary does not name. It must
    // be gone after the download, or an event from an earlier summary would pass as part of the
    // new one.
    rig.buffers.FaultCycleEvent(12).back() = 0x00FF;
    rig.ops.DownloadAll();
    EXPECT_FALSE(rig.buffers.HasFaultCycleEvent(12));
}

// Mended: a skipped bank used to leave garbage in the image, which was stored and marked.
TEST(DownloadAll, ASkippedBankStoresNoSettingsAndSaysSo)
{
    // Covers a bank in the middle, the last of six and the last of two. The first bank is left out
    // because it ends the whole sequence; see TheFirstBankEndsTheSequence.
    for (const auto& [profile, emptyType] :
         std::vector<std::pair<std::string, std::uint8_t>>{{"4.60", 43}, {"4.30", 45}, {"3.25", 3}}) {
        SCOPED_TRACE(profile);
        const std::uint8_t bankType = emptyType; // a lambda captures a variable, not a binding (clang 14)
        Rig rig(profile);
        rig.Connect();
        // Word 767 is where a stored pair carries its 0x00FF mark. Finding 0x1234 there afterwards
        // shows that the buffer was neither filled nor marked.
        rig.buffers.BankPair(0)[767] = 0x1234;
        rig.SetFaults([bankType](sim::SimFaults& f) { f.emptyTypes = {bankType}; });
        rig.ops.DownloadAll();
        const bool sixBanks = profile != "3.25";
        // The missing bank does not stop the sequence: the remaining banks, blocks and events are
        // still requested.
        EXPECT_EQ(rig.Requests(), Concat({sixBanks ? kSixBanks : kTwoBanks, kBlocks, kEvents}));
        ASSERT_EQ(rig.prompts.Shown().size(), 2u) << testing::PrintToString(Texts(rig));
        ExpectEnd(rig, text::kDownloadAllWithoutSettings, PromptIcon::Warning);
        EXPECT_EQ(rig.log.Count("prompt:Complete to download all data."), 0);
        EXPECT_FALSE(rig.buffers.Received().settings);
        // The settings flag keeps its old value because nothing was stored, while the events flag
        // below is cleared because the events did arrive.
        EXPECT_TRUE(rig.store.m_bSettingsSaved);
        EXPECT_TRUE(AllUntouched(rig.store.EditedSettings()));
        for (const auto pair : rig.EditedPairs())
            EXPECT_TRUE(AllUntouched(pair));
        EXPECT_EQ(rig.buffers.BankPair(0)[767], 0x1234);
        EXPECT_EQ(rig.buffers.BankPair(0)[0], 0);
        EXPECT_EQ(rig.buffers.Bank1Extension()[50], 0);
        // Everything else arrived.
        const ReceivedFlags& f = rig.buffers.Received();
        EXPECT_TRUE(f.systemStatus && f.loadProfile && f.diagnostic && f.faultCycleSummary);
        EXPECT_FALSE(rig.store.m_bEventsSaved);
    }
}

// Mended: a reply shorter than its request expects marks nothing.
TEST(DownloadAll, AShortReplyIsNotMarkedReceived)
{
    {
        // Diagnostic data cut short: the block stays unmarked and the sequence goes on to the
        // summary and its events.
        Rig rig("4.60");
        rig.Connect();
        rig.SetFaults([](sim::SimFaults& f) {
            f.shortTypes = {5};
            f.shortPayload = 64;
        });
        rig.ops.DownloadAll();
        EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks, kEvents}));
        EXPECT_FALSE(rig.buffers.Received().diagnostic);
        EXPECT_EQ(rig.buffers.Diagnostic().back(), 0);
        EXPECT_TRUE(rig.buffers.Received().faultCycleSummary);
    }
    {
        // One bank cut short has the same result as a skipped bank: no settings are stored and the
        // closing message says so.
        Rig rig("4.60");
        rig.Connect();
        rig.SetFaults([](sim::SimFaults& f) {
            f.shortTypes = {42};
            f.shortPayload = 96;
        });
        rig.ops.DownloadAll();
        ExpectEnd(rig, text::kDownloadAllWithoutSettings, PromptIcon::Warning);
        EXPECT_FALSE(rig.buffers.Received().settings);
    }
    {
        // A summary cut short cannot be used to choose events, so no event is requested. Unlike an
        // empty summary, it brings up no warning.
        Rig rig("4.60");
        rig.Connect();
        rig.SetFaults([](sim::SimFaults& f) {
            f.shortTypes = {7};
            f.shortPayload = 112;
        });
        rig.ops.DownloadAll();
        EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks}));
        ASSERT_EQ(rig.prompts.Shown().size(), 1u) << testing::PrintToString(Texts(rig)); // ends without a message
        EXPECT_FALSE(rig.buffers.Received().faultCycleSummary);
        EXPECT_EQ(rig.buffers.FaultCycleSummary().back(), 0);
        EXPECT_TRUE(rig.store.m_bEventsSaved);
        // ExpectEnd needs two prompts and cannot be used here, so the balance of the waits is
        // checked directly.
        EXPECT_EQ(rig.host.waitDepth, 0);
    }
}

// An empty first bank is treated differently from a later one: nothing more is requested and the
// settings error is shown.
TEST(DownloadAll, TheFirstBankEndsTheSequence)
{
    Rig rig("4.60");
    rig.Connect();
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {40}; });
    rig.ops.DownloadAll();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(rig.Requests(), (std::vector<int>{40}));
    ASSERT_EQ(rig.prompts.Shown().size(), 2u);
    ExpectEnd(rig, "Error to receive Setting Value.", PromptIcon::Warning);
    EXPECT_TRUE(rig.store.m_bEventsSaved);
    EXPECT_TRUE(rig.store.m_bSettingsSaved);
}

TEST(DownloadAll, CancelEndsWithCanceledAndKeepsWhatArrived)
{
    {
        Rig rig("4.60");
        rig.Connect();
        // The cancel comes while this progress message is up. Bank3 is type 42, the third request,
        // so the list ends with 42 and the settings, lacking three banks and more, are not stored.
        rig.progress.cancelMessage = "Bank3 setting receiving...";
        rig.ops.DownloadAll();
        // The request under way at the cancel still belongs in the list, so the link is left to
        // drain before the requests are read.
        rig.link.WaitForDrain();
        EXPECT_EQ(rig.Requests(), (std::vector<int>{40, 41, 42}));
        ASSERT_EQ(rig.prompts.Shown().size(), 2u);
        ExpectEnd(rig, "Download canceled.", PromptIcon::Warning);
        EXPECT_FALSE(rig.buffers.Received().settings);
    }
    {
        Rig rig("4.60");
        rig.Connect();
        // Row 2 is event 1, type 17. Event 0 had already arrived and is kept, event 1 is not
        // marked, and the events flag stays true because the sequence did not reach its end.
        rig.progress.cancelMessage = "(2 nd) Fault Cycle Event receiving...";
        rig.ops.DownloadAll();
        rig.link.WaitForDrain();
        EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks, {16, 17}}));
        ASSERT_EQ(rig.prompts.Shown().size(), 2u);
        ExpectEnd(rig, "Download canceled.", PromptIcon::Warning);
        EXPECT_TRUE(rig.buffers.Received().settings);
        EXPECT_TRUE(rig.buffers.Received().faultCycleSummary);
        EXPECT_TRUE(rig.buffers.HasFaultCycleEvent(0));
        EXPECT_FALSE(rig.buffers.HasFaultCycleEvent(1));
        EXPECT_TRUE(rig.store.m_bEventsSaved);
    }
    {
        Rig rig("4.60");
        rig.Connect();
        // Type 4 is the first request after the banks, so this cancel shows that the settings are
        // stored before the blocks are fetched.
        rig.progress.cancelMessage = "System Status receiving...";
        rig.ops.DownloadAll();
        rig.link.WaitForDrain();
        EXPECT_EQ(rig.Requests(), Concat({kSixBanks, {4}}));
        ExpectEnd(rig, "Download canceled.", PromptIcon::Warning);
        EXPECT_TRUE(rig.buffers.Received().settings); // stored before the end
        EXPECT_FALSE(rig.buffers.Received().systemStatus);
    }
}

TEST(DownloadAll, AFailedEventEndsWithTheEventError)
{
    Rig rig("4.60");
    rig.Connect();
    // Type 18 is event 2. Unlike an empty load profile, an empty event is an error that ends the
    // sequence, so types 19 and 20 are not sent.
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {18}; });
    rig.ops.DownloadAll();
    EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks, {16, 17, 18}}));
    ExpectEnd(rig, "Error to receive Fault Cycle event.", PromptIcon::Warning);
    EXPECT_EQ(rig.link.ReceiveBuffer()[0], 0);
}

TEST(DownloadAll, AMissingFaultTripLogIsSkipped)
{
    Rig rig("4.41ft");
    rig.Connect();
    // The fault trip log is the last request, and an empty one still ends in the completion
    // message; the flag alone tells that it is absent.
    rig.SetFaults([](sim::SimFaults& f) { f.emptyTypes = {11}; });
    rig.ops.DownloadAll();
    EXPECT_EQ(rig.Requests(), Concat({kSixBanks, kBlocks, kEvents, {11}}));
    ExpectEnd(rig, "Complete to download all data.", PromptIcon::Information);
    EXPECT_FALSE(rig.buffers.Received().faultTrip);
}

// The far end of the line closed in one step of Download All: on its request, or part way into
// the reply (after its header and a data block).
struct LostCase {
    std::string profile;
    std::uint8_t type;
    // Counts the header as a block: 0 hangs up on the request itself, 2 after the header and one
    // data block.
    int blocks;
    // A view does not own its characters, so the text has to outlive the case. The cases below
    // pass literals and named constants.
    std::string_view errorText;
};

void PrintTo(const LostCase& c, std::ostream* os)
{
    *os << c.profile << " type " << int(c.type) << " after " << c.blocks;
}

// Holds no state; the test builds its own rig for each case.
class DownloadAllLineLost : public testing::TestWithParam<LostCase> {};

// Mended: a lost line gave the step's error alone, and the link stayed ONLINE for the next
// command to fail again. The step's error now says the line is lost and why, nothing is requested
// after it, the link is offline as after a Disconnect (before the message, which says so), and a
// Connect works once the line is back.
TEST_P(DownloadAllLineLost, SaysTheLineIsLostAndGoesOffline)
{
    const LostCase& c = GetParam();
    Rig rig(c.profile);
    rig.Connect();
    // Set after Connect, so the line is up when the download starts and is lost at the chosen
    // step.
    rig.sim.HangUpOnRequest(c.type, c.blocks);
    rig.ops.DownloadAll();

    const std::vector<int> requests = rig.Requests();
    // back() on an empty vector is undefined, so the test must stop here if nothing was requested.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), c.type);
    EXPECT_TRUE(rig.sim.HungUp());
    ASSERT_EQ(rig.prompts.Shown().size(), 2u) << testing::PrintToString(Texts(rig));
    // The text has three parts: the error of the step, the reason for the loss, and the notice
    // that the link is offline. It is compared exactly, line breaks included.
    const std::string message =
        std::string(c.errorText) +
        "\nThe line to the control is lost: The line hung up: the device was removed or closed at its other end."
        "\nThe link is OFFLINE now. Connect again once the line is back.";
    ExpectEnd(rig, message, PromptIcon::Warning);
    EXPECT_FALSE(rig.link.IsConnected());
    EXPECT_FALSE(rig.port.IsOpen());
    EXPECT_EQ(rig.host.statusText, "OFFLINE");
    // as the Connect command leaves the window when it disconnects, before the message
    const auto offline = rig.log.IndexOf("status:OFFLINE");
    // Rules out a missing entry, whose negative index would otherwise satisfy the comparison that
    // follows.
    EXPECT_GE(offline, 0);
    EXPECT_LT(offline, rig.log.IndexOf("patch:0"));
    EXPECT_LT(rig.log.IndexOf("patch:0"), rig.log.IndexOf("prompt:" + message));

    // The line back (another control on another pseudo-terminal): Connect and Download All work.
    sim::ControlSim back(*sim::FindProfile(c.profile));
    std::string error;
    ASSERT_TRUE(back.Start(error)) << error;
    back.SetPacing(0);
    // The first device now leads to the second simulator, so ConnectCommand opens that one.
    rig.host.devices[0] = back.DevicePath();
    // Drops what the rig has recorded so far, so that the empty prompt list below speaks for the
    // reconnect alone.
    rig.Forget();
    rig.ops.ConnectCommand(rig.host);
    ASSERT_TRUE(rig.link.IsConnected()) << testing::PrintToString(Texts(rig));
    EXPECT_TRUE(rig.prompts.Shown().empty()) << testing::PrintToString(Texts(rig));
    EXPECT_EQ(rig.host.statusText, "ONLINE");
    rig.ops.DownloadAll();
    EXPECT_EQ(rig.prompts.LastText(), "Complete to download all data.");
    // `back` was declared after `rig` and is destroyed first. Closing the link here ends its use
    // of that simulator's device before the simulator goes away.
    rig.link.Close();
}

INSTANTIATE_TEST_SUITE_P(Steps, DownloadAllLineLost, testing::ValuesIn([] {
                             std::vector<LostCase> cases;
                             // Matching is exact, including case: the summary step says "Fault
                             // Cycle Event", while the single events say "Fault Cycle event".
                             const std::pair<std::uint8_t, std::string_view> steps[] = {
                                 {40, text::kSettingsError},
                                 {41, text::kSettingsError},
                                 {42, text::kSettingsError},
                                 {43, text::kSettingsError},
                                 {44, text::kSettingsError},
                                 {45, text::kSettingsError},
                                 {4, "Error to receive System Status."},
                                 {6, "Error to receive Load Profile."},
                                 {5, "Error to receive Diagnostic Event."},
                                 {7, "Error to receive Fault Cycle Event."},
                                 {16, "Error to receive Fault Cycle event."},
                                 {17, "Error to receive Fault Cycle event."},
                                 {18, "Error to receive Fault Cycle event."},
                                 {19, "Error to receive Fault Cycle event."},
                                 {20, "Error to receive Fault Cycle event."},
                                 {11, "Error to receive Fault Trip Event."}};
                             // The 4.60ft profile goes through all 16 steps, type 11 included.
                             // With two hang-up points each, that makes 32 cases.
                             for (const auto& [type, errorText] : steps)
                                 for (const int blocks : {0, 2})
                                     cases.push_back({"4.60ft", type, blocks, errorText});
                             // Types 2 and 3 are sent only to two-bank controls, so they need an
                             // older profile. They bring the total to 34 cases.
                             for (const std::uint8_t type : {2, 3})
                                 cases.push_back({"3.25", type, 2, "Error to receive Setting Value."});
                             return cases;
                         }()),
                         [](const auto& info) {
                             // Builds names such as "p4_60ft_type40_after0". Type and block count
                             // are both needed to keep them unique within one profile.
                             std::string profile = info.param.profile;
                             std::replace(profile.begin(), profile.end(), '.', '_');
                             return "p" + profile + "_type" + std::to_string(info.param.type) + "_after" +
                                    std::to_string(info.param.blocks);
                         });

TEST(DownloadAll, CancelInTheQuestionDoesNothing)
{
    Rig rig("4.60");
    rig.Connect();
    // The answer is queued beforehand because DownloadAll asks its question and reads the answer
    // within the call.
    rig.prompts.QueueAnswer(PromptAnswer::Cancel);
    rig.ops.DownloadAll();
    EXPECT_TRUE(rig.Requests().empty());
    EXPECT_EQ(rig.prompts.Shown().size(), 1u);
    // No wait is begun before the question has been answered with OK.
    EXPECT_EQ(rig.log.Count("wait+"), 0);
}

TEST(DownloadAll, WrongBankNumbersAreReportedOnceAndNotUsed)
{
    Rig rig("4.60");
    rig.Connect();
    // The byte counts banks from 0 and the message from 1, so 200 is reported as bank 201.
    rig.SetFaults([](sim::SimFaults& f) { f.alternateBankByte = 200; });
    rig.ops.DownloadAll();
    // The question, one warning and the completion message: the wrong number is reported a single
    // time and does not stop the download.
    ASSERT_EQ(rig.prompts.Shown().size(), 3u) << testing::PrintToString(Texts(rig));
    ExpectPrompt(rig.prompts.Shown()[1], text::WrongBankNumbersText(1, 201), PromptIcon::Warning);
    ExpectEnd(rig, "Complete to download all data.", PromptIcon::Information);
    EXPECT_EQ(rig.store.Banks().m_nOnlinePrimaryBank, 1);
    // The alternate bank is 2, not the 201 that the control sent.
    EXPECT_EQ(rig.store.Banks().m_nOnlineAlternateBank, 2);
}

} // namespace

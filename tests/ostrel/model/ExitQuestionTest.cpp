/*
 * Builds in-memory copies of the received data blocks, sets marker values in them, and checks
 * which blocks count as received and which question that leads to on exit. Marker tests pass the
 * buffers through Blocks() to ReadReceivedMarkers, whose result depends on a firmware flag for the
 * status block. The decision test skips the buffers and feeds ReceivedMarkers, plus the two saved
 * flags, straight to DecideExitQuestion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ostrel/model/ExitQuestion.h"

using namespace ostrel;

namespace {

// Buffers start zeroed, which reads as nothing received. Sizes matter because the markers sit in
// the last element: index 767 of 768 words, or 1415 of 1416 bytes.
struct Buffers {
    std::vector<std::uint16_t> bankPair = std::vector<std::uint16_t>(768);
    std::vector<std::uint8_t> loadProfile = std::vector<std::uint8_t>(30756);
    std::vector<std::uint8_t> status = std::vector<std::uint8_t>(9016);
    std::vector<std::uint8_t> summary = std::vector<std::uint8_t>(680);
    std::vector<std::uint16_t> records = std::vector<std::uint16_t>(kFaultCycleRecordWords * kFaultCycleRecordCount);
    std::vector<std::uint8_t> diagnostic = std::vector<std::uint8_t>(1616);
    std::vector<std::uint8_t> faultTrip = std::vector<std::uint8_t>(1416);

    // Called again after a buffer changes, so that the next read is sure to see the change.
    ReceivedBlocks Blocks() const
    {
        return ReceivedBlocks{bankPair, loadProfile, status, summary, records, diagnostic, faultTrip};
    }
};

} // namespace

TEST(ReceivedMarkers, EachBlockIsSeenByItsOwnMarker)
{
    struct Case {
        const char* name;
        void (*mark)(Buffers&);
        bool firmware400;
    };
    const Case cases[] = {
        {"settings", [](Buffers& b) { b.bankPair[767] = 0x00FF; }, true},
        {"load profile", [](Buffers& b) { b.loadProfile[30755] = 0xFF; }, true},
        {"status 4.00", [](Buffers& b) { b.status[9015] = 0xFF; }, true},
        {"status below 4.00", [](Buffers& b) { b.status[8015] = 0xFF; }, false},
        {"fault summary", [](Buffers& b) { b.summary[679] = 0xFF; }, true},
        {"last fault record", [](Buffers& b) { b.records[24 * kFaultCycleRecordWords - 1] = 0x00FF; }, true},
        {"diagnostic", [](Buffers& b) { b.diagnostic[1615] = 0xFF; }, true},
        {"fault trip", [](Buffers& b) { b.faultTrip[1415] = 0xFF; }, true},
    };
    // A fresh Buffers per case keeps one marker from satisfying the next case; the check before
    // mark() proves that the marker alone flips the result.
    for (const Case& c : cases) {
        Buffers b;
        EXPECT_FALSE(ReadReceivedMarkers(b.Blocks(), c.firmware400).Any()) << c.name;
        c.mark(b);
        EXPECT_TRUE(ReadReceivedMarkers(b.Blocks(), c.firmware400).Any()) << c.name;
    }
}

TEST(ReceivedMarkers, StatusMarkerFollowsTheFirmware)
{
    // One 9016-byte buffer serves both layouts, so only the position looked at differs: 9015 from
    // firmware 4.00, 8015 below it.
    Buffers b;
    b.status[9015] = 0xFF;
    EXPECT_FALSE(ReadReceivedMarkers(b.Blocks(), false).status);
    b.status[9015] = 0;
    b.status[8015] = 0xFF;
    EXPECT_FALSE(ReadReceivedMarkers(b.Blocks(), true).status);
    EXPECT_TRUE(ReadReceivedMarkers(b.Blocks(), false).status);
}

TEST(ReceivedMarkers, WrongMarkerValuesAndShortBlocksDoNotCount)
{
    Buffers b;
    // The marker word is compared whole: 0xFFFF has the right low byte but still fails, and 0xFF00
    // has the 0xFF in the wrong half.
    b.bankPair[767] = 0xFFFF;
    b.records[kFaultCycleRecordWords - 1] = 0xFF00;
    EXPECT_FALSE(ReadReceivedMarkers(b.Blocks(), true).Any());
    ReceivedBlocks empty;
    EXPECT_FALSE(ReadReceivedMarkers(empty, true).Any());
}

TEST(ExitQuestion, DecisionTable)
{
    ReceivedMarkers none;
    ReceivedMarkers settings;
    settings.settings = true;
    ReceivedMarkers faultTripOnly;
    faultTripOnly.faultTrip = true;

    struct Case {
        ReceivedMarkers markers;
        bool eventsSaved, settingsSaved;
        ExitQuestion expected;
    };
    // Events are asked about before settings: with neither saved the answer is Events, and
    // Settings comes up only once eventsSaved is true.
    const Case cases[] = {
        {none, false, false, ExitQuestion::None},
        {settings, false, false, ExitQuestion::Events},  // receiving settings clears both flags
        {settings, true, false, ExitQuestion::Settings}, // saved only as an RDB file
        {settings, true, true, ExitQuestion::None},
        {faultTripOnly, false, true, ExitQuestion::Events},
        {faultTripOnly, true, true, ExitQuestion::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideExitQuestion(c.markers, c.eventsSaved, c.settingsSaved), c.expected);
    EXPECT_EQ(ExitQuestionText(ExitQuestion::Events), "The received event doesn't saved. Really quit?");
    EXPECT_EQ(ExitQuestionText(ExitQuestion::Settings), "The received setting data doesn't saved. Really quit?");
}

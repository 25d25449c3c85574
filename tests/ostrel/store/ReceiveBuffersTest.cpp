// The receive buffers, their sizes and markers, the RdbHeader template and the texts.
#include <gtest/gtest.h>

#include <string>

#include "ostrel/link/online/OnlineTexts.h"
#include "ostrel/store/ReceiveBuffers.h"

using namespace ostrel;

namespace {

TEST(ReceiveBuffers, EveryBufferHasItsSizeAndStartsEmpty)
{
    const ReceiveBuffers b;
    EXPECT_EQ(b.ControlTypeInfo().size(), 110u);
    EXPECT_EQ(b.SoftwareSpecInfo().size(), 42u);
    EXPECT_EQ(b.SettingImage().size(), 2304u);
    EXPECT_EQ(b.Bank1Extension().size(), 51u);
    EXPECT_EQ(b.Bank1ExtensionCopy().size(), 51u);
    // Three pairs of 768 words make 2304, as many words as SettingImage holds.
    for (std::size_t p = 0; p < 3; ++p)
        EXPECT_EQ(b.BankPair(p).size(), 768u);
    EXPECT_EQ(b.LoadProfile().size(), 30756u);
    EXPECT_EQ(b.SystemStatus().size(), 9016u);
    EXPECT_EQ(b.FaultTrip().size(), 1416u);
    EXPECT_EQ(b.FaultCycleSummary().size(), 680u);
    EXPECT_EQ(b.FaultCycleEvents().size(), 24u * 15868u);
    for (std::size_t n = 0; n < 24; ++n) {
        EXPECT_EQ(b.FaultCycleEvent(n).size(), 15868u);
        EXPECT_FALSE(b.HasFaultCycleEvent(n));
    }
    // Events are numbered 0 to 23. The number just past the last one answers false, as an event
    // not received does.
    EXPECT_FALSE(b.HasFaultCycleEvent(24));
    EXPECT_EQ(b.Diagnostic().size(), 1616u);
    EXPECT_EQ(b.ActualValues().size(), 370u);
    EXPECT_EQ(b.ClassFlags().size(), 800u);
    const ReceivedFlags& f = b.Received();
    EXPECT_FALSE(f.diagnostic || f.faultTrip || f.faultCycleSummary || f.loadProfile || f.systemStatus || f.settings);
    EXPECT_FALSE(ReadReceivedMarkers(b.Blocks(), true).Any());
}

TEST(ReceiveBuffers, PairsAndEventBuffersDoNotOverlap)
{
    ReceiveBuffers b;
    // The first and last words of the middle pair are written, then the words that would be hit if
    // the pairs overlapped by one: the last of pair 0 and the first of pair 2.
    b.BankPair(1)[0] = 0x1111;
    b.BankPair(1)[767] = 0x00FF;
    EXPECT_EQ(b.BankPair(0)[767], 0);
    EXPECT_EQ(b.BankPair(2)[0], 0);
    b.FaultCycleEvent(5).back() = 0x00FF;
    EXPECT_TRUE(b.HasFaultCycleEvent(5));
    EXPECT_FALSE(b.HasFaultCycleEvent(4));
    EXPECT_FALSE(b.HasFaultCycleEvent(6));
    // Event 5 is the sixth slice of the whole array, so it ends just before 6 * 15868 = 95208 and
    // its last element has index 95207.
    EXPECT_EQ(b.FaultCycleEvents()[6 * 15868 - 1], 0x00FF);
    const ReceivedMarkers m = ReadReceivedMarkers(b.Blocks(), true);
    EXPECT_TRUE(m.faultRecord);
    // Pair 1 holds 0x00FF in its last word, yet no settings are reported: that word alone does not
    // count as their marker. One event out of 24 is enough for faultRecord.
    EXPECT_FALSE(m.settings);
    b.ClearFaultCycleEvents();
    EXPECT_FALSE(b.HasFaultCycleEvent(5));
}

TEST(ReceiveBuffers, BlocksShowEveryMarkerToTheExitQuestion)
{
    ReceiveBuffers b;
    b.BankPair(0)[767] = 0x00FF;
    b.LoadProfile().back() = 0xFF;
    b.SystemStatus()[8015] = 0xFF;
    b.FaultCycleSummary().back() = 0xFF;
    b.Diagnostic().back() = 0xFF;
    b.FaultTrip().back() = 0xFF;
    const ReceivedMarkers old = ReadReceivedMarkers(b.Blocks(), false);
    EXPECT_TRUE(old.settings && old.loadProfile && old.status && old.faultSummary && old.diagnostic && old.faultTrip);
    EXPECT_FALSE(ReadReceivedMarkers(b.Blocks(), true).status); // 4.00 and later: byte 9015
}

TEST(ReceiveBuffers, RdbHeaderTemplateHoldsItsThreeTexts)
{
    ReceiveBuffers b;
    const auto h = b.RdbHeader();
    ASSERT_EQ(h.size(), 200u);
    // A string built from a char pointer ends at the first zero, so each of these checks also
    // needs a zero right after the text. This text fills bytes 0 to 17, which is why the zero
    // check below begins at 18.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data())), "DAZERI APPLICATION");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 40)), "V1.00");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data() + 50)), "MOLT4K");
    for (std::size_t i = 18; i < 40; ++i)
        EXPECT_EQ(h[i], 0) << i;
    for (std::size_t i = 60; i < 200; ++i)
        EXPECT_EQ(h[i], 0) << i;
}

TEST(ReceiveBuffers, SpecAreasReadAsLittleEndianWords)
{
    ReceiveBuffers b;
    b.ControlTypeInfo()[2] = 'M';
    b.ControlTypeInfo()[3] = 0x01;
    b.ControlTypeInfo()[109] = 0xFF;
    const auto words = b.ControlTypeWords();
    ASSERT_EQ(words.size(), 55u);
    // Byte 2 is the low half of word 1 and byte 3 the high half: 'M' is 0x4D, so the word is
    // 0x014D. Byte 109, the last one, is the high half of word 54.
    EXPECT_EQ(words[1], 0x0100 | 'M');
    EXPECT_EQ(words[54], 0xFF00);
    EXPECT_EQ(b.SoftwareSpecWords().size(), 21u);
    // With an odd number of bytes the last one still gives a word, its high half zero: 0x56
    // becomes 0x0056.
    EXPECT_EQ(LittleEndianWords(std::vector<std::uint8_t>{0x34, 0x12, 0x56}),
              (std::vector<std::uint16_t>{0x1234, 0x0056}));
}

TEST(OnlineTexts, CycleEventQuestionsTakeTheirOrdinal)
{
    using online_text::CycleEventQuestion;
    EXPECT_EQ(CycleEventQuestion(1), "Receive 1 st Cycle event?");
    EXPECT_EQ(CycleEventQuestion(2), "Receive 2 nd Cycle event?");
    EXPECT_EQ(CycleEventQuestion(3), "Receive 3 rd Cycle event?");
    // Only 1, 2 and 3 have endings of their own; 21 and 22 take "th" too, unlike in ordinary
    // English.
    for (const int m : {4, 11, 12, 13, 16, 21, 22})
        EXPECT_EQ(CycleEventQuestion(m), "Receive " + std::to_string(m) + " th Cycle event?");
    EXPECT_EQ(online_text::WrongBankNumbersText(10, 256),
              "Wrong setting bank numbers from the control (primary 10, alternate 256). They are not used.");
}

} // namespace

/*
 * Pushes raw octets into CFrameCapture and checks what reaches the view, the list, the history and
 * the counters. The octets pass through an assembler that looks for 16 64 05 16, then reads a
 * two-octet sequence and a two-octet length, high octet first, and then that many frame octets. A
 * complete frame gives a separator and a decoded text for the view plus one row for the list,
 * while a rejected octet or length gives one error line. Assembler state lasts between calls, so a
 * frame may arrive in pieces. The recording output stands in for the monitor and must be attached
 * before octets are fed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <deque>

#include "Dnp3Frames.h"
#include "support/Hex.h"
#include "testing/ScriptedPromptService.h"
#include "wistrel/core/CFrameCapture.h"

namespace {

using dnp3sim::Bytes;
using wistrel::AssemblerState;
using wistrel::AssemblerStep;
using wistrel::CFrameCapture;

// The view and the list as the monitor fills them (the list keeps 1000 rows, newest first).
class RecordingOutput final : public wistrel::MonitorOutput {
public:
    void AppendText(const std::string& text) override { appended.push_back(text); }
    void AddRow(const wistrel::FrameColumns& columns) override
    {
        // The oldest row leaves before the new one enters, so the count never passes 1000.
        if (rows.size() >= 1000)
            rows.pop_back();
        rows.push_front(columns);
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    // Reduces the appended texts to short marks so that a table can list them. Error lines are
    // kept word for word, but any text that is neither an error nor the separator counts as
    // "frame".
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        for (const auto& text : appended)
            if (text.rfind("Sync/", 0) == 0 || text.rfind("Data Length", 0) == 0)
                lines.push_back(text);
            else if (text == CFrameCapture::kSeparator)
                lines.push_back("----");
            else
                lines.push_back("frame");
        return lines;
    }

    std::vector<std::string> appended;
    std::deque<wistrel::FrameColumns> rows;
};

Bytes UserFrame(int userOctets)
{
    Bytes data(static_cast<std::size_t>(userOctets));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(0x20 + i);
    // 0xC0 marks a single segment, both first and final, with sequence 0. The check keeps an empty
    // frame from writing to element 0.
    if (!data.empty())
        data[0] = 0xC0;
    return dnp3sim::LinkFrame(0x44, 3, 1, data);
}

class FrameCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        capture.SetOutput(&output);
    }
    void Feed(const Bytes& bytes) { capture.OnBytes(bytes); }
    static Bytes Frame(int userOctets) { return UserFrame(userOctets); }
    // 2000-09-21 14:05:09.042 UTC
    platform::FakeClock clock{platform::WallTime(std::chrono::milliseconds(969545109042LL))};
    // Members are built in the order they are declared, so the clock must stand above the capture
    // that is constructed with it.
    CFrameCapture capture{clock};
    RecordingOutput output;
};

TEST_F(FrameCaptureTest, FrameGoesToViewListAndHistory)
{
    Feed(dnp3sim::Envelope(0x0102, dnp3sim::LinkFrame(0xC9, 1, 3)));
    ASSERT_EQ(output.appended.size(), 2u);
    EXPECT_EQ(output.appended[0], std::string(86, '-'));
    // 38 characters cover the leading break (2), the indent (4), ten octets of three characters
    // (30) and the closing break (2).
    EXPECT_EQ(output.appended[1].substr(0, 38), "\r\n    05 64 05 C9 01 00 03 00 75 3E \r\n");
    ASSERT_EQ(output.rows.size(), 1u);
    // Sequence 0x0102 is 1 * 256 + 2 = 258, which shows that the high octet comes first.
    EXPECT_EQ(output.rows[0][0], "258");
    EXPECT_EQ(output.rows[0][1], "14:05:09:042");
    EXPECT_EQ(capture.History(0), output.appended[1]);
    EXPECT_EQ(capture.Assembler().State(), AssemblerState::SeekingSync);
}

struct StreamCase {
    const char* name;
    // A function rather than ready octets, because Cases() also runs while the tests are being
    // registered. The size check inside one of the streams then runs only within its own test.
    std::function<Bytes()> stream;
    std::vector<std::string> lines; // "----" and "frame" for a decoded frame, else the error line
    std::uint64_t frames, syncRejects, lengthRejects;
};

// The parameter is an index into Cases(), and each test builds the table anew.
class AssemblerTable : public FrameCaptureTest, public ::testing::WithParamInterface<int> {};

std::vector<StreamCase> Cases()
{
    auto env = [](int seq, const Bytes& frame) { return dnp3sim::Envelope(static_cast<std::uint16_t>(seq), frame); };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    std::vector<StreamCase> cases;
    // The streams capture by copy because env and cat are locals that are gone by the time a test
    // calls the stream.
    cases.push_back({"length 10 is a header block alone",
                     [=] { return env(1, dnp3sim::LinkFrame(0xC9, 1, 3)); },
                     {"----", "frame"},
                     1,
                     0,
                     0});
    cases.push_back({"length 292 is the longest frame",
                     [=] {
                         Bytes f = UserFrame(250);
                         EXPECT_EQ(f.size(), 292u);
                         return env(2, f);
                     },
                     {"----", "frame"},
                     1,
                     0,
                     0});
    // The refusal comes as soon as the length is complete and sends the assembler back to seeking
    // sync. The 0x41 that follows is therefore noise and adds a sync reject to the length reject.
    cases.push_back({"length 9 is refused, its bytes are noise",
                     [=] { return Bytes{0x16, 0x64, 0x05, 0x16, 0, 3, 0, 9, 0x41}; },
                     {"Data Length Field Error\r\n", "Sync/Nosie (0x41)...\r\n"},
                     0,
                     1,
                     1});
    // 0x01 0x25 is 256 + 37 = 293, one above the limit.
    cases.push_back({"length 293 is refused",
                     [=] { return Bytes{0x16, 0x64, 0x05, 0x16, 0, 4, 0x01, 0x25}; },
                     {"Data Length Field Error\r\n"},
                     0,
                     0,
                     1});
    cases.push_back({"a noise byte gives one line and the frame follows",
                     [=] {
                         return cat({Bytes{0x5A}, env(5, dnp3sim::LinkFrame(0xC9, 1, 3))});
                     },
                     {"Sync/Nosie (0x5A)...\r\n", "----", "frame"},
                     1,
                     1,
                     0});
    // The second 0x16 arrives where 0x64 is due. It is reported and dropped, not tried as a new
    // start, so 0x64 and 0x05 fail too. The last 0x16 then counts as a first sync octet, which is
    // why it has no line, and 0x00 and 0x06 are rejected after it. That makes five rejects from
    // seven octets.
    cases.push_back({"a stray 0x16 loses the frame after it",
                     [=] {
                         return cat({Bytes{0x16}, Bytes{0x16, 0x64, 0x05, 0x16, 0x00, 0x06}});
                     },
                     {"Sync/Nosie (0x16)...\r\n", "Sync/Nosie (0x64)...\r\n", "Sync/Nosie (0x05)...\r\n",
                      "Sync/Nosie (0x00)...\r\n", "Sync/Nosie (0x06)...\r\n"},
                     0,
                     5,
                     0});
    // The first envelope keeps its 8 header octets and 5 of the 10 frame octets. The assembler
    // counts octets and does not look for sync inside a frame, so the first 5 octets of the second
    // envelope complete it, giving one frame and no reject.
    cases.push_back({"a truncated envelope takes its rest from the next",
                     [=] {
                         Bytes first = env(7, dnp3sim::LinkFrame(0xC9, 1, 3));
                         first.resize(8 + 5);
                         Bytes second = env(8, dnp3sim::LinkFrame(0x0B, 3, 1));
                         second.resize(5);
                         return cat({first, second});
                     },
                     {"----", "frame"},
                     1,
                     0,
                     0});
    return cases;
}

TEST_P(AssemblerTable, GivesItsLinesAndCounters)
{
    const StreamCase c = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    Feed(c.stream());
    EXPECT_EQ(output.Lines(), c.lines);
    EXPECT_EQ(capture.Assembler().Counters().frames, c.frames);
    EXPECT_EQ(capture.Assembler().Counters().syncRejects, c.syncRejects);
    EXPECT_EQ(capture.Assembler().Counters().lengthRejects, c.lengthRejects);
    EXPECT_EQ(output.rows.size(), c.frames);
}

// The end of the range is exclusive and comes from the table, so a new case is run without a
// change here.
INSTANTIATE_TEST_SUITE_P(Streams, AssemblerTable, ::testing::Range(0, static_cast<int>(Cases().size())));

TEST_F(FrameCaptureTest, TruncatedEnvelopeStaysPendingUntilBytesCome)
{
    Bytes first = dnp3sim::Envelope(7, dnp3sim::LinkFrame(0xC9, 1, 3));
    // Nine of the ten frame octets are kept, so the frame waits for exactly one more.
    first.resize(8 + 9);
    Feed(first);
    EXPECT_EQ(capture.Assembler().State(), AssemblerState::ReadingFrame);
    EXPECT_TRUE(output.appended.empty());
    // Although 0x16 could begin a new envelope, it is taken as the missing tenth octet and shows
    // up at the end of the dump.
    Feed(Bytes{0x16});
    ASSERT_EQ(output.rows.size(), 1u);
    EXPECT_EQ(output.rows[0][0], "7");
    EXPECT_EQ(output.appended[1].substr(0, 38), "\r\n    05 64 05 C9 01 00 03 00 75 16 \r\n");
}

TEST_F(FrameCaptureTest, HistoryKeepsTheLast100TextsInListOrder)
{
    for (int i = 1; i <= 101; ++i) {
        Bytes frame = Frame(3);
        frame[4] = static_cast<std::uint8_t>(i); // destination tells them apart
        dnp3sim::RepairCrcs(frame);
        Feed(dnp3sim::Envelope(static_cast<std::uint16_t>(i), frame));
    }
    ASSERT_EQ(output.rows.size(), 101u);
    EXPECT_EQ(output.rows.front()[0], "101");
    EXPECT_EQ(output.rows.back()[0], "1");
    // Row 0 is the newest, so row r belongs to frame 101 - r. Row 99 is frame 2, and frame 1 has
    // already left the history, although the list still shows it.
    for (int row : {0, 1, 50, 99}) {
        const int number = 101 - row;
        char destination[32];
        std::snprintf(destination, sizeof destination, "Destination(%05d)", number);
        EXPECT_NE(capture.History(row).find(destination), std::string::npos) << row;
        EXPECT_EQ(output.rows[static_cast<std::size_t>(row)][0], std::to_string(number));
    }
    EXPECT_EQ(capture.History(100), "");
    capture.ClearHistory();
    EXPECT_EQ(capture.History(0), "");
}

TEST_F(FrameCaptureTest, ListKeeps1000RowsAndHistoryStillFollowsIt)
{
    const Bytes envelope = dnp3sim::Envelope(0, dnp3sim::LinkFrame(0xC9, 1, 3));
    for (int i = 0; i < 1005; ++i) {
        Bytes e = envelope;
        // Octets 4 and 5 of the envelope are its sequence. For i = 1004 they become 03 and EC.
        e[4] = static_cast<std::uint8_t>(i >> 8);
        e[5] = static_cast<std::uint8_t>(i);
        Feed(e);
    }
    ASSERT_EQ(output.rows.size(), 1000u);
    // Sequences 0 to 1004 make 1005 rows, so the five oldest are dropped and 5 is the last one
    // left.
    EXPECT_EQ(output.rows.front()[0], "1004");
    EXPECT_EQ(output.rows.back()[0], "5");
    EXPECT_FALSE(capture.History(99).empty());
}

TEST_F(FrameCaptureTest, WithoutAViewTheTextIsDroppedWithAMessage)
{
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);
    capture.SetOutput(nullptr);
    // A noise octet produces a single text, so exactly one message is expected.
    Feed(Bytes{0x5A});
    EXPECT_TRUE(output.appended.empty());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Could not add string!"});
}

TEST(FrameAssembler, CountsEveryKindOfRejection)
{
    wistrel::FrameAssembler assembler;
    // One noise octet, then an envelope with length 5, then one with length 10. The first length
    // is complete at index 8 and refused there. The second is accepted, and since no frame octets
    // follow, the assembler is left reading with sequence 2.
    const Bytes stream = testsupport::FromHex("99 16 64 05 16 00 01 00 05 16 64 05 16 00 02 00 0A");
    std::vector<AssemblerStep> steps;
    for (const auto b : stream)
        steps.push_back(assembler.Step(b));
    EXPECT_EQ(steps[0], AssemblerStep::SyncMismatch);
    EXPECT_EQ(steps[8], AssemblerStep::BadLength);
    EXPECT_EQ(assembler.State(), AssemblerState::ReadingFrame);
    EXPECT_EQ(assembler.Sequence(), 2);
    EXPECT_EQ(assembler.DataLength(), 10);
    EXPECT_EQ(assembler.Counters().syncRejects, 1u);
    EXPECT_EQ(assembler.Counters().lengthRejects, 1u);
}

// Runs without the fixture, so it sets the time zone itself. The second time shows the zero
// padding: two digits for hours, minutes and seconds, three for milliseconds.
TEST(FrameCaptureTime, IsHoursMinutesSecondsMilliseconds)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(CFrameCapture::TimeText(platform::WallTime(std::chrono::milliseconds(969545109042LL))), "14:05:09:042");
    EXPECT_EQ(CFrameCapture::TimeText(platform::WallTime(std::chrono::milliseconds(969498307005LL))), "01:05:07:005");
}

} // namespace

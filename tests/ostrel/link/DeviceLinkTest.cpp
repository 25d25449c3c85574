// The engine against an in-memory line and a manual clock: protocol time costs nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "LinkTestUtil.h"
#include "core/FakeSerialPort.h"
#include "core/PromptService.h"
#include "ostrel/link/core/DeviceLink.h"
#include "support/RecordingProgress.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using namespace linktest;
using platform::FakeClock;
using platform::FakeSerialPort;
using platform::Millis;
using testsupport::RecordingProgress;

namespace {

// Records what a transfer shows; can press Cancel once a position is reached.

struct Rig {
    // The gate and the responder capture this and read version and reply when they are called, so
    // a test may set both after construction but must not copy or move the rig. An empty reply
    // feeds nothing, which is how a test gets a silent line.
    Rig()
    {
        std::string error;
        port.Open("fake", 19200, error);
        link.SetVersionGate([this](unsigned n) { return version >= n; });
        link.SetProgress(&progress);
        port.SetResponder([this](std::span<const std::uint8_t>, FakeSerialPort& p) {
            if (!reply.empty())
                p.Feed(Wire(reply));
        });
    }
    // The clock has to stay declared ahead of port and link, and port ahead of link, because
    // members are built in declaration order and the later ones take the earlier ones in their
    // initializers.
    FakeClock clock;
    FakeSerialPort port{&clock};
    CDeviceLink link{port, clock};
    RecordingProgress progress;
    unsigned version = 460;
    std::vector<LinkBlock> reply;
};

// Takes the first list by value, so it can be extended and returned without touching the caller's
// blocks.
std::vector<LinkBlock> Concat(std::vector<LinkBlock> a, const std::vector<LinkBlock>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One request and its scripted reply, with what the link must report afterwards.
struct EngineCase {
    const char* name;
    std::uint8_t type;
    unsigned version;
    std::vector<LinkBlock> reply;
    LinkResult result;
    // Expected size of the request less 16 for each data block taken. It drops below zero when the
    // last block is only partly needed: 42 - 3 * 16 = -6 for type 254.
    int expectedLeft;
    // In the rows below 1 goes with Complete and CrcError, and 2 with time-outs, empty payloads
    // and the two status results.
    int state;
    // Separate from the result, because a reply can end as Complete and still be shorter than the
    // request expects.
    bool receivedAll;
};

class EngineCases : public testing::TestWithParam<EngineCase> {};

TEST_P(EngineCases, EndsAsTheReplyDictates)
{
    const EngineCase& c = GetParam();
    Rig rig;
    rig.version = c.version;
    rig.reply = c.reply;
    const auto start = rig.clock.Now();
    EXPECT_EQ(rig.link.Request(c.type), c.result);
    EXPECT_EQ(rig.link.ExpectedLeft(), c.expectedLeft);
    EXPECT_EQ(rig.link.ExchangeState(), c.state);
    EXPECT_EQ(rig.link.ReceivedAll(), c.receivedAll);
    // Holds for the failing rows too: neither a time-out nor a CRC error makes the link send the
    // request a second time.
    EXPECT_EQ(rig.port.Written(), Wire({MakeRequestHeader(c.type)}));
    if (c.result == LinkResult::Timeout) { // the last accepted block came at once, so exactly 7 s
        EXPECT_EQ(rig.clock.Now() - start, Millis(7000));
    }
}

// The 16 payload bytes of a data block that starts like a header. The engine must go by the place
// of a block in the reply and not by its first bytes.
const Bytes kHeaderShaped = FromHex("05 64 0C 00 AA BB CC DD EE FF 11 22 33 44 00 00");

// A header announces 12 bytes more than its payload, so Header(54) promises 42 and Header(12)
// none. Bank 1 at version 460 expects 854 bytes: 54 blocks bring 864 and leave -10. In the short
// replies 752 bytes are expected: 320 announced bytes fill exactly 20 blocks and complete with 432
// left, while 100 do not fill whole blocks and time out after seven, with 752 - 112 = 640 left. An
// unknown type expects 0, so its first block ends it at -16 although a second one follows.
INSTANTIATE_TEST_SUITE_P(
    Link, EngineCases,
    testing::Values(
        EngineCase{"SoftwareSpecTakesThreeBlocks", 254, 460, Concat({Header(54)}, DataBlocks(3)), LinkResult::Complete,
                   -6, 1, true},
        EngineCase{"EmptyPayload", 6, 460, {Header(12)}, LinkResult::NothingToReceive, 30740, 2, false},
        EngineCase{"StatusF1", 6, 460, {Header(12, 0xF1)}, LinkResult::StatusF1, 30740, 2, false},
        EngineCase{"StatusF2", 4, 460, {Header(9012, 0xF2)}, LinkResult::StatusF2, 9000, 2, false},
        EngineCase{
            "CorruptDataBlock", 254, 460, {Header(54), Corrupt(DataBlocks(1)[0])}, LinkResult::CrcError, 42, 1, false},
        EngineCase{"CorruptHeader", 254, 460, {Corrupt(Header(54))}, LinkResult::CrcError, 42, 1, false},
        EngineCase{"SilenceAfterHeader", 254, 460, {Header(54)}, LinkResult::Timeout, 42, 2, false},
        EngineCase{"NoAnswer", 1, 460, {}, LinkResult::Timeout, 2, 2, false},
        EngineCase{"Bank1Of460Takes54Blocks", 40, 460, Concat({Header(866)}, DataBlocks(54)), LinkResult::Complete, -10,
                   1, true},
        EngineCase{"Bank1Before460", 40, 441, Concat({Header(764)}, DataBlocks(47)), LinkResult::Complete, 0, 1, true},
        EngineCase{"StatusBefore400", 4, 399, Concat({Header(8012)}, DataBlocks(500)), LinkResult::Complete, 0, 1,
                   true},
        EngineCase{
            "HeaderShapedDataBlock",
            254,
            460,
            {Header(54), Block("05 64 0C 00 AA BB CC DD EE FF 11 22 33 44 00 00"), DataBlocks(1)[0], DataBlocks(1)[0]},
            LinkResult::Complete,
            -6,
            1,
            true},
        EngineCase{"HeaderAfterF0IsStillAHeader", 10, 460, Concat({Header(0, 0xF0), Header(12)}, DataBlocks(6)),
                   LinkResult::NothingToReceive, 94, 2, false},
        EngineCase{"F0CarriesNoLength", 10, 460, Concat({Header(0, 0xF0)}, DataBlocks(6)), LinkResult::Complete, -2, 1,
                   true},
        EngineCase{"ShortReplyCompletesButIsShort", 2, 325, Concat({Header(12 + 320)}, DataBlocks(20)),
                   LinkResult::Complete, 432, 1, false},
        EngineCase{"ShortOddReplyTimesOut", 2, 325, Concat({Header(12 + 100)}, DataBlocks(7)), LinkResult::Timeout, 640,
                   2, false},
        EngineCase{"Identification", 1, 460, {Header(14)}, LinkResult::Complete, 2, 1, true},
        EngineCase{"DataBeforeAnyHeader", 254, 460, DataBlocks(3), LinkResult::Complete, -6, 1, true},
        EngineCase{"UnknownTypeEndsOnFirstBlock", 200, 460, Concat({Header(44)}, DataBlocks(2)), LinkResult::Complete,
                   -16, 1, true}),
    [](const testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

TEST(DeviceLink, HeaderShapedDataBlockIsKeptAsData)
{
    Rig rig;
    rig.reply = {Header(54), Block("05 64 0C 00 AA BB CC DD EE FF 11 22 33 44 00 00"), DataBlocks(2)[0],
                 DataBlocks(2)[1]};
    ASSERT_EQ(rig.link.Request(LinkRequestType::SoftwareSpec), LinkResult::Complete);
    const auto buffer = rig.link.ReceiveBuffer();
    EXPECT_TRUE(std::equal(kHeaderShaped.begin(), kHeaderShaped.end(), buffer.begin()));
    // The reply's own header is not stored: the header-shaped block fills bytes 0 to 15 and the
    // two counting blocks fill 16 to 47, which leaves the write index at 48.
    EXPECT_EQ(buffer[16], 0x00);
    EXPECT_EQ(buffer[47], 0x1F);
    EXPECT_EQ(rig.link.WriteIndex(), 48u);
}

TEST(DeviceLink, IdentificationLeavesTheBufferZeroAndTakesTheHeader)
{
    Rig rig;
    rig.link.ReceiveBuffer()[100] = 0x55; // a request clears the whole buffer first
    // The header alone completes an identification, so the data block behind it must leave no
    // trace in the buffer.
    rig.reply = Concat({Header(14)}, DataBlocks(1, 1));
    ASSERT_EQ(rig.link.Request(LinkRequestType::Identification), LinkResult::Complete);
    const auto buffer = rig.link.ReceiveBuffer();
    EXPECT_EQ(buffer.size(), 210000u);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(rig.link.SpecText1(), "460");
    EXPECT_EQ(rig.link.SpecText2(), "515");
    // Both words are kept low byte first: 0x01CC is 460 and 0x0203 is 515, the same values as the
    // two texts.
    EXPECT_EQ(rig.link.SpecBytes(), (std::array<std::uint8_t, 4>{0xCC, 0x01, 0x03, 0x02}));
    EXPECT_EQ(rig.link.PrimaryBank(), 1);
    EXPECT_EQ(rig.link.AlternateBank(), 2);
    EXPECT_EQ(rig.link.ReplyRtuAddress(), 7);
    EXPECT_TRUE(rig.progress.events.empty()); // no progress display, no cancel

    // Connected, the specification words are no longer taken.
    rig.link.SetConnected(true);
    ostrel::ReplyHeader other;
    other.length = 14;
    other.specWord1 = 999;
    other.primaryBank = 3;
    rig.reply = {MakeReplyHeader(other)};
    ASSERT_EQ(rig.link.Request(LinkRequestType::Identification), LinkResult::Complete);
    EXPECT_EQ(rig.link.SpecText1(), "460");
    // The header counts banks from 0 and the link reports them from 1, so 3 becomes 4. Unlike the
    // specification words, the bank is still taken while connected.
    EXPECT_EQ(rig.link.PrimaryBank(), 4);
}

TEST(DeviceLink, ProgressOfTheSoftwareSpecificationEndsAt114Percent)
{
    Rig rig;
    rig.reply = Concat({Header(54)}, DataBlocks(3));
    ASSERT_EQ(rig.link.Request(LinkRequestType::SoftwareSpec), LinkResult::Complete);
    ASSERT_FALSE(rig.progress.positions.empty());
    EXPECT_EQ(rig.progress.positions.back(), 48);
    // The position counts whole blocks and is not cut off at the range's end, so three blocks give
    // 48 of 42 bytes, and 4800 / 42 is 114 after rounding down.
    EXPECT_EQ(ProgressPercent(0, 42, rig.progress.positions.back()), 114);
    EXPECT_EQ(rig.progress.events,
              (std::vector<std::string>{"Begin 0..42 Software Specification Information receiving... | Data receiving",
                                        "Message Complete Data receive.", "End"}));
}

TEST(DeviceLink, FailuresShowTheErrorText)
{
    Rig rig;
    rig.reply = {Header(54), Corrupt(DataBlocks(1)[0])};
    EXPECT_EQ(rig.link.Request(LinkRequestType::SoftwareSpec), LinkResult::CrcError);
    // Entry 0 is the Begin line, so the error text has to be the next thing shown.
    EXPECT_EQ(rig.progress.events.at(1), "Message Data receive error.");

    // Cleared so that the list compared below holds the second request alone.
    rig.progress.events.clear();
    rig.port.FailWrites(true);
    EXPECT_EQ(rig.link.Request(LinkRequestType::LoadProfile), LinkResult::WriteFailure);
    EXPECT_EQ(rig.link.ExchangeState(), 1);
    // A failed write shows two messages, first the port's error and then the general receive
    // error, and still closes the display with End.
    EXPECT_EQ(rig.progress.events,
              (std::vector<std::string>{"Begin 0..30740 Load Profile receiving... | Data receiving",
                                        "Message COM Port Writing Error", "Message Data receive error.", "End"}));
    // A failed request frees the link at once; it stays busy only after a cancelled receive, while
    // the line is drained.
    EXPECT_FALSE(rig.link.IsBusy());
}

TEST(DeviceLink, EverySendPurgesTheLineFirst)
{
    Rig rig;
    rig.port.Feed(Wire({Header(12)})); // a stale reply must not answer the next request
    rig.reply = Concat({Header(54)}, DataBlocks(3));
    // Had the stale header survived, its length of 12 would have ended this request as
    // NothingToReceive.
    EXPECT_EQ(rig.link.Request(LinkRequestType::SoftwareSpec), LinkResult::Complete);
    EXPECT_EQ(rig.port.PurgeCount(), 1);
}

TEST(DeviceLink, SendHeaderWaitsASecondAndSendsOneBlock)
{
    Rig rig;
    const auto start = rig.clock.Now();
    EXPECT_EQ(rig.link.SendHeader(0x51, 0), LinkResult::Pending);
    // The second passes on the fake clock only. Pending means that the header went out and that no
    // reply has been waited for.
    EXPECT_EQ(rig.clock.Now() - start, Millis(1000));
    EXPECT_EQ(rig.port.Written(), Wire({MakeCommandHeader(0x51, 0)}));
    // The comparison above builds its expectation with MakeCommandHeader itself, so this pins one
    // byte on the wire to a literal.
    EXPECT_EQ(rig.port.Written()[2], 0x00);
    rig.port.FailWrites(true);
    EXPECT_EQ(rig.link.SendHeader(0x43, 55), LinkResult::WriteFailure);
}

TEST(DeviceLink, UploadSendsTwoHeadersThenTheStream)
{
    Rig rig;
    UploadStream stream{
        0x43, 0x33, Bytes(48 * 16, 0x11), 384, "Sending Bank1 Setting Value...", "Error to send 1 Bank Setting Value"};
    // Makes the second data block begin with 0x05, the byte a header begins with, to show that it
    // goes out unchanged.
    stream.bytes[16] = 0x05;
    EXPECT_EQ(rig.link.Upload(stream), LinkResult::Complete);
    const Bytes written = rig.port.Written();
    // Two headers and 48 data blocks, each 16 bytes of payload and 2 more on the wire.
    ASSERT_EQ(written.size(), 50u * 18);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 36),
              Wire({MakeCommandHeader(0x43, 48), MakeCommandHeader(0x33, 48)}));
    // The headers take 36 bytes and the first data block 18, so this is the first byte of the
    // second data block.
    EXPECT_EQ(written[36 + 18], 0x05);
    EXPECT_EQ(rig.progress.positions.back(), 384);
    // Each block moves the position by 8, so 48 blocks reach 384, while the range shown ends one
    // block earlier at 376. That is why a finished upload stands at 102 percent.
    EXPECT_EQ(ProgressPercent(0, 376, 384), 102);
    EXPECT_EQ(rig.progress.events.front(), "Begin 0..376 Sending Bank1 Setting Value... | Data sending");
    EXPECT_EQ(rig.progress.events.at(1), "Message Complete to send Data.");

    rig.port.ClearWritten();
    rig.progress.cancelAt = 80; // after the 10th block
    EXPECT_EQ(rig.link.Upload(stream), LinkResult::Cancelled);
    // The cancel takes effect after position 80, which is ten blocks of 8, so the two headers and
    // ten blocks have gone out.
    EXPECT_EQ(rig.port.Written().size(), 12u * 18);
    EXPECT_EQ(rig.progress.events.back(), "End");
    // The events of the first upload are still in the list, so these checks count from its end. A
    // cancelled upload shows the stream's own error text.
    EXPECT_EQ(rig.progress.events.at(rig.progress.events.size() - 2), "Message Error to send 1 Bank Setting Value");
    EXPECT_FALSE(rig.link.IsBusy()); // nothing to drain after an upload
}

// Reads block while the gate is shut, so a test can hold the drain thread mid-line.
class GatedPort final : public platform::SerialPort {
public:
    explicit GatedPort(FakeSerialPort& inner) : m_inner(inner) {}
    platform::PortError Open(const std::string& d, int b) override { return m_inner.Open(d, b); }
    void Close() override { m_inner.Close(); }
    bool IsOpen() const override { return m_inner.IsOpen(); }
    int BaudRate() const override { return m_inner.BaudRate(); }
    bool Write(std::span<const std::uint8_t> bytes) override { return m_inner.Write(bytes); }
    // The wait at the gate has no time limit and ignores the time-out given. A test that shuts the
    // gate must open it again before it waits for the reading thread.
    long Read(std::span<std::uint8_t> buffer, Millis timeout) override
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_open; });
        // Released before the inner read, so that SetGate never has to wait for a read in
        // progress.
        lock.unlock();
        return m_inner.Read(buffer, timeout);
    }
    void PurgeInput() override { m_inner.PurgeInput(); }
    void SetGate(bool open)
    {
        {
            // The flag changes under the mutex, so a reader that has just tested it and is about
            // to sleep cannot miss the notification.
            std::lock_guard lock(m_mutex);
            m_open = open;
        }
        m_cv.notify_all();
    }

private:
    // Not owned: the inner port must outlive this one.
    FakeSerialPort& m_inner;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = true;
};

TEST(DeviceLink, CancelDrainsTheLineAndRefusesEveryExchangeMeanwhile)
{
    FakeClock clock;
    FakeSerialPort fake(&clock);
    GatedPort port(fake);
    port.Open("fake", 19200);
    // Byte 4 of a request is its type, so only the load profile is answered here. It owes 30740
    // bytes, and 30740 / 16 rounds up to 1922 blocks.
    fake.SetResponder([](std::span<const std::uint8_t> written, FakeSerialPort& p) {
        if (written[4] == 6)
            p.Feed(Wire(Concat({Header(30752)}, DataBlocks(1922))));
    });
    CDeviceLink link(port, clock);
    RecordingProgress progress;
    progress.cancelAt = 160;
    // Shuts the gate at the moment of the cancel, before Request returns. The drain thread is then
    // held at its next read, and the link stays busy for as long as the checks below need.
    progress.onCancel = [&] { port.SetGate(false); };
    link.SetProgress(&progress);
    platform::ScriptedPromptService prompts;
    // Takes the prompts for the rest of the test, since each refused exchange shows one instead of
    // going out.
    platform::ScopedPrompts scoped(prompts);

    EXPECT_EQ(link.Request(LinkRequestType::LoadProfile), LinkResult::Cancelled);
    EXPECT_TRUE(link.IsBusy());
    EXPECT_EQ(progress.events.at(progress.events.size() - 2), "Message Calcel Data receive.");

    // Taken after the cancelled request, so that any byte sent by a refused exchange would show as
    // a difference.
    const std::size_t written = fake.Written().size();
    EXPECT_EQ(link.Request(LinkRequestType::SoftwareSpec), LinkResult::LineBusy);
    EXPECT_EQ(link.SendHeader(0x50, 0), LinkResult::LineBusy);
    EXPECT_EQ(link.Upload(UploadStream{0x42, 0x32, Bytes(400), 200, "m", "e"}), LinkResult::LineBusy);
    EXPECT_EQ(fake.Written().size(), written); // nothing went out while the drain owns the line
    ASSERT_EQ(prompts.Shown().size(), 3u);
    EXPECT_EQ(prompts.Shown()[0].text, "Please wait a second. Communication line is busy.");
    EXPECT_EQ(prompts.Shown()[0].icon, platform::PromptIcon::Warning);

    port.SetGate(true);
    // Must come after the gate is opened, or the drain thread would never finish and this call
    // would not return.
    link.WaitForDrain();
    EXPECT_FALSE(link.IsBusy());
    EXPECT_EQ(fake.Pending(), 0u); // the drain read the rest of the reply

    // From here on every write is answered with a software specification, to prove that the link
    // is usable again after the drain.
    fake.SetResponder(
        [](std::span<const std::uint8_t>, FakeSerialPort& p) { p.Feed(Wire(Concat({Header(54)}, DataBlocks(3)))); });
    progress.cancelAt = -1;
    EXPECT_EQ(link.Request(LinkRequestType::SoftwareSpec), LinkResult::Complete);
}

TEST(DeviceLink, ClosedPortGivesWriteAndReadFailures)
{
    Rig rig;
    rig.port.Close();
    rig.reply = {};
    EXPECT_EQ(rig.link.Request(LinkRequestType::SoftwareSpec), LinkResult::WriteFailure);
    std::string error;
    rig.port.Open("fake", 19200, error);
    // The header is sent without reading a reply, so the port can be closed between the write and
    // the first read, which Step then makes.
    rig.link.SendHeader(0x50, 0);
    rig.port.Close();
    EXPECT_EQ(rig.link.Step(), LinkResult::ReadFailure); // the port read failed
}

// A line in fake time: the reply's bytes arrive in chunks, each at its time after the request was
// written; every wait for the line is recorded with what it wanted and how long it could last.
class TimedLine final : public platform::SerialPort {
public:
    struct Chunk {
        // Counted from the latest Write, as are the times in Wait.
        Millis at;
        Bytes bytes;
    };
    struct Wait {
        Millis at; // after the request
        std::size_t wanted;
        Millis timeout;
    };

    explicit TimedLine(FakeClock& clock, int baud) : m_clock(clock), m_baud(baud) {}
    void SetReply(std::vector<Chunk> reply) { m_reply = std::move(reply); }
    const std::vector<Wait>& Waits() const { return m_waits; }

    using SerialPort::Open;
    platform::PortError Open(const std::string&, int) override { return {}; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    int BaudRate() const override { return m_baud; }
    // Every write starts the scripted reply again from its first chunk and forgets the earlier
    // waits, so Waits() tells of the latest request only.
    bool Write(std::span<const std::uint8_t>) override
    {
        m_sent = m_clock.Now();
        m_next = 0;
        m_arrived.clear();
        m_waits.clear();
        return true;
    }
    long Read(std::span<std::uint8_t> buffer, Millis timeout) override { return ReadAtLeast(buffer, 1, timeout); }
    // As the port's contract says: returns once `wanted` bytes came, at the time-out, or when the
    // line has been quiet for a while after some bytes.
    long ReadAtLeast(std::span<std::uint8_t> buffer, std::size_t wanted, Millis timeout) override
    {
        // Recorded on entry, before the clock moves, so the time is when the wait began.
        m_waits.push_back({Since(), wanted, timeout});
        const auto deadline = m_clock.Now() + timeout;
        std::size_t got = 0;
        for (;;) {
            // Hands over every chunk whose time has come. Chunks must be listed in order of time,
            // as a later one first in the list would hold up those behind it.
            while (m_next < m_reply.size() && m_sent + m_reply[m_next].at <= m_clock.Now()) {
                m_arrived.insert(m_arrived.end(), m_reply[m_next].bytes.begin(), m_reply[m_next].bytes.end());
                ++m_next;
            }
            // Bytes that do not fit into the buffer stay in m_arrived for the next call.
            const std::size_t n = std::min(m_arrived.size(), buffer.size() - got);
            std::copy_n(m_arrived.begin(), n, buffer.begin() + static_cast<std::ptrdiff_t>(got));
            m_arrived.erase(m_arrived.begin(), m_arrived.begin() + static_cast<std::ptrdiff_t>(n));
            got += n;
            // A buffer smaller than wanted counts as done once it is full; otherwise the call
            // would go on to the deadline with no room left for a byte.
            if (got >= std::min(wanted, buffer.size()) || m_clock.Now() >= deadline)
                return static_cast<long>(got);
            // The next moment at which something can change: the next chunk or the deadline. Both
            // lie ahead of the clock here, since due chunks were taken above and a passed deadline
            // has returned, so each round moves time forward.
            auto until = m_next < m_reply.size() ? std::min(deadline, m_sent + m_reply[m_next].at) : deadline;
            // With some bytes in hand, a gap longer than the quiet interval ends the call early
            // with what came. With none, the wait goes on to the next chunk or the deadline.
            if (got > 0 && until > m_clock.Now() + platform::QuietLine(m_baud)) {
                m_clock.Advance(platform::QuietLine(m_baud));
                return static_cast<long>(got);
            }
            m_clock.Advance(std::chrono::duration_cast<std::chrono::microseconds>(until - m_clock.Now()));
        }
    }
    // Drops only what has arrived; chunks still to come are delivered in their time.
    void PurgeInput() override { m_arrived.clear(); }

private:
    // Cut down to whole milliseconds, so a wait that begins less than one after the request counts
    // as 0.
    Millis Since() const { return std::chrono::duration_cast<Millis>(m_clock.Now() - m_sent); }

    FakeClock& m_clock;
    int m_baud;
    std::vector<Chunk> m_reply;
    std::size_t m_next = 0;
    Bytes m_arrived;
    platform::SteadyTime m_sent{};
    std::vector<Wait> m_waits;
};

// A display that holds every other new position back for a while, as one that paces its repaints.
class PacingProgress final : public LinkProgress {
public:
    explicit PacingProgress(std::optional<Millis> holdFor) : m_holdFor(holdFor) {}
    void Begin(int, int, const std::string&, const std::string&) override {}
    // With a hold time set, positions are held and let through in turn, starting with a held one.
    // Without one, nothing is ever held.
    void SetPos(int) override { m_held = m_holdFor && !m_held; }
    bool IsCancelled() const override { return false; }
    void SetMessage(const std::string&) override {}
    void End() override {}
    std::optional<Millis> HeldBackDue() const override { return m_held ? m_holdFor : std::nullopt; }

private:
    std::optional<Millis> m_holdFor;
    bool m_held = false;
};

struct SilenceCase {
    const char* name;
    std::optional<Millis> heldBack;
    std::vector<Millis> silentWaits; // how long each wait made during the silence could last
};

class SilentLine : public testing::TestWithParam<SilenceCase> {};

// 3 s without a byte in the middle of a reply: one wait up to the block's deadline (a cancel
// interrupts it), not one every slice of time; only a position the display holds back ends it
// sooner, once.
TEST_P(SilentLine, IsWaitedForInOneCallUpToTheDeadline)
{
    const SilenceCase& c = GetParam();
    FakeClock clock;
    TimedLine line(clock, 19200);
    // The header promises 1600 bytes. Ten blocks come with it and the other 90 three seconds
    // later, which is well inside the 7 s allowed for a block.
    line.SetReply(
        {{Millis(0), Wire(Concat({Header(12 + 1600)}, DataBlocks(10)))}, {Millis(3000), Wire(DataBlocks(90, 160))}});
    CDeviceLink link(line, clock);
    PacingProgress progress(c.heldBack);
    link.SetProgress(&progress);
    EXPECT_EQ(link.Request(LinkRequestType::DiagnosticEvents), LinkResult::Complete);
    std::vector<Millis> silent;
    // Keeps the waits that began during the silence, leaving out those made at the moment of the
    // request and those made once the rest had arrived.
    for (const auto& wait : line.Waits())
        if (wait.at > Millis(0) && wait.at < Millis(3000))
            silent.push_back(wait.timeout);
    // The held-back case splits the same 7 s: 20 ms until the position is due, then 6980 ms.
    // Ending a wait early must not give the block a fresh deadline.
    EXPECT_EQ(silent, c.silentWaits);
}

INSTANTIATE_TEST_SUITE_P(Link, SilentLine,
                         testing::Values(SilenceCase{"NothingHeldBack", std::nullopt, {Millis(7000)}},
                                         SilenceCase{"APositionHeldBack", Millis(20), {Millis(20), Millis(6980)}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GatherCase {
    const char* name;
    LinkRequestType type;
    int baud;
    bool display;
    std::size_t blocks; // the first wait for data gathers this many
};

class GatherBlocks : public testing::TestWithParam<GatherCase> {};

// One wait gathers the blocks until the shown percentage changes, and no fewer than the line brings
// in a repaint interval and one block more; with nobody to show them, all the reply owes (at most 64).
TEST_P(GatherBlocks, UpToTheNextShownChange)
{
    const GatherCase& c = GetParam();
    FakeClock clock;
    TimedLine line(clock, c.baud);
    const int bytes = DescribeRequest(ToByte(c.type), [](unsigned) { return true; }).expectedBytes;
    // Rounds up to whole blocks, so that the last, partly used one is sent too: (30740 + 15) / 16
    // = 1922.
    line.SetReply({{Millis(0), Wire(Concat({Header(12 + bytes)}, DataBlocks((bytes + 15) / 16)))}});
    CDeviceLink link(line, clock);
    // The same gate as in the size computed above, so that the scripted reply and the link agree
    // on the length.
    link.SetVersionGate([](unsigned) { return true; });
    PacingProgress progress(std::nullopt);
    link.SetProgress(c.display ? &progress : nullptr);
    EXPECT_EQ(link.Request(c.type), LinkResult::Complete);
    // Stops the test here if there was no second wait, as the lines below index into the list.
    ASSERT_GE(line.Waits().size(), 2u);
    EXPECT_EQ(line.Waits()[0].wanted, kLinkBlockSize); // the header first: it may be the whole reply
    EXPECT_EQ(line.Waits()[1].wanted, c.blocks * kLinkBlockSize);
}

// One percent of the load profile's 30740 bytes is 307.4, first passed by 20 blocks. At 115200
// baud, with 10 bits a byte, 32 blocks of 18 bytes take 50 ms, and one more makes 33, which
// outweighs the 20. At 19200 baud five whole blocks fit into the same 50 ms, which gives 6. With
// no display the 1922 blocks owed are cut to 64.
INSTANTIATE_TEST_SUITE_P(
    Link, GatherBlocks,
    testing::Values(GatherCase{"LoadProfileAPercentAt19200", LinkRequestType::LoadProfile, 19200, true, 20},
                    GatherCase{"LoadProfileARepaintIntervalAt115200", LinkRequestType::LoadProfile, 115200, true, 33},
                    GatherCase{"SummaryARepaintIntervalAt19200", LinkRequestType::FaultCycleSummary, 19200, true, 6},
                    GatherCase{"NobodyToShowIt", LinkRequestType::LoadProfile, 19200, false, 64}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestTable, EveryTypeByte)
{
    // Chosen around the two version limits: type 4 grows at 400 and type 40 at 460, with 459 as
    // the last value below it.
    for (const unsigned version : {300u, 400u, 459u, 460u}) {
        const VersionGate gate = [version](unsigned n) { return version >= n; };
        // An int, since an 8-bit counter would wrap to 0 after 255 and the loop would never end.
        for (int type = 0; type < 256; ++type) {
            int expected = 0;
            if (type == 1)
                expected = 2;
            else if (type == 2 || type == 3 || (type >= 41 && type <= 45))
                expected = 752;
            else if (type == 4)
                expected = version >= 400 ? 9000 : 8000;
            else if (type == 5)
                expected = 1600;
            else if (type == 6)
                expected = 30740;
            else if (type == 7)
                expected = 672;
            else if (type == 8)
                expected = 384;
            else if (type == 9)
                expected = 354;
            else if (type == 10)
                expected = 94;
            else if (type == 11)
                expected = 1400;
            else if (type >= 16 && type <= 39)
                expected = 15868;
            else if (type == 40)
                expected = version >= 460 ? 854 : 752;
            else if (type == 254)
                expected = 42;
            const auto info = DescribeRequest(static_cast<std::uint8_t>(type), gate, 0);
            EXPECT_EQ(info.expectedBytes, expected) << type << " at " << version;
            // Identification is the one type that expects data and still shows no progress, as its
            // reply is a single header.
            EXPECT_EQ(info.HasProgress(), expected != 0 && type != 1) << type;
        }
    }
    // An empty gate will do here, since neither type's size depends on the version. Type 40 is
    // bank 1, so 43 is bank 4.
    EXPECT_EQ(DescribeRequest(43, {}).message, "Bank4 setting receiving...");
    EXPECT_EQ(DescribeRequest(9, {}).message, "Actual value and Control Data receiving...");
}

TEST(RequestTable, OrdinalPrefixOfFaultCycleEvents)
{
    // Rows count from 0 and the text from 1. Only 1, 2 and 3 get their own ending, so row 20 reads
    // "21 th". The number comes from the row and not from the type, which stays at 21 throughout.
    const std::pair<int, const char*> rows[] = {{0, "(1 st) "},   {1, "(2 nd) "},   {2, "(3 rd) "},  {3, "(4 th) "},
                                                {10, "(11 th) "}, {20, "(21 th) "}, {21, "(22 th) "}};
    for (const auto& [row, prefix] : rows)
        EXPECT_EQ(DescribeRequest(16 + 5, {}, row).message, std::string(prefix) + "Fault Cycle Event receiving...");
}

} // namespace

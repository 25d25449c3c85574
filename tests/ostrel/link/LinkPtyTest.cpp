// The engine against the simulated control over a real pseudo-terminal, in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "ControlSim.h"
#include "core/PromptService.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/core/DeviceLink.h"
#include "support/RecordingProgress.h"
#include "testing/ScriptedPromptService.h"

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// A started simulator with an open link to it, shared by the tests below. The constructor starts
// the simulator first, because the link opens the device path it provides; the destructor closes
// the link before it stops the simulator.
class PtyLink {
public:
    // A test that passes its own clock must declare it before the rig, since the link goes on
    // using it. Failures here are EXPECTs: a fatal assertion returns from its function, which a
    // constructor does not allow.
    explicit PtyLink(const std::string& profile, platform::Clock& clock = platform::SystemClock::Instance())
        : sim(*sim::FindProfile(profile)), link(port, clock)
    {
        std::string error;
        EXPECT_TRUE(sim.Start(error)) << error;
        sim.SetPacing(0);
        // The two bytes differ, so an address read in the wrong byte order would be noticed.
        sim.SetRtuAddress(0x0203);
        EXPECT_TRUE(link.Open(sim.DevicePath(), 115200, error)) << error;
        const unsigned version = sim.WithModel([](sim::ControlModel& m) { return m.Profile().version; });
        // The gate follows the profile under test: with version 460 it answers true for 460 and
        // below.
        link.SetVersionGate([version](unsigned n) { return version >= n; });
        link.SetProgress(&progress);
    }
    ~PtyLink()
    {
        link.Close();
        sim.Stop();
    }
    // Copies the first `count` bytes of the receive buffer; `count` must not exceed the buffer's
    // size.
    std::vector<std::uint8_t> Received(std::size_t count) const
    {
        const auto buffer = link.ReceiveBuffer();
        return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count)};
    }
    std::vector<std::uint8_t> SimPayload()
    {
        return sim.WithModel([](sim::ControlModel& m) { return m.LastPayload(); });
    }

    // Members are built in this order and destroyed in reverse. The link takes the port in its
    // constructor, so the port has to stay declared above it.
    sim::ControlSim sim;
    platform::TermiosSerialPort port;
    CDeviceLink link;
    testsupport::RecordingProgress progress;
};

class EveryType : public testing::TestWithParam<std::string> {};

// Compares every listed request type with the payload the simulator's model holds for it. An empty
// payload marks a type that this profile does not serve, so the same list works for all the
// profiles.
TEST_P(EveryType, EachRequestReturnsItsSize)
{
    PtyLink rig(GetParam());
    ASSERT_EQ(rig.link.Request(LinkRequestType::Identification), LinkResult::Complete);
    EXPECT_EQ(rig.link.ReplyRtuAddress(), 0x0203);
    const auto words =
        rig.sim.WithModel([](sim::ControlModel& m) { return std::pair(m.Profile().specWord1, m.Profile().specWord2); });
    EXPECT_EQ(rig.link.SpecText1(), std::to_string(words.first));
    EXPECT_EQ(rig.link.SpecText2(), std::to_string(words.second));
    rig.link.SetConnected(true);

    const std::uint8_t types[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 27, 39, 40, 41, 42, 43, 44, 45, 254, 12, 200};
    for (const std::uint8_t type : types) {
        // Taken from the model before the request, as the reference for the reply's length and
        // content.
        const auto payload = rig.sim.WithModel([type](sim::ControlModel& m) { return m.Payload(type); });
        const LinkResult result = rig.link.Request(type);
        if (payload.empty()) {
            // A type the control does not serve: 11 is answered empty, the rest refused with 0xF1.
            EXPECT_EQ(result, type == 11 ? LinkResult::NothingToReceive : LinkResult::StatusF1) << int(type);
            continue;
        }
        ASSERT_EQ(result, LinkResult::Complete) << int(type);
        const int expected = rig.link.LastExchange().expectedAtStart;
        EXPECT_EQ(static_cast<std::size_t>(expected), payload.size()) << int(type);
        EXPECT_TRUE(rig.link.ReceivedAll()) << int(type);
        EXPECT_EQ(rig.Received(payload.size()), payload) << int(type);
        // The write index moves by whole blocks: a payload of 744 bytes leaves it at 47 * 16 =
        // 752.
        EXPECT_EQ(rig.link.WriteIndex(), (payload.size() + 15) / 16 * 16);
    }
    // The check also runs the other way: the simulator found no bad CRC in the requests it was
    // sent.
    EXPECT_EQ(rig.sim.WithModel([](sim::ControlModel& m) { return m.CrcRejects(); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, EveryType, testing::Values("2.50", "3.25", "4.30", "4.41ft", "4.60", "4.60ft"),
                         [](const auto& info) {
                             // Test names may not contain dots, so "4.41ft" becomes "4_41ft".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// After a Cancel the request returns at once while the control is still sending. Until the rest
// has been drained the line counts as busy, and a new request is refused with a prompt instead of
// mixing with the old reply.
TEST(LinkOverPty, CancelDuringAPacedLoadProfileDrainsTheLine)
{
    PtyLink rig("4.60");
    rig.sim.SetPacing(460800); // 34,632 bytes in 0.75 s
    // 3200 bytes are 200 data blocks, well before the end of the 1922.
    rig.progress.cancelAt = 3200;
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);

    EXPECT_EQ(rig.link.Request(LinkRequestType::LoadProfile), LinkResult::Cancelled);
    // Compared letter for letter, so this spelling has to change together with the link's own
    // text.
    EXPECT_EQ(rig.progress.finalText, "Calcel Data receive.");
    // At most 3216: the transfer may take one more block after the position that cancels it.
    EXPECT_LT(rig.progress.last, 3200 + 16 + 1);
    EXPECT_TRUE(rig.link.IsBusy());
    EXPECT_TRUE(rig.sim.IsSending());
    EXPECT_EQ(rig.link.Request(LinkRequestType::SoftwareSpec), LinkResult::LineBusy);
    ASSERT_EQ(prompts.Shown().size(), 1u);
    EXPECT_EQ(prompts.LastText(), "Please wait a second. Communication line is busy.");

    rig.link.WaitForDrain();
    EXPECT_FALSE(rig.link.IsBusy());
    EXPECT_TRUE(rig.sim.WaitRepliesSent(1, 2s));
    // Counted in whole blocks, 1922 * 16.
    EXPECT_EQ(rig.link.LastExchange().bytesReceived, 30752u); // the drain took the rest

    rig.progress.cancelAt = -1;
    // The line is usable again once the drain is over.
    EXPECT_EQ(rig.link.Request(LinkRequestType::SoftwareSpec), LinkResult::Complete);
}

// A Cancel pressed on another thread (the GUI's), as the driver presses it: the flag, then the wait
// for the line is interrupted. Positions and the flag share a lock, so the test knows exactly
// where the transfer stood when Cancel came.
class ThreadCancelProgress final : public LinkProgress {
public:
    void Begin(int, int, const std::string&, const std::string&) override {}
    void SetPos(int position) override
    {
        std::lock_guard lock(m_mutex);
        m_position = position;
        // Wakes CancelAfter, which checks the position again under the same mutex.
        m_moved.notify_all();
    }
    bool IsCancelled() const override
    {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }
    void SetMessage(const std::string&) override {}
    void End() override {}

    // Waits (a generous while) until the transfer has passed `position`, then cancels; returns the
    // position at the cancel, or -1 when the transfer never got there.
    int CancelAfter(int position, CDeviceLink& link)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before the first wait, so a position passed before this thread
        // got here is not missed.
        if (!m_moved.wait_for(lock, 60s, [&] { return m_position >= position; }))
            return -1;
        // Set before the wait is interrupted; a link that woke first could find no cancel and go
        // back to waiting.
        m_cancelled = true;
        // Read under the lock that also covers the flag, so SetPos cannot move the position
        // between the two.
        const int at = m_position;
        // Released before the call into the link, whose thread may need this mutex in SetPos or
        // IsCancelled.
        lock.unlock();
        link.InterruptWait();
        return at;
    }
    int Position() const
    {
        std::lock_guard lock(m_mutex);
        return m_position;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_moved;
    int m_position = 0;
    bool m_cancelled = false;
};

// The link gathers many blocks in one wait on a fast line; a Cancel still ends the transfer
// before it takes more than one more block.
TEST(LinkOverPty, ACancelFromAnotherThreadEndsAGatheringTransferWithinOneBlock)
{
    PtyLink rig("4.60");
    rig.sim.SetPacing(115200);
    ThreadCancelProgress progress;
    rig.link.SetProgress(&progress);
    platform::ScriptedPromptService prompts;
    platform::ScopedPrompts scoped(prompts);

    // Written by the other thread and read after the join, so it needs no lock of its own.
    int cancelledAt = -1;
    std::thread gui([&] { cancelledAt = progress.CancelAfter(8000, rig.link); });
    const LinkResult result = rig.link.Request(LinkRequestType::LoadProfile);
    gui.join();
    // Also stops the test when CancelAfter gave up and returned -1.
    ASSERT_GE(cancelledAt, 8000);
    EXPECT_EQ(result, LinkResult::Cancelled);
    // One block is 16 bytes of progress. The cancel position is the true one at that moment, so no
    // further slack is needed.
    EXPECT_LE(progress.Position(), cancelledAt + 16);
    rig.link.WaitForDrain();
    EXPECT_EQ(rig.link.LastExchange().bytesReceived, 30752u); // the drain took the rest
}

// On a fast line the link waits once for many blocks, not once a block.
TEST(LinkOverPty, AFastLineIsWaitedForFarLessThanOnceABlock)
{
    PtyLink rig("4.60");
    rig.sim.SetPacing(115200);
    rig.sim.SetByteBurst(1);
    ASSERT_EQ(rig.link.Request(LinkRequestType::Identification), LinkResult::Complete);
    rig.link.SetConnected(true);

    // Taken after the identification exchange, so the differences belong to the load profile
    // alone.
    const auto before = rig.port.Counters();
    ASSERT_EQ(rig.link.Request(LinkRequestType::LoadProfile), LinkResult::Complete);
    const auto after = rig.port.Counters();
    // The reply header and the data blocks, the last one counted whole even when partly filled.
    // For the 1922 data blocks of this profile that is 1923, and the limit below is 480.
    const std::size_t blocks = 1 + (rig.SimPayload().size() + 15) / 16;
    // gathering about 40 ms of the line a wait: some 25 blocks; a late sender costs a wait more
    EXPECT_LE(after.waits - before.waits, blocks / 4) << blocks << " blocks";
    EXPECT_LE(after.reads - before.reads, blocks / 4) << blocks << " blocks";
    EXPECT_EQ(rig.Received(rig.SimPayload().size()), rig.SimPayload());
}

TEST(LinkOverPty, ABytePacedReplyWakesTheLinkAFewTimesABlockNotOnceAByte)
{
    PtyLink rig("4.60");
    rig.sim.SetPacing(19200);
    rig.sim.SetByteBurst(1); // a UART without a FIFO: every byte on its own
    ASSERT_EQ(rig.link.Request(LinkRequestType::Identification), LinkResult::Complete);
    rig.link.SetConnected(true);

    const auto before = rig.port.Counters();
    ASSERT_EQ(rig.link.Request(LinkRequestType::DiagnosticEvents), LinkResult::Complete);
    const auto after = rig.port.Counters();
    const std::size_t blocks = 1 + (rig.SimPayload().size() + 15) / 16;
    // With too few blocks a single late wait would weigh heavily in the ratio.
    ASSERT_GT(blocks, 10u);
    // A wait per byte would be 18 a block; a slow scheduler may cost a block a second round.
    std::printf("%zu blocks: %llu waits, %llu reads\n", blocks,
                static_cast<unsigned long long>(after.waits - before.waits),
                static_cast<unsigned long long>(after.reads - before.reads));
    // A third of what a wake for every byte would cost, which leaves room for a slow scheduler.
    EXPECT_LE(after.waits - before.waits, 6 * blocks) << blocks << " blocks";
    EXPECT_LE(after.reads - before.reads, 6 * blocks) << blocks << " blocks";
    EXPECT_TRUE(rig.link.ReceivedAll());
    EXPECT_EQ(rig.Received(rig.SimPayload().size()), rig.SimPayload());
}

// One row of the fault table: what the simulator does wrong, the request type sent, and how the
// request must end. receivedAll is compared when the result is Complete, and `name` becomes part
// of the test's name.
struct FaultCase {
    const char* name;
    sim::SimFaults faults;
    std::uint8_t type;
    LinkResult result;
    bool receivedAll;
};

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, EndTheRequestAsExpected)
{
    const FaultCase& c = GetParam();
    PtyLink rig("4.60ft");
    // Keeps the timeout cases short, yet stays well above the 40 ms block delay of SlowLine, which
    // must still complete.
    rig.link.SetBlockTimeout(300ms);
    rig.sim.SetFaults(c.faults);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rig.link.Request(c.type), c.result);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Complete does not imply a full reply: a payload cut to 320 bytes, exactly 20 blocks,
    // completes with ReceivedAll false. One cut to 300 bytes, 18 blocks and 12 bytes, ends in a
    // timeout.
    if (c.result == LinkResult::Complete) {
        EXPECT_EQ(rig.link.ReceivedAll(), c.receivedAll);
        const auto payload = rig.SimPayload();
        EXPECT_EQ(rig.Received(payload.size()), payload);
    }
    if (c.result == LinkResult::Timeout) {
        // A lower bound alone, because an upper one would depend on how busy the machine is.
        EXPECT_GE(elapsed, 300ms);
    }
    if (c.faults.blockDelayMs > 0) {
        // Four block delays, 160 ms for SlowLine, so a case with a delay needs a reply of at least
        // four blocks.
        EXPECT_GE(elapsed, std::chrono::milliseconds(4 * c.faults.blockDelayMs));
    }
}

// Starts from default faults and lets the callable change what a case needs, so a table row names
// just its own fault.
sim::SimFaults With(auto&& change)
{
    sim::SimFaults f;
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    LinkOverPty, Faults,
    testing::Values(
        FaultCase{"BadCrc", With([](auto& f) { f.badCrcBlock = 2; }), 7, LinkResult::CrcError, false},
        FaultCase{"BadCrcInHeader", With([](auto& f) { f.badCrcBlock = 0; }), 1, LinkResult::CrcError, false},
        FaultCase{"Silence", With([](auto& f) { f.silent = true; }), 1, LinkResult::Timeout, false},
        FaultCase{"StatusF1", With([](auto& f) { f.status = 0xF1; }), 6, LinkResult::StatusF1, false},
        FaultCase{"StatusF2", With([](auto& f) { f.status = 0xF2; }), 6, LinkResult::StatusF2, false},
        FaultCase{"StatusF0", With([](auto& f) { f.status = 0xF0; }), 7, LinkResult::Complete, true},
        FaultCase{"EmptyPayload", With([](auto& f) { f.emptyPayload = true; }), 5, LinkResult::NothingToReceive, false},
        FaultCase{"ShortPayload", With([](auto& f) { f.shortPayload = 320; }), 40, LinkResult::Complete, false},
        FaultCase{"ShortOddPayload", With([](auto& f) { f.shortPayload = 300; }), 40, LinkResult::Timeout, false},
        FaultCase{"HeaderShapedData", With([](auto& f) { f.headerShapedBlock = 3; }), 7, LinkResult::Complete, true},
        FaultCase{"SlowLine", With([](auto& f) { f.blockDelayMs = 40; }), 254, LinkResult::Complete, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sends one upload and one bare command, then checks the effect twice: by reading back through the
// link, and in the simulator's own record of uploads and commands.
TEST(LinkOverPty, UploadsAndCommandsReachTheControl)
{
    platform::FakeClock clock; // skips the 1 s pause before each command header
    PtyLink rig("4.60", clock);
    std::vector<std::uint8_t> stream(55 * 16, 0xA5);
    // Fills 423 words, bytes 0 to 845, with a counting first byte that wraps at 256. The last 34
    // of the 880 bytes keep 0xA5.
    for (std::size_t i = 0; i < 372 + 51; ++i) {
        stream[2 * i] = static_cast<std::uint8_t>(i);
        stream[2 * i + 1] = 0x30;
    }
    // Bytes 32 and 33 open the third block, since 32 = 2 * 16.
    stream[32] = 0x05; // a data block shaped like a header is still upload data
    stream[33] = 0x64;
    const UploadStream upload{
        0x45, 0x35, stream, 435, "Sending Bank3 Setting Value...", "Error to send 3 Bank Setting Value"};
    EXPECT_EQ(rig.link.Upload(upload), LinkResult::Complete);
    // Progress counts eight per block: 55 * 8 = 440, a little past the 435 given in the stream.
    EXPECT_EQ(rig.progress.last, 440);
    // A header sent alone ends as Pending, not as Complete.
    EXPECT_EQ(rig.link.SendHeader(0x51, 0), LinkResult::Pending);

    ASSERT_EQ(rig.link.Request(42), LinkResult::Complete); // bank 3 reads back as sent
    // 744 bytes are the first 372 words of the stream; the 51 words after them are not part of
    // this reply.
    EXPECT_EQ(rig.Received(744), std::vector<std::uint8_t>(stream.begin(), stream.begin() + 744));
    ASSERT_EQ(rig.link.Request(LinkRequestType::ActualValues), LinkResult::Complete);
    // Byte 244, the first byte of word 122, has bit 0x20 clear after the 0x51 command.
    EXPECT_EQ(rig.link.ReceiveBuffer()[2 * 122] & 0x20, 0); // opened

    const auto uploads = rig.sim.WithModel([](sim::ControlModel& m) { return m.Uploads(); });
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].blocks, 55);
    // Compared in full, so the block that looks like a header must have arrived as data.
    EXPECT_EQ(uploads[0].bytes, stream);
    const auto commands = rig.sim.WithModel([](sim::ControlModel& m) { return m.Commands(); });
    // The upload accounts for two commands, 0x45 and then the one that carries the block count 55;
    // the bare 0x51 is the third.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].code, 0x45);
    EXPECT_EQ(commands[1].count, 55);
    EXPECT_EQ(commands[2].code, 0x51);
}

} // namespace

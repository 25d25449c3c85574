#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "Dnp3Frames.h"
#include "Dnp3StreamSim.h"
#include "ScriptedLine.h"
#include "wistrel/core/CCommPort.h"
#include "wistrel/core/CFrameCapture.h"

namespace {

using namespace std::chrono_literals;
using wistrel::CCommPort;
using wistrel::CFrameCapture;
using wistrel::LineSettings;

class RecordingOwner final : public wistrel::CommPortOwner {
public:
    void OnPortBytes(std::span<const std::uint8_t> bytes, std::span<const wistrel::ReadStamp> stamps, int) override
    {
        std::lock_guard lock(mutex);
        received.insert(received.end(), bytes.begin(), bytes.end());
        for (const wistrel::ReadStamp& stamp : stamps) {
            reads.push_back({{bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(stamp.count)}, stamp});
            bytes = bytes.subspan(stamp.count);
        }
        EXPECT_TRUE(bytes.empty()) << "bytes without a stamp";
        ++deliveries;
        changed.notify_all();
    }
    void OnPortError(const std::string& text, int) override
    {
        // on the reader thread, as the port reports
        if (onError)
            onError();
        std::lock_guard lock(mutex);
        errors.push_back(text);
        changed.notify_all();
    }
    bool WaitError(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return !errors.empty(); });
    }
    bool WaitBytes(std::size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return received.size() >= count; });
    }
    bool WaitReads(std::size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return reads.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint8_t> received;
    std::vector<std::pair<std::vector<std::uint8_t>, wistrel::ReadStamp>> reads;
    int deliveries = 0;
    std::vector<std::string> errors;
    std::function<void()> onError;
};

// Both ends of a pseudo-terminal, the device side raw.
struct Pty {
    Pty()
    {
        char name[256] = {};
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        path = name;
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        ::close(slave);
    }
    std::vector<std::uint8_t> ReadMaster(std::size_t count, std::chrono::milliseconds timeout)
    {
        std::vector<std::uint8_t> out;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{master, POLLIN, 0};
            if (::poll(&pfd, 1, 50) > 0) {
                std::uint8_t buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0)
                    out.insert(out.end(), buffer, buffer + n);
            }
        }
        return out;
    }
    int master = -1, slave = -1;
    std::string path;
};

// The frame list as the monitor fills it: the time column of each row, newest first.
class TimesOutput final : public wistrel::MonitorOutput {
public:
    void AppendText(const std::string&) override {}
    void AddRow(const wistrel::FrameColumns& columns) override { times.insert(times.begin(), columns[1]); }
    int RowCount() const override { return static_cast<int>(times.size()); }
    std::vector<std::string> times;
};

// 2000-09-21 14:05:09.042 UTC
platform::WallTime T0() { return platform::WallTime(std::chrono::milliseconds(969545109042LL)); }

using wistreltest::Nanos;
using wistreltest::ScriptedLine;
using Wait = wistreltest::LineWait;
using Read = wistreltest::LineRead;

// The monitor's port reading a scripted line on a fake clock that starts at T0.
struct ScriptedReader {
    ScriptedReader(Nanos characterTime, LineSettings settings)
        : clock(T0()), line(new ScriptedLine(clock, characterTime)),
          port(clock, std::unique_ptr<wistrel::MonitorLine>(line)), settings(settings)
    {
    }
    // Reads the line until it has nothing more to bring, and closes the port.
    void Run()
    {
        ASSERT_FALSE(port.InitPort(&owner, 1, "scripted", settings));
        ASSERT_TRUE(port.StartMonitoring());
        ASSERT_TRUE(line->WaitIdle(std::chrono::seconds(5)));
        port.ClosePort();
    }
    // The time each frame got (its last byte's), in line order, from T0.
    std::vector<Nanos> FrameTimes()
    {
        std::lock_guard lock(owner.mutex);
        std::vector<Nanos> times;
        wistrel::FrameAssembler envelopes;
        for (const auto& [bytes, stamp] : owner.reads)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (envelopes.Step(bytes[i]) == wistrel::AssemblerStep::Frame)
                    times.push_back(stamp.ByteTime(i) - T0());
        return times;
    }

    platform::FakeClock clock;
    RecordingOwner owner;
    ScriptedLine* line; // owned by the port
    CCommPort port;
    LineSettings settings;
};

std::vector<std::uint8_t> MinimalEnvelope(std::uint16_t sequence)
{
    return dnp3sim::Envelope(sequence, dnp3sim::MinimalFrame()); // 18 bytes
}

// A frame of `userOctets` user data in its envelope: 300 bytes for 250 octets.
std::vector<std::uint8_t> LongEnvelope(std::uint16_t sequence, std::size_t userOctets)
{
    const std::vector<std::uint8_t> data(userOctets, 0x5A);
    return dnp3sim::Envelope(sequence, dnp3sim::LinkFrame(0x44, 3, 1, data));
}

// Character times written out: 9600 and 115200 baud, 8N1.
constexpr Nanos kChar9600{1'041'666};
constexpr Nanos kChar115200{86'805};

// The port times the line by its characters' bits: start bit, data bits, parity bit and stop
// bits. Seen in the reader's sleep after it woke on an envelope's first byte (18 characters:
// the rest of the shortest envelope and one more) and in the stamp of that byte.
TEST(CommPort, CharacterTimeCountsStartParityAndStopBits)
{
    struct Case {
        LineSettings line;
        Nanos character;
        Nanos eighteen;
    };
    for (const Case& c : {Case{{9600, 'N', 8, 1}, Nanos(1'041'666), Nanos(18'749'988)},
                          Case{{9600, 'E', 7, 1}, Nanos(1'041'666), Nanos(18'749'988)},
                          Case{{9600, 'N', 7, 1}, Nanos(937'500), Nanos(16'875'000)},
                          Case{{9600, 'E', 7, 2}, Nanos(1'145'833), Nanos(20'624'994)},
                          Case{{9600, 'O', 8, 2}, Nanos(1'250'000), Nanos(22'500'000)},
                          Case{{19200, 'N', 8, 2}, Nanos(572'916), Nanos(10'312'488)},
                          Case{{38400, 'M', 7, 2}, Nanos(286'458), Nanos(5'156'244)},
                          Case{{115200, 'S', 8, 1}, Nanos(95'486), Nanos(1'718'748)}}) {
        SCOPED_TRACE(wistrel::ConfigText(c.line));
        ScriptedReader reader(c.character, c.line);
        reader.line->Send(Nanos(0), std::vector<std::uint8_t>{0x16});
        reader.Run();
        const std::vector<Wait> waits = reader.line->Waits();
        ASSERT_GE(waits.size(), 2u);
        EXPECT_EQ(waits[1], (Wait{false, c.eighteen, c.character, c.character + c.eighteen}));
        std::lock_guard lock(reader.owner.mutex);
        ASSERT_EQ(reader.owner.reads.size(), 1u);
        EXPECT_EQ(reader.owner.reads[0].second.characterTime, c.character);
    }
}

// A byte of a read ended on the line the wire time of the bytes after it before the read, and
// not before the read ahead of it.
TEST(CommPort, ByteOfAReadIsTimedBackFromTheRead)
{
    using namespace std::chrono;
    const wistrel::ReadStamp stamp{T0() + milliseconds(100), T0() + milliseconds(40), milliseconds(2), 50};
    struct Case {
        std::size_t index;
        milliseconds after; // from T0
    };
    for (const Case c :
         {Case{49, 100ms}, Case{48, 98ms}, Case{30, 62ms}, Case{20, 42ms}, Case{19, 40ms}, Case{0, 40ms}})
        EXPECT_EQ(stamp.ByteTime(c.index), T0() + c.after) << "byte " << c.index;
}

// When the reader reads and what it waits for, at 9600 baud: on a quiet line it sleeps until
// the first byte, without a limit; then until the rest of the shortest envelope can have come,
// and a character more (18 characters); after the read that ended the frame, until the next
// envelope can have ended (19 characters); a read that finds nothing makes the line quiet again,
// and the wait for its first byte ends only to hand over the reads (100 ms after the first).
TEST(CommPort, ReaderSleepsUntilTheFirstByteAndThenUntilTheFrameCanHaveEnded)
{
    ScriptedReader reader(kChar9600, {9600, 'N', 8, 1});
    const Nanos end = reader.line->Send(Nanos(1'000'000'000), MinimalEnvelope(1));
    ASSERT_EQ(end, Nanos(1'018'749'988));
    reader.Run();
    const std::vector<Wait> expected = {
        {true, std::nullopt, Nanos(0), Nanos(1'001'041'666)},                   // the first byte
        {false, Nanos(18'749'988), Nanos(1'001'041'666), Nanos(1'019'791'654)}, // the frame's end
        {false, Nanos(19'791'654), Nanos(1'019'791'654), Nanos(1'039'583'308)}, // the next one's
        {true, Nanos(61'458'358), Nanos(1'039'583'308), Nanos(1'101'041'666)},  // the hand-over
        {true, std::nullopt, Nanos(1'101'041'666), Nanos(1'101'041'666)},       // woken to close
    };
    EXPECT_EQ(reader.line->Waits(), expected);
    EXPECT_EQ(reader.line->Reads(),
              (std::vector<Read>{{Nanos(1'001'041'666), 1}, {Nanos(1'019'791'654), 17}, {Nanos(1'039'583'308), 0}}));
    // a character after it ended
    EXPECT_EQ(reader.FrameTimes(), std::vector<Nanos>{Nanos(1'019'791'654)});
    std::lock_guard lock(reader.owner.mutex);
    EXPECT_EQ(reader.owner.deliveries, 1);
}

// At 115200 baud: a long envelope is read once its header has told its length and once more
// when it has ended, not a pause at a time; after a read that ended a frame the reader waits at
// least 5 ms, so short frames back to back are read a few at a time.
TEST(CommPort, ReaderWaitsForTheRestOfALongFrameAndAtLeastFiveMillisecondsAfterAFrame)
{
    ScriptedReader reader(kChar115200, {115200, 'N', 8, 1});
    Nanos at = reader.line->Send(Nanos(1'000'000'000), LongEnvelope(1, 250)); // 300 bytes
    ASSERT_EQ(at, Nanos(1'026'041'500));
    at = reader.line->Send(at, MinimalEnvelope(2));
    ASSERT_EQ(reader.line->Send(at, MinimalEnvelope(3)), Nanos(1'029'166'480));
    reader.Run();
    const std::vector<Wait> expected = {
        {true, std::nullopt, Nanos(0), Nanos(1'000'086'805)},                   // the first byte
        {false, Nanos(1'562'490), Nanos(1'000'086'805), Nanos(1'001'649'295)},  // the header: 300
        {false, Nanos(24'479'010), Nanos(1'001'649'295), Nanos(1'026'128'305)}, // 281 and one more
        {false, Nanos(5'000'000), Nanos(1'026'128'305), Nanos(1'031'128'305)},  // not 18 characters
        {false, Nanos(5'000'000), Nanos(1'031'128'305), Nanos(1'036'128'305)},
        {true, Nanos(63'958'500), Nanos(1'036'128'305), Nanos(1'100'086'805)},
        {true, std::nullopt, Nanos(1'100'086'805), Nanos(1'100'086'805)},
    };
    EXPECT_EQ(reader.line->Waits(), expected);
    EXPECT_EQ(reader.line->Reads(), (std::vector<Read>{{Nanos(1'000'086'805), 1},
                                                       {Nanos(1'001'649'295), 18},
                                                       {Nanos(1'026'128'305), 282},
                                                       {Nanos(1'031'128'305), 35},
                                                       {Nanos(1'036'128'305), 0}}));
    // The long frame is timed as it ended: the next one had begun. The two short frames, read
    // together after the line fell silent, are timed late, not early (they ended at
    // 1'027'603'990 and 1'029'166'480).
    EXPECT_EQ(reader.FrameTimes(),
              (std::vector<Nanos>{Nanos(1'026'041'500), Nanos(1'029'565'815), Nanos(1'031'128'305)}));
}

// A reader woken 40 ms late each time (a busy machine) takes frames that came across pauses in
// one read: each is timed by that read less the line time of the bytes after it, the latest
// time it can have had, never before it came. Laid end to end from an earlier read, the last
// frame would be timed before it was sent.
TEST(CommPort, LateReaderTimesFramesAcrossPausesNeverBeforeTheyCame)
{
    ScriptedReader reader(kChar9600, {9600, 'N', 8, 1});
    reader.line->SetLateness([](std::size_t) { return Nanos(40'000'000); });
    const Nanos first = reader.line->Send(Nanos(0), MinimalEnvelope(1));
    const Nanos second = reader.line->Send(first + Nanos(5'000'000), MinimalEnvelope(2));
    const Nanos third = reader.line->Send(second + Nanos(10'000'000), MinimalEnvelope(3));
    ASSERT_EQ((std::vector<Nanos>{first, second, third}),
              (std::vector<Nanos>{Nanos(18'749'988), Nanos(42'499'976), Nanos(71'249'964)}));
    reader.Run();
    // woken on the first byte, 40 ms late: the first frame and 16 bytes of the second; 5 ms
    // later, 40 ms late again: the second's last 2 bytes and all of the third
    const std::vector<Read> reads = reader.line->Reads();
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0], (Read{Nanos(41'041'666), 34}));
    EXPECT_EQ(reads[1], (Read{Nanos(86'041'666), 20}));
    EXPECT_EQ(reader.FrameTimes(), (std::vector<Nanos>{Nanos(24'375'010), Nanos(67'291'678), Nanos(86'041'666)}));
}

struct ScriptedFrame {
    Nanos silence;      // before the frame
    std::size_t octets; // user data: 0 for a header block alone
};

// `frames` on the line in order; returns when each ended.
std::vector<Nanos> SendFrames(ScriptedLine& line, const std::vector<ScriptedFrame>& frames)
{
    std::vector<Nanos> ends;
    Nanos at{0};
    std::uint16_t sequence = 0;
    for (const ScriptedFrame& frame : frames) {
        ++sequence;
        at = line.Send(at + frame.silence,
                       frame.octets == 0 ? MinimalEnvelope(sequence) : LongEnvelope(sequence, frame.octets));
        ends.push_back(at);
    }
    return ends;
}

// A polled line (requests and answers, turn-arounds of 5 to 50 ms) read by a reader that wakes
// late by anything from nothing to 60 ms: every frame is timed within what the reads prove:
// never before it ended, never after the read that brought it.
TEST(CommPort, EveryFrameIsTimedWithinWhatTheReadsProve)
{
    for (const int baud : {9600, 115200}) {
        SCOPED_TRACE(baud);
        const Nanos character = baud == 9600 ? kChar9600 : kChar115200;
        ScriptedReader reader(character, {baud, 'N', 8, 1});
        std::vector<ScriptedFrame> polled;
        std::uint32_t draw = 12345;
        const auto next = [&draw](std::uint32_t range) {
            draw = draw * 1103515245u + 12345u;
            return (draw >> 8) % range;
        };
        for (int i = 0; i < 80; ++i)
            polled.push_back({Nanos(5'000'000 + 1'000'000 * next(46)), i % 2 ? 40 + next(200) : 15});
        const std::vector<Nanos> ends = SendFrames(*reader.line, polled);
        reader.line->SetLateness([&](std::size_t) { return Nanos(1'000'000 * next(61)); });
        reader.Run();

        const std::vector<Nanos> times = reader.FrameTimes();
        ASSERT_EQ(times.size(), ends.size());
        // the reads that brought bytes, each with the frames it ended
        std::lock_guard lock(reader.owner.mutex);
        wistrel::FrameAssembler envelopes;
        std::size_t frame = 0, early = 0, late = 0;
        for (const auto& [bytes, stamp] : reader.owner.reads)
            for (const std::uint8_t byte : bytes) {
                if (envelopes.Step(byte) != wistrel::AssemblerStep::Frame)
                    continue;
                early += times[frame] < ends[frame];
                late += times[frame] > stamp.at - T0();
                ++frame;
            }
        EXPECT_EQ(early, 0u) << "frames timed before they ended";
        EXPECT_EQ(late, 0u) << "frames timed after the read that brought them";
    }
}

// Without a late reader, each frame of every line shape is timed by its last byte: exactly when
// more bytes followed it in its read, else a character late, as the reader reads a character
// after the frame can have ended; up to 5 ms late where short frames come faster than the
// reader's shortest wait after a frame. And the reads follow the frames, not the bytes.
TEST(CommPort, ReaderTimesFramesByTheirLastByteOnEveryLineShape)
{
    struct Shape {
        const char* name;
        int baud;
        std::vector<ScriptedFrame> frames;
        Nanos tolerance;   // how late a frame may be timed
        std::size_t reads; // the reads that brought bytes, at most
    };
    constexpr Nanos second{1'000'000'000}, none{0};
    // clang-format off
    const std::vector<Shape> shapes = {
        {"one frame after a second of silence, twice", 9600, {{second, 0}, {second, 0}}, kChar9600, 4},
        {"saturated", 9600, {{none, 0}, {none, 0}, {none, 250}, {none, 0}, {none, 0}}, kChar9600, 7},
        {"four frames back to back, then 40 ms of silence", 115200,
         {{Nanos(40'000'000), 0}, {none, 0}, {none, 0}, {none, 0}, {Nanos(40'000'000), 0}, {none, 0},
          {none, 0}, {none, 0}},
         Nanos(5'000'000), 8},
        {"a long frame, a polled reply 400 ms later", 115200, {{Nanos(10'000'000), 250}, {Nanos(400'000'000), 8}},
         kChar115200, 6},
        // the reads come whole characters after a read, a fraction of one after the silence ended
        {"silence shorter than a frame between two frames", 9600, {{second, 0}, {Nanos(1'000'000), 0}, {none, 0}},
         2 * kChar9600, 5},
        {"silences a little longer than the shortest wait", 115200,
         {{second, 0}, {Nanos(6'000'000), 0}, {Nanos(7'000'000), 0}}, kChar115200, 6},
    };
    // clang-format on
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Nanos character = shape.baud == 9600 ? kChar9600 : kChar115200;
        ScriptedReader reader(character, {shape.baud, 'N', 8, 1});
        const std::vector<Nanos> ends = SendFrames(*reader.line, shape.frames);
        reader.Run();
        const std::vector<Nanos> times = reader.FrameTimes();
        ASSERT_EQ(times.size(), ends.size());
        for (std::size_t f = 0; f < ends.size(); ++f) {
            EXPECT_GE(times[f], ends[f]) << "frame " << f << " timed early";
            EXPECT_LE(times[f] - ends[f], shape.tolerance) << "frame " << f;
        }
        std::lock_guard lock(reader.owner.mutex);
        EXPECT_LE(reader.owner.reads.size(), shape.reads);
    }
}

// A reader that met a quiet line after its last bytes sleeps until the next byte comes and
// times it by that wake: nothing waits on a clock between a read that brought bytes and the next.
TEST(CommPort, ReaderOnAQuietLineWakesOnTheFirstByte)
{
    platform::FakeClock clock(T0());
    Pty pty;
    CCommPort port(clock);
    RecordingOwner owner;
    ASSERT_FALSE(port.InitPort(&owner, 1, pty.path, {9600, 'N', 8, 1}));
    ASSERT_TRUE(port.StartMonitoring());
    const std::uint8_t first = 0x05, second = 0x64;
    ASSERT_EQ(::write(pty.master, &first, 1), 1);
    ASSERT_TRUE(owner.WaitReads(1, 5s)); // handed over once the reader found the line quiet
    clock.Advance(40ms);
    ASSERT_EQ(::write(pty.master, &second, 1), 1);
    ASSERT_TRUE(owner.WaitReads(2, 5s));
    port.ClosePort();
    std::lock_guard lock(owner.mutex);
    ASSERT_EQ(owner.reads.size(), 2u);
    EXPECT_EQ(owner.reads[0].first, std::vector<std::uint8_t>{first});
    EXPECT_EQ(owner.reads[0].second.ByteTime(0), T0());
    EXPECT_EQ(owner.reads[1].first, std::vector<std::uint8_t>{second});
    EXPECT_EQ(owner.reads[1].second.ByteTime(0), T0() + 40ms);
}

// The reads of one batch keep their own times, and the frames in them theirs.
TEST(CommPort, FramesOfOneBatchKeepTheirOwnTimes)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    wistrel::CFrameCapture capture;
    TimesOutput output;
    capture.SetOutput(&output);
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t sequence = 1; sequence <= 3; ++sequence) {
        const auto envelope = dnp3sim::Envelope(sequence, dnp3sim::MinimalFrame()); // 18 bytes
        bytes.insert(bytes.end(), envelope.begin(), envelope.end());
    }
    const auto character = platform::ByteTime(9600);
    // the first read took the first frame and a half; the second the rest, the line busy to its end
    const std::vector<wistrel::ReadStamp> reads = {{T0() + 20ms, T0(), character, 27},
                                                   {T0() + 60ms, T0() + 20ms, character, 27}};
    capture.OnBytes(bytes, reads);
    EXPECT_EQ(output.times, (std::vector<std::string>{CFrameCapture::TimeText(T0() + 60ms),
                                                      CFrameCapture::TimeText(T0() + 60ms - 18750us),
                                                      CFrameCapture::TimeText(T0() + 20ms - 9375us)}));
}

TEST(CommPort, ConfigTextNamesTheLineSettings)
{
    EXPECT_EQ(wistrel::ConfigText({9600, 'E', 7, 2}), "baud=9600 parity=E data=7 stop=2");
}

TEST(CommPort, ErrorTextNamesCallReasonAndPortWithinTheBoxLimit)
{
    EXPECT_EQ(CCommPort::ErrorText("ReadFile()", "Input/output error", 3),
              "WARNING:  ReadFile() Failed with the following error: \nInput/output error\nPort: 3\n");
    EXPECT_EQ(CCommPort::ErrorText("WriteFile()", std::string(500, 'x'), 1).size(), 199u);
}

TEST(CommPort, MissingDeviceDoesNotOpen)
{
    CCommPort port;
    RecordingOwner owner;
    const auto error = port.InitPort(&owner, 4, "/dev/wistrel-no-such-port", {});
    EXPECT_EQ(error.kind, platform::PortErrorKind::NoDevice);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.StartMonitoring());
    EXPECT_TRUE(owner.errors.empty());
}

TEST(CommPort, RefusedLineSettingLeavesThePortClosed)
{
    Pty pty;
    for (const LineSettings line : {LineSettings{14400, 'N', 8, 1}, LineSettings{56000, 'N', 8, 1},
                                    LineSettings{19200, 'N', 5, 1}, LineSettings{19200, 'X', 8, 1}}) {
        CCommPort port;
        RecordingOwner owner;
        const auto error = port.InitPort(&owner, 1, pty.path, line);
        EXPECT_TRUE(error) << wistrel::ConfigText(line);
        EXPECT_TRUE(error.IsSetupError()) << wistrel::ConfigText(line);
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST(CommPort, TakesEveryLineSettingTheDialogOffers)
{
    Pty pty;
    for (const char parity : {'N', 'O', 'E', 'M', 'S'})
        for (const int data : {7, 8})
            for (const int stop : {1, 2}) {
                CCommPort port;
                const LineSettings line{115200, parity, data, stop};
                EXPECT_FALSE(port.InitPort(nullptr, 1, pty.path, line)) << wistrel::ConfigText(line);
                EXPECT_TRUE(port.IsOpen());
            }
}

// Monitor bytes waiting in the input queue survive a command written meanwhile.
TEST(CommPort, WritingACommandKeepsReceivedBytes)
{
    Pty pty;
    CCommPort port;
    RecordingOwner owner;
    ASSERT_FALSE(port.InitPort(&owner, 1, pty.path, {}));
    std::vector<std::uint8_t> stream(300);
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(::write(pty.master, stream.data(), stream.size()), 300);
    ASSERT_TRUE(port.StartMonitoring());
    ASSERT_TRUE(port.WriteToPort(wistrel::kStartCommand));
    EXPECT_EQ(pty.ReadMaster(4, 2s),
              std::vector<std::uint8_t>(wistrel::kStartCommand.begin(), wistrel::kStartCommand.end()));
    ASSERT_TRUE(owner.WaitBytes(300, 2s));
    std::lock_guard lock(owner.mutex);
    EXPECT_EQ(owner.received, stream);
}

TEST(CommPort, CommandsQueuedTogetherAllLeaveInOrder)
{
    Pty pty;
    CCommPort port;
    ASSERT_FALSE(port.InitPort(nullptr, 1, pty.path, {}));
    ASSERT_TRUE(port.StartMonitoring());
    ASSERT_TRUE(port.WriteToPort(wistrel::kStartCommand));
    ASSERT_TRUE(port.WriteToPort(wistrel::kStopCommand));
    ASSERT_TRUE(port.WriteToPort(wistrel::kStartCommand));
    EXPECT_EQ(pty.ReadMaster(12, 2s), (std::vector<std::uint8_t>{0, 0, 0x6D, 0, 0, 0, 0x6E, 0, 0, 0, 0x6D, 0}));
}

TEST(CommPort, CloseLetsAQueuedStopLeaveFirst)
{
    Pty pty;
    CCommPort port;
    ASSERT_FALSE(port.InitPort(nullptr, 1, pty.path, {}));
    ASSERT_TRUE(port.StartMonitoring());
    ASSERT_TRUE(port.WriteToPort(wistrel::kStopCommand));
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.IsMonitoring());
    EXPECT_EQ(pty.ReadMaster(4, 2s),
              std::vector<std::uint8_t>(wistrel::kStopCommand.begin(), wistrel::kStopCommand.end()));
    EXPECT_FALSE(port.WriteToPort(wistrel::kStartCommand));
}

TEST(CommPort, WritesLongerThanTheBufferAreRefused)
{
    Pty pty;
    CCommPort port;
    ASSERT_FALSE(port.InitPort(nullptr, 1, pty.path, {}, 4));
    ASSERT_TRUE(port.StartMonitoring());
    const std::uint8_t five[5] = {};
    EXPECT_FALSE(port.WriteToPort(five));
    EXPECT_TRUE(port.WriteToPort(wistrel::kStopCommand));
}

TEST(CommPort, ReopeningEndsTheOldReaderFirst)
{
    Pty first, second;
    CCommPort port;
    RecordingOwner owner;
    ASSERT_FALSE(port.InitPort(&owner, 1, first.path, {}));
    ASSERT_TRUE(port.StartMonitoring());
    ASSERT_FALSE(port.InitPort(&owner, 2, second.path, {}));
    EXPECT_FALSE(port.IsMonitoring());
    ASSERT_TRUE(port.StartMonitoring());
    const std::uint8_t byte = 0x42;
    ASSERT_EQ(::write(second.master, &byte, 1), 1);
    EXPECT_TRUE(owner.WaitBytes(1, 2s));
    EXPECT_EQ(port.PortNumber(), 2);
}

// A line paced at 115200 baud hands over one byte at a time; the reader takes them in batches.
TEST(CommPort, PacedStreamArrivesInBatchesNotBytes)
{
    dnp3sim::StreamOptions options;
    options.baudRate = 115200;
    options.minimal = true;
    dnp3sim::Dnp3StreamSim sim(options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    CCommPort port;
    RecordingOwner owner;
    ASSERT_FALSE(port.InitPort(&owner, 1, sim.DevicePath(), {115200, 'N', 8, 1}));
    ASSERT_TRUE(port.StartMonitoring());
    ASSERT_TRUE(port.WriteToPort(wistrel::kStartCommand));
    ASSERT_TRUE(owner.WaitBytes(18 * 200, 10s));
    ASSERT_TRUE(port.WriteToPort(wistrel::kStopCommand));
    ASSERT_TRUE(sim.WaitIdle(2s));
    port.ClosePort();
    std::lock_guard lock(owner.mutex);
    EXPECT_LT(owner.deliveries * 8, static_cast<int>(owner.received.size()))
        << owner.deliveries << " deliveries for " << owner.received.size() << " bytes";
    EXPECT_LT(owner.reads.size() * 4, owner.received.size())
        << owner.reads.size() << " reads for " << owner.received.size() << " bytes";
    ASSERT_EQ(sim.Commands().size(), 2u);
    EXPECT_EQ(sim.StrayBytes(), 0u);
}

// A serial line going away while bytes are watched is reported once, as a hang-up, by the read
// that meets it; the line counts as lost and takes no command after.
TEST(CommPort, SerialLineThatHangsUpIsReportedOnceAsSuch)
{
    Pty pty;
    CCommPort port;
    RecordingOwner owner;
    ASSERT_FALSE(port.InitPort(&owner, 2, pty.path, {}));
    ASSERT_TRUE(port.StartMonitoring());
    const std::uint8_t byte = 0x05;
    ASSERT_EQ(::write(pty.master, &byte, 1), 1);
    ASSERT_TRUE(owner.WaitBytes(1, 2s));
    ::close(pty.master); // the other end goes: the device side hangs up
    pty.master = -1;
    ASSERT_TRUE(owner.WaitError(5s));
    EXPECT_TRUE(port.LineLost());
    EXPECT_FALSE(port.WriteToPort(wistrel::kStopCommand));
    port.ClosePort(); // the reader has ended: every report it made is in

    std::lock_guard lock(owner.mutex);
    EXPECT_EQ(owner.errors,
              std::vector<std::string>{CCommPort::ErrorText(
                  "ReadFile()", "The line hung up: the device was removed or closed at its other end.", 2)});
}

// A line that hangs up is lost at the first report, whether a read or a queued command meets
// the loss first: while the owner hears of it the port takes no command (the Stop at closing is
// not queued), and nothing more is reported or written.
TEST(CommPort, LostLineIsLostAtItsFirstReportWhicheverMeetsItFirst)
{
    for (const bool commandFirst : {false, true}) {
        SCOPED_TRACE(commandFirst ? "a queued command meets the loss" : "the reader meets the loss");
        ScriptedReader reader(kChar9600, {9600, 'N', 8, 1});
        reader.line->Send(Nanos(0), MinimalEnvelope(1));
        if (!commandFirst)
            reader.line->HangUpAt(Nanos(50'000'000));
        bool heard = false, lostWhenHeard = false, refusedWhenHeard = false;
        reader.owner.onError = [&] {
            if (std::exchange(heard, true))
                return;
            lostWhenHeard = reader.port.LineLost();
            refusedWhenHeard = !reader.port.WriteToPort(wistrel::kStopCommand);
        };
        ASSERT_FALSE(reader.port.InitPort(&reader.owner, 2, "scripted", reader.settings));
        ASSERT_TRUE(reader.port.StartMonitoring());
        if (commandFirst) {
            ASSERT_TRUE(reader.line->WaitIdle(5s)); // the frame is in, the reader sleeps
            reader.line->HangUpUnseen();
            ASSERT_TRUE(reader.port.WriteToPort(wistrel::kStartCommand));
        }
        ASSERT_TRUE(reader.owner.WaitError(5s));
        reader.port.ClosePort();

        EXPECT_TRUE(lostWhenHeard);
        EXPECT_TRUE(refusedWhenHeard);
        EXPECT_TRUE(reader.line->Written().empty());
        std::lock_guard lock(reader.owner.mutex);
        EXPECT_EQ(reader.owner.errors, std::vector<std::string>{CCommPort::ErrorText(
                                           commandFirst ? "WriteFile()" : "ReadFile()", ScriptedLine::kHungUp, 2)});
        EXPECT_EQ(reader.owner.received.size(), 18u);
    }
}

// A port whose reader cannot get its wake-up (no descriptor left) does not open: a reader that
// could not be woken would keep Close waiting for a byte on a quiet line.
TEST(CommPort, PortWithoutAWakeUpForItsReaderDoesNotOpen)
{
    Pty pty;
    CCommPort port(platform::SystemClock::Instance(), std::make_unique<wistrel::SerialMonitorLine>([] {
                       errno = EMFILE;
                       return -1;
                   }));
    RecordingOwner owner;
    const platform::PortError error = port.InitPort(&owner, 1, pty.path, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error.reason, pty.path + ": the reader thread cannot get its wake-up (Too many open files)");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.StartMonitoring());
}

} // namespace

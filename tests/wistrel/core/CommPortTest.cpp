#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "Dnp3Frames.h"
#include "Dnp3StreamSim.h"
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

TEST(CommPort, CharacterTimeCountsStartParityAndStopBits)
{
    const auto characterTime = [](const wistrel::LineSettings& line) {
        return platform::ByteTime(line.baudRate, wistrel::FrameBits(line));
    };
    EXPECT_EQ(characterTime({9600, 'N', 8, 1}), std::chrono::nanoseconds(1'041'666));
    EXPECT_EQ(characterTime({115200, 'N', 8, 1}), std::chrono::nanoseconds(86'805));
    EXPECT_EQ(characterTime({9600, 'E', 7, 2}), std::chrono::nanoseconds(1'145'833));
    EXPECT_EQ(wistrel::FrameBits({9600, 'O', 8, 2}), 12);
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
    for (const Case c : {Case{49, 100ms}, Case{48, 98ms}, Case{30, 62ms}, Case{20, 42ms}, Case{19, 40ms},
                         Case{0, 40ms}})
        EXPECT_EQ(stamp.ByteTime(c.index), T0() + c.after) << "byte " << c.index;
}

// A line as the reader meets it: the time (from T0) each byte came off it.
class ScriptedLine {
public:
    explicit ScriptedLine(const LineSettings& line)
        : m_character(platform::ByteTime(line.baudRate, wistrel::FrameBits(line)))
    {
    }
    // `bytes` back to back from `start`, a character time apart; returns when the last one came.
    std::chrono::nanoseconds Send(std::chrono::nanoseconds start, std::size_t bytes)
    {
        for (std::size_t i = 1; i <= bytes; ++i)
            arrivals.push_back(start + m_character * static_cast<long long>(i));
        return arrivals.back();
    }
    std::chrono::nanoseconds Character() const { return m_character; }
    std::vector<std::chrono::nanoseconds> arrivals;

private:
    std::chrono::nanoseconds m_character;
};

struct TimedReads {
    std::vector<std::chrono::nanoseconds> byteTimes; // from T0, as the timer gives them
    std::size_t reads = 0;
};

// The reader's way on the scripted line: on a quiet line it wakes with the first byte; while
// the line is busy it pauses after each read. Every byte is timed by LineTimer.
TimedReads ReadAsTheReaderDoes(const ScriptedLine& line)
{
    using namespace std::chrono;
    TimedReads out;
    wistrel::LineTimer timer(line.Character(), T0());
    nanoseconds lastRead{0};
    std::size_t next = 0;
    while (next < line.arrivals.size()) {
        const nanoseconds at = timer.LineBusy() ? lastRead + timer.Pause() : std::max(lastRead, line.arrivals[next]);
        std::size_t count = 0;
        while (next + count < line.arrivals.size() && line.arrivals[next + count] <= at)
            ++count;
        const wistrel::ReadStamp stamp = timer.OnRead(count, T0() + duration_cast<platform::WallTime::duration>(at));
        for (std::size_t i = 0; i < count; ++i)
            out.byteTimes.push_back(stamp.ByteTime(i) - T0());
        next += count;
        lastRead = at;
        ++out.reads;
    }
    return out;
}

// Each frame is timed by when its last byte came, however the line pauses: a read that wakes
// on the first byte after a quiet line, and the reads of a busy line a pause apart, place the
// bytes where the line put them. Only silence that begins and ends within one pause shifts a
// frame, by at most that silence.
TEST(CommPort, ReaderTimesFramesByTheirLastByteOnEveryLineShape)
{
    using namespace std::chrono;
    struct Shape {
        const char* name;
        int baud;
        // (silence before the frame, frame length in bytes) in line order
        std::vector<std::pair<microseconds, std::size_t>> frames;
        microseconds tolerance;
    };
    const std::vector<Shape> shapes = {
        {"one frame after a second of silence, twice", 9600, {{1s, 18}, {1s, 18}}, 1us},
        {"saturated", 9600, {{0us, 18}, {0us, 18}, {0us, 300}, {0us, 18}, {0us, 18}}, 1us},
        {"four frames back to back, then 40 ms of silence", 115200,
         {{40ms, 18}, {0us, 18}, {0us, 18}, {0us, 18}, {40ms, 18}, {0us, 18}, {0us, 18}, {0us, 18}}, 1us},
        {"a long frame, a polled reply 400 ms later", 115200, {{10ms, 292}, {400ms, 26}}, 1us},
        {"silence shorter than the pause between two frames", 115200, {{1s, 18}, {1ms, 18}, {0us, 18}}, 1ms},
        {"silences shorter than the pause of a slow line, no frame fits in one", 9600,
         {{1s, 18}, {3ms, 18}, {2ms, 18}, {15ms, 26}}, 1us},
        {"silences a little longer than the pause", 115200, {{1s, 18}, {6ms, 18}, {7ms, 18}}, 1us},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ScriptedLine line({shape.baud, 'N', 8, 1});
        std::vector<nanoseconds> ends;
        std::vector<std::size_t> lastBytes;
        nanoseconds at{0};
        for (const auto& [silence, length] : shape.frames) {
            at = line.Send(at + silence, length);
            ends.push_back(at);
            lastBytes.push_back(line.arrivals.size() - 1);
        }
        const TimedReads timed = ReadAsTheReaderDoes(line);
        ASSERT_EQ(timed.byteTimes.size(), line.arrivals.size());
        for (std::size_t f = 0; f < ends.size(); ++f) {
            const nanoseconds error = timed.byteTimes[lastBytes[f]] - ends[f];
            EXPECT_LE(std::abs(error.count()), nanoseconds(shape.tolerance).count())
                << "frame " << f << " off by " << duration_cast<microseconds>(error).count() << " us";
        }
        // no byte is placed before one that came earlier
        EXPECT_TRUE(std::is_sorted(timed.byteTimes.begin(), timed.byteTimes.end()));
        // a busy line is read a pause apart, not byte by byte: besides a read per pause, one wake
        // for the first byte and one read that finds the line silent, per frame at most
        const nanoseconds busy = line.Character() * static_cast<long long>(line.arrivals.size());
        const auto pause = wistrel::LineTimer(line.Character(), T0()).Pause();
        EXPECT_LE(timed.reads, static_cast<std::size_t>(busy / pause) + 2 * shape.frames.size() + 1);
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
    EXPECT_EQ(pty.ReadMaster(4, 2s), std::vector<std::uint8_t>(wistrel::kStartCommand.begin(), wistrel::kStartCommand.end()));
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
    EXPECT_EQ(pty.ReadMaster(12, 2s),
              (std::vector<std::uint8_t>{0, 0, 0x6D, 0, 0, 0, 0x6E, 0, 0, 0, 0x6D, 0}));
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
    EXPECT_EQ(pty.ReadMaster(4, 2s), std::vector<std::uint8_t>(wistrel::kStopCommand.begin(), wistrel::kStopCommand.end()));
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

// The line going away while bytes are watched is reported with its reason, once, whether the next
// read or a command queued as it goes meets it first; a command for the lost line (the Stop at
// closing) is not queued and reports nothing more.
TEST(CommPort, LineThatHangsUpIsReportedOnceAsSuch)
{
    for (const bool commandAtLoss : {false, true}) {
        SCOPED_TRACE(commandAtLoss ? "a command queued at the loss" : "bytes only");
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
        if (commandAtLoss)
            port.WriteToPort(wistrel::kStopCommand); // refused once the reader has met the loss
        ASSERT_TRUE(owner.WaitError(5s));
        EXPECT_TRUE(port.LineLost());
        EXPECT_FALSE(port.WriteToPort(wistrel::kStopCommand));
        port.ClosePort(); // the reader has ended: every report it made is in

        std::lock_guard lock(owner.mutex);
        ASSERT_EQ(owner.errors.size(), 1u);
        const std::string reason = "The line hung up: the device was removed or closed at its other end.";
        const std::string& error = owner.errors[0];
        EXPECT_TRUE(error == CCommPort::ErrorText("ReadFile()", reason, 2) ||
                    (commandAtLoss && error == CCommPort::ErrorText("WriteFile()", reason, 2)))
            << error;
    }
}

} // namespace

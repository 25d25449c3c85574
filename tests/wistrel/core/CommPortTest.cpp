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
    void OnPortBytes(std::span<const std::uint8_t> bytes, const wistrel::ReadStamp& stamp, int) override
    {
        std::lock_guard lock(mutex);
        received.insert(received.end(), bytes.begin(), bytes.end());
        reads.push_back({{bytes.begin(), bytes.end()}, stamp});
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

// The reader notes the time of each read: the frames of one read carry the times their last
// bytes came off the line, not one time for the batch.
TEST(CommPort, FramesOfOneReadKeepTheirOwnTimes)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    platform::FakeClock clock(T0());
    Pty pty;
    wistrel::CFrameCapture capture(clock);
    TimesOutput output;
    capture.SetOutput(&output);
    RecordingOwner owner;
    ASSERT_FALSE(capture.Port().InitPort(&owner, 1, pty.path, {9600, 'N', 8, 1}));
    ASSERT_TRUE(capture.Port().StartMonitoring());
    const std::uint8_t noise = 0x5A;
    ASSERT_EQ(::write(pty.master, &noise, 1), 1);
    ASSERT_TRUE(owner.WaitReads(1, 5s)); // a read at T0; the reader now gathers on the clock
    std::vector<std::uint8_t> three;
    for (std::uint16_t sequence = 1; sequence <= 3; ++sequence) {
        const auto envelope = dnp3sim::Envelope(sequence, dnp3sim::MinimalFrame()); // 18 bytes
        three.insert(three.end(), envelope.begin(), envelope.end());
    }
    ASSERT_EQ(::write(pty.master, three.data(), three.size()), static_cast<ssize_t>(three.size()));
    clock.Advance(CCommPort::kGatherTime);
    ASSERT_TRUE(owner.WaitBytes(1 + three.size(), 5s));
    capture.Port().ClosePort();

    ASSERT_EQ(owner.reads.size(), 2u);
    for (const auto& [bytes, stamp] : owner.reads)
        capture.OnBytes(bytes, stamp);
    // the frames before the last ended 18 and 36 characters (18.75 and 37.5 ms at 9600 baud)
    // before the read
    const platform::WallTime read = T0() + CCommPort::kGatherTime;
    EXPECT_EQ(output.times, (std::vector<std::string>{CFrameCapture::TimeText(read),
                                                      CFrameCapture::TimeText(read - 18750us),
                                                      CFrameCapture::TimeText(read - 37500us)}));
}

// After a read that brought bytes the reader lets the line gather for 100 ms on its clock before
// it reads again: a window refreshes once per batch, ten times a second on a busy line.
TEST(CommPort, ReaderLetsTheLineGatherBetweenReads)
{
    platform::FakeClock clock(T0());
    Pty pty;
    CCommPort port(clock);
    RecordingOwner owner;
    ASSERT_FALSE(port.InitPort(&owner, 1, pty.path, {9600, 'N', 8, 1}));
    ASSERT_TRUE(port.StartMonitoring());
    const std::uint8_t byte = 0x5A;
    ASSERT_EQ(::write(pty.master, &byte, 1), 1);
    ASSERT_TRUE(owner.WaitReads(1, 5s));
    ASSERT_EQ(::write(pty.master, &byte, 1), 1);
    // the clock moves on in small steps until the reader has read the second byte
    for (int step = 0; step < 100 && !owner.WaitReads(2, 20ms); ++step)
        clock.Advance(5ms);
    port.ClosePort();
    ASSERT_EQ(owner.reads.size(), 2u);
    const auto apart = owner.reads[1].second.at - owner.reads[0].second.at;
    EXPECT_GE(apart, 100ms);
    EXPECT_EQ(owner.reads[1].second.previous, owner.reads[0].second.at);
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
    dnp3sim::Dnp3StreamSim sim({115200, true, 0, false, {}});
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

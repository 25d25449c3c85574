/*
 * Runs one set of checks against both the real termios port and the fake, so that code tested on
 * the fake can expect the same results from a real line. A rig pairs a port with the device at its
 * far end: the test opens the port, lets the device send or receive, and compares the bytes.
 * Further tests cover what only one of the two has, such as hang-ups, open errors and the fake
 * clock, and the arithmetic of wire times. The port tells silence from failure by its result: 0 is
 * a time-out, -1 an error.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/FakeSerialPort.h"
#include "core/TermiosSerialPort.h"
#include "support/TempFolder.h"

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The far end of a port: whatever the test plays as the device.
class PortRig {
public:
    virtual ~PortRig() = default;
    virtual SerialPort& Port() = 0;
    virtual bool Open() = 0;
    virtual void DeviceSends(const Bytes& bytes) = 0;
    // The device sends `bytes` after a pause, unless the rig is gone by then.
    virtual void DeviceSendsAfter(const Bytes& bytes, Millis pause) = 0;
    // May return fewer than `count` bytes if the port wrote less, so tests compare the whole
    // vector.
    virtual Bytes DeviceReceived(std::size_t count) = 0;
};

// Plays the device on the master side of a pseudo-terminal while the port opens the slave side by
// its path. The rig holds a slave descriptor of its own as well, so the pair stays up while the
// port is closed.
class PtyRig final : public PortRig {
public:
    PtyRig()
    {
        char name[256] = {};
        // If openpty fails the path stays empty, and the test stops at its check of Open().
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_path = name;
    }
    ~PtyRig() override
    {
        {
            // The flag is set under the lock so that the delayed sender cannot miss it between
            // testing and waiting. The thread is joined before the descriptors close, since it
            // writes to m_master, and because destroying a joinable std::thread ends the program.
            std::lock_guard lock(m_mutex);
            m_gone = true;
        }
        m_goneChanged.notify_all();
        if (m_later.joinable())
            m_later.join();
        m_port.Close();
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    SerialPort& Port() override { return m_port; }
    bool Open() override
    {
        std::string error;
        return m_port.Open(m_path, 19200, error);
    }
    void DeviceSends(const Bytes& bytes) override
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void DeviceSendsAfter(const Bytes& bytes, Millis pause) override
    {
        // The bytes are captured by copy because the caller may pass a temporary. Call this once
        // per rig: assigning over a thread that is still joinable terminates the program.
        m_later = std::thread([this, bytes, pause] {
            std::unique_lock lock(m_mutex);
            // wait_for returns the predicate's value: false means the whole pause passed with the
            // rig still there, so the bytes go out. True means the destructor woke it early, and a
            // 3 s pause does not hold up the test.
            if (!m_goneChanged.wait_for(lock, pause, [this] { return m_gone; }))
                m_lateWrite = ::write(m_master, bytes.data(), bytes.size());
        });
    }
    Bytes DeviceReceived(std::size_t count) override
    {
        Bytes out;
        // The 2 s limit applies to each wait, not to the whole call. Reading no more than is still
        // wanted leaves later bytes for the next call.
        while (out.size() < count) {
            pollfd pfd{m_master, POLLIN, 0};
            if (::poll(&pfd, 1, 2000) <= 0)
                break;
            std::uint8_t buf[256];
            const ssize_t n = ::read(m_master, buf, std::min(sizeof buf, count - out.size()));
            if (n <= 0)
                break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }
    const std::string& Path() const { return m_path; }
    TermiosSerialPort& Termios() { return m_port; }
    // The device goes away: the program's end hangs up.
    void CloseFarEnd()
    {
        // Both ends must go, since the rig's own slave descriptor is open too. Setting each to -1
        // keeps the destructor from closing a number that may by then belong to another file.
        for (int* fd : {&m_master, &m_slave})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    TermiosSerialPort m_port;
    std::thread m_later;
    // Guards m_gone, which the test's thread sets and the delayed sender reads.
    std::mutex m_mutex;
    std::condition_variable m_goneChanged;
    bool m_gone = false;
    ssize_t m_lateWrite = 0;
};

class FakeRig final : public PortRig {
public:
    SerialPort& Port() override { return m_port; }
    bool Open() override
    {
        std::string error;
        return m_port.Open("fake", 19200, error);
    }
    void DeviceSends(const Bytes& bytes) override { m_port.Feed(bytes); }
    // The pause is counted on the fake clock, so 3000 ms of it costs no real waiting.
    void DeviceSendsAfter(const Bytes& bytes, Millis pause) override { m_port.FeedAt(m_clock.Now() + pause, bytes); }
    Bytes DeviceReceived(std::size_t count) override
    {
        Bytes all = m_port.Written();
        if (all.size() > count)
            all.resize(count);
        return all;
    }

private:
    // Declared before the port, which keeps its address: members are built in this order and
    // destroyed in reverse.
    FakeClock m_clock;
    FakeSerialPort m_port{&m_clock};
};

// One Read may return only part of what was sent, so this goes on filling the rest of the buffer.
// A time-out or an error ends it, and the result is then shorter than `count`.
Bytes ReadAll(SerialPort& port, std::size_t count)
{
    Bytes out(count);
    std::size_t got = 0;
    while (got < count) {
        const long n = port.Read(std::span(out).subspan(got), Millis(1000));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

} // namespace

// Each TYPED_TEST below runs once per rig. The fixture is a base class that depends on the
// template parameter, which is why the tests have to write this->rig.
template <typename Rig>
class SerialPortContract : public ::testing::Test {
protected:
    Rig rig;
};

using Rigs = ::testing::Types<PtyRig, FakeRig>;
TYPED_TEST_SUITE(SerialPortContract, Rigs);

TYPED_TEST(SerialPortContract, WritesReachTheDeviceAndRepliesComeBack)
{
    ASSERT_TRUE(this->rig.Open());
    const Bytes request{0x05, 0x64, 0x00, 0xFF, 0x01, 0x80};
    ASSERT_TRUE(this->rig.Port().Write(request));
    EXPECT_EQ(this->rig.DeviceReceived(request.size()), request);

    // Steps of 7 modulo 256 pass through every byte value within the first 256 bytes (36 gives
    // 252, 37 gives 3). That includes carriage return, line feed and the XON/XOFF characters,
    // which a terminal not in raw mode would change or swallow.
    Bytes reply(300);
    for (std::size_t i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<std::uint8_t>(i * 7);
    this->rig.DeviceSends(reply);
    EXPECT_EQ(ReadAll(this->rig.Port(), reply.size()), reply);
}

TYPED_TEST(SerialPortContract, SilenceIsATimeOutNotAnError)
{
    ASSERT_TRUE(this->rig.Open());
    std::uint8_t buf[18];
    EXPECT_EQ(this->rig.Port().Read(buf, Millis(50)), 0);
}

// A sender that pauses mid-read: what came is handed over once the line has been quiet a while
// (some 20 ms), not held until the rest or the time-out comes. The rest comes after a pause far
// longer than that and far shorter than the time-out: a read that held on would return it too.
TYPED_TEST(SerialPortContract, AReadForMoreHandsOverWhatCameWhenTheLinePauses)
{
    ASSERT_TRUE(this->rig.Open());
    const Bytes sent{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    this->rig.DeviceSends(sent);
    this->rig.DeviceSendsAfter(Bytes(90, 0xEE), Millis(3000));
    Bytes buffer(100);
    const long n = this->rig.Port().ReadAtLeast(buffer, buffer.size(), Millis(60000));
    ASSERT_EQ(n, static_cast<long>(sent.size()));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + n), sent);
}

TYPED_TEST(SerialPortContract, PurgeDropsUnreadInput)
{
    ASSERT_TRUE(this->rig.Open());
    this->rig.DeviceSends(Bytes{1, 2, 3, 4});
    // Give a pty a moment to move the bytes across.
    ::usleep(20'000);
    this->rig.Port().PurgeInput();
    // Sent after the purge: if any of 1 to 4 had survived, the read would return that byte instead
    // of 9.
    this->rig.DeviceSends(Bytes{9});
    EXPECT_EQ(ReadAll(this->rig.Port(), 1), Bytes{9});
}

TYPED_TEST(SerialPortContract, ClosedPortRefusesIo)
{
    std::uint8_t buf[4];
    EXPECT_FALSE(this->rig.Port().IsOpen());
    EXPECT_FALSE(this->rig.Port().Write(Bytes{1}));
    EXPECT_EQ(this->rig.Port().Read(buf, Millis(1)), -1);
}

TEST(TermiosSerialPort, SetsEightNoneOneAtTheChosenRate)
{
    PtyRig rig;
    ASSERT_TRUE(rig.Open());
    termios tio{};
    ASSERT_EQ(::tcgetattr(rig.Termios().Descriptor(), &tio), 0);
    // CSIZE masks a field of several bits, so it is compared with CS8 as a whole. Clear PARENB and
    // CSTOPB bits mean no parity and one stop bit.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, 0u);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(rig.Termios().BaudRate(), 19200);
}

// A line whose far end closed is gone, not silent: reads and writes fail at once and say why,
// until the port is opened again.
TEST(TermiosSerialPort, AFarEndThatClosesLosesTheLineAndSaysWhy)
{
    const std::string hungUp = "The line hung up: the device was removed or closed at its other end.";
    PtyRig rig;
    ASSERT_TRUE(rig.Open());
    std::uint8_t buf[18];
    // An open but quiet line gives 0 and no reason, so the -1 further down can come only from the
    // hang-up.
    EXPECT_EQ(rig.Port().Read(buf, Millis(20)), 0);
    EXPECT_EQ(rig.Port().LineLostReason(), "");

    rig.CloseFarEnd();
    EXPECT_EQ(rig.Port().Read(buf, Millis(1000)), -1);
    EXPECT_EQ(rig.Port().LineLostReason(), hungUp);
    EXPECT_EQ(rig.Port().ReadAtLeast(buf, sizeof buf, Millis(1000)), -1);
    EXPECT_FALSE(rig.Port().Write(Bytes{0x05, 0x64}));
    EXPECT_EQ(rig.Port().LineLostReason(), hungUp);

    // The first pair is gone for good, so the same port object is reopened on a second one. That
    // rig's own port stays closed and only its device side is used.
    PtyRig again;
    std::string error;
    ASSERT_TRUE(rig.Port().Open(again.Path(), 19200, error)) << error;
    EXPECT_EQ(rig.Port().LineLostReason(), "");
    EXPECT_TRUE(rig.Port().Write(Bytes{0x05, 0x64}));
    EXPECT_EQ(again.DeviceReceived(2), (Bytes{0x05, 0x64}));
}

TEST(TermiosSerialPort, MissingDeviceGivesAClearError)
{
    TermiosSerialPort port;
    const PortError error = port.Open("/dev/no-such-tty-molt4k", 19200);
    EXPECT_EQ(error.kind, PortErrorKind::NoDevice);
    EXPECT_FALSE(error.IsSetupError());
    EXPECT_NE(error.reason.find("/dev/no-such-tty-molt4k"), std::string::npos);
    EXPECT_NE(error.reason.find("No such file"), std::string::npos);
    EXPECT_FALSE(port.IsOpen());
    std::string reason;
    // The overload that returns a bool must fail with the same text as the one that returns a
    // PortError.
    EXPECT_FALSE(port.Open("/dev/no-such-tty-molt4k", 19200, reason));
    EXPECT_EQ(reason, error.reason);
}

TEST(TermiosSerialPort, RefusesAFileThatIsNotALine)
{
    testsupport::TempFolder folder;
    const std::string path = folder.Write("notatty", "");
    TermiosSerialPort port;
    const PortError error = port.Open(path, 19200);
    EXPECT_EQ(error.kind, PortErrorKind::NotATerminal);
    EXPECT_TRUE(error.IsSetupError());
    EXPECT_NE(error.reason.find("not a serial line"), std::string::npos);
    EXPECT_FALSE(port.IsOpen());
}

TEST(TermiosSerialPort, RefusesAnUnknownRate)
{
    PtyRig rig;
    // The path is a working terminal, so only the rate can be the reason for the refusal.
    const PortError error = rig.Termios().Open(rig.Path(), 12345);
    EXPECT_EQ(error.kind, PortErrorKind::BadRate);
    EXPECT_TRUE(error.IsSetupError());
    EXPECT_EQ(error.reason, "Unsupported baud rate 12345.");
}

// A byte's wire time counts every bit a character takes on the line, to the nanosecond: a
// microsecond count would lose 0.8 ms in every thousand bytes at 9600 baud.
TEST(SerialPortTiming, ByteTimeCountsEveryBitOfTheCharacter)
{
    using std::chrono::nanoseconds;
    // The expected times are cut, not rounded: 10 bits at 9600 baud take 1,041,666.67 ns and give
    // 1,041,666. A rate of 0 gives 0 instead of dividing by it.
    const struct {
        int baudRate;
        int bits;
        nanoseconds expected;
    } cases[] = {
        {19200, 10, nanoseconds(520'833)}, // 8N1
        {9600, 10, nanoseconds(1'041'666)},
        {115200, 10, nanoseconds(86'805)},
        {9600, 11, nanoseconds(1'145'833)},  // 7E2
        {1200, 12, nanoseconds(10'000'000)}, // 8E2
        {0, 10, nanoseconds(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteTime(c.baudRate, c.bits), c.expected) << c.baudRate << " baud, " << c.bits << " bits";
    EXPECT_EQ(ByteTime(9600), ByteTime(9600, 10));
}

// At 19200 baud a byte takes 520.83 µs, so 18 bytes take 9.375 ms and twice that is 18.75 ms,
// which the bound counts as 18 + 1. At 1200 baud twice the wire time is 300 ms, still under the
// 1400 checked last.
TEST(SerialPortTiming, WriteBoundIsOneSecondPlusTwiceTheWireTime)
{
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(ByteTime(19200)).count(), 520);
    // 18 bytes at 19200 baud: 9.36 ms on the wire.
    EXPECT_EQ(WriteBound(18, 19200).count(), 1000 + 18 + 1);
    EXPECT_LT(WriteBound(18, 1200).count(), 1400);
}

TEST(FakeSerialPort, ReadOnSilenceAdvancesTheFakeClock)
{
    FakeClock clock;
    FakeSerialPort port(&clock);
    std::string error;
    ASSERT_TRUE(port.Open("x", 9600, error));
    const auto before = clock.Now();
    std::uint8_t buf[18];
    // Nothing was fed, so the read times out, and the 7 s pass on the fake clock instead of in
    // real time.
    EXPECT_EQ(port.Read(buf, Millis(7000)), 0);
    EXPECT_EQ(clock.Now() - before, Millis(7000));
}

/*
 * Drives a serial line through a non-blocking descriptor: Read and Write try the system call first
 * and poll only when the line has nothing to give or cannot take more. ReadAtLeast gets its first
 * bytes through Read, then sleeps through the wire time of the missing ones. An eventfd that lives
 * as long as the object lets InterruptWait end a wait from another thread, and the wait that
 * notices the signal clears it. When a read or write fails for good, LoseLine records the reason,
 * which stays until the next Open.
 */
#include "core/TermiosSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// 0 stands for an unsupported rate; Open turns it into BadRate before it touches the device.
speed_t SpeedOf(int baudRate)
{
    switch (baudRate) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
    }
}

// Truncates, so less than a millisecond left counts as 0 and the callers take it as the time-out.
int RemainingMs(SteadyTime deadline)
{
    const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// A moment already past gives zero, because the sleeping calls reject a negative time. 1.5 s ahead
// gives 1 s and 500000000 ns.
timespec TimespecUntil(SteadyTime until)
{
    const auto left =
        std::max<SteadyTime::duration>(until - std::chrono::steady_clock::now(), SteadyTime::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

} // namespace

// If the eventfd cannot be created the descriptor is negative: the port still works, but its waits
// cannot be interrupted.
TermiosSerialPort::TermiosSerialPort() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TermiosSerialPort::~TermiosSerialPort()
{
    Close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void TermiosSerialPort::InterruptWait() { SignalWake(m_wakeFd); }

bool TermiosSerialPort::TakeInterrupt() { return TakeWake(m_wakeFd); }

bool TermiosSerialPort::IsSupportedRate(int baudRate) { return SpeedOf(baudRate) != 0; }

PortError TermiosSerialPort::Open(const std::string& device, int baudRate)
{
    // The earlier line is closed first, so it is gone even when the new one fails to open.
    Close();
    m_lostReason.clear();
    const speed_t speed = SpeedOf(baudRate);
    if (speed == 0)
        return {PortErrorKind::BadRate, "Unsupported baud rate " + std::to_string(baudRate) + "."};
    // O_NOCTTY keeps the line from becoming the controlling terminal, O_NONBLOCK keeps the open
    // from waiting for a carrier and later calls from blocking, and O_CLOEXEC keeps the descriptor
    // out of programs started from here.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, as building the text may change errno.
        const int err = errno;
        PortError error{PortErrorKind::Other, device + ": " + std::strerror(err)};
        switch (err) {
        case ENOENT:
        case ENODEV:
        case ENXIO: error.kind = PortErrorKind::NoDevice; break;
        case EACCES:
        case EPERM:
            error.kind = PortErrorKind::NoPermission;
            error.reason += " (the user is probably not in the 'dialout' group)";
            break;
        case EBUSY: error.kind = PortErrorKind::Busy; break;
        default: break;
        }
        return error;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        PortError error{PortErrorKind::NotATerminal, device + ": not a serial line (" + std::strerror(errno) + ")"};
        ::close(fd);
        return error;
    }
    ::cfmakeraw(&tio);
    // cfmakeraw does not touch the stop bits or hardware flow control, so they are cleared here.
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at 0 the driver does not wait for bytes. Read therefore takes a result of 0 as
    // nothing yet, not as the end of the line.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        PortError error{PortErrorKind::SetupFailed, device + ": cannot set the line (" + std::strerror(errno) + ")"};
        ::close(fd);
        return error;
    }
    ::tcflush(fd, TCIOFLUSH);
    // Set only after every step has succeeded; the failure paths above close the local descriptor
    // themselves.
    m_fd = fd;
    m_baudRate = baudRate;
    return {};
}

// May be called repeatedly. The lost reason is kept, so it can still be read after closing.
void TermiosSerialPort::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool TermiosSerialPort::Write(std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0)
        return false;
    // One deadline covers the whole block, however many partial writes it takes.
    const auto deadline = std::chrono::steady_clock::now() + WriteBound(bytes.size(), m_baudRate);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            m_counters.bytesWritten += static_cast<std::uint64_t>(n);
            continue;
        }
        // A full output queue or a signal only means trying again; other errors mean the line is
        // lost.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return LoseLine(errno);
        const int left = RemainingMs(deadline);
        // Part of the bytes may already have gone out by now; bytesWritten includes them.
        if (left == 0)
            return false;
        pollfd pfd{m_fd, POLLOUT, 0};
        if (::poll(&pfd, 1, left) < 0 && errno != EINTR)
            return false;
    }
    // The bytes are queued; wait until they are on the line. On a pty this
    // returns once the other side's queue has taken them.
    ::tcdrain(m_fd);
    return true;
}

long TermiosSerialPort::Read(std::span<std::uint8_t> buffer, Millis timeout)
{
    if (m_fd < 0)
        return -1;
    if (buffer.empty())
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool gone = false; // the line hung up or failed: what it still holds is read first
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        ++m_counters.reads;
        if (n > 0) {
            m_counters.bytesRead += static_cast<std::uint64_t>(n);
            return static_cast<long>(n);
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            LoseLine(errno);
            return -1;
        }
        // A line that hung up reads as empty (a pty whose other end closed): it is gone, not quiet.
        if (gone) {
            LoseLine(0);
            return -1;
        }
        // Checked after the read, so a time-out of 0 still returns bytes that are already there,
        // and waiting bytes come before an interrupt.
        const int left = RemainingMs(deadline);
        if (left == 0 || TakeInterrupt())
            return 0;
        pollfd pfd[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        ++m_counters.waits;
        // Without a wake descriptor only the first entry is polled, and the second one's revents
        // stay 0.
        const int r = ::poll(pfd, m_wakeFd >= 0 ? 2 : 1, left);
        if (r < 0 && errno != EINTR)
            return -1;
        if (r > 0 && (pfd[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            gone = true;
            continue;
        }
        // When bytes and the interrupt arrive together, the loop reads the bytes and leaves the
        // signal set for the next wait.
        if (r > 0 && (pfd[1].revents & POLLIN) && !(pfd[0].revents & POLLIN)) {
            TakeInterrupt();
            return 0;
        }
    }
}

long TermiosSerialPort::ReadAtLeast(std::span<std::uint8_t> buffer, std::size_t wanted, Millis timeout)
{
    wanted = std::min(wanted, buffer.size());
    const SteadyTime deadline = std::chrono::steady_clock::now() + timeout;
    // The first byte may be a long time coming: wait for it on the line.
    long got = Read(buffer, timeout);
    if (got <= 0)
        return got;
    // The rest is on its way at the line rate: sleep through its wire time (and a little more,
    // for a sender that is a little late) instead of waking for every byte, then take what
    // has come. A line that has gone quiet hands over what came: the sender paused.
    const auto byteTime = std::chrono::duration_cast<SteadyTime::duration>(ByteTime(m_baudRate));
    const SteadyTime::duration quiet = QuietLine(m_baudRate);
    // At 9600 baud two bytes give 2.1 ms; at 115200 they would give 0.17 ms, so the 1 ms applies.
    auto slack = std::max<SteadyTime::duration>(2 * byteTime, std::chrono::milliseconds(1));
    SteadyTime lastByte = std::chrono::steady_clock::now();
    bool cameLastRound = true;
    while (static_cast<std::size_t>(got) < wanted) {
        const SteadyTime now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        // With 10 bytes missing at 9600 baud the first sleep is 10.4 ms of wire time plus 2.1 ms
        // of slack, about 12.5 ms, unless the deadline comes sooner.
        const auto missing = static_cast<long>(wanted - static_cast<std::size_t>(got));
        // after a round that brought nothing, one more look once the line has been quiet that long
        const SteadyTime until = cameLastRound ? now + byteTime * missing + slack : lastByte + quiet;
        // An interrupt does not skip the read below, so what has arrived by then is still
        // returned.
        const bool interrupted = !SleepUntil(std::min(deadline, until));
        // Asks for all the room left, not just the missing bytes, so the result can exceed wanted.
        const ssize_t n = ::read(m_fd, buffer.data() + got, buffer.size() - static_cast<std::size_t>(got));
        ++m_counters.reads;
        cameLastRound = n > 0;
        if (n > 0) {
            got += static_cast<long>(n);
            m_counters.bytesRead += static_cast<std::uint64_t>(n);
            lastByte = std::chrono::steady_clock::now();
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (interrupted || (!cameLastRound && std::chrono::steady_clock::now() - lastByte >= quiet))
            break;
        // Still short: the sender is late, so allow it more each round.
        slack *= 2;
    }
    // A read error inside the loop also ends up here: the bytes already in the buffer are
    // returned, and this call records no lost reason.
    return got;
}

// False means an interrupt was taken. True does not promise the full sleep, since a signal can cut
// it short; ReadAtLeast checks the clock again each round.
bool TermiosSerialPort::SleepUntil(SteadyTime until)
{
    if (TakeInterrupt())
        return false;
    if (until <= std::chrono::steady_clock::now())
        return true;
    ++m_counters.waits;
    if (m_wakeFd < 0) {
        const timespec ts = TimespecUntil(until);
        ::nanosleep(&ts, nullptr);
        return true;
    }
    // a sleep InterruptWait can end: the wake descriptor alone, with the sleep as the time-out
    pollfd pfd{m_wakeFd, POLLIN, 0};
    // ppoll takes nanoseconds where poll takes whole milliseconds, and a byte at 115200 baud lasts
    // only 0.087 ms.
    const timespec ts = TimespecUntil(until);
    if (::ppoll(&pfd, 1, &ts, nullptr) > 0 && TakeInterrupt())
        return false;
    return true;
}

// Returns false so that Write can pass it straight on. It must run before the descriptor is
// closed, because the reason comes from polling it.
bool TermiosSerialPort::LoseLine(int error)
{
    m_lostReason = LineFailureReason(m_fd, error);
    return false;
}

// Drops unread input only; output still queued is left alone.
void TermiosSerialPort::PurgeInput()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

// Adds 1 to the eventfd's counter, so signals sent before a wait add up and a single TakeWake
// clears them all.
void SignalWake(int wakeFd)
{
    if (wakeFd >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }
}

// Reading resets the counter to zero. With no signal pending the non-blocking read fails at once,
// which gives false.
bool TakeWake(int wakeFd)
{
    std::uint64_t count = 0;
    return wakeFd >= 0 && ::read(wakeFd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

std::string LineFailureReason(int fd, int error)
{
    // A time-out of 0 only asks for the present state; poll reports a hang-up or an invalid
    // descriptor without being asked for them.
    pollfd pfd{fd, POLLIN, 0};
    const short events = fd >= 0 && ::poll(&pfd, 1, 0) > 0 ? pfd.revents : 0;
    // Tested before the error number, so a removed device is named as such even when the failed
    // call gave a general input/output error.
    if (events & POLLHUP)
        return "The line hung up: the device was removed or closed at its other end.";
    if (fd < 0 || (events & POLLNVAL))
        return "The port is no longer open.";
    // Read passes 0 when the line hung up without a failing call, which leads to the general text
    // below if poll shows no hang-up now.
    if (error != 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
        return std::strerror(error);
    return "The device reported an error on the line.";
}

} // namespace platform

#include "wistrel/core/MonitorLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace wistrel {
namespace {

// A pseudo-terminal has no framing: some kernels refuse anything but 8N1 on it, others take it
// and go on as 8N1. Either way the bytes pass as they are.
bool IsPseudoTerminal(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned int major = ::major(st.st_rdev);
    return major >= 136 && major <= 143; // Unix98 pty slaves
}

// Data bits, parity and stop bits over the raw 8N1 line the platform opened; false when the
// driver refuses them.
bool ApplyFrameFormat(int fd, const LineSettings& line, std::string& reason)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    tcflag_t cflag = tio.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
    switch (line.dataBits) {
    case 7: cflag |= CS7; break;
    case 8: cflag |= CS8; break;
    default: reason = "unsupported data bits " + std::to_string(line.dataBits); return false;
    }
    switch (line.parity) {
    case 'N': break;
    case 'O': cflag |= PARENB | PARODD; break;
    case 'E': cflag |= PARENB; break;
    case 'M': cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': cflag |= PARENB | CMSPAR; break;
    default: reason = std::string("unsupported parity ") + line.parity; return false;
    }
    switch (line.stopBits) {
    case 1: break;
    case 2: cflag |= CSTOPB; break;
    default: reason = "unsupported stop bits " + std::to_string(line.stopBits); return false;
    }
    tio.c_cflag = cflag;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0 && !IsPseudoTerminal(fd)) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

// What the port's descriptor says of the line at this moment (none for a closed port).
short LineEvents(int fd)
{
    pollfd pfd{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&pfd, 1, 0) > 0 ? pfd.revents : 0;
}

timespec Timespec(std::chrono::nanoseconds duration)
{
    const long long ns = std::max<long long>(duration.count(), 0);
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

} // namespace

std::string ConfigText(const LineSettings& line)
{
    char text[96];
    std::snprintf(text, sizeof text, "baud=%d parity=%c data=%d stop=%d", line.baudRate, line.parity, line.dataBits,
                  line.stopBits);
    return text;
}

int FrameBits(const LineSettings& line) { return 1 + line.dataBits + (line.parity == 'N' ? 0 : 1) + line.stopBits; }

SerialMonitorLine::SerialMonitorLine(WakeMaker makeWake) : m_makeWake(std::move(makeWake)) {}

SerialMonitorLine::~SerialMonitorLine() { Close(); }

platform::PortError SerialMonitorLine::Open(const std::string& device, const LineSettings& line)
{
    Close();
    // The wake-up comes first: without it the device is not touched at all.
    errno = 0;
    m_wakeFd = m_makeWake ? m_makeWake() : ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        const int error = errno;
        return {platform::PortErrorKind::Other, device + ": the reader thread cannot get its wake-up (" +
                                                    (error ? std::strerror(error) : "no descriptor") + ")"};
    }
    if (platform::PortError error = m_port.Open(device, line.baudRate)) {
        Close();
        return error;
    }
    std::string reason;
    if (!ApplyFrameFormat(m_port.Descriptor(), line, reason)) {
        Close();
        return {platform::PortErrorKind::SetupFailed, device + ": " + reason};
    }
    m_lineGone = false;
    m_failure = {};
    return {};
}

void SerialMonitorLine::Close()
{
    m_port.Close();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

void SerialMonitorLine::Wake() { platform::SignalWake(m_wakeFd); }

bool SerialMonitorLine::TakeWake() { return platform::TakeWake(m_wakeFd); }

// A Wake() that came before the wait leaves the descriptor readable: the wait ends at once.
bool SerialMonitorLine::WaitForByte(std::optional<std::chrono::nanoseconds> limit)
{
    pollfd pfd[2] = {{m_port.Descriptor(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const timespec ts = Timespec(limit.value_or(std::chrono::nanoseconds(0)));
    if (::ppoll(pfd, 2, limit ? &ts : nullptr, nullptr) <= 0)
        return false;
    if (pfd[1].revents & POLLIN)
        TakeWake();
    // a line that hung up or failed is readable for ever after: the read tells it once
    if (pfd[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        m_lineGone = true;
    return (pfd[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialMonitorLine::Sleep(std::chrono::nanoseconds duration)
{
    pollfd pfd{m_wakeFd, POLLIN, 0};
    const timespec ts = Timespec(duration);
    if (::ppoll(&pfd, 1, &ts, nullptr) > 0)
        TakeWake();
}

void SerialMonitorLine::Fail(int error)
{
    const int fd = m_port.Descriptor();
    const short events = LineEvents(fd);
    m_failure = {(events & POLLHUP) != 0, platform::LineFailureReason(fd, error)};
}

long SerialMonitorLine::Read(std::span<std::uint8_t> buffer)
{
    const int fd = m_port.Descriptor();
    if (fd < 0) {
        Fail(0);
        return -1;
    }
    errno = 0;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0)
        return static_cast<long>(n);
    const int error = errno;
    if (n < 0 && error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
        Fail(error);
        return -1;
    }
    // Nothing to read from a line that said it hung up: it is gone (a tty that hung up reads as empty).
    if (m_lineGone) {
        Fail(0);
        return -1;
    }
    return 0;
}

bool SerialMonitorLine::Write(std::span<const std::uint8_t> bytes)
{
    errno = 0;
    if (m_port.Write(bytes))
        return true;
    Fail(errno);
    return false;
}

} // namespace wistrel

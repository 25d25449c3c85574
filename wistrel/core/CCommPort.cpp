#include "wistrel/core/CCommPort.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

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

// The line hung up: the device went away, or its other end closed.
bool HungUp(int fd) { return (LineEvents(fd) & POLLHUP) != 0; }

} // namespace

std::string ConfigText(const LineSettings& line)
{
    char text[96];
    std::snprintf(text, sizeof text, "baud=%d parity=%c data=%d stop=%d", line.baudRate, line.parity, line.dataBits,
                  line.stopBits);
    return text;
}

int FrameBits(const LineSettings& line) { return 1 + line.dataBits + (line.parity == 'N' ? 0 : 1) + line.stopBits; }

platform::WallTime ReadStamp::ByteTime(std::size_t index) const
{
    const auto after = static_cast<long long>(count > index ? count - 1 - index : 0);
    return std::max(previous, at - std::chrono::duration_cast<platform::WallTime::duration>(characterTime * after));
}

ReadStamp LineTimer::OnRead(std::size_t count, platform::WallTime at)
{
    ReadStamp stamp{at, m_last, m_characterTime, count};
    if (count > 0) {
        // on a busy line the bytes went on from the last one, as far as the read lets them
        if (m_busy)
            stamp.at = std::min(at, m_lastByte + std::chrono::duration_cast<platform::WallTime::duration>(
                                                     m_characterTime * static_cast<long long>(count)));
        m_lastByte = stamp.at;
    }
    // still busy when no other byte could have come between the last one and the read
    m_busy = count > 0 && at - m_lastByte < m_characterTime;
    m_last = at;
    return stamp;
}

std::string CCommPort::ErrorText(const std::string& call, const std::string& reason, int portNumber)
{
    char text[200];
    std::snprintf(text, sizeof text, "WARNING:  %s Failed with the following error: \n%s\nPort: %d\n", call.c_str(),
                  reason.c_str(), portNumber);
    return text;
}

CCommPort::~CCommPort() { ClosePort(); }

platform::PortError CCommPort::InitPort(CommPortOwner* owner, int portNumber, const std::string& device,
                                        const LineSettings& line, std::size_t writeBufferSize)
{
    ClosePort();
    m_owner = owner;
    m_portNumber = portNumber;
    m_writeBufferSize = writeBufferSize;
    m_characterTime = platform::ByteTime(line.baudRate, FrameBits(line));
    if (platform::PortError error = m_port.Open(device, line.baudRate))
        return error;
    std::string reason;
    if (!ApplyFrameFormat(m_port.Descriptor(), line, reason)) {
        m_port.Close();
        return {platform::PortErrorKind::SetupFailed, device + ": " + reason};
    }
    return {};
}

bool CCommPort::StartMonitoring()
{
    if (!m_port.IsOpen() || m_thread.joinable())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_shutdown = false;
        m_writes.clear();
    }
    m_lineLost = false;
    m_alive = true;
    try {
        m_thread = std::thread([this] { CommThread(); });
    } catch (const std::system_error&) {
        m_alive = false;
        return false;
    }
    return true;
}

bool CCommPort::WriteToPort(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > m_writeBufferSize || !m_alive.load() || m_lineLost.load())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_writes.emplace_back(bytes.begin(), bytes.end());
    }
    m_wake.notify_all();
    m_port.InterruptWait();
    return true;
}

void CCommPort::EndThread()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_shutdown = true;
    }
    m_wake.notify_all();
    m_port.InterruptWait();
    m_thread.join();
}

bool CCommPort::ClosePort()
{
    EndThread();
    m_port.Close();
    return true;
}

void CCommPort::WritePending()
{
    for (;;) {
        std::vector<std::uint8_t> bytes;
        {
            std::lock_guard lock(m_mutex);
            if (m_writes.empty())
                return;
            bytes = std::move(m_writes.front());
            m_writes.pop_front();
        }
        // the line is gone: a command for it cannot leave, and that is no new error
        if (m_lineLost.load())
            continue;
        // The input queue is left alone: monitor bytes already received stay to be read.
        if (m_port.Write(bytes))
            continue;
        const int error = errno;
        // a line that hung up is lost once, whether a write or a read meets it first
        if (HungUp(m_port.Descriptor()))
            m_lineLost = true;
        if (m_owner)
            m_owner->OnPortError(ErrorText("WriteFile()", platform::LineFailureReason(m_port.Descriptor(), error), m_portNumber),
                                 m_portNumber);
    }
}

bool CCommPort::Pause(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_until(lock, until, [this] { return m_shutdown || !m_writes.empty(); });
}

void CCommPort::CommThread()
{
    // a quiet line is waited on without a deadline; the hour only bounds the wait's arithmetic
    constexpr platform::Millis kQuiet{3'600'000};
    using Steady = std::chrono::steady_clock;
    std::vector<std::uint8_t> buffer(4096);
    bool readable = true;
    LineTimer timer(m_characterTime, m_clock.WallNow());
    // The reads not handed over yet, and when the first of them was made.
    std::vector<std::uint8_t> batch;
    std::vector<ReadStamp> reads;
    Steady::time_point batchFrom{}, lastRead = Steady::now();
    const auto handOver = [&] {
        if (!reads.empty() && m_owner)
            m_owner->OnPortBytes(batch, reads, m_portNumber);
        batch.clear();
        reads.clear();
    };
    for (;;) {
        // Queued commands go out before a shutdown is honoured, so a Stop queued at close leaves.
        WritePending();
        {
            std::unique_lock lock(m_mutex);
            if (m_shutdown)
                break;
            if (!readable) {
                m_wake.wait(lock, [this] { return m_shutdown || !m_writes.empty(); });
                continue;
            }
        }
        platform::Millis wait{0};
        if (timer.LineBusy()) {
            if (!Pause(lastRead + timer.Pause()))
                continue;
        } else if (reads.empty()) {
            wait = kQuiet;
        } else {
            // a quiet line ends the wait when the batch is due
            wait = std::max(platform::Millis{0},
                            std::chrono::ceil<platform::Millis>(batchFrom + kHandOver - Steady::now()));
        }
        errno = 0;
        long n = m_port.Read(buffer, wait);
        std::size_t count = 0;
        // A full buffer leaves bytes queued: they came before this read ended, so they belong to it.
        while (n > 0 && (count += static_cast<std::size_t>(n)) == buffer.size()) {
            buffer.resize(buffer.size() * 2);
            n = m_port.Read(std::span<std::uint8_t>(buffer).subspan(count), platform::Millis{0});
        }
        const int error = errno;
        const ReadStamp stamp = timer.OnRead(count, m_clock.WallNow());
        lastRead = Steady::now();
        if (count > 0) {
            if (reads.empty())
                batchFrom = lastRead;
            batch.insert(batch.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
            reads.push_back(stamp);
        }
        if (n < 0 || lastRead - batchFrom >= kHandOver)
            handOver();
        if (n < 0) {
            if (!m_lineLost.exchange(true) && m_owner)
                m_owner->OnPortError(ErrorText("ReadFile()", platform::LineFailureReason(m_port.Descriptor(), error), m_portNumber),
                                     m_portNumber);
            // The line is gone: no more reads, but stay for the close.
            readable = false;
        }
    }
    handOver();
    m_alive = false;
}

} // namespace wistrel

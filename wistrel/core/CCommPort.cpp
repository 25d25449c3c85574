#include "wistrel/core/CCommPort.h"

#include <algorithm>
#include <cstdio>
#include <pthread.h>

namespace wistrel {

platform::WallTime ReadStamp::ByteTime(std::size_t index) const
{
    const auto after = static_cast<long long>(count > index ? count - 1 - index : 0);
    return std::max(previous, at - std::chrono::duration_cast<platform::WallTime::duration>(characterTime * after));
}

void ReadPlan::OnRead(std::span<const std::uint8_t> bytes, platform::SteadyTime at)
{
    if (bytes.empty()) {
        m_next.reset();
        return;
    }
    bool ended = false;
    for (const std::uint8_t byte : bytes)
        ended |= m_envelopes.Step(byte) != AssemblerStep::Pending;
    if (ended)
        m_lastEnd = at;
    // one character more: a sender (or a driver) a little slower than the line rate has still
    // brought the frame's last byte by then, and the frame takes one read, not two
    platform::SteadyTime next = at + m_characterTime * (m_envelopes.BytesToEnd() + 1);
    if (m_lastEnd)
        next = std::max(next, *m_lastEnd + kShortestPause);
    m_next = next;
}

std::string CCommPort::ErrorText(const std::string& call, const std::string& reason, int portNumber)
{
    char text[200];
    std::snprintf(text, sizeof text, "WARNING:  %s Failed with the following error: \n%s\nPort: %d\n", call.c_str(),
                  reason.c_str(), portNumber);
    return text;
}

CCommPort::CCommPort(platform::Clock& clock, std::unique_ptr<MonitorLine> line)
    : m_clock(clock), m_line(line ? std::move(line) : std::make_unique<SerialMonitorLine>())
{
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
    return m_line->Open(device, line);
}

bool CCommPort::StartMonitoring()
{
    if (!m_line->IsOpen() || m_thread.joinable())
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
    m_line->Wake();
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
    m_line->Wake();
    m_thread.join();
}

bool CCommPort::ClosePort()
{
    EndThread();
    m_line->Close();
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
        if (m_line->Write(bytes))
            continue;
        const LineFailure failure = m_line->Failure();
        // a line that hung up is lost once, whether a write or a read meets it first
        if (failure.hungUp)
            m_lineLost = true;
        if (m_owner)
            m_owner->OnPortError(ErrorText("WriteFile()", failure.reason, m_portNumber), m_portNumber);
    }
}

void CCommPort::CommThread()
{
    ::pthread_setname_np(::pthread_self(), kReaderThreadName);
    std::vector<std::uint8_t> buffer(4096);
    ReadPlan plan(m_characterTime);
    platform::WallTime previous = m_clock.WallNow();
    // The reads not handed over yet, and when the first of them was made.
    std::vector<std::uint8_t> batch;
    std::vector<ReadStamp> reads;
    platform::SteadyTime batchFrom{};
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
            if (m_lineLost.load()) {
                // The line is gone: no more reads, but stay for the close.
                m_wake.wait(lock, [this] { return m_shutdown || !m_writes.empty(); });
                continue;
            }
        }
        const platform::SteadyTime now = m_line->Now();
        if (!reads.empty() && now - batchFrom >= kHandOver)
            handOver();
        const std::optional<platform::SteadyTime> due =
            reads.empty() ? std::nullopt : std::optional(batchFrom + kHandOver);
        if (const std::optional<platform::SteadyTime> next = plan.NextRead()) {
            if (now < *next) {
                m_line->Sleep(std::min(*next, due.value_or(*next)) - now);
                continue;
            }
        } else if (!m_line->WaitForByte(due ? std::optional(*due - now) : std::nullopt)) {
            continue;
        }
        long n = m_line->Read(buffer);
        std::size_t count = 0;
        // A full buffer leaves bytes queued: they came before this read ended, so they belong to it.
        while (n > 0 && (count += static_cast<std::size_t>(n)) == buffer.size()) {
            buffer.resize(buffer.size() * 2);
            n = m_line->Read(std::span<std::uint8_t>(buffer).subspan(count));
        }
        const platform::WallTime at = m_clock.WallNow();
        const platform::SteadyTime readAt = m_line->Now();
        const std::span<const std::uint8_t> taken(buffer.data(), count);
        plan.OnRead(taken, readAt);
        if (count > 0) {
            if (reads.empty())
                batchFrom = readAt;
            batch.insert(batch.end(), taken.begin(), taken.end());
            reads.push_back({at, previous, m_characterTime, count});
        }
        previous = at;
        if (n < 0) {
            handOver();
            if (!m_lineLost.exchange(true) && m_owner)
                m_owner->OnPortError(ErrorText("ReadFile()", m_line->Failure().reason, m_portNumber), m_portNumber);
        }
    }
    handOver();
    m_alive = false;
}

} // namespace wistrel

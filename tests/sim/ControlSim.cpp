/*
 * Puts a ControlModel behind a pseudo-terminal and plays its replies back at line speed. One
 * serving thread polls the master end, feeds what it reads to the model under m_mutex, and writes
 * the reply blocks after releasing that lock, so callers can use the model while a long reply is
 * on the line. Its polls and pacing sleeps also watch the stop descriptor, which is how Stop ends
 * the thread. The request and command logs have their own mutex; where both are held, m_mutex is
 * taken first.
 */
#include "ControlSim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

std::string Hex(std::uint8_t b)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

} // namespace

ControlSim::ControlSim(SimProfile profile) : m_model(std::move(profile)) {}

ControlSim::~ControlSim() { Stop(); }

bool ControlSim::Start(std::string& error)
{
    if (!m_pty.Open(error))
        return false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void ControlSim::Stop()
{
    // A thread that was not started, or was already joined, is not joinable, so a second call from
    // the destructor skips this part. The join comes before Close because the thread uses the
    // descriptors until it returns.
    if (m_thread.joinable()) {
        m_pty.RequestStop();
        m_thread.join();
    }
    m_pty.Close();
}

void ControlSim::SetFaults(const SimFaults& faults)
{
    std::lock_guard lock(m_mutex);
    // Replaces the whole set, so a field left at its default switches that fault off. A reply
    // already on the line keeps its blocks and delay, which Serve took out under this lock.
    m_model.Faults() = faults;
}

void ControlSim::SetRtuAddress(std::uint16_t address)
{
    std::lock_guard lock(m_mutex);
    m_model.SetRtuAddress(address);
}

void ControlSim::SetLog(std::function<void(const std::string&)> log)
{
    std::lock_guard lock(m_mutex);
    // Serve calls this function with m_mutex held, so it must not call WithModel or the setters
    // that lock; that would deadlock.
    m_log = std::move(log);
}

std::vector<TimedRequest> ControlSim::RequestLog() const
{
    std::lock_guard lock(m_requestLogMutex);
    return m_requestLog;
}

void ControlSim::ClearRequestLog()
{
    std::lock_guard lock(m_requestLogMutex);
    m_requestLog.clear();
}

std::vector<TimedCommand> ControlSim::CommandLog() const
{
    std::lock_guard lock(m_requestLogMutex);
    return m_commandLog;
}

bool ControlSim::WaitRepliesSent(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_doneMutex);
    // The count runs from construction, so waiting for the next reply means passing the present
    // count plus one. A count already reached returns at once; false means the timeout passed
    // first.
    return m_done.wait_for(lock, timeout, [&] { return m_repliesSent.load() >= count; });
}

// Waits without spinning; false when asked to stop.
bool ControlSim::SleepUntil(std::chrono::steady_clock::time_point when)
{
    for (;;) {
        // Worked out afresh on each pass, so an interrupted wait resumes with the time that
        // remains.
        const auto left = when - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // One byte at 19200 baud lasts about 0.52 ms, too short for the whole milliseconds of
        // poll, hence ppoll with nanoseconds.
        timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        pollfd pfd{m_pty.stop[0], POLLIN, 0};
        if (::ppoll(&pfd, 1, &ts, nullptr) > 0)
            return false;
    }
}

bool ControlSim::WriteAll(const std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_pty.master, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // Reached when the terminal takes no more for now. There is no timeout: either room or a
        // stop request ends the wait.
        pollfd pfds[2] = {{m_pty.master, POLLOUT, 0}, {m_pty.stop[0], POLLIN, 0}};
        ::poll(pfds, 2, -1);
        if (pfds[1].revents & POLLIN)
            return false;
    }
    m_bytesSent += size;
    return true;
}

void ControlSim::Serve()
{
    std::uint8_t buffer[4096];
    for (;;) {
        pollfd pfds[2] = {{m_pty.master, POLLIN, 0}, {m_pty.stop[0], POLLIN, 0}};
        bool uploadOpen = false;
        {
            std::lock_guard lock(m_mutex);
            uploadOpen = m_model.IsUploadOpen();
        }
        // The timeout applies while an upload is open and starts again with each poll, so it
        // measures a gap in the data, not the length of the upload. Otherwise the wait is endless,
        // and a result of 0 can mean nothing but an idle upload.
        const int ready = ::poll(pfds, 2, uploadOpen ? m_uploadIdleMs.load() : -1);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready == 0) {
            std::lock_guard lock(m_mutex);
            m_model.AbandonUpload();
            if (m_log)
                m_log("upload abandoned: the line fell idle");
            continue;
        }
        if (pfds[1].revents & POLLIN)
            return;
        if (!(pfds[0].revents & POLLIN)) {
            // The program closed its side; the slave we hold keeps the pty alive.
            if (!SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)))
                return;
            continue;
        }
        const ssize_t n = ::read(m_pty.master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        const auto arrived = std::chrono::steady_clock::now();

        std::vector<ostrel::LinkBlock> reply;
        int delayMs = 0;
        bool hangUp = false;
        {
            std::lock_guard lock(m_mutex);
            // The sizes before Receive mark where the new entries start; one read may complete
            // none or several.
            const std::size_t requests = m_model.Requests().size();
            const std::size_t commands = m_model.Commands().size();
            const std::size_t uploads = m_model.Uploads().size();
            const bool uploadOpen = uploads > 0 && !m_model.Uploads().back().complete;
            reply = m_model.Receive(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
            delayMs = m_model.Faults().blockDelayMs;
            // The default of -1 equals no byte value, so without a HangUp call neither comparison
            // below can match.
            const int hangUpType = m_hangUpType.load();
            for (std::size_t i = requests; i < m_model.Requests().size(); ++i)
                hangUp = hangUp || m_model.Requests()[i] == hangUpType;
            const int hangUpCode = m_hangUpCode.load();
            for (std::size_t i = commands; i < m_model.Commands().size(); ++i)
                hangUp = hangUp || m_model.Commands()[i].code == hangUpCode;
            if (hangUp)
                reply.resize(std::min(reply.size(), static_cast<std::size_t>(std::max(m_hangUpBlocks.load(), 0))));
            {
                // Logged before the reply is written, so a program that has its answer will find
                // the request in the log.
                std::lock_guard logLock(m_requestLogMutex);
                for (std::size_t i = requests; i < m_model.Requests().size(); ++i)
                    m_requestLog.push_back({m_model.Requests()[i], arrived});
                for (std::size_t i = commands; i < m_model.Commands().size(); ++i)
                    m_commandLog.push_back({m_model.Commands()[i].code, m_model.Commands()[i].count, arrived});
            }
            if (m_log) {
                for (std::size_t i = requests; i < m_model.Requests().size(); ++i)
                    m_log("request " + std::to_string(m_model.Requests()[i]));
                for (std::size_t i = commands; i < m_model.Commands().size(); ++i)
                    m_log("command " + Hex(m_model.Commands()[i].code) + " count " +
                          std::to_string(m_model.Commands()[i].count));
                if ((uploadOpen || m_model.Uploads().size() > uploads) && m_model.Uploads().back().complete)
                    m_log("upload " + Hex(m_model.Uploads().back().selectCode) + " of " +
                          std::to_string(m_model.Uploads().back().blocks) + " blocks applied");
            }
        }
        if (reply.empty() && !hangUp)
            continue;

        m_sending = true;
        const int baud = m_pacingBaud.load();
        const auto byteTime =
            baud > 0 ? std::chrono::nanoseconds(10LL * 1'000'000'000 / baud) : std::chrono::nanoseconds(0);
        const std::size_t burst =
            baud > 0 && m_byteBurst.load() > 0 ? static_cast<std::size_t>(m_byteBurst.load()) : 18;
        // Due times add up from one start, so a late wake-up does not delay the rest: at 19200
        // baud whole blocks fall due after about 9.4 ms, 18.7 ms and so on. A burst of 16 splits
        // an 18-byte block into 16 and 2.
        auto due = std::chrono::steady_clock::now();
        bool ok = true;
        for (const auto& block : reply) {
            due += std::chrono::milliseconds(delayMs);
            // Bytes are handed over once the last of them would have arrived on a real line.
            for (std::size_t at = 0; ok && at < block.size(); at += burst) {
                const std::size_t count = std::min(burst, block.size() - at);
                due += byteTime * static_cast<long long>(count);
                ok = SleepUntil(due) && WriteAll(block.data() + at, count);
            }
            if (!ok)
                break;
        }
        m_sending = false;
        if (!ok)
            return;
        if (hangUp) {
            // what was sent has time to reach the program before its end of the pseudo-terminal
            // hangs up with the master's close (a hang-up drops what the program has not read)
            if (!reply.empty() && !SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(100)))
                return;
            m_hungUp = true; // told before the program can see it
            ::close(m_pty.master);
            m_pty.master = -1;
            return;
        }
        {
            std::lock_guard lock(m_doneMutex);
            // Raised under the mutex although atomic; otherwise a waiter could test the old count
            // and miss the notification. All replies to one read count as one.
            ++m_repliesSent;
        }
        m_done.notify_all();
    }
}

} // namespace sim

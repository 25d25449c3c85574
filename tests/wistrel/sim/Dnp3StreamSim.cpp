#include "Dnp3StreamSim.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace dnp3sim {
namespace {

constexpr std::array<std::uint8_t, 4> kStart = {0x00, 0x00, 0x6D, 0x00};
constexpr std::array<std::uint8_t, 4> kStop = {0x00, 0x00, 0x6E, 0x00};
constexpr std::size_t kFramesKept = 10000;

} // namespace

Dnp3StreamSim::Dnp3StreamSim(StreamOptions options) : m_options(options), m_samples(SampleFrames())
{
    // a polled line falls silent after every envelope: a turn-around
    if (m_options.polled)
        m_options.burst = 1;
}

Dnp3StreamSim::~Dnp3StreamSim() { Stop(); }

bool Dnp3StreamSim::Start(std::string& error)
{
    if (!m_pty.Open(error))
        return false;
    if (!m_options.stampsPath.empty() && !(m_stamps = std::fopen(m_options.stampsPath.c_str(), "w"))) {
        error = m_options.stampsPath + ": " + std::strerror(errno);
        return false;
    }
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void Dnp3StreamSim::Stop()
{
    if (m_thread.joinable()) {
        m_pty.RequestStop();
        m_thread.join();
    }
    m_pty.Close();
    if (m_stamps) {
        std::fclose(m_stamps);
        m_stamps = nullptr;
    }
}

std::vector<TimedCommand> Dnp3StreamSim::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::vector<Bytes> Dnp3StreamSim::FramesSent() const
{
    std::lock_guard lock(m_mutex);
    return m_framesSent;
}

bool Dnp3StreamSim::WaitCommands(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_commands.size() >= count; });
}

bool Dnp3StreamSim::WaitEnvelopes(std::uint64_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_envelopesSent.load() >= count; });
}

bool Dnp3StreamSim::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return !m_streaming.load() && !m_midEnvelope.load(); });
}

void Dnp3StreamSim::TakeInput(const std::uint8_t* data, std::size_t size)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < size; ++i) {
        m_window.push_back(data[i]);
        if (m_window.size() < 4)
            continue;
        TimedCommand command;
        std::copy(m_window.begin(), m_window.end(), command.bytes.begin());
        command.at = now;
        if (command.bytes == kStart || command.bytes == kStop) {
            m_commands.push_back(command);
            if (command.bytes == kStart) {
                m_streaming = true;
                m_sentThisRun = 0;
            } else {
                m_streaming = false;
            }
            m_window.clear();
        } else {
            // not a command: slide on by one byte
            m_window.erase(m_window.begin());
            ++m_strayBytes;
        }
    }
    m_changed.notify_all();
}

Bytes Dnp3StreamSim::NextFrame()
{
    if (m_options.minimal)
        return MinimalFrame();
    if (!m_options.polled)
        return m_samples[m_sampleIndex++ % m_samples.size()];
    // the read of class data, then its answers in turn: a response, the longest frame, the last segment
    constexpr std::size_t kRequest = 0, kAnswers[] = {1, 8, 9};
    const std::uint64_t n = m_polledIndex++;
    return m_samples[n % 2 == 0 ? kRequest : kAnswers[(n / 2) % std::size(kAnswers)]];
}

void Dnp3StreamSim::NextEnvelope()
{
    const Bytes frame = NextFrame();
    m_out.clear();
    if (m_options.noise && m_sequence % 10 == 9)
        m_out.push_back(0x5A);
    m_outSequence = m_sequence;
    const Bytes envelope = Envelope(m_sequence++, frame);
    m_out.insert(m_out.end(), envelope.begin(), envelope.end());
    m_outAt = 0;
    m_midEnvelope = true;
    std::lock_guard lock(m_mutex);
    if (m_framesSent.size() < kFramesKept)
        m_framesSent.push_back(frame);
}

void Dnp3StreamSim::Serve()
{
    // Wake for each byte as near its time as the system allows: the default slack of 50 us would
    // slow a 115200 baud line (a byte every 87 us) by half.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    using Clock = std::chrono::steady_clock;
    const auto byteTime = m_options.baudRate > 0 ? std::chrono::nanoseconds(10'000'000'000LL / m_options.baudRate)
                                                 : std::chrono::nanoseconds(0);
    Clock::time_point nextByte = Clock::now();
    std::uint8_t input[256];
    for (;;) {
        const bool sending = m_outAt < m_out.size() ||
                             (m_streaming.load() && (m_options.frames == 0 || m_sentThisRun < m_options.frames));
        timespec ts{};
        timespec* wait = nullptr;
        if (sending) {
            const auto left = std::max(Clock::duration::zero(), nextByte - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
            wait = &ts;
        }
        pollfd pfds[2] = {{m_pty.master, POLLIN, 0}, {m_pty.stop[0], POLLIN, 0}};
        const int ready = ::ppoll(pfds, 2, wait, nullptr);
        if (ready < 0 && errno != EINTR)
            return;
        if (pfds[1].revents & POLLIN)
            return;
        if (pfds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_pty.master, input, sizeof input);
            if (n > 0)
                TakeInput(input, static_cast<std::size_t>(n));
        } else if (pfds[0].revents & (POLLHUP | POLLERR)) {
            // the program closed its side; the slave we hold keeps the pty; wait a little
            timespec pause{0, 20'000'000};
            pollfd stop{m_pty.stop[0], POLLIN, 0};
            if (::ppoll(&stop, 1, &pause, nullptr) > 0)
                return;
        }
        if (!sending || Clock::now() < nextByte)
            continue;
        if (m_outAt >= m_out.size()) {
            if (!m_streaming.load() || (m_options.frames != 0 && m_sentThisRun >= m_options.frames))
                continue;
            NextEnvelope();
        }
        // Paced: the bytes whose time has come, one at a time as a UART hands them over, each a
        // byte time at least after the one before. A byte that is late delays the ones after it:
        // catching up would hand bytes over faster than any line brings them.
        const std::size_t count = byteTime.count() > 0 ? 1 : m_out.size() - m_outAt;
        const auto sentAt = Clock::now();
        const auto sentAtWall = std::chrono::system_clock::now();
        const ssize_t n = ::write(m_pty.master, m_out.data() + m_outAt, count);
        if (n <= 0) {
            timespec pause{0, 1'000'000};
            ::ppoll(nullptr, 0, &pause, nullptr);
            continue;
        }
        nextByte = sentAt + byteTime;
        m_outAt += static_cast<std::size_t>(n);
        m_bytesSent += static_cast<std::uint64_t>(n);
        if (m_outAt >= m_out.size() && m_options.burst > 0 && --m_burstLeft <= 0) {
            // the burst is out: the line falls silent, then the next burst's length is drawn
            std::uniform_int_distribution<long long> gap(m_options.gapMin.count(), m_options.gapMax.count());
            nextByte = std::max(nextByte, Clock::now()) + std::chrono::milliseconds(gap(m_draws));
            m_burstLeft = std::uniform_int_distribution<int>(1, m_options.burst)(m_draws);
        }
        if (m_outAt >= m_out.size()) {
            if (m_stamps) {
                const auto ns = [](auto time) {
                    return static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
                };
                std::fprintf(m_stamps, "%u %lld %lld\n", static_cast<unsigned>(m_outSequence), ns(sentAt),
                             ns(sentAtWall));
            }
            ++m_sentThisRun;
            std::lock_guard lock(m_mutex);
            ++m_envelopesSent;
            m_midEnvelope = false;
            m_changed.notify_all();
        }
    }
}

} // namespace dnp3sim

#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "support/PtyEnds.h"
#include <vector>

#include "Dnp3Frames.h"

namespace dnp3sim {

struct StreamOptions {
    int baudRate = 19200;     // the line rate the bytes are paced at; 0: as fast as the pty takes them
    bool minimal = false;     // only header blocks (the shortest envelopes)
    std::uint64_t frames = 0; // envelopes per start command; 0: until stopped
    bool noise = false;       // a noise byte before every tenth envelope
    // When set: a line "<sequence> <steady clock ns> <wall clock ns>" per envelope, the times
    // taken just before its last byte is written, so a benchmark can tell how far behind the line
    // a program shows it and how well it times it (a time shown before that one is early).
    std::string stampsPath;
    // Bursts of 1 to `burst` envelopes back to back, each followed by a silence drawn from
    // gapMin to gapMax (always the same draws). 0: no silences (a saturated line).
    int burst = 0;
    std::chrono::milliseconds gapMin{0};
    std::chrono::milliseconds gapMax{0};
    // A polled line: a request, a turn-around drawn from gapMin to gapMax, the answer, the same
    // again, and so on. Requests are the master's read of class data, answers the outstation's
    // responses in turn (a short one, the longest frame, its final segment); header blocks alone
    // with `minimal`.
    bool polled = false;
};

struct TimedCommand {
    std::array<std::uint8_t, 4> bytes{};
    std::chrono::steady_clock::time_point at;
};

// A control's protocol monitor on a pseudo-terminal: after the start command 00 00 6D 00 it
// streams enveloped DNP3 frames (with correct CRCs) at the line rate, one byte at a time,
// until the stop command 00 00 6E 00 (the envelope being sent is finished first). Like a UART
// it never sends two bytes less than a byte time apart: when it falls behind (the machine is
// busy) the line pauses, it does not catch up in a burst.
class Dnp3StreamSim {
public:
    explicit Dnp3StreamSim(StreamOptions options = {});
    ~Dnp3StreamSim();
    Dnp3StreamSim(const Dnp3StreamSim&) = delete;
    Dnp3StreamSim& operator=(const Dnp3StreamSim&) = delete;

    bool Start(std::string& error);
    void Stop();
    const std::string& DevicePath() const { return m_pty.path; }

    // Every 4-byte command received, and bytes received that were no command.
    std::vector<TimedCommand> Commands() const;
    std::uint64_t StrayBytes() const { return m_strayBytes.load(); }
    bool IsStreaming() const { return m_streaming.load(); }
    std::uint64_t EnvelopesSent() const { return m_envelopesSent.load(); }
    std::uint64_t BytesSent() const { return m_bytesSent.load(); }
    // The link frames sent so far, in order (the first 10000).
    std::vector<Bytes> FramesSent() const;

    bool WaitCommands(std::size_t count, std::chrono::milliseconds timeout);
    bool WaitEnvelopes(std::uint64_t count, std::chrono::milliseconds timeout);
    // Stopped, and the envelope that was under way is out.
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    void Serve();
    void TakeInput(const std::uint8_t* data, std::size_t size);
    Bytes NextFrame();
    void NextEnvelope();

    StreamOptions m_options;
    testsupport::PtyEnds m_pty;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<TimedCommand> m_commands;
    std::vector<Bytes> m_framesSent;
    std::vector<std::uint8_t> m_window;
    std::atomic<bool> m_streaming{false};
    std::atomic<bool> m_midEnvelope{false};
    std::atomic<std::uint64_t> m_envelopesSent{0};
    std::atomic<std::uint64_t> m_bytesSent{0};
    std::atomic<std::uint64_t> m_strayBytes{0};

    // serving thread only
    Bytes m_out;
    std::size_t m_outAt = 0;
    std::uint16_t m_outSequence = 0;
    std::FILE* m_stamps = nullptr;
    std::uint64_t m_sentThisRun = 0;
    std::uint16_t m_sequence = 0;
    std::size_t m_sampleIndex = 0;
    std::uint64_t m_polledIndex = 0; // envelopes of a polled line: even ones are requests
    std::vector<Bytes> m_samples;
    std::mt19937 m_draws{1};
    int m_burstLeft = 0; // envelopes of the current burst still to send
};

} // namespace dnp3sim

#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "support/PtyEnds.h"
#include <vector>

#include "ControlModel.h"

namespace sim {

// One request as the control saw it: its type and when its header arrived.
struct TimedRequest {
    std::uint8_t type = 0;
    std::chrono::steady_clock::time_point at;
};

// One command header as the control saw it: code, count and when it arrived.
struct TimedCommand {
    std::uint8_t code = 0;
    std::uint16_t count = 0;
    std::chrono::steady_clock::time_point at;
};

// The simulated control on a pseudo-terminal: a thread reads requests from the master side
// and writes the replies paced at the line rate (10 bits a byte).
class ControlSim {
public:
    explicit ControlSim(SimProfile profile);
    ~ControlSim();
    ControlSim(const ControlSim&) = delete;
    ControlSim& operator=(const ControlSim&) = delete;

    // Opens the pseudo-terminal and starts serving it.
    bool Start(std::string& error);
    void Stop();
    // The path a program opens as its serial device.
    const std::string& DevicePath() const { return m_pty.path; }

    // Line rate the replies are paced at; 0 sends as fast as the pseudo-terminal takes them.
    void SetPacing(int baudRate) { m_pacingBaud.store(baudRate); }
    // How a paced reply reaches the line: 0 hands over each whole block once its last byte
    // would have arrived; N > 0 hands over N bytes at a time at the byte time, as a UART with
    // an N-byte FIFO does (1: one byte at a time).
    void SetByteBurst(int bytes) { m_byteBurst.store(bytes < 0 ? 0 : bytes); }
    void SetFaults(const SimFaults& faults);
    void SetRtuAddress(std::uint16_t address);
    // Called on the serving thread with one line per request, command and upload.
    void SetLog(std::function<void(const std::string&)> log);

    // Runs `f` on the model under the lock (to read what it recorded or holds).
    template <typename F>
    auto WithModel(F&& f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_model);
    }

    // Every request since Start (or the last ClearRequestLog), in order, with its arrival time.
    std::vector<TimedRequest> RequestLog() const;
    void ClearRequestLog();
    // Every command header (upload headers and control commands) since Start, with its arrival time.
    std::vector<TimedCommand> CommandLog() const;
    // An open upload is abandoned when no byte arrives for this long (the program stopped sending).
    void SetUploadIdleTimeout(std::chrono::milliseconds timeout)
    {
        m_uploadIdleMs.store(static_cast<int>(timeout.count()));
    }

    // On the next request of `type` the control sends the first `blocks` blocks of its reply
    // (none: not even the header) and closes its end of the line: the program's end hangs up,
    // as a line whose far end went away. The control serves nothing more.
    void HangUpOnRequest(std::uint8_t type, int blocks = 0)
    {
        m_hangUpBlocks.store(blocks);
        m_hangUpType.store(type);
    }
    // The same on the next command header of `code` (an upload's select or execute header).
    void HangUpOnCommand(std::uint8_t code) { m_hangUpCode.store(code); }
    // True once the control has closed its end that way.
    bool HungUp() const { return m_hungUp.load(); }

    // Replies written to the end so far, and waiting for a number of them.
    int RepliesSent() const { return m_repliesSent.load(); }
    bool WaitRepliesSent(int count, std::chrono::milliseconds timeout);
    // True while a reply is being written.
    bool IsSending() const { return m_sending.load(); }
    std::uint64_t BytesSent() const { return m_bytesSent.load(); }

private:
    void Serve();
    bool SleepUntil(std::chrono::steady_clock::time_point when);
    bool WriteAll(const std::uint8_t* data, std::size_t size);

    std::mutex m_mutex;
    ControlModel m_model;
    std::function<void(const std::string&)> m_log;
    testsupport::PtyEnds m_pty;
    std::thread m_thread;
    std::atomic<int> m_pacingBaud{19200};
    std::atomic<int> m_byteBurst{0};
    std::atomic<int> m_repliesSent{0};
    std::atomic<bool> m_sending{false};
    std::atomic<std::uint64_t> m_bytesSent{0};
    mutable std::mutex m_requestLogMutex;
    std::vector<TimedRequest> m_requestLog;
    std::vector<TimedCommand> m_commandLog;
    std::atomic<int> m_uploadIdleMs{500};
    std::atomic<int> m_hangUpType{-1};
    std::atomic<int> m_hangUpBlocks{0};
    std::atomic<int> m_hangUpCode{-1};
    std::atomic<bool> m_hungUp{false};
    std::mutex m_doneMutex;
    std::condition_variable m_done;
};

} // namespace sim

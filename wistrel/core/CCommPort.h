#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/Clock.h"
#include "core/SerialPort.h"
#include "wistrel/core/FrameAssembler.h"
#include "wistrel/core/MonitorLine.h"

namespace wistrel {

// When the bytes of one read came off the line: each at the latest time the read proves. The
// last of its `count` bytes came by `at` (when the read was made); a byte before it came at least
// the line time of the bytes after it earlier, as no line brings bytes faster; and none came
// before the read ahead of it (`previous`). So a byte is never timed before it came, nor after
// the read that brought it; a read that came late times its bytes late, never early.
struct ReadStamp {
    platform::WallTime at{};
    platform::WallTime previous{};
    std::chrono::nanoseconds characterTime{0};
    std::size_t count = 0;

    platform::WallTime ByteTime(std::size_t index) const;
};

// When the reader reads next. While the line is quiet (at the start, and after a read that found
// nothing) it waits for the first byte, however long that takes. After a read that brought bytes
// it reads again once the envelope under way can have ended: the line time of the bytes it still
// lacks (FrameAssembler::BytesToEnd) and one character more after the read, so a frame's last
// byte is read about a character after it came, and the frame gets that read's time. Not sooner,
// though, than kShortestPause after a read that ended a frame (or dropped bytes that began none):
// a fast line of short frames is read a few frames at a time, and a frame that ends such a run is
// timed at most that much late. A read that comes short of the frame's end waits for the rest.
class ReadPlan {
public:
    explicit ReadPlan(std::chrono::nanoseconds characterTime) : m_characterTime(characterTime) {}

    // A read at `at` brought `bytes` (none: it found the line quiet).
    void OnRead(std::span<const std::uint8_t> bytes, platform::SteadyTime at);
    // When to read next; none while the line is quiet.
    std::optional<platform::SteadyTime> NextRead() const { return m_next; }

    static constexpr std::chrono::nanoseconds kShortestPause{5'000'000};

private:
    std::chrono::nanoseconds m_characterTime;
    FrameAssembler m_envelopes; // where the line stands in the monitor's envelopes
    std::optional<platform::SteadyTime> m_lastEnd;
    std::optional<platform::SteadyTime> m_next;
};

// Who hears from the reader thread. Both calls come on the reader thread; the owner hands
// them on to its own thread and returns at once.
class CommPortOwner {
public:
    virtual ~CommPortOwner() = default;
    // One batch: the bytes of several reads in arrival order, and one stamp per read (each
    // stamp's count of bytes follows the ones before).
    virtual void OnPortBytes(std::span<const std::uint8_t> bytes, std::span<const ReadStamp> reads, int portNumber) = 0;
    // An error box text (ErrorText), for the GUI thread to show.
    virtual void OnPortError(const std::string& text, int portNumber) = 0;
};

// The monitor's serial port: one reader thread per open port. The thread reads the line when
// ReadPlan says: it sleeps until the first byte while the line is quiet and, while bytes come,
// until the frame under way can have ended. It stamps each read (ReadStamp) and hands the reads
// over in batches at most every kHandOver. It also writes the commands that the GUI thread
// queues, in the order they were queued. Reads are stamped on the clock it is given; its waits
// are the line's (a serial device unless another line is given).
class CCommPort {
public:
    explicit CCommPort(platform::Clock& clock = platform::SystemClock::Instance(),
                       std::unique_ptr<MonitorLine> line = nullptr);
    virtual ~CCommPort();
    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;

    // Opens `device` as COM`portNumber` with the line settings. A device that does not open and a
    // line setting that is refused both fail, and leave the port closed. Ends an earlier reader
    // thread first. Does not start the reader thread.
    platform::PortError InitPort(CommPortOwner* owner, int portNumber, const std::string& device,
                                 const LineSettings& line, std::size_t writeBufferSize = 4096);
    bool StartMonitoring();
    // Queues the bytes for the reader thread to write; false when no port is monitored, its line
    // is lost or the bytes do not fit the write buffer.
    bool WriteToPort(std::span<const std::uint8_t> bytes);
    // Lets the queued bytes leave (bounded by their wire time), ends the reader thread, closes.
    bool ClosePort();

    bool IsOpen() const { return m_line->IsOpen(); }
    bool IsMonitoring() const { return m_alive.load(); }
    // A read failed (the line hung up or the device went): nothing more is read from or written
    // to the port, and a command queued for it is dropped without an error, until it is opened again.
    bool LineLost() const { return m_lineLost.load(); }
    int PortNumber() const { return m_portNumber; }

    // The text of the error box: "WARNING:  <call> Failed with the following error: ..." (at most 199 characters).
    static std::string ErrorText(const std::string& call, const std::string& reason, int portNumber);

    // The reads of a batch are handed over together, once the first of them is this old: one
    // hand-over to the owner and one refresh of a window per batch, and a window follows the
    // line about a tenth of a second behind. (A refresh costs the window a fixed share, whatever
    // it brings: ten a second keep a busy 9600 line under 1 % of a core.)
    static constexpr platform::Millis kHandOver{100};
    // The reader thread's name, as the system lists the program's threads.
    static constexpr const char* kReaderThreadName = "port reader";

private:
    void CommThread();
    void WritePending();
    void EndThread();

    platform::Clock& m_clock;
    std::unique_ptr<MonitorLine> m_line;
    std::chrono::nanoseconds m_characterTime{0};
    CommPortOwner* m_owner = nullptr;
    int m_portNumber = 0;
    std::size_t m_writeBufferSize = 4096;
    std::thread m_thread;
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_lineLost{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_shutdown = false;
    std::deque<std::vector<std::uint8_t>> m_writes;
};

} // namespace wistrel

#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/Clock.h"
#include "core/SerialPort.h"
#include "core/TermiosSerialPort.h"

namespace wistrel {

// The line as the user chose it.
struct LineSettings {
    int baudRate = 19200;
    char parity = 'N'; // N, O, E, M or S
    int dataBits = 8;  // 7 or 8
    int stopBits = 1;  // 1 or 2
};

// "baud=9600 parity=E data=7 stop=2"
std::string ConfigText(const LineSettings& line);

// The bits one character takes on the line: start bit, data bits, parity bit, stop bits.
int FrameBits(const LineSettings& line);

// When the bytes of one read came off the line. The last of its `count` bytes came at `at`; as
// a busy line delivers them one character time apart, byte i came the line time of the bytes
// after it before `at`, and none came before the read ahead of it (`previous`).
struct ReadStamp {
    platform::WallTime at{};
    platform::WallTime previous{};
    std::chrono::nanoseconds characterTime{0};
    std::size_t count = 0;

    platform::WallTime ByteTime(std::size_t index) const;
};

// Times the reads of a reader that waits for the first byte while the line is quiet and, while
// it is busy, pauses between reads. A read that woke on the first byte took bytes that had just
// come. A read after a pause took bytes that went on from the last byte before, one character
// time apart (ending at the read at the latest); when the line could have brought another byte
// after them before the read, it fell silent, and the next read waits for the first byte again.
class LineTimer {
public:
    LineTimer(std::chrono::nanoseconds characterTime, platform::WallTime start)
        : m_characterTime(characterTime), m_last(start), m_lastByte(start) {}

    // The line was still bringing bytes at the last read: the reader pauses before the next one.
    // Otherwise the next read waits for the first byte.
    bool LineBusy() const { return m_busy; }
    // The pause between two reads of a busy line: a frame that comes whole after a silence
    // within one pause is timed early by that silence. No envelope (18 bytes at least) fits in
    // 16 characters' time; on a fast line 5 ms bounds the error. One wake of the reader each.
    std::chrono::nanoseconds Pause() const
    {
        return std::max<std::chrono::nanoseconds>(m_characterTime * 16, kShortestPause);
    }
    // A read at `at` took `count` bytes (a read that waited and found none counts too).
    ReadStamp OnRead(std::size_t count, platform::WallTime at);

    static constexpr std::chrono::nanoseconds kShortestPause{5'000'000};

private:
    std::chrono::nanoseconds m_characterTime;
    platform::WallTime m_last;     // the last read
    platform::WallTime m_lastByte; // when the last byte read came
    bool m_busy = false;
};

// Who hears from the reader thread. Both calls come on the reader thread; the owner hands
// them on to its own thread and returns at once.
class CommPortOwner {
public:
    virtual ~CommPortOwner() = default;
    // One batch: the bytes of several reads in arrival order, and one stamp per read (each
    // stamp's count of bytes follows the ones before).
    virtual void OnPortBytes(std::span<const std::uint8_t> bytes, std::span<const ReadStamp> reads,
                             int portNumber) = 0;
    // An error box text (ErrorText), for the GUI thread to show.
    virtual void OnPortError(const std::string& text, int portNumber) = 0;
};

// The monitor's serial port: one reader thread per open port. While the line is quiet the
// thread sleeps until the first byte comes (or a command is queued); while bytes come it reads
// them a pause apart (LineTimer::Pause), timing each read (LineTimer), and hands them over in
// batches at most every kHandOver. It also writes the commands that the GUI thread queues, in
// the order they were queued. Reads are stamped on the clock it is given; its waits are real time.
class CCommPort {
public:
    explicit CCommPort(platform::Clock& clock = platform::SystemClock::Instance()) : m_clock(clock) {}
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

    bool IsOpen() const { return m_port.IsOpen(); }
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

private:
    void CommThread();
    void WritePending();
    void EndThread();
    // Sleeps until `until` unless a command or a shutdown comes first; false when one did.
    bool Pause(std::chrono::steady_clock::time_point until);

    platform::Clock& m_clock;
    platform::TermiosSerialPort m_port;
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

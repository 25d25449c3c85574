#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/Clock.h"

namespace platform {

// Why a port did not open.
enum class PortErrorKind {
    None,
    NoDevice,     // no such device
    NoPermission, // the user may not open it (on Linux usually: not in the dialout group)
    Busy,         // the device is in use
    NotATerminal, // it opened but is not a serial line
    BadRate,      // a rate the line does not know
    SetupFailed,  // the line settings were refused
    Other,
};

struct PortError {
    PortErrorKind kind = PortErrorKind::None;
    std::string reason; // for the user: the device and the system's reason

    explicit operator bool() const { return kind != PortErrorKind::None; }
    // The device was there but the line could not be set up (rate, not a line, settings).
    bool IsSetupError() const
    {
        return kind == PortErrorKind::NotATerminal || kind == PortErrorKind::BadRate ||
               kind == PortErrorKind::SetupFailed;
    }
};

// How often a port went to sleep waiting for bytes, and how many reads it made; a link that
// wakes once a byte shows here, not in a wall-clock figure.
struct PortCounters {
    std::uint64_t waits = 0;
    std::uint64_t reads = 0;
    std::uint64_t bytesRead = 0; // with bytesWritten: the line's wire time, for benchmarks
    std::uint64_t bytesWritten = 0;
};

// A byte line, 8 data bits, no parity, one stop bit.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the device at the given rate; on failure the kind and a reason a user can act on.
    virtual PortError Open(const std::string& device, int baudRate) = 0;
    // The same for callers that only show the reason: false with the reason on failure.
    bool Open(const std::string& device, int baudRate, std::string& reason);
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int BaudRate() const = 0;

    // Writes every byte and waits until they have left (or the bound is reached).
    // Returns false on an error or when the line did not take the bytes in time.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;

    // Waits at most `timeout` for the first byte, then returns what is there, up
    // to buffer.size(). 0 is a time-out, -1 an error (the port is unusable).
    virtual long Read(std::span<std::uint8_t> buffer, Millis timeout) = 0;

    // Waits at most `timeout` until `wanted` bytes (at most buffer.size()) have arrived, then
    // returns what is there. Returns sooner with fewer bytes only at the time-out, after
    // InterruptWait, or when the line has gone quiet (QuietLine) after some bytes: the sender
    // paused, and what came is handed over. 0 is a time-out with nothing, -1 an error. A line that
    // delivers one byte at a time is not read one byte at a time: the wait covers the wire time of
    // the bytes still missing.
    virtual long ReadAtLeast(std::span<std::uint8_t> buffer, std::size_t wanted, Millis timeout);

    // From any thread: the Read or ReadAtLeast waiting now (or the next one to wait) returns at
    // once with what it has, so a reader that waits for many bytes still sees a cancel at once.
    virtual void InterruptWait() {}

    virtual PortCounters Counters() const { return {}; }

    // Why the line is gone, once a read or a write failed because it is: the line hung up (the
    // device went away, or its other end closed) or the device reported an error. Empty while
    // the line works, and again after the next Open.
    virtual std::string LineLostReason() const { return {}; }

    // Throws away whatever the line has delivered and nobody has read.
    virtual void PurgeInput() = 0;
};

// Time a byte takes on the wire at `baudRate`, with `bitsPerByte` bits on the line for each: start
// bit, data bits, parity bit and stop bits (10 for 8N1); none at a rate of 0.
std::chrono::nanoseconds ByteTime(int baudRate, int bitsPerByte = 10);

// How long a line that has delivered some bytes of a read must stay silent before the read
// hands them over short (ReadAtLeast): 20 ms, or four bytes' wire time on a slow line.
Millis QuietLine(int baudRate);

// The bound on one write of `count` bytes: 1 s plus twice their wire time.
Millis WriteBound(std::size_t count, int baudRate);

} // namespace platform

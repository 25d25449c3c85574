#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/Clock.h"

namespace platform {

// A byte line, 8 data bits, no parity, one stop bit.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the device at the given rate. On failure returns false and a reason
    // a user can act on.
    virtual bool Open(const std::string& device, int baudRate, std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int BaudRate() const = 0;

    // Writes every byte and waits until they have left (or the bound is reached).
    // Returns false on an error or when the line did not take the bytes in time.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;

    // Waits at most `timeout` for the first byte, then returns what is there, up
    // to buffer.size(). 0 is a time-out, -1 an error (the port is unusable).
    virtual long Read(std::span<std::uint8_t> buffer, Millis timeout) = 0;

    // Throws away whatever the line has delivered and nobody has read.
    virtual void PurgeInput() = 0;
};

// Time a byte takes on the wire at `baudRate` with 10 bits per byte (8N1).
std::chrono::microseconds ByteTime(int baudRate);

// The bound on one write of `count` bytes: 1 s plus twice their wire time.
Millis WriteBound(std::size_t count, int baudRate);

} // namespace platform

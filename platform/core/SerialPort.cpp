/*
 * Holds what serial ports share: time limits worked out from the baud rate, and a ReadAtLeast that
 * needs only the virtual Read and BaudRate.
 */
#include "core/SerialPort.h"

#include <algorithm>

namespace platform {

bool SerialPort::Open(const std::string& device, int baudRate, std::string& reason)
{
    const PortError error = Open(device, baudRate);
    reason = error.reason;
    return !error;
}

long SerialPort::ReadAtLeast(std::span<std::uint8_t> buffer, std::size_t wanted, Millis timeout)
{
    // For ports without a better way: read until enough has come or the time is up.
    wanted = std::min(wanted, buffer.size());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t got = 0;
    while (got < wanted) {
        const auto left = std::chrono::ceil<Millis>(deadline - std::chrono::steady_clock::now());
        // With nothing read yet the loop goes on, so a time-out of 0 still makes one Read.
        if (left <= Millis(0) && got > 0)
            break;
        // once some bytes came, a quiet line hands them over
        const Millis wait = got > 0 ? std::min(left, QuietLine(BaudRate())) : left;
        const long n = Read(buffer.subspan(got), std::max(wait, Millis(0)));
        // Bytes already taken are returned first; the error is left for the next call to meet.
        if (n < 0)
            return got > 0 ? static_cast<long>(got) : -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

std::chrono::nanoseconds ByteTime(int baudRate, int bitsPerByte)
{
    if (baudRate <= 0)
        return std::chrono::nanoseconds(0);
    // At 9600 baud and 10 bits this is 1041666 ns.
    return std::chrono::nanoseconds(bitsPerByte * 1'000'000'000LL / baudRate);
}

Millis QuietLine(int baudRate)
{
    // At 1200 baud four bytes take 33.3 ms, rounded up to 34; at 9600 they take 4.2 ms and the 20
    // ms apply.
    const auto fourBytes = std::chrono::ceil<Millis>(ByteTime(baudRate) * 4);
    return std::max(Millis(20), fourBytes);
}

Millis WriteBound(std::size_t count, int baudRate)
{
    const auto wire = ByteTime(baudRate) * static_cast<long long>(count);
    // 960 bytes at 9600 baud: 1000 + 1999 + 1 = 3000 ms, the last one making up for the
    // truncation.
    return Millis(1000) + std::chrono::duration_cast<Millis>(wire * 2) + Millis(1);
}

} // namespace platform

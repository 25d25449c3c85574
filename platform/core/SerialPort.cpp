#include "core/SerialPort.h"

namespace platform {

bool SerialPort::Open(const std::string& device, int baudRate, std::string& reason)
{
    const PortError error = Open(device, baudRate);
    reason = error.reason;
    return !error;
}

std::chrono::microseconds ByteTime(int baudRate)
{
    if (baudRate <= 0)
        return std::chrono::microseconds(0);
    return std::chrono::microseconds(10'000'000LL / baudRate);
}

Millis WriteBound(std::size_t count, int baudRate)
{
    const auto wire = ByteTime(baudRate) * static_cast<long long>(count);
    return Millis(1000) + std::chrono::duration_cast<Millis>(wire * 2) + Millis(1);
}

} // namespace platform

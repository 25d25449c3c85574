#pragma once
#include <cstdint>
#include <string>

namespace vimbrel {

// One printer port as three raw registers: data (written), status (read) and
// control (written). Values are register bytes as the hardware holds them: the
// control bits 0, 1 and 3 and the status bit 7 are inverted on the lines.
class ParallelPort {
public:
    virtual ~ParallelPort() = default;
    virtual void WriteData(std::uint8_t value) = 0;
    virtual std::uint8_t ReadStatus() = 0;
    virtual void WriteControl(std::uint8_t value) = 0;
};

// Hands out the ports of LPT1 to LPT3 (index 0 to 2), each opened once and kept
// until the provider ends.
class PortProvider {
public:
    virtual ~PortProvider() = default;
    // The port, or null with a reason a user can act on.
    virtual ParallelPort* Port(int index, std::string& error) = 0;
    // A simulated board runs the placeholder board programs; a real one must not.
    virtual bool IsSimulated() const = 0;
    // What a message names for the port: a device path or "simulated board".
    virtual std::string DeviceName(int index) const = 0;
};

} // namespace vimbrel

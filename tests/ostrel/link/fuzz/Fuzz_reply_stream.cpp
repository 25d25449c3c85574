// Fuzz entry point of the link's reply stream: byte 0 is the request type, byte 1 chooses the
// firmware and whether a control is connected, the rest arrives on the line. Whatever arrives,
// the request ends with a known result, never counts more payload than was sent and completes
// only after a reply header (AddressSanitizer, under clang, watches the receive buffer).
#include <cstdlib>
#include <span>

#include "core/Clock.h"
#include "core/FakeSerialPort.h"
#include "ostrel/link/core/DeviceLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static constexpr unsigned kFirmware[] = {250, 350, 400, 441, 460};
    const std::uint8_t type = data[0];
    const unsigned firmware = kFirmware[(data[1] >> 1) % std::size(kFirmware)];
    const std::span<const std::uint8_t> wire(data + 2, size - 2);

    platform::FakeClock clock;
    platform::FakeSerialPort port(&clock);
    port.Open("fuzz", 19200);
    ostrel::CDeviceLink link(port, clock);
    link.SetVersionGate([firmware](unsigned version) { return firmware >= version; });
    link.SetNotice([](const std::string&) {});
    link.SetConnected((data[1] & 1) != 0);
    port.Feed(wire);

    const ostrel::LinkResult result = link.Request(type);
    const ostrel::ExchangeReport report = link.LastExchange();
    if (ostrel::LinkResultName(result) == "Invalid" || report.bytesReceived > wire.size() ||
        (result == ostrel::LinkResult::Complete && !report.headerSeen))
        std::abort();
    link.WaitForDrain();
    return 0;
}

#pragma once
#include <array>
#include <memory>
#include <string>

#include "vimbrel/shell/core/ParallelPort.h"

namespace vimbrel {

// The system calls the ppdev port makes, so tests can see and script them.
class PpdevSyscalls {
public:
    virtual ~PpdevSyscalls() = default;
    // Results as the system calls give them: -1 with errno set on failure.
    virtual int Open(const std::string& path, int flags) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual int Close(int fd) = 0;
};

// The real ones.
PpdevSyscalls& SystemPpdevSyscalls();

// A printer port through Linux ppdev (/dev/parportN). Open takes the port for
// this process alone (PPEXCL, then PPCLAIM); the destructor releases it.
class PpdevPort final : public ParallelPort {
public:
    PpdevPort(std::string device, PpdevSyscalls& syscalls = SystemPpdevSyscalls());
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    // False with the message a user sees when the device cannot be opened or claimed.
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Device() const { return m_device; }

    void WriteData(std::uint8_t value) override;
    std::uint8_t ReadStatus() override;
    void WriteControl(std::uint8_t value) override;

private:
    std::string m_device;
    PpdevSyscalls& m_sys;
    int m_fd = -1;
    bool m_claimed = false;
};

// "Fail to get printer port handle.\n" with the device, the system's reason and the
// usual causes on Linux.
std::string PortOpenFailureText(const std::string& device, const std::string& reason);

// LPT1 to LPT3 on ppdev, each opened on first use and kept for the process.
class PpdevPortProvider final : public PortProvider {
public:
    // devices: the paths of LPT1 to LPT3 ("[Parallel Port] Device1..3").
    PpdevPortProvider(std::array<std::string, 3> devices, PpdevSyscalls& syscalls = SystemPpdevSyscalls());
    ParallelPort* Port(int index, std::string& error) override;
    bool IsSimulated() const override { return false; }
    std::string DeviceName(int index) const override;

private:
    std::array<std::string, 3> m_devices;
    PpdevSyscalls& m_sys;
    std::array<std::unique_ptr<PpdevPort>, 3> m_ports;
};

} // namespace vimbrel

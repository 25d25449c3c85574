/*
 * Drives a printer port through ppdev ioctls, with each system call passed to a PpdevSyscalls
 * object that can be replaced. The provider makes a port object on the first request for its index
 * and opens it before handing it out. Register access goes through the descriptor that Open
 * stores, so on a port that is not open writes do nothing.
 */
#include "vimbrel/shell/core/PpdevPort.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vimbrel {
namespace {

class RealSyscalls final : public PpdevSyscalls {
public:
    int Open(const std::string& path, int flags) override { return ::open(path.c_str(), flags); }
    int Ioctl(int fd, unsigned long request, void* argument) override { return ::ioctl(fd, request, argument); }
    int Close(int fd) override { return ::close(fd); }
};

} // namespace

PpdevSyscalls& SystemPpdevSyscalls()
{
    // Built on the first call and kept for the rest of the process, since ports and providers hold
    // only a reference to it.
    static RealSyscalls syscalls;
    return syscalls;
}

std::string PortOpenFailureText(const std::string& device, const std::string& reason)
{
    return "Fail to get printer port handle.\n\n" + device + ": " + reason +
           "\n\nOn Linux the usual causes are: the ppdev module is not loaded (modprobe ppdev); "
           "you are not in the group lp, which owns the device; "
           "the lp printer driver holds the port (rmmod lp).";
}

PpdevPort::PpdevPort(std::string device, PpdevSyscalls& syscalls) : m_device(std::move(device)), m_sys(syscalls) {}

PpdevPort::~PpdevPort() { Close(); }

bool PpdevPort::Open(std::string& error)
{
    if (m_fd >= 0)
        return true;
    const int fd = m_sys.Open(m_device, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = PortOpenFailureText(m_device, std::strerror(errno));
        return false;
    }
    // Exclusive first: the claim then keeps other ppdev and lp users off the port.
    if (m_sys.Ioctl(fd, PPEXCL, nullptr) < 0 || m_sys.Ioctl(fd, PPCLAIM, nullptr) < 0) {
        // The reason is read before the close below, which may change errno.
        error = PortOpenFailureText(m_device, std::strerror(errno));
        m_sys.Close(fd);
        return false;
    }
    // The members are set only after both ioctls succeed, so m_fd >= 0 means the port is open and
    // claimed.
    m_fd = fd;
    m_claimed = true;
    return true;
}

void PpdevPort::Close()
{
    if (m_fd < 0)
        return;
    // The release needs the descriptor still open, so it comes before the close. Resetting m_fd
    // afterwards makes a second Close, such as the destructor's, do nothing.
    if (m_claimed)
        m_sys.Ioctl(m_fd, PPRELEASE, nullptr);
    m_sys.Close(m_fd);
    m_fd = -1;
    m_claimed = false;
}

void PpdevPort::WriteData(std::uint8_t value)
{
    if (m_fd >= 0)
        m_sys.Ioctl(m_fd, PPWDATA, &value);
}

std::uint8_t PpdevPort::ReadStatus()
{
    // A closed port reads as 0xFF, since nothing then overwrites this start value.
    unsigned char value = 0xFF;
    if (m_fd >= 0)
        m_sys.Ioctl(m_fd, PPRSTATUS, &value);
    return value;
}

void PpdevPort::WriteControl(std::uint8_t value)
{
    if (m_fd >= 0)
        m_sys.Ioctl(m_fd, PPWCONTROL, &value);
}

PpdevPortProvider::PpdevPortProvider(std::array<std::string, 3> devices, PpdevSyscalls& syscalls)
    : m_devices(std::move(devices)), m_sys(syscalls)
{
}

ParallelPort* PpdevPortProvider::Port(int index, std::string& error)
{
    // An index outside 0 to 2 means LPT1, here and in DeviceName, so a message names the port that
    // was tried.
    if (index < 0 || index > 2)
        index = 0;
    auto& port = m_ports[static_cast<std::size_t>(index)];
    if (!port)
        port = std::make_unique<PpdevPort>(m_devices[static_cast<std::size_t>(index)], m_sys);
    // Open returns at once on a port already open. After a failure the object stays in its slot
    // and the next request tries again.
    if (!port->Open(error))
        return nullptr;
    return port.get();
}

std::string PpdevPortProvider::DeviceName(int index) const
{
    return m_devices[static_cast<std::size_t>(index < 0 || index > 2 ? 0 : index)];
}

} // namespace vimbrel

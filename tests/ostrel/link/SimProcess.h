#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// control-sim as a process of its own, so what a benchmark measures of its own process is the
// PC side alone. Started with the given arguments; the device path is its first output line.
class SimProcess {
public:
    SimProcess(const std::string& program, const std::vector<std::string>& args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return !m_device.empty(); }
    const std::string& DevicePath() const { return m_device; }
    const std::string& Error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::string m_device;
    std::string m_error;
};

} // namespace testsupport

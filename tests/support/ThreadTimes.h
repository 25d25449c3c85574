#pragma once
// The threads of a process (this one unless told) as the system counts them: CPU time and how
// often each went to sleep (voluntary context switches: a wake-up each) or was put off the CPU.
// A benchmark takes one sample before and one after and prints the difference per thread, so a
// thread that wakes for every block shows however fast the machine is.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace testsupport {

struct ThreadTimes {
    std::string name;
    double cpuSeconds = 0;         // on the CPU (schedstat), to the nanosecond
    std::uint64_t wakeUps = 0;     // voluntary context switches
    std::uint64_t preemptions = 0; // involuntary ones
};

// Thread id -> its times, for every thread of process `pid` (0: this one) alive now; none when
// the process is gone.
inline std::map<long, ThreadTimes> SampleThreads(long pid = 0)
{
    std::map<long, ThreadTimes> threads;
    const std::string tasks = (pid == 0 ? std::string("/proc/self") : "/proc/" + std::to_string(pid)) + "/task/";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir)
        return threads;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string base = tasks + entry->d_name;
        ThreadTimes t;
        std::ifstream comm(base + "/comm");
        std::getline(comm, t.name); // may hold blanks: "Thread (pooled)"
        std::uint64_t runNs = 0;
        std::ifstream(base + "/schedstat") >> runNs;
        t.cpuSeconds = static_cast<double>(runNs) / 1e9;
        std::ifstream status(base + "/status");
        for (std::string line; std::getline(status, line);) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            if (key == "voluntary_ctxt_switches:")
                fields >> t.wakeUps;
            else if (key == "nonvoluntary_ctxt_switches:")
                fields >> t.preemptions;
        }
        threads[std::stol(entry->d_name)] = t;
    }
    ::closedir(dir);
    return threads;
}

// What each thread did between two samples (a thread that ended in between counts from 0 to its
// last sample only if it was seen; one born in between counts whole).
inline std::map<long, ThreadTimes> ThreadsBetween(const std::map<long, ThreadTimes>& before,
                                                  const std::map<long, ThreadTimes>& after)
{
    std::map<long, ThreadTimes> spent;
    for (const auto& [id, now] : after) {
        ThreadTimes d = now;
        if (const auto was = before.find(id); was != before.end()) {
            d.cpuSeconds -= was->second.cpuSeconds;
            d.wakeUps -= was->second.wakeUps;
            d.preemptions -= was->second.preemptions;
        }
        spent[id] = d;
    }
    return spent;
}

inline long CurrentThreadId() { return static_cast<long>(::gettid()); }

} // namespace testsupport

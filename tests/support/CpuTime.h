#pragma once
// The CPU time the benchmarks measure our own work by (user and system), for the whole process
// or, with RUSAGE_THREAD, the calling thread alone.
#include <sys/resource.h>

namespace testsupport {

inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace testsupport

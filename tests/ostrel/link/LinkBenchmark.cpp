// A paced load-profile transfer at 19200 baud: wall time against wire time, and CPU use.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

#include "ControlSim.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/core/DeviceLink.h"

namespace {

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void PacedLoadProfile(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    sim::ControlSim control(*sim::FindProfile("4.60"));
    control.SetPacing(baud);
    std::string error;
    if (!control.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::TermiosSerialPort port;
    ostrel::CDeviceLink link(port);
    if (!link.Open(control.DevicePath(), baud, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    link.SetVersionGate([](unsigned n) { return 460 >= n; });
    // Request, reply header and 1922 data blocks: 1924 blocks of 18 bytes.
    const double wireBytes = 18.0 * (2 + (30740 + 15) / 16);
    const double wireSeconds = wireBytes * 10 / baud;
    for (auto _ : state) {
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto result = link.Request(ostrel::LinkRequestType::LoadProfile);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuStart;
        if (result != ostrel::LinkResult::Complete)
            state.SkipWithError("the transfer did not complete");
        state.counters["wire_s"] = wireSeconds;
        state.counters["wall_over_wire_pct"] = 100.0 * wall / wireSeconds;
        state.counters["cpu_pct"] = 100.0 * cpu / wall;
        std::printf("%d baud: %.0f bytes on the wire, wire time %.3f s, took %.3f s (%.2f%% of wire time), CPU %.3f s (%.2f%% of wall)\n",
                    baud, wireBytes, wireSeconds, wall, 100.0 * wall / wireSeconds, cpu, 100.0 * cpu / wall);
    }
    link.Close();
    control.Stop();
}

BENCHMARK(PacedLoadProfile)->Arg(19200)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

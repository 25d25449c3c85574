// The link at the line rate: wall time against wire time, and the CPU the PC side uses.
//
// PacedLoadProfile runs the simulated control on a thread of this process (whole blocks);
// LineRateDownload runs control-sim as a process of its own that sends one byte at a time at
// the byte time, as a UART does, so the CPU figure is the link's alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

#include "ControlSim.h"
#include "SimProcess.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/core/DeviceLink.h"
#include "support/CpuTime.h"

namespace {

using testsupport::CpuSeconds;

// Times one LoadProfile request end to end and sets it against the time the same bytes need on a
// line of that baud rate. The simulated control must be started before its device path is opened,
// and the link is closed before the control stops.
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
    // Answers true for version numbers up to 460, to match the 4.60 profile.
    link.SetVersionGate([](unsigned n) { return 460 >= n; });
    // Request, reply header and 1922 data blocks: 1924 blocks of 18 bytes.
    const double wireBytes = 18.0 * (2 + (30740 + 15) / 16);
    // Ten bits a byte on the line: start, eight data, stop. At 19200 baud 34,632 bytes take
    // 346,320 / 19,200 = 18.04 s.
    const double wireSeconds = wireBytes * 10 / baud;
    for (auto _ : state) {
        // CPU time is read before the wall clock starts and again after it stops, so its span
        // slightly encloses the wall span.
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto result = link.Request(ostrel::LinkRequestType::LoadProfile);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuStart;
        if (result != ostrel::LinkResult::Complete)
            state.SkipWithError("the transfer did not complete");
        state.counters["wire_s"] = wireSeconds;
        // 100 means the line itself was the limit; what lies above it is time added by the link,
        // the scheduler or the simulator.
        state.counters["wall_over_wire_pct"] = 100.0 * wall / wireSeconds;
        state.counters["cpu_pct"] = 100.0 * cpu / wall;
        std::printf(
            "%d baud: %.0f bytes on the wire, wire time %.3f s, took %.3f s (%.2f%% of wire time), CPU %.3f s (%.2f%% of wall)\n",
            baud, wireBytes, wireSeconds, wall, 100.0 * wall / wireSeconds, cpu, 100.0 * cpu / wall);
    }
    link.Close();
    control.Stop();
}

// One iteration, since a single pass already takes about 18 s. Real time is reported because the
// thread largely waits for the line, which CPU time would not show.
BENCHMARK(PacedLoadProfile)->Arg(19200)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The requests of a Download All of a 4.60 control (its fault-cycle events aside).
void LineRateDownload(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    testsupport::SimProcess control(CONTROL_SIM_PROGRAM,
                                    {"--profile", "4.60", "--baud", std::to_string(baud), "--burst", "1"});
    if (!control.Started()) {
        state.SkipWithError(control.Error().c_str());
        return;
    }
    platform::TermiosSerialPort port;
    ostrel::CDeviceLink link(port);
    std::string error;
    if (!link.Open(control.DevicePath(), baud, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    link.SetVersionGate([](unsigned n) { return 460 >= n; });
    // The identification exchange and SetConnected come before the loop, so they set the link up
    // without counting in the figures.
    if (link.Request(ostrel::LinkRequestType::Identification) != ostrel::LinkResult::Complete) {
        state.SkipWithError("no identification reply");
        return;
    }
    link.SetConnected(true);
    std::vector<std::uint8_t> types;
    // Walks the byte values from Bank1 to Bank6, which must therefore stay consecutive in the
    // enumeration.
    for (int t = ostrel::ToByte(ostrel::LinkRequestType::Bank1); t <= ostrel::ToByte(ostrel::LinkRequestType::Bank6);
         ++t)
        types.push_back(static_cast<std::uint8_t>(t));
    for (auto t : {ostrel::LinkRequestType::SystemStatus, ostrel::LinkRequestType::LoadProfile,
                   ostrel::LinkRequestType::DiagnosticEvents, ostrel::LinkRequestType::FaultCycleSummary})
        types.push_back(ostrel::ToByte(t));

    for (auto _ : state) {
        double wireBytes = 0;
        // A snapshot, because the identification exchange has already used the port; the
        // differences below cover the timed requests alone.
        const auto counters = port.Counters();
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (const auto type : types) {
            if (link.Request(type) != ostrel::LinkResult::Complete) {
                state.SkipWithError("a request did not complete");
                return;
            }
            // The request block, the reply header and the data blocks.
            wireBytes += 18.0 * (2 + (link.LastExchange().bytesReceived + 15) / 16);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuStart;
        // At 9600 baud an 18-byte block is 180 bits or 18.75 ms, at 115200 about 1.56 ms.
        const double wireSeconds = wireBytes * 10 / baud;
        const auto waits = port.Counters().waits - counters.waits;
        const auto reads = port.Counters().reads - counters.reads;
        state.counters["wall_over_wire"] = wall / wireSeconds;
        state.counters["cpu_pct_of_wall"] = 100.0 * cpu / wall;
        // Each request added a multiple of 18 to wireBytes, so the division gives the exact number
        // of blocks, request blocks and headers included.
        state.counters["waits_per_block"] = static_cast<double>(waits) / (wireBytes / 18);
        std::printf("%6d baud, byte by byte: %.0f bytes, wire %.2f s, wall %.2f s (wall/wire %.3f), "
                    "CPU %.3f s (%.2f%% of wall), %llu waits and %llu reads for %.0f blocks\n",
                    baud, wireBytes, wireSeconds, wall, wall / wireSeconds, cpu, 100.0 * cpu / wall,
                    static_cast<unsigned long long>(waits), static_cast<unsigned long long>(reads), wireBytes / 18);
    }
    link.Close();
}

// From 9600 to 115200 baud the time of one byte shrinks from about 1.04 ms to 87 us.
BENCHMARK(LineRateDownload)->Arg(9600)->Arg(19200)->Arg(115200)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

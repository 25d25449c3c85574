// A 16K-word program-space read over JTAG on the simulated C240 board charging
// 1 µs per port access, against the time the accesses take on their own: our own
// work per access must stay within a tenth of it. The charge runs on a fake clock
// and our work is measured as this thread's CPU time, so a loaded machine does
// not blur the figure (a 1 µs spin on a busy host takes far longer than 1 µs).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <vector>

#include "SimC240Board.h"
#include "vimbrel/c240/core/CC240Jtag.h"

namespace {

using namespace vimbrel;

void ProgramSpaceRead(benchmark::State& state)
{
    const auto words = static_cast<std::size_t>(state.range(0));
    boardsim::SimC240Board board;
    CParallelPort detect(board, 0, 0);
    detect.DetectPod();
    const C240ProgramsResult programs = LoadC240Programs(VIMBREL_BOARD_PROGRAMS_DIR, true);
    if (!programs.programs) {
        state.SkipWithError("board programs missing");
        return;
    }
    CC240Jtag jtag(board);
    jtag.SetPrograms(*programs.programs);
    jtag.Bind(board, nullptr);
    jtag.Reset();
    platform::FakeClock clock;
    board.ChargeOnFakeClock(&clock, std::chrono::microseconds(1));
    const auto cpu = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    std::vector<std::uint16_t> read(words);
    for (auto _ : state) {
        const std::uint64_t before = board.AccessCount();
        const auto charged = clock.Now();
        const double start = cpu();
        jtag.ReadBlock(read, 0, 0x0000);
        const double own = cpu() - start;
        const double accesses = static_cast<double>(board.AccessCount() - before);
        const double floor = std::chrono::duration<double>(clock.Now() - charged).count();
        const double took = floor + own;
        state.counters["accesses"] = accesses;
        state.counters["floor_s"] = floor;
        state.counters["took_s"] = took;
        state.counters["ratio"] = took / floor;
        std::printf("%zu words: %.0f accesses, %.3f s at 1 us each, took %.3f s (%.3f x; limit 1.1 x)\n", words,
                    accesses, floor, took, took / floor);
    }
}

BENCHMARK(ProgramSpaceRead)->Arg(0x4000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

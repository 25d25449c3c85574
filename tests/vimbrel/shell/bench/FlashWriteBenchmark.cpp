// AM29F010 write and verify on the simulated board charging 1 µs per port access,
// against the time the accesses and the configured pauses take on their own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "SimBoard.h"
#include "vimbrel/shell/core/BoardCommands.h"
#include "vimbrel/shell/core/BoardPrograms.h"
#include "vimbrel/shell/core/BoardThread.h"

namespace {

using namespace vimbrel;

// Each pass runs one whole job on the board thread while this thread waits, so the wall time spans
// from Start until the thread is idle. That time is then set against a model built from the
// board's own access and word counts.
void FlashWriteAndVerify(benchmark::State& state)
{
    const auto imageBytes = static_cast<std::size_t>(state.range(0));
    platform::SystemClock& clock = platform::SystemClock::Instance();
    boardsim::SimBoard board({.cpu = CpuType::C32, .flash = FlashType::AM29F010}, clock);
    board.ChargeInRealTime(std::chrono::microseconds(1));
    board.Flash().SetEraseDuration(platform::Millis(1000));

    // True accepts placeholder programs, which is enough for a simulated board; with false the
    // shipped files would be refused here.
    const auto kernel = LoadBoardProgram(VIMBREL_BOARD_PROGRAMS_DIR, BoardProgramId::C3xKernelB, true);
    const auto check = LoadBoardProgram(VIMBREL_BOARD_PROGRAMS_DIR, BoardProgramId::C3xKernelCheck, true);
    if (!kernel.program || !check.program) {
        state.SkipWithError("board programs missing");
        return;
    }
    FlashJobSetup setup;
    setup.cpu = CpuType::C32;
    setup.flash = FlashType::AM29F010;
    setup.timing = {300, 500};
    setup.kernel = kernel.program->words;
    setup.kernelCheckWord = check.program->words.front();
    for (std::size_t i = 0; i < imageBytes; ++i)
        setup.image.push_back(static_cast<std::uint8_t>(i * 7 + 3));

    board.RecordReceivedWords(true);
    std::string last;
    // The job takes its reply from this promise, so each prompt has to be answered. The text is
    // kept because the last one tells whether the job succeeded.
    BoardThread thread(clock, [&last](BoardEvent event) {
        if (event.kind == BoardEvent::Kind::Prompt) {
            last = event.prompt.text;
            event.answer->set_value(platform::PromptAnswer::Ok);
        }
    });
    for (auto _ : state) {
        board.ClearReceivedWords();
        const std::uint64_t accessesBefore = board.AccessCount();
        const auto start = std::chrono::steady_clock::now();
        thread.Start(
            [&](BoardJobContext& context) { RunFlashJob(FlashCommand::WriteAndVerify, setup, board, context); });
        thread.WaitIdle();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A job that stops early would give a flattering ratio, so any other closing message marks
        // the pass as an error.
        if (last != "Flash Write & Verify Succeeded")
            state.SkipWithError(last.c_str());
        const double accesses = static_cast<double>(board.AccessCount() - accessesBefore);
        // The constants repeat setup.timing by hand and must change with it. With 10,000 words the
        // pauses come to 2.6 s + 3.0 s = 5.6 s.
        const double words = static_cast<double>(board.ReceivedWords().size());
        // Reset pulse (2 x 500 ms), 100 ms after it, three 500 ms settles, CommUnitDelay before each word.
        const double pauses = 1.0 + 0.1 + 1.5 + words * 300e-6;
        const double ideal = accesses * 1e-6 + pauses;
        state.counters["accesses"] = accesses;
        state.counters["ideal_s"] = ideal;
        state.counters["took_over_ideal"] = took / ideal;
        std::printf("AM29F010 write and verify, %zu bytes: %.0f accesses x 1 us + %.3f s of pauses = %.3f s; "
                    "took %.3f s (%.3f x, bound 1.1 x)\n",
                    imageBytes, accesses, pauses, ideal, took, took / ideal);
    }
}

// 0x8000 bytes are 8,192 words. Real time is needed because the work runs on another thread, whose
// CPU time this one would not show.
BENCHMARK(FlashWriteAndVerify)->Arg(0x8000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

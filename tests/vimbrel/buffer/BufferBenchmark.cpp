// Throughput of the text loaders and of the C3x listing against the command-line
// tools on the same files: srec_cat for Intel hex and S3, GNU objdump (tic4x) for
// the listing. Built, not run by ctest: build/tests/vimbrel_buffer_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "vimbrel/buffer/core/BufferSave.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

namespace {

using namespace vimbrel::buffer;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kImage = 1 << 20;

// Best seconds per run of each benchmark, for the comparison printed at the end.
std::map<std::string, double>& Best() {
    static std::map<std::string, double> best;
    return best;
}

void Record(const std::string& name, Clock::time_point start) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    auto [it, inserted] = Best().try_emplace(name, seconds);
    if (!inserted && seconds < it->second) it->second = seconds;
}

class Files {
public:
    Files() {
        std::mt19937 random(20);
        image_.resize(kImage);
        for (auto& b : image_) b = static_cast<std::uint8_t>(random());
        vimbrel::test::WriteBytes(folder_.Path() / "image.bin", image_);
        const std::string in = "srec_cat '" + (folder_.Path() / "image.bin").string() + "' -binary -o '";
        ok_ = vimbrel::test::RunCommand(in + Path("image.hex") + "' -Intel -address-length=3") == 0 &&
              vimbrel::test::RunCommand(in + Path("image.s3") + "' -Motorola -address-length=4 -disable=data-count") == 0;
    }
    bool Ok() const { return ok_; }
    std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }
    const std::vector<std::uint8_t>& Image() const { return image_; }

private:
    vimbrel::test::TempFolder folder_;
    std::vector<std::uint8_t> image_;
    bool ok_ = false;
};

Files& TheFiles() {
    static Files files;
    return files;
}

void LoadText(benchmark::State& state, const char* name, const char* file) {
    if (!TheFiles().Ok()) {
        state.SkipWithError("srec_cat is not installed");
        return;
    }
    const std::vector<std::uint8_t> text = vimbrel::test::ReadBytes(TheFiles().Path(file));
    std::vector<std::uint8_t> buffer(2 * kImage, 0xFF);
    for (auto _ : state) {
        const auto start = Clock::now();
        const LoadResult result = LoadProgramFile(text, buffer, {});
        Record(name, start);
        if (result.size != static_cast<int>(kImage)) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void SrecCat(benchmark::State& state, const char* name, const char* file, const char* format) {
    if (!TheFiles().Ok()) {
        state.SkipWithError("srec_cat is not installed");
        return;
    }
    const std::string command =
        std::string("srec_cat '") + TheFiles().Path(file) + "' " + format + " -o /dev/null -binary";
    for (auto _ : state) {
        const auto start = Clock::now();
        if (vimbrel::test::RunCommand(command) != 0) state.SkipWithError("srec_cat failed");
        Record(name, start);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * vimbrel::test::ReadBytes(TheFiles().Path(file)).size()));
}

// Counts what the listing writes without keeping it.
class CountingSink final : public OutputSink {
public:
    bool Write(std::string_view bytes) override {
        count_ += bytes.size();
        return true;
    }
    std::uint64_t Count() const { return count_; }

private:
    std::uint64_t count_ = 0;
};

void Listing(benchmark::State& state) {
    const std::vector<std::uint8_t>& image = TheFiles().Image();
    for (auto _ : state) {
        CountingSink sink;
        const auto start = Clock::now();
        WriteListing(image, 0, static_cast<std::int64_t>(image.size()), vimbrel::CpuType::C31C33, sink);
        Record("listing", start);
        benchmark::DoNotOptimize(sink.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void Objdump(benchmark::State& state) {
    const std::string tools = vimbrel::test::Tic4xTools();
    if (tools.empty()) {
        state.SkipWithError("the tic4x-coff tools are not built (tests/tools/build-tic4x-binutils.sh)");
        return;
    }
    const std::string command =
        "'" + tools + "/tic4x-coff-objdump' -D -b binary -m tic3x '" + TheFiles().Path("image.bin") + "' >/dev/null";
    for (auto _ : state) {
        const auto start = Clock::now();
        if (vimbrel::test::RunCommand(command) != 0) state.SkipWithError("objdump failed");
        Record("objdump", start);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImage));
}

BENCHMARK_CAPTURE(LoadText, IntelHex, "intel", "image.hex")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(SrecCat, IntelHex, "srec_cat intel", "image.hex", "-Intel")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(LoadText, S3, "s3", "image.s3")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(SrecCat, S3, "srec_cat s3", "image.s3", "-Motorola")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Listing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Objdump)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void Compare(const char* what, const char* ours, const char* theirs, double wanted) {
    const auto& best = Best();
    if (!best.contains(ours) || !best.contains(theirs)) return;
    const double ratio = best.at(theirs) / best.at(ours);
    std::printf("%-22s ours %8.1f ms   tool %8.1f ms   %5.1fx faster (wanted at least %.0fx)\n", what,
                1e3 * best.at(ours), 1e3 * best.at(theirs), ratio, wanted);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nBest runs on the same 1 MiB image:\n");
    Compare("Intel hex load", "intel", "srec_cat intel", 3);
    Compare("S3 load", "s3", "srec_cat s3", 3);
    Compare("C3x listing", "listing", "objdump", 1);
    benchmark::Shutdown();
    return 0;
}

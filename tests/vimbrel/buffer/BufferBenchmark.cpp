// Throughput of the text loaders and of the C3x listing against the command-line
// tools on the same files: srec_cat for Intel hex and S3, GNU objdump (tic4x) for
// the listing. Then what one S-record load costs, each load in a process of its own
// beside srec_cat's: CPU time and peak memory into the 64 MiB and the 1 MiB buffer.
// Built, not run by ctest: build/tests/vimbrel_buffer_bench.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "core/FileIo.h"
#include "support/CpuTime.h"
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

// CPU seconds (user and system) and peak resident kilobytes of one finished child.
struct ChildCost {
    bool ok = false;
    double cpu = 0;
    long peakKb = 0;
    std::string output;
};

ChildCost RunChild(const std::vector<std::string>& arguments) {
    ChildCost cost;
    int out[2];
    if (::pipe(out) != 0) return cost;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return cost;
    }
    char chunk[256];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) cost.output.append(chunk, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return cost;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cost.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.peakKb = usage.ru_maxrss;
    return cost;
}

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The child's side: `--load file bufferBytes repeats` reads and loads the file into an
// erased buffer `repeats` times, and prints the CPU seconds of one load and how far
// its peak memory rose above what the process held before the buffer.
int LoadChild(char** argv) {
    const std::string path = argv[2];
    const std::size_t bufferBytes = std::strtoull(argv[3], nullptr, 10);
    const int repeats = std::atoi(argv[4]);
    // the code a load runs is paged in before the count starts
    {
        std::vector<std::uint8_t> warm;
        std::vector<std::uint8_t> small(64, 0xFF);
        platform::ReadFile(path, 256, warm);
        const std::string record = "S1050010ABCD72\nS5030001FB\n";
        LoadProgramFile(std::vector<std::uint8_t>(record.begin(), record.end()), small, {});
    }
    const long before = ResidentKb();
    std::vector<std::uint8_t> buffer(bufferBytes, 0xFF);
    const double start = testsupport::CpuSeconds();
    for (int i = 0; i < repeats; ++i) {
        std::vector<std::uint8_t> file;
        if (platform::ReadFile(path, std::size_t{1} << 30, file)) return 1;
        if (LoadProgramFile(file, buffer, {}).size == 0) return 2;
    }
    const double perLoad = (testsupport::CpuSeconds() - start) / repeats;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.9f %ld\n", perLoad, usage.ru_maxrss - before);
    return 0;
}

struct LoadCost {
    bool ok = false;
    double cpu = 0;
    long extraKb = 0;
};

LoadCost OurLoad(const std::string& self, const std::string& file, std::size_t bufferBytes, int repeats) {
    const ChildCost child = RunChild({self, "--load", file, std::to_string(bufferBytes), std::to_string(repeats)});
    LoadCost cost;
    cost.ok = child.ok && std::sscanf(child.output.c_str(), "%lf %ld", &cost.cpu, &cost.extraKb) == 2;
    return cost;
}

// Best of three runs of srec_cat reading the file into nothing.
double SrecCatLoad(const std::string& file) {
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        const ChildCost child = RunChild({"srec_cat", file, "-Motorola", "-o", "/dev/null", "-binary"});
        if (!child.ok) return -1;
        if (best < 0 || child.cpu < best) best = child.cpu;
    }
    return best;
}

void LoadCostTable(const std::string& self) {
    vimbrel::test::TempFolder folder;
    constexpr std::size_t kBig = 64u << 20;
    constexpr std::size_t kSmall = 1u << 20;
    std::printf("\nOne S-record load, each in a process of its own (srec_cat's defaults, S5/S6 count records):\n");
    std::printf("%9s %10s %10s %7s %10s %7s %12s %12s\n", "file", "srec_cat", "64 MiB", "faster", "1 MiB",
                "64/1", "peak over", "allowed");
    std::printf("%9s %10s %10s %7s %10s %7s %12s %12s\n", "", "ms CPU", "ms CPU", "(>= 3)", "ms CPU", "(<=1.2)",
                "64 MiB KB", "KB");
    std::mt19937 random(28);
    for (const double megabytes : {0.1, 1.0, 10.0}) {
        // srec_cat writes about 2.4 characters a byte
        const auto bytes = static_cast<std::size_t>(megabytes * 1e6 / 2.4);
        std::vector<std::uint8_t> image(bytes);
        for (auto& b : image) b = static_cast<std::uint8_t>(random());
        const std::string bin = (folder.Path() / "image.bin").string();
        const std::string srec = (folder.Path() / "image.srec").string();
        vimbrel::test::WriteBytes(bin, image);
        if (vimbrel::test::RunCommand("srec_cat '" + bin + "' -binary -o '" + srec + "'") != 0) {
            std::printf("srec_cat is not installed: no load costs\n");
            return;
        }
        const auto fileBytes = static_cast<long>(vimbrel::test::ReadBytes(srec).size());
        const int repeats = std::max(3, static_cast<int>(20e6 / static_cast<double>(fileBytes)));
        const double tool = SrecCatLoad(srec);
        const LoadCost big = OurLoad(self, srec, kBig, repeats);
        const LoadCost small = bytes <= kSmall ? OurLoad(self, srec, kSmall, repeats) : LoadCost{};
        if (tool < 0 || !big.ok) {
            std::printf("%7.1f MB: a load failed\n", megabytes);
            continue;
        }
        char smallText[16] = "-";
        char ratioText[16] = "-";
        if (small.ok) {
            std::snprintf(smallText, sizeof smallText, "%.2f", 1e3 * small.cpu);
            std::snprintf(ratioText, sizeof ratioText, "%.2f", big.cpu / small.cpu);
        }
        std::printf("%6.1f MB %10.2f %10.2f %6.1fx %10s %7s %12ld %12ld\n", megabytes, 1e3 * tool, 1e3 * big.cpu,
                    tool / big.cpu, smallText, ratioText, big.extraKb,
                    static_cast<long>((kBig + 2 * static_cast<std::size_t>(fileBytes)) / 1024));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--load") return LoadChild(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nBest runs on the same 1 MiB image:\n");
    Compare("Intel hex load", "intel", "srec_cat intel", 3);
    Compare("S3 load", "s3", "srec_cat s3", 3);
    Compare("C3x listing", "listing", "objdump", 1);
    LoadCostTable(std::filesystem::read_symlink("/proc/self/exe").string());
    benchmark::Shutdown();
    return 0;
}

// The text loaders and the C3x listing, first as in-process throughput, then as a user runs them
// beside the command-line tools they are compared with: whole process against whole process,
// each reading the same file and writing its output file (vimbrel_buffer_tool loads and saves
// through the window's code; srec_cat for Intel hex and S-records, GNU objdump (tic4x) for the
// listing), by the CPU time of the child. Last, what one S-record load costs inside a process
// into the 64 MiB and the 1 MiB buffer.
// Built, not run by ctest: build/tests/vimbrel_buffer_bench.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ToolRunner.h"
#include "core/FileIo.h"
#include "support/CpuTime.h"
#include "vimbrel/buffer/core/BufferSave.h"
#include "vimbrel/buffer/core/ProgramLoader.h"

namespace {

using namespace vimbrel::buffer;

constexpr std::size_t kImage = 1 << 20;

class Files {
public:
    Files()
    {
        std::mt19937 random(20);
        image_.resize(kImage);
        for (auto& b : image_)
            b = static_cast<std::uint8_t>(random());
        vimbrel::test::WriteBytes(folder_.Path() / "image.bin", image_);
        const std::string in = "srec_cat '" + (folder_.Path() / "image.bin").string() + "' -binary -o '";
        ok_ =
            vimbrel::test::RunCommand(in + Path("image.hex") + "' -Intel -address-length=3") == 0 &&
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

Files& TheFiles()
{
    static Files files;
    return files;
}

void LoadText(benchmark::State& state, const char* file)
{
    if (!TheFiles().Ok()) {
        state.SkipWithError("srec_cat is not installed");
        return;
    }
    const std::vector<std::uint8_t> text = vimbrel::test::ReadBytes(TheFiles().Path(file));
    std::vector<std::uint8_t> buffer(2 * kImage, 0xFF);
    for (auto _ : state) {
        const LoadResult result = LoadProgramFile(text, buffer, {});
        if (result.size != static_cast<int>(kImage))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Counts what the listing writes without keeping it.
class CountingSink final : public OutputSink {
public:
    bool Write(std::string_view bytes) override
    {
        count_ += bytes.size();
        return true;
    }
    std::uint64_t Count() const { return count_; }

private:
    std::uint64_t count_ = 0;
};

void Listing(benchmark::State& state)
{
    const std::vector<std::uint8_t>& image = TheFiles().Image();
    for (auto _ : state) {
        CountingSink sink;
        WriteListing(image, 0, static_cast<std::int64_t>(image.size()), vimbrel::CpuType::C31C33, sink);
        benchmark::DoNotOptimize(sink.Count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

BENCHMARK_CAPTURE(LoadText, IntelHex, "image.hex")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(LoadText, S3, "image.s3")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Listing)->Unit(benchmark::kMillisecond)->Iterations(3);

// CPU seconds (user and system) and peak resident kilobytes of one finished child.
struct ChildCost {
    bool ok = false;
    double cpu = 0;
    long peakKb = 0;
    std::string output;
};

// Spawns a program (no shell) with its standard output into `outputFile`, or else into the
// returned text, and waits for it.
ChildCost Spawn(char* const* argv, const std::string& outputFile)
{
    ChildCost cost;
    int out[2] = {-1, -1};
    if (outputFile.empty() && ::pipe(out) != 0)
        return cost;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFile.empty()) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (outputFile.empty())
        ::close(out[1]);
    if (spawned != 0) {
        if (outputFile.empty())
            ::close(out[0]);
        return cost;
    }
    if (outputFile.empty()) {
        char chunk[256];
        for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
            cost.output.append(chunk, static_cast<std::size_t>(n));
        ::close(out[0]);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return cost;
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cost.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.peakKb = usage.ru_maxrss;
    return cost;
}

ChildCost Spawn(std::vector<std::string> arguments, const std::string& outputFile)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return Spawn(argv.data(), outputFile);
}

// The launcher's side: `--measure OUTPUT program arguments...` runs the program with its output
// into OUTPUT and prints its CPU seconds, peak kilobytes and whether it succeeded. A child starts
// with its parent's peak memory as its own, so children are started from this small process,
// not from the benchmark that holds the images.
int MeasureChild(char** argv)
{
    const ChildCost cost = Spawn(argv + 3, argv[2]);
    std::printf("%.6f %ld %d\n", cost.cpu, cost.peakKb, cost.ok ? 1 : 0);
    return 0;
}

std::string& Self()
{
    static std::string self;
    return self;
}

// Runs a program in a process of its own, started by the launcher, with its standard output into
// `outputFile` (else /dev/null).
ChildCost RunChild(const std::vector<std::string>& arguments, const std::string& outputFile = {})
{
    std::vector<std::string> launch = {Self(), "--measure", outputFile.empty() ? "/dev/null" : outputFile};
    launch.insert(launch.end(), arguments.begin(), arguments.end());
    const ChildCost launcher = Spawn(std::move(launch), {});
    ChildCost cost;
    int ok = 0;
    if (launcher.ok && std::sscanf(launcher.output.c_str(), "%lf %ld %d", &cost.cpu, &cost.peakKb, &ok) == 3)
        cost.ok = ok == 1;
    return cost;
}

// The median CPU time of `runs` runs of one command, and its largest peak memory; not ok when a
// run failed.
ChildCost Median(int runs, const std::vector<std::string>& arguments, const std::string& outputFile = {})
{
    std::vector<double> cpu;
    ChildCost result;
    for (int i = 0; i < runs; ++i) {
        const ChildCost run = RunChild(arguments, outputFile);
        if (!run.ok)
            return {};
        cpu.push_back(run.cpu);
        result.peakKb = std::max(result.peakKb, run.peakKb);
    }
    std::sort(cpu.begin(), cpu.end());
    result.ok = true;
    result.cpu = cpu[cpu.size() / 2];
    return result;
}

// The smallest buffer size the program allows that holds `bytes`.
std::size_t BufferFor(std::size_t bytes)
{
    std::size_t size = 0x10000;
    while (size < bytes)
        size *= 2;
    return size;
}

constexpr std::size_t kLargestBuffer = 64u << 20;

// Our process with the smallest buffer that holds the image and with the largest one, beside the
// tool's.
struct Comparison {
    const char* what;
    std::string file;
    ChildCost ours;
    ChildCost oursLargest;
    ChildCost tool;
    double wanted = 0; // 0: no target
};

void PrintComparison(const Comparison& row)
{
    if (!row.ours.ok || !row.oursLargest.ok || !row.tool.ok) {
        std::printf("%-34s a run failed\n", row.what);
        return;
    }
    const double fileMb = static_cast<double>(std::filesystem::file_size(row.file)) / 1e6;
    char wanted[32] = "";
    if (row.wanted > 0)
        std::snprintf(wanted, sizeof wanted, " (wanted >= %.0fx)", row.wanted);
    std::printf("%-34s %6.1f %9.1f %9.1f %9.1f %8.2fx %8.2fx %9ld %9ld%s\n", row.what, fileMb, 1e3 * row.ours.cpu,
                1e3 * row.oursLargest.cpu, 1e3 * row.tool.cpu, row.tool.cpu / row.ours.cpu,
                row.tool.cpu / row.oursLargest.cpu, row.ours.peakKb, row.tool.peakKb, wanted);
}

// The image bytes of an S-record file of about `megabytes`: srec_cat writes about 2.4 characters
// a byte, with S5/S6 count records.
std::size_t SrecImageBytes(double megabytes) { return static_cast<std::size_t>(megabytes * 1e6 / 2.4); }

// An S-record file of `bytes` random bytes made by srec_cat in `folder`; empty when it could not.
std::string MakeSrecFile(const vimbrel::test::TempFolder& folder, std::size_t bytes, std::mt19937& random)
{
    std::vector<std::uint8_t> image(bytes);
    for (auto& b : image)
        b = static_cast<std::uint8_t>(random());
    const std::string bin = (folder.Path() / "s.bin").string();
    const std::string srec = (folder.Path() / ("s" + std::to_string(bytes) + ".srec")).string();
    vimbrel::test::WriteBytes(bin, image);
    return vimbrel::test::RunCommand("srec_cat '" + bin + "' -binary -o '" + srec + "'") == 0 ? srec : std::string();
}

// Our load of a text file, saved as binary, against srec_cat converting it to binary.
Comparison LoadAgainstSrecCat(const char* what, const std::string& tool, const std::string& file, const char* format,
                              std::size_t imageBytes, const vimbrel::test::TempFolder& folder)
{
    const std::string out = (folder.Path() / "out.bin").string();
    const auto ours = [&](std::size_t buffer) {
        return Median(5, {tool, "--buffer", std::to_string(buffer), "binary", file, out});
    };
    Comparison row{what, file, ours(BufferFor(imageBytes)), ours(kLargestBuffer), {}};
    row.tool = Median(5, {"srec_cat", file, format, "-o", out, "-binary"});
    return row;
}

void WholeProcessTable(const std::string& tool)
{
    std::printf("\nWhole process against whole process, each reading the same file and writing its output file:\n"
                "CPU time (user and system) of the child, median of 5 runs (objdump 3); ours with the smallest\n"
                "buffer that holds the image and with the largest (64 MiB); peak resident memory of the child.\n");
    std::printf("%-34s %6s %9s %9s %9s %9s %9s %9s %9s\n", "", "file", "ours", "ours", "tool", "tool/", "tool/", "ours",
                "tool");
    std::printf("%-34s %6s %9s %9s %9s %9s %9s %9s %9s\n", "", "MB", "ms CPU", "64 MiB", "ms CPU", "ours", "ours 64",
                "peak KB", "peak KB");
    vimbrel::test::TempFolder folder;
    if (TheFiles().Ok()) {
        PrintComparison(LoadAgainstSrecCat("Intel hex load (srec_cat)", tool, TheFiles().Path("image.hex"), "-Intel",
                                           kImage, folder));
        PrintComparison(
            LoadAgainstSrecCat("S3 load (srec_cat)", tool, TheFiles().Path("image.s3"), "-Motorola", kImage, folder));
        std::mt19937 random(28);
        for (const double megabytes : {0.1, 1.0, 10.0}) {
            const std::size_t bytes = SrecImageBytes(megabytes);
            const std::string srec = MakeSrecFile(folder, bytes, random);
            char what[64];
            std::snprintf(what, sizeof what, "S-record %.1f MB load (srec_cat)", megabytes);
            PrintComparison(LoadAgainstSrecCat(what, tool, srec, "-Motorola", bytes, folder));
        }
    } else {
        std::printf("srec_cat is not installed: no load comparison\n");
    }

    const std::string tools = vimbrel::test::Tic4xTools();
    if (tools.empty()) {
        std::printf(
            "the tic4x-coff tools are not built (tests/tools/build-tic4x-binutils.sh): no listing comparison\n");
        return;
    }
    constexpr std::size_t kListingImage = 16u << 20;
    std::vector<std::uint8_t> image(kListingImage);
    std::mt19937 random(16);
    for (auto& b : image)
        b = static_cast<std::uint8_t>(random());
    const std::string bin = (folder.Path() / "image16.bin").string();
    vimbrel::test::WriteBytes(bin, image);
    image = {};
    // the listing stops 16 bytes before the buffer's end: a buffer larger than the image lists it whole
    const std::size_t buffer = BufferFor(kListingImage + 1);
    const std::string listing = (folder.Path() / "ours.asm").string();
    const auto ours = [&](std::size_t bufferBytes) {
        return Median(5, {tool, "--cpu", "0", "--buffer", std::to_string(bufferBytes), "listing", bin, listing});
    };
    Comparison row{"C3x listing, 16 MiB (objdump -D)", bin, ours(buffer), ours(kLargestBuffer), {}, 2};
    row.tool = Median(3, {tools + "/tic4x-coff-objdump", "-D", "-b", "binary", "-m", "tic3x", bin},
                      (folder.Path() / "objdump.txt").string());
    PrintComparison(row);
    if (row.ours.ok && row.oursLargest.ok) {
        std::printf("  our peak %ld KB with a %zu MiB buffer and %ld KB with 64 MiB (allowed: the buffer + 32 MiB,\n"
                    "  %zu KB and %zu KB); the listing is %.1f MB\n",
                    row.ours.peakKb, buffer >> 20, row.oursLargest.peakKb, (buffer + (32u << 20)) / 1024,
                    (kLargestBuffer + (32u << 20)) / 1024,
                    static_cast<double>(std::filesystem::file_size(listing)) / 1e6);
    }
}

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The child's side: `--load file bufferBytes repeats` reads and loads the file into an
// erased buffer `repeats` times, and prints the CPU seconds of one load and how far
// its peak memory rose above what the process held before the buffer.
int LoadChild(char** argv)
{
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
        if (platform::ReadFile(path, std::size_t{1} << 30, file))
            return 1;
        if (LoadProgramFile(file, buffer, {}).size == 0)
            return 2;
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

LoadCost OurLoad(const std::string& self, const std::string& file, std::size_t bufferBytes, int repeats)
{
    // the load measures itself: no launcher
    const ChildCost child = Spawn({self, "--load", file, std::to_string(bufferBytes), std::to_string(repeats)}, {});
    LoadCost cost;
    cost.ok = child.ok && std::sscanf(child.output.c_str(), "%lf %ld", &cost.cpu, &cost.extraKb) == 2;
    return cost;
}

// What a load costs inside its process by the buffer it fills: the buffer's size must not show.
void LoadCostTable(const std::string& self)
{
    vimbrel::test::TempFolder folder;
    constexpr std::size_t kBig = 64u << 20;
    constexpr std::size_t kSmall = 1u << 20;
    std::printf("\nOne S-record load inside a process of its own, by the buffer it fills (srec_cat's defaults):\n");
    std::printf("%9s %10s %10s %7s %12s %12s\n", "file", "64 MiB", "1 MiB", "64/1", "peak over", "allowed");
    std::printf("%9s %10s %10s %7s %12s %12s\n", "", "ms CPU", "ms CPU", "(<=1.2)", "64 MiB KB", "KB");
    std::mt19937 random(28);
    for (const double megabytes : {0.1, 1.0, 10.0}) {
        const std::size_t bytes = SrecImageBytes(megabytes);
        const std::string srec = MakeSrecFile(folder, bytes, random);
        if (srec.empty()) {
            std::printf("srec_cat is not installed: no load costs\n");
            return;
        }
        const auto fileBytes = static_cast<long>(vimbrel::test::ReadBytes(srec).size());
        const int repeats = std::max(3, static_cast<int>(20e6 / static_cast<double>(fileBytes)));
        const LoadCost big = OurLoad(self, srec, kBig, repeats);
        const LoadCost small = bytes <= kSmall ? OurLoad(self, srec, kSmall, repeats) : LoadCost{};
        if (!big.ok) {
            std::printf("%7.1f MB: a load failed\n", megabytes);
            continue;
        }
        char smallText[16] = "-";
        char ratioText[16] = "-";
        if (small.ok) {
            std::snprintf(smallText, sizeof smallText, "%.2f", 1e3 * small.cpu);
            std::snprintf(ratioText, sizeof ratioText, "%.2f", big.cpu / small.cpu);
        }
        std::printf("%6.1f MB %10.2f %10s %7s %12ld %12ld\n", megabytes, 1e3 * big.cpu, smallText, ratioText,
                    big.extraKb, static_cast<long>((kBig + 2 * static_cast<std::size_t>(fileBytes)) / 1024));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--load")
        return LoadChild(argv);
    if (argc >= 4 && std::string(argv[1]) == "--measure")
        return MeasureChild(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    Self() = self.string();
    WholeProcessTable((self.parent_path() / "vimbrel_buffer_tool").string());
    LoadCostTable(self.string());
    benchmark::Shutdown();
    return 0;
}

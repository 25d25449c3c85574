// Runs a fuzz entry point without libFuzzer: replays the files (and every file of the folders)
// named on the command line and, with --random N, N more inputs: random bytes, or mutations of
// those files and of the entry point's FuzzSeeds() when it has one. --write-seeds FOLDER writes
// FuzzSeeds() there, one file each, as the libFuzzer target's corpus, and does nothing else.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional: inputs built in code (a whole data file is easier to make than to check in).
std::vector<std::vector<std::uint8_t>> FuzzSeeds() __attribute__((weak));

namespace {

using Input = std::vector<std::uint8_t>;

Input Mutate(Input bytes, std::mt19937& rng)
{
    const int count = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < count; ++i) {
        switch (rng() % 7) {
        case 0: // headers decide the rest of most formats, so many changes go to the first bytes
        case 1:
            if (!bytes.empty())
                bytes[rng() % std::min<std::size_t>(bytes.size(), 200)] = static_cast<std::uint8_t>(rng());
            break;
        case 2:
            if (!bytes.empty())
                bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
            break;
        case 3: bytes.resize(bytes.empty() ? 0 : rng() % (bytes.size() + 1)); break;
        case 4: bytes.resize(bytes.size() + rng() % 3000, static_cast<std::uint8_t>(rng())); break;
        case 5: // a run of one byte value somewhere: zeros, 0xFF markers, digits
            if (!bytes.empty()) {
                const std::size_t at = rng() % bytes.size();
                const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + rng() % 32);
                std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, static_cast<std::uint8_t>(rng()));
            }
            break;
        default: // the tail of a 200-byte file header (bank numbers, specification words)
            if (bytes.size() >= 200)
                bytes[186 + rng() % 13] = static_cast<std::uint8_t>(rng());
            break;
        }
    }
    return bytes;
}

bool ReadInput(const std::filesystem::path& file, Input& bytes)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// seed-1, seed-2, ... in `folder`, which is made first; false when one cannot be written.
bool WriteSeeds(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<Input> seeds = FuzzSeeds ? FuzzSeeds() : std::vector<Input>{};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(folder / ("seed-" + std::to_string(i + 1)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        if (!out)
            return false;
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0)
        return WriteSeeds(argv[2]) ? 0 : 1;
    long randomRuns = 0;
    unsigned seed = 20240228;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc) {
            randomRuns = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Input> seeds = FuzzSeeds ? FuzzSeeds() : std::vector<Input>{};
    for (const auto& file : files) {
        Input bytes;
        if (!ReadInput(file, bytes)) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        seeds.push_back(std::move(bytes));
    }
    std::printf("%zu files replayed\n", files.size());
    if (randomRuns > 0) {
        std::mt19937 rng(seed);
        for (long run = 0; run < randomRuns; ++run) {
            Input input;
            if (seeds.empty() || rng() % 4 == 0) {
                input.resize(rng() % 600);
                for (auto& byte : input)
                    byte = static_cast<std::uint8_t>(rng());
            } else {
                input = Mutate(seeds[rng() % seeds.size()], rng);
            }
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
        std::printf("%ld random inputs run (seed %u, %zu seeds)\n", randomRuns, seed, seeds.size());
    }
    return 0;
}

// Runs a fuzz entry point without libFuzzer: replays the files named on the command line and, with
// --random N, N inputs that are random bytes or mutations of the entry point's seed files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// FuzzRdbReader.cpp and FuzzSysReader.cpp both define this function and FuzzSeeds, so a program
// can be linked with only one of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
std::vector<std::vector<std::uint8_t>> FuzzSeeds();

namespace {

// Takes its input by value, so the seed it starts from stays intact for later runs. Between one
// and eight changes are applied in turn, each to the result of the one before.
std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, std::mt19937& rng)
{
    const int count = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < count; ++i) {
        switch (rng() % 6) {
        case 0: // the header decides everything else, so most changes go there
        case 1:
            if (!bytes.empty())
                bytes[rng() % std::min<std::size_t>(bytes.size(), 200)] = static_cast<std::uint8_t>(rng());
            break;
        case 2:
            if (!bytes.empty())
                bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
            break;
        case 3:
            bytes.resize(bytes.empty() ? 0 : rng() % (bytes.size() + 1));
            break;
        case 4:
            bytes.resize(bytes.size() + rng() % 3000, static_cast<std::uint8_t>(rng()));
            break;
        default:
            // Offsets 186 to 198 are hit, which stops just short of the end mark at 199; the size
            // check keeps the index in range after an earlier cut.
            if (bytes.size() >= 200) // a bank number or a specification word
                bytes[186 + rng() % 13] = static_cast<std::uint8_t>(rng());
            break;
        }
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    long randomRuns = 0;
    // The fixed default makes a run repeatable, and the seed is printed at the end so that it can
    // be passed again.
    unsigned seed = 20240228;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc)
            randomRuns = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            files.emplace_back(argv[i]);
    }
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot open %s\n", file.c_str());
            return 1;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The entry points call std::abort when a rule is broken, so reaching the message below
        // means the input passed.
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        std::printf("%s: %zu bytes replayed\n", file.c_str(), bytes.size());
    }
    if (randomRuns > 0) {
        const std::vector<std::vector<std::uint8_t>> seeds = FuzzSeeds();
        std::mt19937 rng(seed);
        for (long run = 0; run < randomRuns; ++run) {
            std::vector<std::uint8_t> input;
            // About one input in four is pure noise of 0 to 599 bytes, the others are mutated
            // seeds. Without seeds every input is noise.
            if (seeds.empty() || rng() % 4 == 0) {
                input.resize(rng() % 600);
                for (auto& byte : input)
                    byte = static_cast<std::uint8_t>(rng());
            } else {
                input = Mutate(seeds[rng() % seeds.size()], rng);
            }
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
        std::printf("%ld random inputs run (seed %u)\n", randomRuns, seed);
    }
    return 0;
}

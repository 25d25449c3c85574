// Load time of a large registry: 10,000 RDB files under 100 registrations and under 10,000 unknown areas.
#include "RegistryTestSupport.h"

#include "ostrel/files/registry/EquipmentTreeModel.h"

#include <benchmark/benchmark.h>

namespace ostrel {
namespace {

constexpr int kFiles = 10000;

struct LargeRegistry {
    explicit LargeRegistry(int areas, bool unknownAreas)
    {
        std::vector<RegistrationFields> entries;
        for (int i = 0; i < areas; ++i)
            entries.push_back({"SN", "2007,08,15", "2008,01,02", "AREA-" + std::to_string(i), "type 4"});
        std::vector<std::string> paths;
        for (int i = 0; i < kFiles; ++i) {
            // 7919 and 10000 share no factor, so each number from 0 to 9999 comes up once, but out
            // of order: i = 1 gives F7919, i = 2 gives F5838. Names stay unique while the sorting
            // has real work to do.
            const std::string path = "/data/WORK/F" + std::to_string((i * 7919) % kFiles) + ".RDB";
            // With 100 areas each registration gets 100 files; in the unknown case every file
            // brings an area of its own.
            const std::string area = unknownAreas ? "OTHER-" + std::to_string(i) : "AREA-" + std::to_string(i % areas);
            files.Add(path, area);
            paths.push_back(path);
        }
        test::WriteFile(folder.Path() / "entry.dat",
                        SerializeEntryFile(unknownAreas ? std::vector<RegistrationFields>{} : entries));
        test::WriteFile(folder.Path() / "path.dat", SerializePathFile(paths).bytes);
        // OnlyReg must be 0 in the unknown case, since with 1 those files would be held hidden and
        // no nodes made for their areas.
        profile.WriteInt("Settings", "OnlyReg", unknownAreas ? 0 : 1);
    }
    test::TempFolder folder;
    MemoryProfile profile;
    test::MemoryRdbFiles files;
};

void BM_LoadRegistered(benchmark::State& state)
{
    LargeRegistry registry(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        // The model is built anew in each round, so its construction and destruction are part of
        // the measured time; the registry on disk is prepared once outside.
        EquipmentTreeModel tree(registry.folder.Path(), registry.profile, registry.files);
        tree.LoadRegistry(true);
        benchmark::DoNotOptimize(tree.NodeCount());
    }
}
// The argument is the number of areas: 1 puts all 10,000 files under one node, 100 spreads them
// out.
BENCHMARK(BM_LoadRegistered)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_LoadUnknownAreas(benchmark::State& state)
{
    // The area count has no effect here, because the unknown case writes an empty entry list.
    LargeRegistry registry(1, true);
    for (auto _ : state) {
        EquipmentTreeModel tree(registry.folder.Path(), registry.profile, registry.files);
        tree.LoadRegistry(true);
        benchmark::DoNotOptimize(tree.NodeCount());
    }
}
BENCHMARK(BM_LoadUnknownAreas)->Unit(benchmark::kMillisecond);

void BM_RebuildAndSave(benchmark::State& state)
{
    LargeRegistry registry(100, false);
    EquipmentTreeModel tree(registry.folder.Path(), registry.profile, registry.files);
    // Loading happens before the timed loop, so only the rebuild and the save are measured.
    tree.LoadRegistry(true);
    for (auto _ : state) {
        tree.Rebuild();
        benchmark::DoNotOptimize(tree.SaveRegistry());
    }
}
BENCHMARK(BM_RebuildAndSave)->Unit(benchmark::kMillisecond);

// The same load with every header read from a real file.
void BM_LoadFromDisk(benchmark::State& state)
{
    test::TempFolder folder;
    MemoryProfile profile;
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        const auto path = folder.Path() / ("F" + std::to_string(i) + ".RDB");
        // The area i % 100 matches one of the 100 registrations below, so each file finds a
        // registered node.
        test::WriteFile(path, test::MakeRdbHeader({.area = "AREA-" + std::to_string(i % 100), .word1 = 460}));
        paths.push_back(path.string());
    }
    std::vector<RegistrationFields> entries;
    for (int i = 0; i < 100; ++i)
        entries.push_back({"SN", "", "", "AREA-" + std::to_string(i), ""});
    test::WriteFile(folder.Path() / "entry.dat", SerializeEntryFile(entries));
    test::WriteFile(folder.Path() / "path.dat", SerializePathFile(paths).bytes);
    for (auto _ : state) {
        // Created inside the loop, so that nothing this object may hold is carried from one round
        // to the next.
        DiskRdbFiles files;
        EquipmentTreeModel tree(folder.Path(), profile, files);
        tree.LoadRegistry(true);
        benchmark::DoNotOptimize(tree.NodeCount());
    }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ostrel

BENCHMARK_MAIN();

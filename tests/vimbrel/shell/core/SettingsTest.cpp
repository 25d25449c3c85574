/*
 * Checks how settings travel between a profile store and the program, and what MainFrameState
 * derives from them. Load takes over usable values, Save writes the keys in a fixed order, and
 * WriteMissing fills in just the absent ones. MemorySettingsStore keeps the profile in memory and
 * remembers the write order. The remaining tests cover the usable flash size and how a poll result
 * changes the POD and power flags.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MemorySettingsStore.h"
#include "vimbrel/shell/core/MainFrameState.h"
#include "vimbrel/shell/core/Settings.h"

using namespace vimbrel;
using vimbreltest::MemorySettingsStore;

TEST(Settings, EmptyProfileGivesAOneMegabyteErasedBufferAndTheC32Defaults)
{
    MemorySettingsStore store;
    Settings settings;
    settings.Load(store);
    MainFrameState frame(settings);
    EXPECT_EQ(frame.GetBufferSize(), 0x100000);
    EXPECT_TRUE(std::all_of(frame.Buffer().begin(), frame.Buffer().end(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(frame.GetSettings().cpuType, CpuType::C32);
    EXPECT_EQ(frame.GetSettings().bootType, 0);
    EXPECT_EQ(frame.GetSettings().flashType, FlashType::AM29F010);
    // The AM29F010 holds 0x20000 bytes; the C32 with boot type 0 gives up 0x1000 of them, leaving
    // 0x1F000.
    EXPECT_EQ(frame.GetFlashSize(), 0x1F000U);
    // POD and power count as present until the first poll says otherwise.
    EXPECT_TRUE(frame.IsPodPresent());
    EXPECT_TRUE(frame.IsPowerOn());
}

TEST(Settings, UsableFlashSizeByChipCpuAndBootArea)
{
    struct Case {
        int flash;
        CpuType cpu;
        int boot;
        std::uint32_t size;
    };
    // The result depends on all three inputs. For the C32, boot type 0 takes 0x1000 off the chip
    // size (0x80000 becomes 0x7F000) and boot type 1 gives 0x20000 even on larger chips. Boot type
    // 2 leaves 0x1000 on a C31C33, while the C32 and C240 rows keep 0x80000 and 0x40000.
    const std::vector<Case> cases{
        {0, CpuType::C32, 0, 0x1F000},    {0, CpuType::C32, 1, 0x20000},   {1, CpuType::C32, 1, 0x20000},
        {1, CpuType::C31C33, 1, 0x80000}, {1, CpuType::C32, 2, 0x80000},   {2, CpuType::C32, 0, 0x7F000},
        {2, CpuType::C32, 1, 0x20000},    {3, CpuType::C32, 1, 0x20000},   {4, CpuType::C32, 1, 0x20000},
        {4, CpuType::C31C33, 1, 0x40000}, {5, CpuType::C32, 0, 0x7F000},   {5, CpuType::C32, 1, 0x20000},
        {0, CpuType::C31C33, 2, 0x1000},  {5, CpuType::C31C33, 2, 0x1000}, {4, CpuType::C240, 2, 0x40000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsableFlashSize(static_cast<FlashType>(c.flash), c.cpu, c.boot), c.size)
            << c.flash << " " << static_cast<int>(c.cpu) << " " << c.boot;
}

TEST(Settings, UnusableProfileValuesKeepTheLastValidOne)
{
    // With kept set, the profile value is refused and the setting stays at its default; otherwise
    // the value must come back unchanged. For BufferSize the rows cover both limits, 0x10000 and
    // 0x4000000, and 0x180000, which lies between them but is not a power of two.
    struct Case {
        const char* key;
        int value;
        bool kept;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"BufferSize", 0x10000, false},   {"BufferSize", 0x4000000, false}, {"BufferSize", 0x8000, true},
        {"BufferSize", 0x8000000, true},  {"BufferSize", 0x180000, true},   {"BufferSize", -1, true},
        {"FlashROMType", 5, false},       {"FlashROMType", 6, true},        {"FlashROMType", -1, true},
        {"CPUType", 0, false},            {"CPUType", 3, true},             {"BootType", 2, false},
        {"BootType", 7, true},
        // a damaged pause would hold the board thread for as long as it says
        {"CommUnitDelay", 0, false},      {"CommUnitDelay", 10000, false},  {"CommUnitDelay", 10001, true},
        {"CommUnitDelay", -1, true},      {"CommUnitDelay", 2147483647, true},
        {"ResetDelay", 0, false},         {"ResetDelay", 10000, false},     {"ResetDelay", 10001, true},
        {"ResetDelay", -500, true},       {"ResetDelay", 2000000000, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        MemorySettingsStore store;
        store.WriteInt(kConfigurationSection, c.key, c.value);
        Settings settings;
        const Settings defaults;
        settings.Load(store);
        // Saving into a fresh store shows what Load accepted; the original store would still
        // contain the value under test. For BufferSize this also requires Load to set
        // nextBufferSize, because that is the field Save writes.
        MemorySettingsStore written;
        settings.Save(written);
        MemorySettingsStore expected;
        defaults.Save(expected);
        // The fallbacks -99 and -98 differ, so a key missing from both stores cannot pass as
        // equal.
        const int stored = written.GetInt(kConfigurationSection, c.key, -99);
        if (c.kept)
            EXPECT_EQ(stored, expected.GetInt(kConfigurationSection, c.key, -98)) << c.key << " " << c.value;
        else
            EXPECT_EQ(stored, c.value) << c.key;
    }
}

TEST(Settings, PortReachesOnlyTheJtagPathAndIsWrittenBackAsLpt1)
{
    MemorySettingsStore store;
    store.WriteInt(kConfigurationSection, "Port", 2);
    Settings settings;
    settings.Load(store);
    EXPECT_EQ(settings.jtagPort, 2);
    EXPECT_EQ(settings.port, 0);
    // Saves into the store it was loaded from, so the 2 is overwritten and a later Load would find
    // 0.
    settings.Save(store);
    EXPECT_EQ(store.GetInt(kConfigurationSection, "Port", -1), 0);
}

TEST(Settings, FirstStartWritesEveryKeyWithItsDefault)
{
    MemorySettingsStore store;
    Settings().WriteMissing(store);
    // The blank at the end of "Tms240DisplayUpdateAddress " belongs to the key; trimming it would
    // look up a different name.
    for (const char* key : {"CommUnitDelay", "BufferSize", "CPUType", "FlashROMType", "IOSTRB", "STRB0", "STRB1",
                            "PBCR", "Tms240DisplayUpdateAddress ", "ResetDelay", "IsCloseConsole", "CX", "CY"})
        EXPECT_TRUE(store.Contains(kConfigurationSection, key)) << key;
    EXPECT_EQ(store.GetInt(kConfigurationSection, "STRB0", 0), 0xF0418);
    EXPECT_EQ(store.GetInt(kConfigurationSection, "BufferSize", 0), 0x100000);
    // Device keys count from 1 while the device paths count from 0, so Device3 is parport2.
    EXPECT_EQ(store.GetString(kParallelPortSection, "Device3", ""), "/dev/parport2");
    EXPECT_TRUE(store.Contains(kConfigurationSection, "BoardPrograms"));
    // A stored value survives a first-start write.
    MemorySettingsStore kept;
    kept.WriteInt(kConfigurationSection, "CPUType", 0);
    Settings().WriteMissing(kept);
    EXPECT_EQ(kept.GetInt(kConfigurationSection, "CPUType", -1), 0);
}

TEST(Settings, ExitWritesTheKeysInTheirOrderWithTheNextStartBufferSize)
{
    MemorySettingsStore store;
    Settings settings;
    settings.nextBufferSize = 0x400000;
    settings.Save(store);
    const auto& order = store.WriteOrder();
    // Stops the test before order[34] could be read past the end.
    ASSERT_GE(order.size(), 35U);
    EXPECT_EQ(order[0].second, "CommUnitDelay");
    EXPECT_EQ(order[5].second, "BufferSize");
    EXPECT_EQ(order[34].second, "IsCloseConsole");
    EXPECT_EQ(store.GetInt(kConfigurationSection, "BufferSize", 0), 0x400000);
    // Saving must not change the size in use: the new value applies from the next start, while the
    // current buffer keeps its 0x100000 bytes.
    EXPECT_EQ(settings.bufferSize, 0x100000);
}

TEST(MainFrameState, PollResultFollowsTheIdleHandlersRule)
{
    MainFrameState frame{Settings()};
    // With the first flag false, only the POD state changes and power keeps its earlier value,
    // here the initial true.
    frame.ApplyPodStatus({false, false, 0});
    EXPECT_FALSE(frame.IsPodPresent());
    EXPECT_TRUE(frame.IsPowerOn());
    // With the first flag true, both states follow the second one, so a POD without power is also
    // reported as not present.
    frame.ApplyPodStatus({true, false, 32});
    EXPECT_FALSE(frame.IsPodPresent());
    EXPECT_FALSE(frame.IsPowerOn());
    frame.ApplyPodStatus({true, true, 32});
    EXPECT_TRUE(frame.IsPodPresent());
    EXPECT_TRUE(frame.IsPowerOn());
}

/*
 * Moves the settings between the Settings struct and the store. One table of integer keys, each
 * with its own getter and setter, drives Load, Save and WriteMissing, so a key added to the table
 * takes part in all three. The board programs folder and the port devices are strings and are
 * handled beside the table. Stored integers are checked in the setters during Load, while Save
 * writes the members as they stand.
 */
#include "vimbrel/shell/core/Settings.h"

#include <functional>
#include <vector>

namespace vimbrel {
namespace {

// One integer key: get gives the value to write, and set takes a value that was read and may
// refuse it by leaving the member alone. The two may use different members: "Port" is read into
// jtagPort but written from port.
struct IntKey {
    const char* key;
    std::function<int(const Settings&)> get;
    std::function<void(Settings&, int)> set;
};

// No range check, and the value passes through int both ways. An unsigned 32-bit member survives
// this: 0xFFFFFFFF is written as -1 and casts back to 0xFFFFFFFF. An 8-bit member keeps only the
// low byte, so a stored 257 becomes 1.
template <typename T>
IntKey Plain(const char* key, T Settings::*member)
{
    return {key, [member](const Settings& s) { return static_cast<int>(s.*member); },
            [member](Settings& s, int v) { s.*member = static_cast<T>(v); }};
}

// A value outside [minimum, maximum] keeps the member's value (the default at start).
IntKey Ranged(const char* key, std::int32_t Settings::*member, std::int32_t minimum, std::int32_t maximum)
{
    return {key, [member](const Settings& s) { return static_cast<int>(s.*member); },
            [member, minimum, maximum](Settings& s, int v) {
                // Both limits are allowed values: a stored ResetDelay of 10000 is taken, while
                // 10001 leaves the 500 of a fresh Settings.
                if (v >= minimum && v <= maximum)
                    s.*member = v;
            }};
}

// Any stored value but 0 reads as true and is written back as 1.
IntKey Flag(const char* key, bool Settings::*member)
{
    return {key, [member](const Settings& s) { return s.*member ? 1 : 0; },
            [member](Settings& s, int v) { s.*member = v != 0; }};
}

// Keys in the order an orderly exit writes them.
const std::vector<IntKey>& Keys()
{
    // Built once, on the first call. The key texts are what ties a member to its stored value,
    // down to the space that ends one of them, so a changed text no longer finds what was saved
    // under the old one.
    static const std::vector<IntKey> keys{
        Ranged("CommUnitDelay", &Settings::commUnitDelay, 0, kMaxCommUnitDelay),
        Plain("External Flash Option", &Settings::externalFlashOption),
        Flag("IsCustomToolBar", &Settings::isCustomToolBar),
        Flag("IsToolBar", &Settings::isToolBar),
        Flag("IsStatusBar", &Settings::isStatusBar),
        {"BufferSize", [](const Settings& s) { return s.nextBufferSize; },
         [](Settings& s, int v) {
             // A valid stored size becomes both the size in use and the next one. Later changes go
             // to nextBufferSize alone, which is what get returns, so a size chosen during a run
             // is saved for the next start.
             if (IsValidBufferSize(v))
                 s.bufferSize = s.nextBufferSize = v;
         }},
        {"Port", [](const Settings& s) { return static_cast<int>(s.port); },
         [](Settings& s, int v) { s.jtagPort = static_cast<std::uint8_t>(v); }},
        Plain("PortSpeed", &Settings::portSpeed),
        Plain("AddrMode", &Settings::addrMode),
        Plain("DataType", &Settings::dataType),
        Plain("ViewMode", &Settings::viewMode),
        {"BootType", [](const Settings& s) { return s.bootType; },
         [](Settings& s, int v) {
             if (IsValidBootType(v))
                 s.bootType = v;
         }},
        {"CPUType", [](const Settings& s) { return static_cast<int>(s.cpuType); },
         [](Settings& s, int v) {
             // The check is made on the int before the cast, so a rejected number leaves cpuType
             // as it was. The flash type below works the same way.
             if (IsValidCpuType(v))
                 s.cpuType = static_cast<CpuType>(v);
         }},
        {"FlashROMType", [](const Settings& s) { return static_cast<int>(s.flashType); },
         [](Settings& s, int v) {
             if (IsValidFlashType(v))
                 s.flashType = static_cast<FlashType>(v);
         }},
        Plain("IOSTRB", &Settings::iostrb),
        Plain("STRB0", &Settings::strb0),
        Plain("STRB1", &Settings::strb1),
        Plain("PBCR", &Settings::pbcr),
        Plain("tms240ReadSize", &Settings::tms240ReadSize),
        Plain("tms240StartAddress", &Settings::tms240StartAddress),
        Plain("tms240MemoryArea", &Settings::tms240MemoryArea),
        Plain("tms240IsAddInfo", &Settings::tms240IsAddInfo),
        Plain("Tms240DisplayFirstAddress", &Settings::tms240DisplayFirstAddress),
        Plain("Tms240DisplayMemoryArea", &Settings::tms240DisplayMemoryArea),
        Plain("Tms240DisplayUpdateAddress ", &Settings::tms240DisplayUpdateAddress),
        Plain("Tms240DisplayUpdateData", &Settings::tms240DisplayUpdateData),
        Plain("Tms240DisplayJumpAddress", &Settings::tms240DisplayJumpAddress),
        Plain("Jtag_Reset", &Settings::jtagReset),
        Plain("Spi_Reset", &Settings::spiReset),
        Plain("X", &Settings::x),
        Plain("Y", &Settings::y),
        Plain("CX", &Settings::cx),
        Plain("CY", &Settings::cy),
        Ranged("ResetDelay", &Settings::resetDelay, 0, kMaxResetDelay),
        Plain("IsCloseConsole", &Settings::isCloseConsole),
    };
    return keys;
}

constexpr const char* kBoardProgramsKey = "BoardPrograms";

// Array positions count from 0 and key numbers from 1: portDevices[0] is stored under Device1.
std::string DeviceKey(std::size_t i) { return "Device" + std::to_string(i + 1); }

} // namespace

bool IsValidBufferSize(std::int64_t size)
{
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 0x100000 & 0xFFFFF
    // is 0, but 0x180000 & 0x17FFFF is 0x100000. The lower limit also keeps out 0, which would
    // pass the bit test.
    return size >= kMinBufferSize && size <= kMaxBufferSize && (size & (size - 1)) == 0;
}

void Settings::Load(const SettingsStore& store)
{
    // A missing key is skipped, not set from get's value, because get and set can use different
    // members: a missing "Port" would otherwise copy port into jtagPort.
    for (const IntKey& key : Keys())
        if (store.Contains(kConfigurationSection, key.key))
            key.set(*this, store.GetInt(kConfigurationSection, key.key, key.get(*this)));
    boardPrograms = store.GetString(kConfigurationSection, kBoardProgramsKey, boardPrograms);
    for (std::size_t i = 0; i < portDevices.size(); ++i)
        portDevices[i] = store.GetString(kParallelPortSection, DeviceKey(i), portDevices[i]);
}

void Settings::Save(SettingsStore& store) const
{
    for (const IntKey& key : Keys())
        store.WriteInt(kConfigurationSection, key.key, key.get(*this));
    store.WriteString(kConfigurationSection, kBoardProgramsKey, boardPrograms);
    for (std::size_t i = 0; i < portDevices.size(); ++i)
        store.WriteString(kParallelPortSection, DeviceKey(i), portDevices[i]);
}

void Settings::WriteMissing(SettingsStore& store) const
{
    // Each key is tested by itself, so a stored value stays as it is, even one that Load refused;
    // only Save replaces it.
    for (const IntKey& key : Keys())
        if (!store.Contains(kConfigurationSection, key.key))
            store.WriteInt(kConfigurationSection, key.key, key.get(*this));
    if (!store.Contains(kConfigurationSection, kBoardProgramsKey))
        store.WriteString(kConfigurationSection, kBoardProgramsKey, boardPrograms);
    for (std::size_t i = 0; i < portDevices.size(); ++i)
        if (!store.Contains(kParallelPortSection, DeviceKey(i)))
            store.WriteString(kParallelPortSection, DeviceKey(i), portDevices[i]);
}

} // namespace vimbrel

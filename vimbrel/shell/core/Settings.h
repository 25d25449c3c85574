#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "vimbrel/common/CpuType.h"
#include "vimbrel/shell/core/FlashTypes.h"

namespace vimbrel {

// Where the settings live: the program's profile (sections and keys as named).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Contains(const std::string& section, const std::string& key) const = 0;
    virtual int GetInt(const std::string& section, const std::string& key, int defaultValue) const = 0;
    virtual void WriteInt(const std::string& section, const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
};

inline constexpr const char* kConfigurationSection = "Configuration";
inline constexpr const char* kParallelPortSection = "Parallel Port";

constexpr std::int32_t kDefaultBufferSize = 0x100000;
constexpr std::int32_t kMinBufferSize = 0x10000;
constexpr std::int32_t kMaxBufferSize = 0x4000000;
// The size the configuration dialog asks for at its OK.
constexpr std::int32_t kConfiguredBufferSize = 0x400000;

// The longest pauses a stored profile may ask for: 10 ms before each word sent to a board and
// 10 s for each half of a reset pulse. A longer one (a damaged value) reads as the default, since
// the board thread would be held for as long.
constexpr std::int32_t kMaxCommUnitDelay = 10000; // µs
constexpr std::int32_t kMaxResetDelay = 10000;    // ms

// A power of two from 64 KiB to 64 MiB; anything else is not a buffer size.
bool IsValidBufferSize(std::int64_t size);

// Every key of "[Configuration]" with its member; the defaults are a first start's.
struct Settings {
    std::int32_t commUnitDelay = 300; // µs before each C3x word
    std::int32_t jtagReset = 1;
    std::int32_t spiReset = 0;
    std::int32_t bufferSize = kDefaultBufferSize;     // size in use this run
    std::int32_t nextBufferSize = kDefaultBufferSize; // written at exit
    std::int32_t externalFlashOption = 0;
    std::uint8_t port = 0;     // the frame's own port index: always LPT1
    std::uint8_t jtagPort = 0; // "Port" as read: only the C240 JTAG path uses it
    bool isStatusBar = true;
    bool isToolBar = true;
    bool isCustomToolBar = true;
    std::uint8_t portSpeed = 1;
    std::int32_t addrMode = 2;
    std::int32_t dataType = 1;
    std::int32_t viewMode = 2;
    std::int32_t bootType = 0;
    CpuType cpuType = CpuType::C32;
    FlashType flashType = FlashType::AM29F010;
    std::uint32_t iostrb = 0x58;
    std::uint32_t strb0 = 0xF0418;
    std::uint32_t strb1 = 0xF0458;
    std::uint32_t pbcr = 0x878;
    std::int32_t tms240ReadSize = 0;
    std::int32_t tms240StartAddress = 0;
    std::int32_t tms240MemoryArea = 0;
    std::int32_t tms240IsAddInfo = 0;
    std::int32_t tms240DisplayFirstAddress = 0;
    std::int32_t tms240DisplayMemoryArea = 0;
    std::int32_t tms240DisplayUpdateAddress = 0;
    std::int32_t tms240DisplayUpdateData = 0;
    std::int32_t tms240DisplayJumpAddress = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 800;
    std::int32_t cy = 600;
    std::int32_t isCloseConsole = 0;
    std::int32_t resetDelay = 500; // ms, each half of the reset pulse
    // Where the board programs are: empty means "boardprograms" beside the program, or the
    // installed copy when nothing lies there (FindBoardProgramsFolder).
    std::string boardPrograms;
    // "[Parallel Port] Device1..3": the device of LPT1 to LPT3.
    std::array<std::string, 3> portDevices{"/dev/parport0", "/dev/parport1", "/dev/parport2"};

    // Reads every key; a missing or unusable value keeps the member's value.
    void Load(const SettingsStore& store);
    // Writes every key back in the order of an orderly exit.
    void Save(SettingsStore& store) const;
    // Writes the keys that are missing with the values held (a first start).
    void WriteMissing(SettingsStore& store) const;
};

} // namespace vimbrel

#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ostrel/model/DataLayout.h"
#include "ostrel/model/ExitQuestion.h"

namespace ostrel {

// Sizes of the link's own buffers; the blocks it shares with the files are in DataLayout.h.
constexpr std::size_t kControlTypeInfoBytes = 110;
constexpr std::size_t kSoftwareSpecInfoBytes = 42;
constexpr std::size_t kClassFlagWords = 800;

constexpr std::uint16_t kExtensionMarkerWord = 0xFFFF; // word 50 of the bank-1 extension

// Received flags: set to true by a successful download, never cleared.
struct ReceivedFlags {
    bool diagnostic = false;
    bool faultTrip = false;
    bool faultCycleSummary = false;
    bool loadProfile = false;
    bool systemStatus = false;
    bool settings = false;
};

// Every receive buffer of the link with its marker, and the RdbHeader template. Plain storage:
// the download sequences fill it, the viewers, setting dialogs and the RDB writer read it.
class ReceiveBuffers {
public:
    ReceiveBuffers();

    // Clears the 200-byte template and writes its identity, format version and model texts.
    void InitRdbHeader();
    std::span<const std::uint8_t, kFileHeaderBytes> RdbHeader() const { return m_rdbHeader; }

    std::span<std::uint8_t, kControlTypeInfoBytes> ControlTypeInfo() { return m_controlTypeInfo; }
    std::span<const std::uint8_t, kControlTypeInfoBytes> ControlTypeInfo() const { return m_controlTypeInfo; }
    std::span<std::uint8_t, kSoftwareSpecInfoBytes> SoftwareSpecInfo() { return m_softwareSpecInfo; }
    std::span<const std::uint8_t, kSoftwareSpecInfoBytes> SoftwareSpecInfo() const { return m_softwareSpecInfo; }
    // The same two areas read as little-endian words, as the capability model takes them.
    std::vector<std::uint16_t> ControlTypeWords() const;
    std::vector<std::uint16_t> SoftwareSpecWords() const;

    std::span<std::uint16_t> SettingImage() { return m_settingImage; }
    std::span<const std::uint16_t> SettingImage() const { return m_settingImage; }
    std::span<std::uint16_t, kExtensionWords> Bank1Extension() { return m_bank1Extension; }
    std::span<const std::uint16_t, kExtensionWords> Bank1Extension() const { return m_bank1Extension; }
    std::span<std::uint16_t, kExtensionWords> Bank1ExtensionCopy() { return m_bank1ExtensionCopy; }
    std::span<const std::uint16_t, kExtensionWords> Bank1ExtensionCopy() const { return m_bank1ExtensionCopy; }
    // Pair 0 holds banks 1-2, pair 1 banks 3-4, pair 2 banks 5-6.
    std::span<std::uint16_t> BankPair(std::size_t pair);
    std::span<const std::uint16_t> BankPair(std::size_t pair) const;

    std::span<std::uint8_t> LoadProfile() { return m_loadProfile; }
    std::span<const std::uint8_t> LoadProfile() const { return m_loadProfile; }
    std::span<std::uint8_t> SystemStatus() { return m_systemStatus; }
    std::span<const std::uint8_t> SystemStatus() const { return m_systemStatus; }
    std::span<std::uint8_t> FaultTrip() { return m_faultTrip; }
    std::span<const std::uint8_t> FaultTrip() const { return m_faultTrip; }
    std::span<std::uint8_t> FaultCycleSummary() { return m_faultCycleSummary; }
    std::span<const std::uint8_t> FaultCycleSummary() const { return m_faultCycleSummary; }
    // Buffer n (0-23) of the fault-cycle events; all 24 lie back to back.
    std::span<std::uint16_t> FaultCycleEvent(std::size_t n);
    std::span<const std::uint16_t> FaultCycleEvent(std::size_t n) const;
    std::span<const std::uint16_t> FaultCycleEvents() const { return m_faultCycleEvents; }
    bool HasFaultCycleEvent(std::size_t n) const;
    void ClearFaultCycleEvents();
    std::span<std::uint8_t> Diagnostic() { return m_diagnostic; }
    std::span<const std::uint8_t> Diagnostic() const { return m_diagnostic; }
    std::span<std::uint8_t> ActualValues() { return m_actualValues; }
    std::span<const std::uint8_t> ActualValues() const { return m_actualValues; }
    std::span<std::uint16_t> ClassFlags() { return m_classFlags; }
    std::span<const std::uint16_t> ClassFlags() const { return m_classFlags; }

    ReceivedFlags& Received() { return m_received; }
    const ReceivedFlags& Received() const { return m_received; }

    // The blocks the exit question looks at.
    ReceivedBlocks Blocks() const;

private:
    std::array<std::uint8_t, kFileHeaderBytes> m_rdbHeader{};
    std::array<std::uint8_t, kControlTypeInfoBytes> m_controlTypeInfo{};
    std::array<std::uint8_t, kSoftwareSpecInfoBytes> m_softwareSpecInfo{};
    std::vector<std::uint16_t> m_settingImage;
    std::array<std::uint16_t, kExtensionWords> m_bank1Extension{};
    std::array<std::uint16_t, kExtensionWords> m_bank1ExtensionCopy{};
    std::vector<std::uint16_t> m_bankPairs; // 3 x 768 words
    std::vector<std::uint8_t> m_loadProfile;
    std::vector<std::uint8_t> m_systemStatus;
    std::vector<std::uint8_t> m_faultTrip;
    std::vector<std::uint8_t> m_faultCycleSummary;
    std::vector<std::uint16_t> m_faultCycleEvents; // 24 x 15,868 words
    std::vector<std::uint8_t> m_diagnostic;
    std::vector<std::uint8_t> m_actualValues;
    std::vector<std::uint16_t> m_classFlags;
    ReceivedFlags m_received;
};

// Little-endian 16-bit words from bytes; a missing high byte reads as 0.
std::vector<std::uint16_t> LittleEndianWords(std::span<const std::uint8_t> bytes);

} // namespace ostrel

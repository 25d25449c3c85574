#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/files/CFileDataImage.h"
#include "ostrel/files/OnlineDataView.h"
#include "ostrel/model/BankNumbers.h"
#include "ostrel/model/Capability.h"
#include "ostrel/model/DataLayout.h"
#include "ostrel/model/Records.h"
#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/store/ReceiveBuffers.h"

namespace ostrel {

// ONLINE is the connected control's data, OFFLINE the opened files.
enum class DataSource { Online, Offline };

// The views show what was received (or the RDB file's banks); the edit dialogs change, and
// Upload Setting and Setting Save send, the edited copy (or the SYS file's banks).
enum class SettingsUse { View, Edit };

// One record block of a source and where its marker byte lies.
struct RecordBlockRef {
    std::span<const std::uint8_t> bytes;
    std::size_t markerAt = 0;
    bool Marked() const { return markerAt < bytes.size() && bytes[markerAt] == kBlockMarkerByte; }
};

// Per fault-cycle summary row, what the summary viewer found, and the row being viewed or received.
struct FaultCycleEventIndex {
    static constexpr std::size_t kRows = 24;
    std::array<int, kRows> m_anWaveStart{};
    std::array<int, kRows> m_anWaveBlock{};
    std::array<std::string, kRows> m_astrEventTime;
    std::array<std::string, kRows> m_astrFaultLocator;
    std::array<int, kRows> m_anShotCount{};
    int m_nEventRow = 0;
    int m_nWaveRecord = 0;   // summary row (0-15) of the event received or shown
    int m_nWaveRecordNo = 0; // event buffer number (0-23) of that row
};

// Everything Ostrel knows of the connected control and of the opened files, without widgets:
// the identity and capability of the three sources with their descriptor tables, the link's
// received copy, the edited copy of the online settings, the file data image, the bank numbers,
// the saved flags, the fault-cycle event index and the setting-source choice. The application
// owns one; the link sequences write it, the commands and views read it.
class DataStore {
public:
    DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    CapabilityModel& Capability() { return m_capability; }
    const CapabilityModel& Capability() const { return m_capability; }
    SettingDescriptorTables& Descriptors() { return m_descriptors; }

    // Connected means ONLINE; the capability model's connected probe answers for the link.
    bool IsOnline() const { return m_capability.IsConnected(); }
    DataSource Current() const { return IsOnline() ? DataSource::Online : DataSource::Offline; }

    // What the control sent, byte for byte; the RDB file is written from it.
    ReceiveBuffers& Received() { return m_received; }
    const ReceiveBuffers& Received() const { return m_received; }

    // The online settings the edit dialogs change and Upload Setting sends: a copy of the
    // received settings taken by the settings download, then edited.
    std::span<std::uint16_t> EditedSettings() { return m_awEditedSettings; }
    std::span<const std::uint16_t> EditedSettings() const { return m_awEditedSettings; }
    // Pair 0 holds banks 1-2, pair 1 banks 3-4, pair 2 banks 5-6; empty for another pair.
    std::span<std::uint16_t> EditedBankPair(int pair);
    std::span<const std::uint16_t> EditedBankPair(int pair) const;

    CFileDataImage& FileImage() { return m_fileImage; }
    const CFileDataImage& FileImage() const { return m_fileImage; }
    BankNumbers& Banks() { return m_banks; }
    const BankNumbers& Banks() const { return m_banks; }

    // The settings a command of `use` works on from `source`: the six-bank image when that
    // source's firmware has six banks, else bank pair 0 (banks 1 and 2).
    std::span<const std::uint16_t> SettingsFor(DataSource source, SettingsUse use = SettingsUse::Edit) const;
    std::span<std::uint16_t> EditableSettingsFor(DataSource source);
    // Whether the firmware of `source` (the connected control, or the file `use` reads) has six banks.
    bool HasSixBanks(DataSource source, SettingsUse use) const;

    // The record block a viewer shows: the link's block ONLINE, the RDB file's OFFLINE.
    RecordBlockRef RecordBlock(RecordView view, DataSource source) const;

    // Adjusts the descriptor table of `source` to its control (protocol feature, kind letter).
    void PatchSettingDescriptors(IdentitySource source);

    // What the RDB writer takes: the received copy and the connected control's identity. The
    // spans point into the store and into `extension`, which holds the bank-1 extension copy.
    OnlineDataView ReceivedDataView(const std::array<std::uint8_t, 4>& specReplyBytes, std::string_view area,
                                    std::vector<std::uint8_t>& extension);
    // What Setting Save of the received settings takes: the edited copy instead of the received one.
    OnlineDataView EditedSettingsView(const std::array<std::uint8_t, 4>& specReplyBytes,
                                      std::vector<std::uint8_t>& extension);

    // Saved flags (1: nothing unsaved). A download clears them, a save sets them.
    int m_bEventsSaved = 1;
    int m_bSettingsSaved = 1;
    // Set when a SYS file is opened; the send-setting dialog reads them.
    std::array<int, 4> m_abFamilySaved{1, 1, 1, 1};

    FaultCycleEventIndex m_events;

    // Which settings Upload Setting and Setting Save take (kSettingsFromSysFile, kSettingsFromOnline).
    int m_nSettingSource = kSettingsFromSysFile;
    // What Upload Setting sends: six banks from firmware 4.00, else banks 1 and 2.
    std::array<std::uint16_t, kSettingImageWords> m_awUploadBanks6{};
    std::array<std::uint16_t, kBankPairWords> m_awUploadBanks2{};

    // The connected control's RTU address, kept in the profile as "OnlineNumber".
    int m_nRtuAddress = 0;
    // The bank the setup reports print in their third column, one bit: 0x02 bank 1 ... 0x40 bank 6.
    std::uint8_t m_byPrintBankMask = 2;

private:
    IdentitySource FileSourceFor(SettingsUse use) const { return use == SettingsUse::View ? kSourceRdb : kSourceSys; }

    CapabilityModel m_capability;
    SettingDescriptorTables m_descriptors{m_capability};
    ReceiveBuffers m_received;
    std::array<std::uint16_t, kSettingImageWords> m_awEditedSettings{};
    std::array<std::array<std::uint16_t, kBankPairWords>, kBankPairCount> m_apEditedBankPair{};
    CFileDataImage m_fileImage;
    BankNumbers m_banks;
};

} // namespace ostrel

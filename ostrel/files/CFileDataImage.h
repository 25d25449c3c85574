#pragma once
#include "ostrel/files/FileHeader.h"
#include "ostrel/files/FileLayout.h"
#include "ostrel/files/FileStatus.h"
#include "ostrel/files/OnlineDataView.h"
#include "ostrel/model/BankNumbers.h"
#include "ostrel/model/Capability.h"
#include "ostrel/model/SettingDescriptors.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// What a reader updates besides the image: the identity of its source, the bank numbers and,
// for the RDB file, the RDB descriptor table.
struct FileReadTargets {
    CapabilityModel& capability;
    BankNumbers& banks;
    SettingDescriptorTables* descriptors = nullptr; // RDB reads patch it when given
};

// Outcome of an RDB read; the texts the main frame keeps come with it.
struct RdbReadResult {
    FileStatus status;
    std::string strSavedTime; // "%04d/%02d/%02d %02d:%02d:%02d", the main frame's m_strRdbSavedTime
};

// The settings source of a SYS save (the main frame's m_nSettingSource).
enum SettingSource : int {
    kSettingsFromSysFile = 0, // the opened SYS file's image
    kSettingsFromOnline = 1,  // the settings received from the connected control
};

// Everything of the opened RDB file (source 1) and the opened SYS file (source 2), with the same
// blocks, sizes and markers as the link's receive buffers. A read replaces one side only when the
// whole file was accepted; a refused file leaves the image as it was.
class CFileDataImage {
public:
    CFileDataImage();

    // Decodes a file header's two specification words into the RDB (fileFlag 0) or SYS (1) identity.
    static void DecodeSpecWords(std::uint32_t a, std::uint32_t b, int fileFlag, CapabilityModel& capability);

    // Empties one side: kSourceRdb its blocks, header and present flags, kSourceSys its banks and header.
    void Clear(IdentitySource source);

    // RDB side. On success m_strPath becomes `path`, the RDB identity of the capability model, the RDB
    // bank numbers and (when given) the RDB descriptor table follow the file.
    RdbReadResult ReadRdbFile(const std::string& path, FileReadTargets targets);
    RdbReadResult LoadRdbBytes(std::span<const std::uint8_t> bytes, const std::string& path, FileReadTargets targets);

    // SYS side. On success the SYS identity and bank numbers follow the file; the caller then patches
    // the SYS descriptor table.
    FileStatus ReadSysFile(const std::string& path, FileReadTargets targets);
    FileStatus LoadSysBytes(std::span<const std::uint8_t> bytes, FileReadTargets targets);

    // The SYS file the writer would write: header and banks both from `source`; the marker word
    // 0x00FF is set at the end of every bank pair written.
    FileStatus BuildSysFile(SettingSource source, const OnlineDataView& online, std::vector<std::uint8_t>& bytes) const;
    // Writes it whole or not at all. A save from the opened file keeps that file's header; a save of
    // the received settings describes the connected control and leaves the SYS side unchanged.
    FileStatus WriteSysFile(const std::string& path, SettingSource source, const OnlineDataView& online) const;

    std::string m_strPath; // the RDB file last read

    SettingImage m_awSysImage{};
    std::array<BankPairBlock, kBankPairCount> m_apSysBankPair{};
    ExtensionBytes m_abySysExtension{};

    SettingImage m_awRdbImage{};
    std::array<BankPairBlock, kBankPairCount> m_apRdbBankPair{};
    ExtensionBytes m_abyRdbExtension{};

    HeaderBytes m_rdbHeader{};
    HeaderBytes m_sysHeader{};

    std::array<std::uint8_t, kLoadProfileBytes> m_abyLoadProfile{};
    std::array<std::uint8_t, kStatusBytes> m_abyStatus{};
    std::array<std::uint8_t, kFaultTripBytes> m_abyFaultTrip{};
    std::array<std::uint8_t, kFaultCycleSummaryBytes> m_abyFaultCycleSummary{};
    std::vector<FaultWaveBlock> m_apFaultCycleRecord; // 24 records
    std::array<std::uint8_t, kDiagnosticBytes> m_abyDiagnostic{};

    int m_bDiagnosticPresent = 0;
    int m_bFaultTripPresent = 0;
    int m_bFaultCycleSummaryPresent = 0;
    int m_bLoadProfilePresent = 0;
    int m_bStatusPresent = 0;
    int m_bBanksPresent = 0; // word 767 of RDB bank-pair block 0 is 0x00FF

private:
    struct SysSide {
        HeaderBytes header{};
        std::array<BankPairBlock, kBankPairCount> pairs{};
        ExtensionBytes extension{};
        SettingImage image{};
    };

    void SwapRdbSide(CFileDataImage& other);
};

} // namespace ostrel

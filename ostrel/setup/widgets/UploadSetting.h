#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ostrel/link/online/SettingUpload.h"
#include "ostrel/model/Capability.h"
#include "ostrel/model/DataLayout.h"
#include "ostrel/setup/core/UploadPlan.h"

class QWidget;

namespace ostrel {

// Everything the Upload Setting command takes from the main frame, the file data image and the link.
struct UploadSettingInput {
    CapabilityModel& capability;
    CDeviceLinkUploads& uploads;
    // The opened SYS file (CFileDataImage, m_strSysName); sysFileOpen false when none is open.
    bool sysFileOpen = false;
    QString sysName;
    std::span<const std::uint16_t> sysImage;    // m_awSysImage, 2304 words
    std::span<const std::uint16_t> sysPair;     // m_apSysBankPair[0], 768 words
    std::span<const std::uint8_t> sysExtension; // m_abySysExtension, 102 bytes
    // The received settings (CDeviceLink::m_bSettingsReceived, m_awSettings, m_apBankPair[0], the
    // link's bank-1 extension as Relay Setup edits it).
    bool settingsReceived = false;
    std::span<const std::uint16_t> onlineImage;
    std::span<const std::uint16_t> onlinePair;
    std::span<const std::uint16_t> onlineExtension;
    // The main frame's fields the command writes.
    int& settingSource;                                        // m_nSettingSource
    std::span<std::uint16_t, kSettingImageWords> uploadBanks6; // m_awUploadBanks6
    std::span<std::uint16_t, kBankPairWords> uploadBanks2;     // m_awUploadBanks2
    std::array<int, 4> familySaved{1, 1, 1, 1};                // m_abFamilySaved
};

// Online > Upload Setting: chooses the source ("Select Setting Data" when both are at hand),
// checks it against the connected control, fills the upload buffer and runs the send dialog.
void RunUploadSetting(UploadSettingInput& input, QWidget* parent = nullptr);

} // namespace ostrel

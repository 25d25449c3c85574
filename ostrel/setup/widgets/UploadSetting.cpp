/*
 * Carries one upload from choosing the source to the send dialog. The source is the opened file or
 * the received settings; PlanUpload checks it against the connected control's version and is given
 * the upload buffers, and the send dialog then works from those same buffers.
 */
#include "ostrel/setup/widgets/UploadSetting.h"
#include "ostrel/model/FirmwareGates.h"

#include <QDialog>
#include <algorithm>
#include <cstdio>

#include "core/PromptService.h"
#include "ostrel/setup/widgets/CSendSettingDlg.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"

namespace ostrel {

void RunUploadSetting(UploadSettingInput& input, QWidget* parent)
{
    CapabilityModel& capability = input.capability;
    if (!capability.IsConnected())
        return; // the command is offered only while a control is connected
    // CSettingSourceDlg does not write its initial row, so the number must already be 0. The
    // two-bank buffer is zeroed here too, which means that a cancelled choice also leaves it
    // cleared.
    input.settingSource = 0;
    std::fill(input.uploadBanks2.begin(), input.uploadBanks2.end(), std::uint16_t{0});
    capability.DecodeSpecVersion();

    bool fromFile = false;
    // The user is asked only when both sources exist. Otherwise an open file is used if there is
    // one, and the online side if not.
    if (input.sysFileOpen && input.settingsReceived) {
        CSettingSourceDlg choose(input.sysName, input.settingSource, parent);
        if (choose.exec() != QDialog::Accepted)
            return;
        fromFile = input.settingSource == 0;
    } else {
        fromFile = input.sysFileOpen;
    }

    UploadSourceData source;
    source.fromFile = fromFile;
    // Declared out here because the extension may be viewed, not copied, until the send dialog has
    // finished.
    std::vector<std::uint16_t> sysExtension;
    if (fromFile) {
        source.version = capability.Source(kSourceSys).m_identity.nVersion;
        source.image = input.sysImage;
        source.pair = input.sysPair;
        // a SYS file below 4.60 stores no extension: whatever its image holds there is not one
        if (source.version >= firmware::kBankExtension && input.sysExtension.size() == kExtensionBytes) {
            // Joins the bytes into words, low byte first: 0x34 followed by 0x12 gives 0x1234.
            sysExtension.resize(kExtensionWords);
            for (std::size_t i = 0; i < kExtensionWords; ++i)
                sysExtension[i] =
                    static_cast<std::uint16_t>(input.sysExtension[2 * i] | input.sysExtension[2 * i + 1] << 8);
            source.extension = sysExtension;
        }
    } else {
        source.version = capability.Source(kSourceOnline).m_identity.nVersion;
        if (input.settingsReceived) {
            source.image = input.onlineImage;
            source.pair = input.onlinePair;
            source.extension = input.onlineExtension;
        }
    }

    // The version to match is that of the connected control, even when the data comes from a file.
    const FirmwareVersion control = capability.Source(kSourceOnline).m_identity.nVersion;
    const UploadPlan plan = PlanUpload(control, source, input.uploadBanks6, input.uploadBanks2);
    if (!plan) {
        platform::Prompts().Show(plan.refusal, platform::PromptIcon::Warning);
        return;
    }

    // Filled by position, so the order must follow the struct: plan.sixBanks lands in othersBank
    // and decides whether single banks are offered.
    SendSettingContext context{capability,     input.uploads, input.uploadBanks6, input.uploadBanks2,
                               plan.extension, plan.sixBanks, input.familySaved};
    CSendSettingDlg send(context, parent);
    send.SetTitle(fromFile ? QStringLiteral("Upload - %1").arg(input.sysName) : QStringLiteral("Upload - ONLINE"));
    send.exec();
}

} // namespace ostrel

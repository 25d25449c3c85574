#include "ostrel/setup/widgets/UploadSetting.h"
#include "ostrel/model/FirmwareGates.h"

#include <QDialog>
#include <algorithm>
#include <cstdio>

#include "core/PromptService.h"
#include "ostrel/setup/widgets/CSendSettingDlg.h"
#include "ostrel/setup/widgets/CSettingSourceDlg.h"

namespace ostrel {

int FirmwareFamily(FirmwareVersion version)
{
    if (version < firmware::kSixBanks)
        return 0;
    return version < firmware::kBankExtension ? 1 : 2;
}

std::string FirmwareText(FirmwareVersion version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", version / 100, version % 100);
    return text;
}

namespace upload_setting_text {
std::string FamilyMismatch(FirmwareVersion source, FirmwareVersion control, bool fromFile)
{
    return std::string(fromFile ? "The setting file" : "The setting data") + " is for firmware " + FirmwareText(source) +
           ", the connected control runs firmware " + FirmwareText(control) +
           ". Settings go only to a control of the same firmware family (below 4.00, 4.00 to 4.59, "
           "4.60 and later). Nothing was sent.";
}
} // namespace upload_setting_text

UploadPlan PlanUpload(FirmwareVersion control, const UploadSourceData& source, std::span<std::uint16_t, kSettingImageWords> banks6,
                      std::span<std::uint16_t, kBankPairWords> banks2)
{
    UploadPlan plan;
    if (FirmwareFamily(source.version) != FirmwareFamily(control)) {
        plan.refusal = upload_setting_text::FamilyMismatch(source.version, control, source.fromFile);
        return plan;
    }
    plan.sixBanks = control >= firmware::kSixBanks;
    const std::span<const std::uint16_t> from = plan.sixBanks ? source.image : source.pair;
    const std::size_t words = plan.sixBanks ? kSettingImageWords : kBankPairWords;
    if (from.size() != words) {
        plan.refusal = upload_setting_text::kNothingReceived;
        return plan;
    }
    if (control >= firmware::kBankExtension) {
        if (!HasExtension(source.extension)) {
            plan.refusal = std::string(upload_text::kNoExtension);
            return plan;
        }
        plan.extension.assign(source.extension.begin(), source.extension.end());
    }
    if (plan.sixBanks)
        std::copy(from.begin(), from.end(), banks6.begin());
    else
        std::copy(from.begin(), from.end(), banks2.begin());
    return plan;
}

void RunUploadSetting(UploadSettingInput& input, QWidget* parent)
{
    CapabilityModel& capability = input.capability;
    if (!capability.IsConnected())
        return; // the command is offered only while a control is connected
    input.settingSource = 0;
    std::fill(input.uploadBanks2.begin(), input.uploadBanks2.end(), std::uint16_t{0});
    capability.DecodeSpecVersion();

    bool fromFile = false;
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
    std::vector<std::uint16_t> sysExtension;
    if (fromFile) {
        source.version = capability.Source(kSourceSys).m_identity.nVersion;
        source.image = input.sysImage;
        source.pair = input.sysPair;
        // a SYS file below 4.60 stores no extension: whatever its image holds there is not one
        if (source.version >= firmware::kBankExtension && input.sysExtension.size() == kExtensionBytes) {
            sysExtension.resize(kExtensionWords);
            for (std::size_t i = 0; i < kExtensionWords; ++i)
                sysExtension[i] = static_cast<std::uint16_t>(input.sysExtension[2 * i] | input.sysExtension[2 * i + 1] << 8);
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

    const FirmwareVersion control = capability.Source(kSourceOnline).m_identity.nVersion;
    const UploadPlan plan = PlanUpload(control, source, input.uploadBanks6, input.uploadBanks2);
    if (!plan) {
        platform::Prompts().Show(plan.refusal, platform::PromptIcon::Warning);
        return;
    }

    SendSettingContext context{capability, input.uploads, input.uploadBanks6, input.uploadBanks2, plan.extension,
                               plan.sixBanks, input.familySaved};
    CSendSettingDlg send(context, parent);
    send.SetTitle(fromFile ? QStringLiteral("Upload - %1").arg(input.sysName) : QStringLiteral("Upload - ONLINE"));
    send.exec();
}

} // namespace ostrel

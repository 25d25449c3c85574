/*
 * Checks whether one source of settings may go to the connected control and, if so, fills the
 * matching upload buffer. PlanUpload tests the firmware family, then the word count, then the
 * extension where the control needs one, and copies the banks after the last test.
 */
#include "ostrel/setup/core/UploadPlan.h"

#include <algorithm>
#include <cstdio>

#include "ostrel/link/online/SettingUpload.h"
#include "ostrel/model/FirmwareGates.h"

namespace ostrel {

// By the family limits, 399 gives 0, 400 and 459 give 1, and 460 gives 2.
int FirmwareFamily(FirmwareVersion version)
{
    if (version < firmware::kSixBanks)
        return 0;
    return version < firmware::kBankExtension ? 1 : 2;
}

std::string FirmwareText(FirmwareVersion version)
{
    char text[32];
    // The two-digit minor part keeps its zero: 405 becomes "4.05", not "4.5".
    std::snprintf(text, sizeof text, "%u.%02u", version / 100, version % 100);
    return text;
}

namespace upload_setting_text {
std::string FamilyMismatch(FirmwareVersion source, FirmwareVersion control, bool fromFile)
{
    return std::string(fromFile ? "The setting file" : "The setting data") + " is for firmware " +
           FirmwareText(source) + ", the connected control runs firmware " + FirmwareText(control) +
           ". Settings go only to a control of the same firmware family (below 4.00, 4.00 to 4.59, "
           "4.60 and later). Nothing was sent.";
}
} // namespace upload_setting_text

UploadPlan PlanUpload(FirmwareVersion control, const UploadSourceData& source,
                      std::span<std::uint16_t, kSettingImageWords> banks6,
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
    // std::copy checks no bounds, so an empty span or one of another length has to stop here,
    // before the copies below.
    if (from.size() != words) {
        plan.refusal = upload_setting_text::kNothingReceived;
        return plan;
    }
    if (control >= firmware::kBankExtension) {
        if (!HasExtension(source.extension)) {
            plan.refusal = std::string(upload_text::kNoExtension);
            return plan;
        }
        // The plan keeps its own copy of the words, so they do not depend on the source's span
        // afterwards.
        plan.extension.assign(source.extension.begin(), source.extension.end());
    }
    if (plan.sixBanks)
        std::copy(from.begin(), from.end(), banks6.begin());
    else
        std::copy(from.begin(), from.end(), banks2.begin());
    return plan;
}

} // namespace ostrel

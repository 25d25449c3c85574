/*
 * Decides from the source's version, kind, line and feature bits, and for one gate from a bank
 * word, whether a control is shown and enabled.
 */
#include "ostrel/settings/core/SettingPages.h"
#include "ostrel/model/FirmwareGates.h"

namespace ostrel {

GateState EvaluateGate(Gate gate, const CapabilityModel& capability, IdentitySource source,
                       std::span<const std::uint16_t> bank)
{
    const bool v440 = capability.IsVersionAtLeast(source, firmware::kControlTypeText);
    switch (gate) {
    case Gate::Always: return {true, true};
    // KindS and LineL only disable a control and leave it visible; the gates below only hide it.
    case Gate::KindS: return {true, capability.IsKindS(source)};
    case Gate::LineL: return {true, capability.IsLineL(source)};
    case Gate::Feature8000:
        return {capability.IsVersionAtLeast(source, firmware::kSixBanks) && v440 &&
                    capability.HasFeatureBit(0x8000, source),
                true};
    case Gate::Feature2000:
        return {capability.IsVersionAtLeast(source, firmware::kSixBanks) && v440 &&
                    capability.HasFeatureBit(0x2000, source),
                true};
    case Gate::GasLow:
        return {capability.IsVersionAtLeast(source, firmware::kSixBanks) && v440 &&
                    capability.HasFeatureBit(0x4000, source),
                true};
    // The size test comes first, so the default empty bank hides the control instead of being read
    // out of bounds.
    case Gate::UsePort: return {v440 && bank.size() > 251 && bank[251] == 1, true};
    case Gate::Dialling: return {capability.IsVersionAtLeast(source, firmware::kBankExtension), true};
    }
    // A value outside the enumeration gets the defaults of GateState, visible and enabled.
    return {};
}

} // namespace ostrel

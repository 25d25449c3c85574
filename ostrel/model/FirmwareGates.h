#pragma once
#include "ostrel/model/Capability.h"

namespace ostrel {

// The firmware versions (x 100) at which a control's data, files or link changed: the one table
// of them. Compare versions only through these names and the predicates below.
namespace firmware {
// fault waveforms carry 128 digital points (68 before)
inline constexpr FirmwareVersion kDigitalPoints128 = 220;
// the control-type reply (specification text); SYS headers carry the specification words
inline constexpr FirmwareVersion kControlTypeReply = 300;
// Actual Value & Control (370-byte record); RDB headers carry the specification words; the
// information report names the controller type
inline constexpr FirmwareVersion kActualValues = 301;
// six setting banks, the 9016-byte status block with 18-byte records, the bank uploads
inline constexpr FirmwareVersion kSixBanks = 400;
// the identity comes from the specification text; the feature byte from its characters 33-34
inline constexpr FirmwareVersion kSpecTextIdentity = 435;
// the control-type text with its feature word, the software specification, the port-choice rows
inline constexpr FirmwareVersion kControlTypeText = 440;
// the fault-trip log; an edit may be written into all six banks
inline constexpr FirmwareVersion kFaultTripLog = 441;
// the 51-word bank-1 extension (dialling strings) and the 55-block bank uploads
inline constexpr FirmwareVersion kBankExtension = 460;
} // namespace firmware

// The gates as questions about one version.
constexpr bool HasSixBanks(FirmwareVersion version) { return version >= firmware::kSixBanks; }
constexpr bool HasExtension(FirmwareVersion version) { return version >= firmware::kBankExtension; }
constexpr bool HasFaultTrip(FirmwareVersion version) { return version >= firmware::kFaultTripLog; }

// The same questions about a source of the capability model: the connected control while
// connected, else the RDB file (source 1) or the SYS file (any other source).
inline bool HasSixBanks(const CapabilityModel& model, IdentitySource source)
{
    return model.IsVersionAtLeast(source, firmware::kSixBanks);
}
inline bool HasExtension(const CapabilityModel& model, IdentitySource source)
{
    return model.IsVersionAtLeast(source, firmware::kBankExtension);
}
inline bool HasFaultTrip(const CapabilityModel& model, IdentitySource source)
{
    return model.IsVersionAtLeast(source, firmware::kFaultTripLog);
}

} // namespace ostrel

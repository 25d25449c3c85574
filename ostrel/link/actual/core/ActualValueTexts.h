#pragma once
#include <string>
#include <string_view>

namespace ostrel {

inline constexpr std::string_view kNothingToReceiveText = "Nothing to receive.";
// A failed automatic reload.
inline constexpr std::string_view kReloadErrorText = "Error to reload Actual Value and Control.";
// A failed reload from UPDATE or after a command.
inline constexpr std::string_view kRefreshErrorText = "Error to receive Actual Value and Control.";

// The System Information group. Versions are x 100 (the communication board's x 10 from firmware 4.35).
std::string FirmwareVersionText(unsigned firmwareVersion);
std::string CommBoardVersionText(unsigned firmwareVersion, unsigned commBoardVersion);
// The names of the set bits 0x01 "DNP 3.0", 0x02 "MODBUS", 0x10 "IEC60870-104" joined by " && "; "FAIL" for none.
std::string ProtocolListText(unsigned featureBits);
std::string CommBoardProtocolText(unsigned firmwareVersion, unsigned commBoardType);

} // namespace ostrel

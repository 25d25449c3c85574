#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "shared/metering/core/ActualValueBlock.h"

namespace metering {

// Code byte of a header-only command block (count 0). Even codes switch a function on, odd codes off.
enum class ControlCommandCode : std::uint8_t {
    Close = 0x50,
    Open = 0x51,
    ProtectionOn = 0x52,
    ProtectionOff = 0x53,
    GroundOn = 0x54,
    GroundOff = 0x55,
    SefOn = 0x56,
    SefOff = 0x57,
    RecloseOn = 0x58,
    RecloseOff = 0x59,
    ControlLockOn = 0x5A,
    ControlLockOff = 0x5B,
    AlternateOn = 0x5C,
    AlternateOff = 0x5D,
    Program1On = 0x5E,
    Program1Off = 0x5F,
    Program2On = 0x60,
    Program2Off = 0x61,
    HotLineTagOn = 0x62,
    HotLineTagOff = 0x63,
    FaultIndicatorReset = 0x64,
    BatteryCheck = 0x65,
    Invalid = 0xFF,
};

constexpr std::uint8_t ToByte(ControlCommandCode code) { return static_cast<std::uint8_t>(code); }
// Invalid for a byte outside 0x50-0x65.
ControlCommandCode ToControlCommandCode(std::uint8_t byte);
// "CLOSE", "PROTECTION OFF", ...; "Invalid" for Invalid.
std::string_view ControlCommandName(ControlCommandCode code);

// A lamp of the Control Panel page; on when its bit is 1.
struct LampDef {
    int controlId = 0;
    std::string_view label;
    int word = -1; // -1: CONTROL RUN, always on
    std::uint16_t mask = 0;
};
inline constexpr int kControlRunLampId = 1760;
std::span<const LampDef> Lamps();
bool LampOn(const ActualValueBlock& block, const LampDef& lamp);

enum class SwitchRole {
    Function, // sends its on or off code
    Lock,     // CONTROL LOCKED: a function switch that skips the lock test
    Remote,   // REMOTE ENABLED: both events only invert it
    Close,
    Open,
};

struct SwitchDef {
    int controlId = 0;
    std::string_view caption;
    int word = 0;
    std::uint16_t mask = 0;
    bool onWhenClear = false; // OPEN shows the recloser-closed bit inverted
    SwitchRole role = SwitchRole::Function;
    ControlCommandCode onCode = ControlCommandCode::Invalid;
    ControlCommandCode offCode = ControlCommandCode::Invalid;
    std::string_view confirmation;
};
inline constexpr int kLockSwitchId = 1802;
inline constexpr int kCloseSwitchId = 1808;
inline constexpr int kOpenSwitchId = 1809;
std::span<const SwitchDef> Switches();
const SwitchDef* FindSwitch(int controlId);
bool SwitchOn(const ActualValueBlock& block, const SwitchDef& sw);

struct ButtonDef {
    int controlId = 0;
    std::string_view caption;
    ControlCommandCode code = ControlCommandCode::Invalid;
    std::string_view confirmation;
    int reloads = 1; // BAT. CHECK reloads twice, 4000 ms apart
};
std::span<const ButtonDef> Buttons();

// The control lock as the record holds it (word 123, bit 0x0002). Commands are refused by this,
// never by the switch as shown: the operator can invert a shown switch without sending anything.
bool IsControlLocked(const ActualValueBlock& block);

// What a switch's command event sends once the switch has been inverted and confirmed:
// the on or off code by the shown state; CLOSE only while OPEN is shown on, OPEN only while
// CLOSE is; nothing (reload only) otherwise. REMOTE never sends.
std::optional<ControlCommandCode> SwitchCommandCode(const SwitchDef& sw, bool onAfterInvert, bool closeShownOn,
                                                    bool openShownOn);

inline constexpr std::string_view kControlLockEnabledText = "Control Lock Enabled.";
inline constexpr std::string_view kFailToSendCommandText = "Fail to send a command.";
inline constexpr std::string_view kPanelTitleText = "RECLOSER CONTROL MOLT4K";
inline constexpr int kPanelTitleId = 1837;

} // namespace metering

/*
 * Describes the Control Panel page as constant tables that map control ids to record bits,
 * captions, command codes and confirmation texts, and interprets them without touching a widget.
 * Lamp and switch states are computed from an ActualValueBlock passed in by the caller. Commands
 * take another route: the caller hands SwitchCommandCode the states as shown on screen and gets
 * back the code to send, or nothing. The tables are the only shared data and are constant, so the
 * spans and pointers handed out stay valid for the whole run.
 */
#include "shared/metering/core/ControlPanel.h"

#include <algorithm>

namespace metering {
namespace {

using C = ControlCommandCode;
using R = SwitchRole;

constexpr LampDef kLamps[] = {
    {1754, "27", 118, 0x1000},        {1756, "59", 118, 0x2000},       {1757, "25", 118, 0x0800},
    {1758, "81", 118, 0x4000},        {1760, "CONTROL RUN", -1, 0},    {1761, "SELF CHECK", 118, 0x8000},
    {1762, "AC SUPPLY", 118, 0x0001}, {1763, "CHARGE", 118, 0x0002},   {1764, "DIS-CHARGE", 118, 0x0004},
    {1765, "RESET", 122, 0x0040},     {1766, "CYCLE", 122, 0x0080},    {1767, "LOCKOUT", 122, 0x0100},
    {1768, "INST", 118, 0x0008},      {1769, "DELAY", 118, 0x0010},    {1770, "HIGH CURR'", 118, 0x0020},
    {1771, "A", 118, 0x0040},         {1772, "B", 118, 0x0080},        {1773, "C", 118, 0x0100},
    {1774, "G", 118, 0x0200},         {1775, "SEF", 118, 0x0400},      {1810, "OUTPUT 1", 132, 0x0001},
    {1811, "OUTPUT 2", 132, 0x0002},  {1812, "OUTPUT 3", 132, 0x0004}, {1813, "OUTPUT 4", 132, 0x0008},
    {1814, "OUTPUT 5", 132, 0x0010},  {1815, "OUTPUT 6", 132, 0x0020}, {1816, "OUTPUT 7", 132, 0x0040},
    {1817, "OUTPUT 8", 132, 0x0080},
};

// CLOSE and OPEN read the same bit, word 122 mask 0x0020, with opposite polarity, so a record
// shows exactly one of them on. The page lays out the other rows in table order, so reordering
// moves switches on screen. IsControlLocked dereferences the row found for kLockSwitchId, so the
// 1802 row must stay.
constexpr SwitchDef kSwitches[] = {
    {1798, "PROTECTION ENABLED", 122, 0x2000, false, R::Function, C::ProtectionOn, C::ProtectionOff,
     "Send a command what change PROTECTION ENALBED?"},
    {1799, "GROUND ENABLED", 122, 0x4000, false, R::Function, C::GroundOn, C::GroundOff,
     "Send a command what change GROUND ENALBED?"},
    {1800, "SEF ENABLED", 122, 0x8000, false, R::Function, C::SefOn, C::SefOff,
     "Send a command what change SEF ENALBED?"},
    {1801, "RECLOSE ENABLED", 123, 0x0001, false, R::Function, C::RecloseOn, C::RecloseOff,
     "Send a command what change RECLOSE ENALBED?"},
    {1802, "CONTROL LOCKED", 123, 0x0002, false, R::Lock, C::ControlLockOn, C::ControlLockOff,
     "Send a command what change CONTROL LOCK?"},
    {1803, "REMOTE ENABLED", 123, 0x0004, false, R::Remote, C::Invalid, C::Invalid, ""},
    {1804, "ALTERNATE ENABLED", 123, 0x0008, false, R::Function, C::AlternateOn, C::AlternateOff,
     "Send a command what change ALTERNATE ENALBED?"},
    {1805, "PROGRAM1 ENABLED", 123, 0x0010, false, R::Function, C::Program1On, C::Program1Off,
     "Send a command what change PROGRAM 1?"},
    {1806, "PROGRAM2 ENABLED", 123, 0x0020, false, R::Function, C::Program2On, C::Program2Off,
     "Send a command what change PROGRAM 2?"},
    {1807, "HOT LINE TAG", 123, 0x0040, false, R::Function, C::HotLineTagOn, C::HotLineTagOff,
     "Send a command what change HOT LINE TAG?"},
    {1808, "CLOSE", 122, 0x0020, false, R::Close, C::Close, C::Invalid, "Send a command for CLOSE?"},
    {1809, "OPEN", 122, 0x0020, true, R::Open, C::Open, C::Invalid, "Send a command for OPEN?"},
};

// The page picks these rows by position, FI RESET as 0 and BAT. CHECK as 1, so the order is fixed.
constexpr ButtonDef kButtons[] = {
    {1818, "FI RESET", C::FaultIndicatorReset, "Send a command for FI RESET?", 1},
    {1819, "BAT. CHECK", C::BatteryCheck, "Send a command for BAT. CHECK?", 2},
};

// One name per code from 0x50 to 0x65 in code order, because the lookup is by offset; a new code
// needs its name at the matching place.
constexpr std::string_view kCommandNames[] = {
    "CLOSE",         "OPEN",         "PROTECTION ON", "PROTECTION OFF",  "GROUND ON",
    "GROUND OFF",    "SEF ON",       "SEF OFF",       "RECLOSE ON",      "RECLOSE OFF",
    "LOCK ON",       "LOCK OFF",     "ALTERNATE ON",  "ALTERNATE OFF",   "PROGRAM 1 ON",
    "PROGRAM 1 OFF", "PROGRAM 2 ON", "PROGRAM 2 OFF", "HOT LINE TAG ON", "HOT LINE TAG OFF",
    "FI RESET",      "BAT. CHECK",
};

} // namespace

ControlCommandCode ToControlCommandCode(std::uint8_t byte)
{
    if (byte < ToByte(C::Close) || byte > ToByte(C::BatteryCheck))
        return C::Invalid;
    return static_cast<C>(byte);
}

std::string_view ControlCommandName(ControlCommandCode code)
{
    if (code == C::Invalid)
        return "Invalid";
    // ProtectionOff, 0x53, gives index 3. A raw byte has to go through ToControlCommandCode first,
    // which turns values outside the table into Invalid.
    return kCommandNames[ToByte(code) - ToByte(C::Close)];
}

std::span<const LampDef> Lamps() { return kLamps; }

bool LampOn(const ActualValueBlock& block, const LampDef& lamp)
{
    return lamp.word < 0 || block.Bit(lamp.word, lamp.mask);
}

std::span<const SwitchDef> Switches() { return kSwitches; }

const SwitchDef* FindSwitch(int controlId)
{
    const auto it = std::find_if(std::begin(kSwitches), std::end(kSwitches),
                                 [controlId](const SwitchDef& s) { return s.controlId == controlId; });
    return it == std::end(kSwitches) ? nullptr : &*it;
}

bool SwitchOn(const ActualValueBlock& block, const SwitchDef& sw)
{
    // With the shared bit at 1, CLOSE gives true != false, so on, and OPEN gives true != true, so
    // off.
    return block.Bit(sw.word, sw.mask) != sw.onWhenClear;
}

std::span<const ButtonDef> Buttons() { return kButtons; }

bool IsControlLocked(const ActualValueBlock& block) { return SwitchOn(block, *FindSwitch(kLockSwitchId)); }

std::optional<ControlCommandCode> SwitchCommandCode(const SwitchDef& sw, bool onAfterInvert, bool closeShownOn,
                                                    bool openShownOn)
{
    switch (sw.role) {
    case R::Function:
    case R::Lock: return onAfterInvert ? sw.onCode : sw.offCode;
    // CLOSE looks at the OPEN switch and not at itself, since the click has already inverted its
    // own state.
    case R::Close: return openShownOn ? std::optional(C::Close) : std::nullopt;
    case R::Open: return closeShownOn ? std::optional(C::Open) : std::nullopt;
    case R::Remote: break;
    }
    return std::nullopt;
}

} // namespace metering

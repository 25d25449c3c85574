// The Control Panel's lamp and switch rules and the command codes.
#include <gtest/gtest.h>

#include <set>

#include "shared/metering/core/ControlPanel.h"

using namespace metering;
using C = ControlCommandCode;

TEST(ControlPanel, EachLampFollowsOnlyItsOwnBit)
{
    ASSERT_EQ(Lamps().size(), 28u);
    for (const LampDef& lamp : Lamps()) {
        if (lamp.word < 0)
            continue;
        ActualValueBlock block;
        block.SetWord(lamp.word, lamp.mask);
        for (const LampDef& other : Lamps())
            EXPECT_EQ(LampOn(block, other), other.controlId == lamp.controlId || other.word < 0)
                << lamp.controlId << " lit " << other.controlId;
    }
    ActualValueBlock dark;
    for (const LampDef& lamp : Lamps())
        EXPECT_EQ(LampOn(dark, lamp), lamp.controlId == kControlRunLampId);
}

TEST(ControlPanel, RelayOutputsAreBitsOfWord132)
{
    for (int n = 1; n <= 8; ++n) {
        ActualValueBlock block;
        block.SetWord(132, static_cast<std::uint16_t>(1u << (n - 1)));
        for (const LampDef& lamp : Lamps()) {
            if (lamp.word != 132)
                continue;
            EXPECT_EQ(LampOn(block, lamp), lamp.controlId == 1809 + n);
        }
    }
}

TEST(ControlPanel, SwitchStatesAndCodes)
{
    ASSERT_EQ(Switches().size(), 12u);
    std::set<std::uint8_t> codes;
    for (const SwitchDef& sw : Switches()) {
        ActualValueBlock block;
        block.SetWord(sw.word, sw.mask);
        EXPECT_EQ(SwitchOn(block, sw), !sw.onWhenClear) << sw.controlId;
        if (sw.role == SwitchRole::Function || sw.role == SwitchRole::Lock) {
            // Even code on, odd code off.
            EXPECT_EQ(ToByte(sw.onCode) % 2, 0) << sw.controlId;
            EXPECT_EQ(ToByte(sw.offCode), ToByte(sw.onCode) + 1) << sw.controlId;
            EXPECT_EQ(SwitchCommandCode(sw, true, false, false), sw.onCode);
            EXPECT_EQ(SwitchCommandCode(sw, false, true, true), sw.offCode);
            codes.insert(ToByte(sw.onCode));
            codes.insert(ToByte(sw.offCode));
        }
    }
    EXPECT_EQ(codes.size(), 18u);
    EXPECT_EQ(*codes.begin(), 0x52);
    EXPECT_EQ(*codes.rbegin(), 0x63);
}

TEST(ControlPanel, CloseAndOpenShowTheClosedBitBothWays)
{
    const SwitchDef& close = *FindSwitch(kCloseSwitchId);
    const SwitchDef& open = *FindSwitch(kOpenSwitchId);
    ActualValueBlock closed;
    closed.SetWord(122, 0x0020);
    EXPECT_TRUE(SwitchOn(closed, close));
    EXPECT_FALSE(SwitchOn(closed, open));
    const ActualValueBlock opened;
    EXPECT_FALSE(SwitchOn(opened, close));
    EXPECT_TRUE(SwitchOn(opened, open));
}

TEST(ControlPanel, CloseSendsOnlyWhileOpenIsShownAndOpenOnlyWhileCloseIs)
{
    const SwitchDef& close = *FindSwitch(kCloseSwitchId);
    const SwitchDef& open = *FindSwitch(kOpenSwitchId);
    EXPECT_EQ(SwitchCommandCode(close, true, true, true), C::Close);
    EXPECT_EQ(SwitchCommandCode(close, true, true, false), std::nullopt);
    EXPECT_EQ(SwitchCommandCode(open, true, true, true), C::Open);
    EXPECT_EQ(SwitchCommandCode(open, true, false, true), std::nullopt);
    EXPECT_EQ(SwitchCommandCode(*FindSwitch(1803), true, true, true), std::nullopt);
}

TEST(ControlPanel, LockComesFromWord123Bit1)
{
    ActualValueBlock block;
    EXPECT_FALSE(IsControlLocked(block));
    block.SetWord(123, 0xFFFD);
    EXPECT_FALSE(IsControlLocked(block));
    block.SetWord(123, 0x0002);
    EXPECT_TRUE(IsControlLocked(block));
}

TEST(ControlPanel, EveryCodeByteHasAValueOrInvalid)
{
    for (int b = 0; b < 256; ++b) {
        const C code = ToControlCommandCode(static_cast<std::uint8_t>(b));
        if (b >= 0x50 && b <= 0x65) {
            EXPECT_EQ(ToByte(code), b);
            EXPECT_NE(ControlCommandName(code), "Invalid");
        } else {
            EXPECT_EQ(code, C::Invalid);
            EXPECT_EQ(ControlCommandName(code), "Invalid");
        }
    }
    EXPECT_EQ(ControlCommandName(C::BatteryCheck), "BAT. CHECK");
    EXPECT_EQ(ControlCommandName(C::ProtectionOff), "PROTECTION OFF");
}

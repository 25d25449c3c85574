// The Control Panel's lamp and switch rules and the command codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shared/metering/core/ControlPanel.h"

using namespace metering;
using C = ControlCommandCode;

// Sets one lamp's bit at a time and reads the whole table, so two lamps that shared a bit, or a
// mask with an extra bit in use, would show up as a second lit lamp.
TEST(ControlPanel, EachLampFollowsOnlyItsOwnBit)
{
    ASSERT_EQ(Lamps().size(), 28u);
    for (const LampDef& lamp : Lamps()) {
        // A negative word marks a lamp that no record word drives, so there is no bit to set for
        // it.
        if (lamp.word < 0)
            continue;
        ActualValueBlock block;
        block.SetWord(lamp.word, lamp.mask);
        // The lamp under test and those without a word must be lit, the others dark.
        for (const LampDef& other : Lamps())
            EXPECT_EQ(LampOn(block, other), other.controlId == lamp.controlId || other.word < 0)
                << lamp.controlId << " lit " << other.controlId;
    }
    // With no bit set, the run lamp alone is lit: it does not depend on the record.
    ActualValueBlock dark;
    for (const LampDef& lamp : Lamps())
        EXPECT_EQ(LampOn(dark, lamp), lamp.controlId == kControlRunLampId);
}

TEST(ControlPanel, RelayOutputsAreBitsOfWord132)
{
    for (int n = 1; n <= 8; ++n) {
        ActualValueBlock block;
        // Output n is bit n - 1: output 1 is mask 0x0001 on lamp 1810, output 8 is mask 0x0080 on
        // lamp 1817.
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
    // A set drops duplicates, so its final size shows whether two switches share a code.
    std::set<std::uint8_t> codes;
    for (const SwitchDef& sw : Switches()) {
        ActualValueBlock block;
        block.SetWord(sw.word, sw.mask);
        // With its own bit set a switch reads on, unless its definition says that a clear bit
        // means on.
        EXPECT_EQ(SwitchOn(block, sw), !sw.onWhenClear) << sw.controlId;
        if (sw.role == SwitchRole::Function || sw.role == SwitchRole::Lock) {
            // Even code on, odd code off.
            EXPECT_EQ(ToByte(sw.onCode) % 2, 0) << sw.controlId;
            EXPECT_EQ(ToByte(sw.offCode), ToByte(sw.onCode) + 1) << sw.controlId;
            // The second argument is the state to command. The last two matter to CLOSE and OPEN;
            // a function or lock switch must give the same code whatever they are, so both
            // settings are tried.
            EXPECT_EQ(SwitchCommandCode(sw, true, false, false), sw.onCode);
            EXPECT_EQ(SwitchCommandCode(sw, false, true, true), sw.offCode);
            codes.insert(ToByte(sw.onCode));
            codes.insert(ToByte(sw.offCode));
        }
    }
    // Nine switches with two codes each. 18 different codes between 0x52 and 0x63 fill that range
    // without a gap.
    EXPECT_EQ(codes.size(), 18u);
    EXPECT_EQ(*codes.begin(), 0x52);
    EXPECT_EQ(*codes.rbegin(), 0x63);
}

TEST(ControlPanel, CloseAndOpenShowTheClosedBitBothWays)
{
    // Both switches read the same bit, 0x0020 of word 122, with opposite meaning, so a record
    // shows exactly one of them on.
    const SwitchDef& close = *FindSwitch(kCloseSwitchId);
    const SwitchDef& open = *FindSwitch(kOpenSwitchId);
    ActualValueBlock closed;
    closed.SetWord(122, 0x0020);
    EXPECT_TRUE(SwitchOn(closed, close));
    EXPECT_FALSE(SwitchOn(closed, open));
    // A new block has the bit clear, which reads as open.
    const ActualValueBlock opened;
    EXPECT_FALSE(SwitchOn(opened, close));
    EXPECT_TRUE(SwitchOn(opened, open));
}

TEST(ControlPanel, CloseSendsOnlyWhileOpenIsShownAndOpenOnlyWhileCloseIs)
{
    const SwitchDef& close = *FindSwitch(kCloseSwitchId);
    const SwitchDef& open = *FindSwitch(kOpenSwitchId);
    // The third argument tells whether CLOSE is shown on, the fourth whether OPEN is. CLOSE needs
    // the fourth to be true, OPEN the third; otherwise there is no code and nothing is to be sent.
    EXPECT_EQ(SwitchCommandCode(close, true, true, true), C::Close);
    EXPECT_EQ(SwitchCommandCode(close, true, true, false), std::nullopt);
    EXPECT_EQ(SwitchCommandCode(open, true, true, true), C::Open);
    EXPECT_EQ(SwitchCommandCode(open, true, false, true), std::nullopt);
    // Switch 1803 has no command at all, even when both conditions hold.
    EXPECT_EQ(SwitchCommandCode(*FindSwitch(1803), true, true, true), std::nullopt);
}

TEST(ControlPanel, LockComesFromWord123Bit1)
{
    ActualValueBlock block;
    EXPECT_FALSE(IsControlLocked(block));
    // 0xFFFD sets every bit except 0x0002, so the neighbouring bits must not count as a lock.
    block.SetWord(123, 0xFFFD);
    EXPECT_FALSE(IsControlLocked(block));
    block.SetWord(123, 0x0002);
    EXPECT_TRUE(IsControlLocked(block));
}

TEST(ControlPanel, EveryCodeByteHasAValueOrInvalid)
{
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        const C code = ToControlCommandCode(static_cast<std::uint8_t>(b));
        // The 22 bytes from 0x50 to 0x65 must survive the trip to a code and back; the bytes
        // around them all become Invalid.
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

// The lamp and switch bits as the control's documentation lists them, written out here and not
// taken from the tables under test: a changed word or mask fails this test.
TEST(ControlPanelDocumented, EveryLampReadsItsDocumentedWordAndBit)
{
    struct Expected {
        int id;
        int word;
        std::uint16_t mask;
    };
    // The row with word -1 and mask 0 is the lamp that no record bit drives.
    const Expected expected[] = {
        {1754, 118, 0x1000}, {1756, 118, 0x2000}, {1757, 118, 0x0800}, {1758, 118, 0x4000}, {1760, -1, 0},
        {1761, 118, 0x8000}, {1762, 118, 0x0001}, {1763, 118, 0x0002}, {1764, 118, 0x0004}, {1765, 122, 0x0040},
        {1766, 122, 0x0080}, {1767, 122, 0x0100}, {1768, 118, 0x0008}, {1769, 118, 0x0010}, {1770, 118, 0x0020},
        {1771, 118, 0x0040}, {1772, 118, 0x0080}, {1773, 118, 0x0100}, {1774, 118, 0x0200}, {1775, 118, 0x0400},
        {1810, 132, 0x0001}, {1811, 132, 0x0002}, {1812, 132, 0x0004}, {1813, 132, 0x0008}, {1814, 132, 0x0010},
        {1815, 132, 0x0020}, {1816, 132, 0x0040}, {1817, 132, 0x0080},
    };
    // Equal sizes together with a successful lookup of each distinct id mean that the table holds
    // no further lamp.
    ASSERT_EQ(Lamps().size(), std::size(expected));
    for (const Expected& e : expected) {
        // The lookup goes by control id, so the order of the table is free.
        const auto it =
            std::find_if(Lamps().begin(), Lamps().end(), [&](const LampDef& l) { return l.controlId == e.id; });
        ASSERT_NE(it, Lamps().end()) << e.id;
        EXPECT_EQ(it->word, e.word) << e.id;
        EXPECT_EQ(it->mask, e.mask) << e.id;
    }
}

TEST(ControlPanelDocumented, EverySwitchReadsItsDocumentedWordBitAndCodes)
{
    struct Expected {
        int id;
        int word;
        std::uint16_t mask;
        bool onWhenClear;
        std::uint8_t on;
        std::uint8_t off;
    };
    // 0xFF lies outside the command range and marks a missing code: 1803 has neither code, and
    // 1808 and 1809 have just an on code. Those last two share word 122 and mask 0x0020 and differ
    // in onWhenClear.
    const Expected expected[] = {
        {1798, 122, 0x2000, false, 0x52, 0x53}, {1799, 122, 0x4000, false, 0x54, 0x55},
        {1800, 122, 0x8000, false, 0x56, 0x57}, {1801, 123, 0x0001, false, 0x58, 0x59},
        {1802, 123, 0x0002, false, 0x5A, 0x5B}, {1803, 123, 0x0004, false, 0xFF, 0xFF},
        {1804, 123, 0x0008, false, 0x5C, 0x5D}, {1805, 123, 0x0010, false, 0x5E, 0x5F},
        {1806, 123, 0x0020, false, 0x60, 0x61}, {1807, 123, 0x0040, false, 0x62, 0x63},
        {1808, 122, 0x0020, false, 0x50, 0xFF}, {1809, 122, 0x0020, true, 0x51, 0xFF},
    };
    ASSERT_EQ(Switches().size(), std::size(expected));
    for (const Expected& e : expected) {
        const SwitchDef* sw = FindSwitch(e.id);
        // The pointer is used below, so an unknown id has to end the test here.
        ASSERT_NE(sw, nullptr) << e.id;
        EXPECT_EQ(sw->word, e.word) << e.id;
        EXPECT_EQ(sw->mask, e.mask) << e.id;
        EXPECT_EQ(sw->onWhenClear, e.onWhenClear) << e.id;
        EXPECT_EQ(ToByte(sw->onCode), e.on) << e.id;
        EXPECT_EQ(ToByte(sw->offCode), e.off) << e.id;
    }
    // These two commands belong to no switch in the table, so their bytes are checked on their
    // own.
    EXPECT_EQ(ToByte(C::FaultIndicatorReset), 0x64);
    EXPECT_EQ(ToByte(C::BatteryCheck), 0x65);
}

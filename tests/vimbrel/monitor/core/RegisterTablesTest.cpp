/*
 * Checks the register lists for each CPU type, the texts made from an address or a value, and the
 * rules for the refresh period. The display type chooses the number format, while the CPU type
 * sets the hexadecimal width and the float layout. Periods typed in and periods stepped share the
 * limits 10 and 10000 but treat them differently: text outside them is refused, a step stops at
 * them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "support/ScopedLocale.h"
#include "vimbrel/monitor/core/RegisterTables.h"
#include "vimbrel/views/core/C3xFloat.h"

namespace {

using namespace vimbrel::monitor;
using vimbrel::CpuType;

TEST(RegisterTables, EachCpuTypeListsItsRegisters)
{
    EXPECT_EQ(RegisterTable(CpuType::C31C33).size(), 19u);
    EXPECT_EQ(RegisterTable(CpuType::C32).size(), 25u);
    EXPECT_EQ(RegisterTable(CpuType::C240).size(), 86u);
    // Fixed indexes pin the order of the table as well as the text, which is compared letter for
    // letter.
    EXPECT_STREQ(RegisterTable(CpuType::C32)[15].name, "FSX/DX/CLXX serial port control");
    EXPECT_STREQ(RegisterTable(CpuType::C240)[62].name, "SACTR    Siple compare action control register");
    EXPECT_EQ(RegisterTable(CpuType::C240).back().address, 0xFFFFu);
    for (const CpuType cpu : {CpuType::C31C33, CpuType::C32, CpuType::C240}) {
        // The set drops duplicates, so equal sizes mean that no address is listed twice for a CPU.
        std::set<std::uint32_t> addresses;
        for (const RegisterEntry& entry : RegisterTable(cpu))
            addresses.insert(entry.address);
        EXPECT_EQ(addresses.size(), RegisterTable(cpu).size());
    }
    // Addresses take six hexadecimal digits on C32 and four on C240.
    EXPECT_EQ(RegisterAddressText(CpuType::C32, 0x808064), "0x808064");
    EXPECT_EQ(RegisterAddressText(CpuType::C240, 0x7018), "0x7018");
    EXPECT_EQ(C240RegisterSpace(0xFFFF), 2);
    EXPECT_EQ(C240RegisterSpace(0x7018), 1);
}

TEST(RegisterTables, ValuesInEachDisplayType)
{
    struct Case {
        CpuType cpu;
        RegisterDisplay type;
        std::int64_t value;
        const char* text;
    };
    // Values are handled as 32 bits. A C240 word of 0xFFFF is therefore 65535 even as Int, since
    // it is not sign-extended from 16 bits, while 0xFFFFFFFE on C32 is -2. The hexadecimal width
    // is a minimum: C240 pads to four digits, yet -1 still shows all eight.
    const Case cases[] = {
        {CpuType::C240, RegisterDisplay::Int, 0xFFFF, "65535"},
        {CpuType::C240, RegisterDisplay::UInt, 0xFFFF, "65535"},
        {CpuType::C240, RegisterDisplay::Hex, 0xFFFF, "0xFFFF"},
        {CpuType::C240, RegisterDisplay::Int, -1, "-1"},
        {CpuType::C240, RegisterDisplay::UInt, -1, "4294967295"},
        {CpuType::C240, RegisterDisplay::Hex, -1, "0xFFFFFFFF"},
        {CpuType::C32, RegisterDisplay::Int, 0xFFFFFFFE, "-2"},
        {CpuType::C32, RegisterDisplay::Hex, 0x878, "0x00000878"},
        {CpuType::C31C33, RegisterDisplay::Float, vimbrel::views::CC3xFloat::FloatToC3x(-1.0f), "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterValueText(c.cpu, c.type, c.value), c.text) << c.text;
    EXPECT_STREQ(DisplayTypeText(RegisterDisplay::UInt), "u_int");
}

TEST(RegisterTables, FloatsKeepTheirPointOnACommaDecimalDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    // Skipped where the comma-decimal locale is not installed, since the point would then appear
    // anyway.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    EXPECT_EQ(RegisterValueText(CpuType::C32, RegisterDisplay::Float, vimbrel::views::CC3xFloat::FloatToC3x(2.5f)),
              "2.5");
}

TEST(RegisterTables, PeriodsStayWithinTenAndTenThousand)
{
    EXPECT_EQ(PeriodFromText("10"), 10);
    EXPECT_EQ(PeriodFromText("505"), 505);
    EXPECT_EQ(PeriodFromText(" 505 "), 505);
    EXPECT_EQ(PeriodFromText("+20"), 20);
    EXPECT_EQ(PeriodFromText("10000"), 10000);
    // A text that is not one whole number is no period at all, not 10 nor its front; a number
    // past the limits is refused as the rule says, not moved to the nearer limit.
    for (const char* refused :
         {"", "text", "12ms", "5 0", "1.5", "0x10", "99999999999999999999", "0", "-5", "5", "9", "10001", "20000"})
        EXPECT_EQ(PeriodFromText(refused), std::nullopt) << refused;
    // A step goes to the next multiple of ten, so 505 goes up to 510 and not to 515.
    EXPECT_EQ(StepPeriod(500, true), 510);
    EXPECT_EQ(StepPeriod(500, false), 490);
    EXPECT_EQ(StepPeriod(10, false), 10);
    EXPECT_EQ(StepPeriod(505, true), 510);
    EXPECT_EQ(StepPeriod(10000, true), 10000);
}

} // namespace

/*
 * Checks AddressList, the list of watched addresses, in its two modes. In discrete mode the rows
 * are saved addresses with their own types, followed by one empty row that takes a new address; in
 * continuous mode the rows run on from a single start address. A list starts in discrete mode, and
 * ToggleMode switches it. The CPU type given at construction decides the profile keys, the highest
 * address and how many words a row reads.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "vimbrel/monitor/core/AddressList.h"

using namespace vimbrel;
using namespace vimbrel::monitor;

namespace {

// A profile held in memory, where a missing key reads as 0. Both callables capture this, so the
// Profile must outlive them; a temporary lasts until the end of the full expression, long enough
// for a Load call.
struct Profile {
    std::map<std::string, int> keys;
    AddressList::GetInt Get()
    {
        return [this](const std::string& key) {
            const auto it = keys.find(key);
            return it == keys.end() ? 0 : it->second;
        };
    }
    AddressList::PutInt Put()
    {
        return [this](const std::string& key, int value) { keys[key] = value; };
    }
};

} // namespace

TEST(AddressList, ProfileRoundTripUsesTheKeySetOfTheCpuType)
{
    struct Case {
        CpuType cpu;
        std::map<std::string, int> keys;
    };
    const Case cases[] = {
        {CpuType::C32,
         {{"DiscreateDisplaySize", 2}, {"Address0", 0x809800}, {"Type0", 2}, {"Address1", 0x808064}, {"Type1", 3}}},
        {CpuType::C240,
         {{"DiscreateDisplaySize240", 2},
          {"Address2400", 0x300},
          {"Type2400", 7},
          {"MemType2400", 1},
          {"Address2401", 0xFFFF},
          {"Type2401", 0},
          {"MemType2401", 2}}},
    };
    // Save goes into an empty profile, so equal maps mean that it writes each key of the set and
    // no other. The row number follows the key's name: Address2401 is Address240 for row 1.
    for (const Case& c : cases) {
        Profile in{c.keys};
        AddressList list(c.cpu);
        list.Load(in.Get());
        EXPECT_EQ(list.Count(), 2);
        Profile out;
        list.Save(out.Put());
        EXPECT_EQ(out.keys, c.keys);
    }
}

TEST(AddressList, LoadHoldsTheCountAtFiftyAndFillsTheRestWithHex)
{
    // Type24049 is Type240 for row 49, the last row left once 80 is cut to 50.
    Profile in{{{"DiscreateDisplaySize240", 80}, {"Type24049", 8}}};
    AddressList list(CpuType::C240);
    list.Load(in.Get());
    EXPECT_EQ(list.Count(), 50);
    EXPECT_EQ(list.EntryDisplay(49), WatchDisplay::UInt16);
    // The row after the 50th address takes nothing.
    EXPECT_FALSE(list.SetAddressText(50, "100"));

    AddressList fresh(CpuType::C31C33);
    fresh.Load(Profile{}.Get());
    EXPECT_EQ(fresh.Count(), 0);
    // A row past the count still has a type, and an absent profile gives it Hex32.
    EXPECT_EQ(fresh.EntryDisplay(0), WatchDisplay::Hex32);
    // A 16-bit type stored for a C3x board shows as hexadecimal.
    Profile odd{{{"DiscreateDisplaySize", 1}, {"Type0", 8}}};
    AddressList c3x(CpuType::C32);
    c3x.Load(odd.Get());
    EXPECT_EQ(c3x.EntryDisplay(0), WatchDisplay::Hex32);
}

TEST(AddressList, TypingIntoTheEmptyRowSavesAnAddressAndAddsARow)
{
    AddressList list(CpuType::C32);
    // Row 0 equals the count here, so it is the empty row and the list grows. The second call
    // finds a saved row 0 and replaces its address, leaving the count at 1.
    EXPECT_TRUE(list.SetAddressText(0, "8000"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.EntryAddress(0), 0x8000U);
    EXPECT_EQ(list.AddressText(list.EntryAddress(0)), "0x008000");
    EXPECT_TRUE(list.SetAddressText(0, "0x809801"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.EntryAddress(0), 0x809801U);
    // Row 1 is the empty row and would take a good address, so the text alone causes each refusal.
    // 1000000 is one past FFFFFF.
    for (const char* refused : {"", "zz", "0x", "12-34", "8000 1", "-1", "1000000", "1.5"})
        EXPECT_FALSE(list.SetAddressText(1, refused)) << refused;
    EXPECT_FALSE(list.SetAddressText(2, "100")); // past the empty row
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.EntryAddress(0), 0x809801U);
    list.ToggleMode();
    // Row 1 and this text would be taken in discrete mode, so the refusal comes from the mode.
    EXPECT_FALSE(list.SetAddressText(1, "100")); // continuous mode
}

// The whole text is one hexadecimal address of the board's space: never its front, never cut.
TEST(AddressList, AnAddressIsTheWholeTextWithinTheSpace)
{
    const AddressList c3x(CpuType::C32);
    const AddressList c240(CpuType::C240);
    struct Case {
        const char* text;
        std::optional<std::uint32_t> c3x;
        std::optional<std::uint32_t> c240;
    };
    // clang-format off
    const Case cases[] = {
        {"8000", 0x8000, 0x8000},         {" 8000 ", 0x8000, 0x8000},     {"0X8000", 0x8000, 0x8000},
        {"8000h", 0x8000, 0x8000},        {"ffff", 0xFFFF, 0xFFFF},        {"10000", 0x10000, {}},
        {"FFFFFF", 0xFFFFFF, {}},         {"1000000", {}, {}},             {"12G4", {}, {}},
        {"0X12G4", {}, {}},               {"12-34", {}, {}},               {"+5", {}, {}},
        {"-1", {}, {}},                   {"1.5", {}, {}},                 {"0x123456789", {}, {}},
        {"", {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // An empty optional means refused: 10000 is an address on the C3x but lies one past the
        // C240's FFFF.
        EXPECT_EQ(c3x.ReadAddress(c.text), c.c3x) << c.text;
        EXPECT_EQ(c240.ReadAddress(c.text), c.c240) << c.text;
    }
    // The space after FFFF matters: without it the search would also match a rule that says
    // FFFFFF.
    EXPECT_NE(c240.AddressRule().find("0 to FFFF "), std::string::npos) << c240.AddressRule();
    EXPECT_NE(c3x.AddressRule().find("0 to FFFFFF "), std::string::npos) << c3x.AddressRule();
}

TEST(AddressList, DeleteMovesLaterEntriesUpWithTheirTypes)
{
    AddressList list(CpuType::C32);
    // The decimal digits are read as hexadecimal, so the rows hold 0x100 to 0x103. Deleting rows 0
    // and 2 leaves 0x101 and 0x103, the two set to Float.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(list.SetAddressText(i, std::to_string(100 + i)));
    list.SetDisplay({1, 3}, WatchDisplay::Float);
    list.Delete({0, 2, 4}); // row 4 is the empty one
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.EntryAddress(0), 0x101U);
    EXPECT_EQ(list.EntryDisplay(0), WatchDisplay::Float);
    EXPECT_EQ(list.EntryAddress(1), 0x103U);
    EXPECT_EQ(list.EntryDisplay(1), WatchDisplay::Float);
    list.ToggleMode();
    list.Delete({0}); // nothing in continuous mode
    EXPECT_EQ(list.Count(), 2);
}

TEST(AddressList, DiscreteReadsCoverTheVisibleSavedRowsOnly)
{
    AddressList list(CpuType::C32);
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(list.SetAddressText(i, std::to_string(i)));
    const auto reads = list.DiscreteReads(15, 20);
    // Twenty rows from row 15 would reach row 34, but the saved ones end at 29, which leaves 15.
    // The assertion stops the test before front and back could touch an empty vector.
    ASSERT_EQ(reads.size(), 15U);
    EXPECT_EQ(reads.front().row, 15);
    EXPECT_EQ(reads.back().row, 29); // the empty row is never read
    EXPECT_EQ(reads.back().words, 1);
    AddressList c240(CpuType::C240);
    ASSERT_TRUE(c240.SetAddressText(0, "300"));
    // The row keeps its default type, which takes two words on the C240 and one on the C3x.
    EXPECT_EQ(c240.DiscreteReads(0, 5).front().words, 2);
}

TEST(AddressList, ContinuousRowsAndScrolling)
{
    AddressList c240(CpuType::C240);
    c240.ToggleMode();
    // No rows are named, yet the type applies to the whole continuous view. Int32 takes two C240
    // words, so a line moves the start by 2 and a page of 10 rows by 20.
    c240.SetDisplay({}, WatchDisplay::Int32);
    c240.GoTo(0x300, 10);
    auto reads = c240.ContinuousReads(10);
    ASSERT_EQ(reads.size(), 10U);
    EXPECT_EQ(reads[0].address, 0x300U);
    EXPECT_EQ(reads[1].address, 0x302U);
    EXPECT_EQ(reads[1].words, 2);
    EXPECT_EQ(c240.ScrollBy(AddressList::Scroll::LineDown, 10), 0x302);
    EXPECT_EQ(c240.ScrollBy(AddressList::Scroll::PageUp, 10), 0x302 - 20);
    // The start is held one page below the top address, here 20 words for 10 rows of two.
    EXPECT_EQ(c240.GoTo(0xFFFF, 10), 0xFFFF - 20);
    c240.SetDisplay({}, WatchDisplay::Hex16);
    // Hex16 takes one word, so a line now moves the start by 1.
    EXPECT_EQ(c240.ScrollBy(AddressList::Scroll::LineUp, 10), 0xFFFF - 21);
    EXPECT_EQ(c240.ContinuousReads(10)[1].address, 0xFFFFU - 20);

    AddressList c3x(CpuType::C32);
    c3x.ToggleMode();
    // A thumb position of 1000 gives address 2000, and a position too high is held a page below
    // the top.
    EXPECT_EQ(c3x.ScrollBy(AddressList::Scroll::Thumb, 20, 1000), 2000);
    EXPECT_EQ(c3x.ScrollBy(AddressList::Scroll::PageDown, 20), 2020);
    EXPECT_EQ(c3x.ScrollBy(AddressList::Scroll::Thumb, 20, 0xFFFFFF), 0xFFFFFF - 20);
    c3x.GoTo(0, 20);
    EXPECT_EQ(c3x.ScrollBy(AddressList::Scroll::LineUp, 20), 0);
    EXPECT_EQ(c3x.ContinuousReads(3)[2].address, 2U);
}

TEST(AddressList, TypeAndSpaceTexts)
{
    // EXPECT_STREQ compares the characters, where EXPECT_EQ on two C strings would compare
    // pointers.
    EXPECT_STREQ(AddressList::TypeText(WatchDisplay::Int16), "s_int");
    EXPECT_STREQ(AddressList::TypeText(WatchDisplay::Float), "float");
    EXPECT_STREQ(AddressList::SpaceText(0), "MAP_PS");
    EXPECT_STREQ(AddressList::SpaceText(2), "MAP_IS");
}

/*
 * Drives the setup sheet against made-up setting images and checks, word by word, what reaches
 * them. A test loads source banks into a sheet, edits a working bank, then lets Apply or Close
 * write through a target that picks the online or the sys image by the connection state. The saved
 * flags start at 1, so a cleared flag shows that a store took place. The other tests call free
 * functions: the modem string check, writer and reader, the choice of banks, the gates that show
 * or enable a control, and the page tables.
 */
#include <set>
// The setup sheet base: loading, Apply, the closing question, the dialling strings and the gates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "ostrel/setup/core/SetupPages.h"
#include "ostrel/setup/core/SetupSheet.h"
#include "ostrel/support/SettingImages.h"
#include "support/ScopedLocale.h"

using namespace ostrel;

namespace {

using ostrel_testing::Images;

// Every word of every image differs, so a stray write shows.
Images Filled(std::uint16_t seed)
{
    // Image words count up from the seed, pair words from three times the seed. The online side
    // starts at 1000 and 3000, the sys side at 7000 and 21000, so a word taken from the wrong side
    // cannot match at the same index.
    Images images;
    for (std::size_t i = 0; i < images.image.size(); ++i)
        images.image[i] = static_cast<std::uint16_t>(seed + i);
    for (auto& pair : images.pairs)
        for (std::size_t i = 0; i < pair.size(); ++i)
            pair[i] = static_cast<std::uint16_t>(seed * 3 + i);
    return images;
}

// Holds both images, the connection state and the saved flags. The lambdas capture this and Flags
// hands out member addresses, so a rig must stay where it was built and outlive the calls that use
// it.
struct Rig {
    bool connected = false;
    Images online = Filled(1000);
    Images sys = Filled(7000);
    // The connection state is read when the lambda runs, so a test may still set it after the rig
    // is built.
    SourceSettingsTarget target{[this] { return connected; }, [this] { return online.Ref(); },
                                [this] { return sys.Ref(); }};
    int settingsSaved = 1;
    std::array<int, 4> familySaved{1, 1, 1, 1};
    SavedFlags Flags() { return {&settingsSaved, &familySaved}; }
};

std::array<std::uint16_t, kSettingImageWords> SourceBanks()
{
    // Each value tells its bank and its word: index 584 is word 200 of bank 1 and holds 10200.
    // Bank 5 ends at 50383, which still fits in 16 bits.
    std::array<std::uint16_t, kSettingImageWords> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(i % 384 + 10000 * (i / 384));
    return words;
}

} // namespace

// One run of the Apply test: how many banks the source has, and whether the online or the sys
// image is to receive them.
struct ApplyCase {
    const char* name;
    int bankCount;
    bool connected;
};

class SetupSheetApply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(SetupSheetApply, StoresEveryLoadedBankIntoTheTargetOnlyAndMarksThePairs)
{
    const ApplyCase c = GetParam();
    Rig rig;
    rig.connected = c.connected;
    // Both sides are copied before the sheet writes. One copy proves that the other side stayed as
    // it was, the other gives the expected values of words beyond the loaded banks.
    const Images onlineBefore = rig.online;
    const Images sysBefore = rig.sys;
    const auto source = SourceBanks();
    SetupSheet sheet(SettingFamily::Monitoring);
    // The indexes stay below the bank count: 3 and 5 with six banks, 0 and 1 with two.
    sheet.LoadBanks(source, {c.bankCount, c.bankCount == 6 ? 3 : 0, c.bankCount == 6 ? 5 : 1});
    EXPECT_FALSE(sheet.IsModified());
    // Bank 1 is loaded with two banks as well as with six, so the same edit serves all four cases.
    // It replaces 10200.
    sheet.WorkingBank(1)[200] = 125;
    EXPECT_TRUE(sheet.IsModified());

    sheet.Apply(rig.target, rig.Flags());
    // After Apply the stored content is the new base of comparison, so the same edit no longer
    // counts as a change.
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_EQ(rig.settingsSaved, 0);
    // The Monitoring family owns slot 3; the slots of the other families must keep their 1.
    EXPECT_EQ(rig.familySaved, (std::array<int, 4>{1, 1, 1, 0}));

    Images& target = c.connected ? rig.online : rig.sys;
    const Images& untouched = c.connected ? rig.sys : rig.online;
    EXPECT_TRUE(untouched == (c.connected ? sysBefore : onlineBefore));
    const Images& before = c.connected ? onlineBefore : sysBefore;
    const std::size_t loaded = static_cast<std::size_t>(c.bankCount) * kBankWords;
    for (std::size_t i = 0; i < kSettingImageWords; ++i) {
        // A word has one of three origins: the edit, the source for a loaded bank, or the old
        // image. With two banks, the old values begin at index 2 * kBankWords.
        const std::uint16_t expected = i == kBankWords + 200 ? 125 : (i < loaded ? source[i] : before.image[i]);
        ASSERT_EQ(target.image[i], expected) << "image word " << i;
    }
    for (std::size_t p = 0; p < kBankPairCount; ++p) {
        // Banks are marked in twos: two banks write pair 0 only, six banks write pairs 0 to 2.
        const bool written = static_cast<int>(p) < c.bankCount / 2;
        for (std::size_t j = 0; j < kBankPairWords; ++j) {
            std::uint16_t expected = before.pairs[p][j];
            // A written pair repeats its own stretch of the image, which begins at p *
            // kBankPairWords, except for the one word that carries the marker.
            if (written)
                expected = j == kBankPairMarkerWord ? kBankPairMarker : target.image[p * kBankPairWords + j];
            ASSERT_EQ(target.pairs[p][j], expected) << "pair " << p << " word " << j;
        }
    }
    // the image keeps the bank's own word where the pair holds its marker
    EXPECT_EQ(target.image[kBankPairMarkerWord], source[kBankPairMarkerWord]);

    // a second Apply writes the same again and nothing else
    const Images afterFirst = target;
    sheet.Apply(rig.target, rig.Flags());
    EXPECT_TRUE(target == afterFirst);
}

INSTANTIATE_TEST_SUITE_P(Sources, SetupSheetApply,
                         ::testing::Values(ApplyCase{"twoBanksSys", 2, false}, ApplyCase{"sixBanksSys", 6, false},
                                           ApplyCase{"twoBanksOnline", 2, true}, ApplyCase{"sixBanksOnline", 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Close returns true only when a yes has led to a store. It returns false both when there was
// nothing to ask and after a no, so the result alone does not tell these apart.
TEST(SetupSheet, ClosingAsksOnlyWithUnappliedChangesAndNoLeavesEveryImageAsItWas)
{
    Rig rig;
    const auto source = SourceBanks();
    SetupSheet sheet(SettingFamily::System);
    sheet.LoadBanks(source, {6, 0, 1});
    int asked = 0;
    // The answers count their calls, which separates a question answered with no from one that was
    // never put.
    const auto no = [&] {
        ++asked;
        return false;
    };
    const auto yes = [&] {
        ++asked;
        return true;
    };

    EXPECT_FALSE(sheet.Close(yes, rig.target, rig.Flags()));
    EXPECT_EQ(asked, 0);
    // changed and changed back counts as unchanged
    const std::uint16_t old = sheet.WorkingBank(4)[33];
    // The sheet compares contents and does not merely note that a write took place: 40033 becomes
    // 99 and then 40033 again.
    sheet.WorkingBank(4)[33] = 99;
    sheet.WorkingBank(4)[33] = old;
    EXPECT_FALSE(sheet.Close(yes, rig.target, rig.Flags()));
    EXPECT_EQ(asked, 0);

    const Images onlineBefore = rig.online, sysBefore = rig.sys;
    sheet.WorkingBank(5)[44] = 7;
    EXPECT_FALSE(sheet.Close(no, rig.target, rig.Flags()));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(rig.online == onlineBefore);
    EXPECT_TRUE(rig.sys == sysBefore);
    EXPECT_EQ(rig.settingsSaved, 1);
    EXPECT_EQ(rig.familySaved, (std::array<int, 4>{1, 1, 1, 1}));

    // The no left the edit in the working bank, so this Close still finds 7 where the source had
    // 50044, and asks again.
    EXPECT_TRUE(sheet.Close(yes, rig.target, rig.Flags()));
    EXPECT_EQ(rig.sys.image[5 * kBankWords + 44], 7);
    // With no connection the store went to the sys image; System owns slot 2.
    EXPECT_EQ(rig.familySaved, (std::array<int, 4>{1, 1, 0, 1}));
}

TEST(SetupSheet, TheExtraBlockComesFromAndGoesBackToItsOwnSourceAndIsNotCompared)
{
    Rig rig;
    rig.connected = true; // banks go online ...
    ExtraBlockWords sysBlock{};
    sysBlock[50] = 0xFFFF;
    // Word 50 lies behind the three string fields, which end at word 49, so writing the strings
    // must leave it alone.
    ExtraBlockWords onlineBlock{};
    onlineBlock[0] = 'X';
    onlineBlock[50] = 0xFFFF;
    const auto source = SourceBanks();
    SetupSheet sheet(SettingFamily::Relay);
    sheet.LoadBanks(source, {6, 0, 1});
    // ... and so does the dialling block: the one received with them
    sheet.LoadExtraBlock({[&] { return onlineBlock; }, [&](const ExtraBlockWords& w) { onlineBlock = w; }});
    // Loading has already called the getter, so the sheet works on its own copy until Apply hands
    // it to the setter.
    EXPECT_EQ(sheet.ModemBlock()[0], 'X');
    WriteModemStrings({"atz", "", ""}, sheet.ModemBlock());
    // An edit to the dialling block alone does not make the sheet modified, yet Apply, called
    // directly, writes the block back all the same.
    EXPECT_FALSE(sheet.IsModified());
    sheet.Apply(rig.target, rig.Flags());
    EXPECT_EQ(onlineBlock[0], 'A');
    EXPECT_EQ(onlineBlock[2], 'Z');
    EXPECT_EQ(onlineBlock[50], 0xFFFF); // the trailing word goes back as it came
    EXPECT_EQ(sysBlock[0], 0);
}

// The initial string has words 0 to 29, the number 30 to 45 and the calling string 46 to 49.
// Letters are stored in upper case.
TEST(SetupSheet, ModemStringsAreStoredOneCharacterAWordWithinTheirFields)
{
    std::array<std::uint16_t, kModemBlockWords> block;
    // The filler is not zero, so the checks below show that the writer clears the rest of a field
    // and does not rely on an empty block.
    block.fill(0x55);
    EXPECT_TRUE(WriteModemStrings({"atz", "1234", "ab"}, block));
    EXPECT_EQ(block[0], 'A');
    EXPECT_EQ(block[1], 'T');
    EXPECT_EQ(block[2], 'Z');
    for (std::size_t i = 3; i < 30; ++i)
        ASSERT_EQ(block[i], 0) << i; // 27 zeros after the initial string
    EXPECT_EQ(block[30], '1');
    EXPECT_EQ(block[33], '4');
    // The four digits take words 30 to 33; the zero behind them is where the reader stops.
    EXPECT_EQ(block[34], 0);
    EXPECT_EQ(block[46], 'A');
    EXPECT_EQ(block[47], 'B');
    EXPECT_EQ(ReadModemStrings(block).number, "1234");

    // full fields have no terminating zero and read back whole
    EXPECT_TRUE(WriteModemStrings({std::string(30, 'i'), "0123456789012345", "call"}, block));
    // The reader must also stop at the end of a field: the initial string fills words 0 to 29, and
    // word 30 already holds the first digit of the number.
    const ModemStrings back = ReadModemStrings(block);
    EXPECT_EQ(back.initial, std::string(30, 'I'));
    EXPECT_EQ(back.number, "0123456789012345");
    EXPECT_EQ(back.calling, "CALL");
}

// A string typed for a field that cannot hold it whole is refused, naming the field and why:
// never a number with its dash taken out, never a string cut short. The block stores nothing
// longer than its field.
TEST(SetupSheet, ModemStringsThatDoNotFitAreRefusedWhole)
{
    // The limit is the length of the field when the string is too long, and 0 when a character is
    // the reason. The message for a long string also gives the typed count.
    const struct {
        ModemField field;
        const char* typed;
        std::size_t limit;
        const char* message;
    } cases[] = {
        {ModemField::Number, "12-34", 0, "Calling Number takes the numbers 0 to 9 only."},
        {ModemField::Number, "12 34", 0, "Calling Number takes the numbers 0 to 9 only."},
        {ModemField::Number, "+4930", 0, "Calling Number takes the numbers 0 to 9 only."},
        {ModemField::Number, "01234567890123456", 16, "Calling Number has maximum 16 numbers; 17 are typed."},
        {ModemField::Initial, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 30,
         "Initial String has maximum 30 characters; 31 are typed."},
        {ModemField::Initial, "AT\xc3\xa9", 0, "Initial String takes letters, numbers and signs (ASCII) only."},
        {ModemField::Initial, "AT\tZ", 0, "Initial String takes letters, numbers and signs (ASCII) only."},
        {ModemField::Calling, "callx", 4, "Calling String has maximum 4 characters; 5 are typed."},
        {ModemField::Calling, "ri\xe2\x82\xac", 0, "Calling String takes letters, numbers and signs (ASCII) only."},
    };
    for (const auto& c : cases) {
        const std::optional<ModemStringRefusal> refused = CheckModemString(c.field, c.typed);
        // An empty result means the string was accepted. The assertion ends the test then, because
        // the next lines read through the result.
        ASSERT_TRUE(refused) << c.message;
        EXPECT_EQ(refused->limit, c.limit) << c.message;
        EXPECT_EQ(refused->message, c.message);
    }
    EXPECT_FALSE(CheckModemString(ModemField::Initial, "AT&F S0=1 ~!")); // printable signs and blanks
    // Strings of exactly 30 and 16 characters pass, where 31 and 17 are refused above. An empty
    // string passes too.
    EXPECT_FALSE(CheckModemString(ModemField::Initial, std::string(30, 'a')));
    EXPECT_FALSE(CheckModemString(ModemField::Number, "0123456789012345"));
    EXPECT_FALSE(CheckModemString(ModemField::Calling, ""));

    // Each set has a single field that is one character too long, with 31, 17 and 5 characters;
    // its other two fields are empty and would fit.
    for (const ModemStrings& tooLong : {ModemStrings{std::string(31, 'a'), "", ""},
                                        ModemStrings{"", "01234567890123456", ""}, ModemStrings{"", "", "callx"}}) {
        std::array<std::uint16_t, kModemBlockWords> block;
        block.fill(0x55);
        EXPECT_FALSE(WriteModemStrings(tooLong, block));
        // Even the fields that would fit keep the filler, so a refusal leaves no half-written
        // block.
        EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint16_t w) { return w == 0x55; }));
    }
}

// A Turkish desktop's upper case of 'i' is not ASCII: the modem strings still go to the control
// as its own letters.
TEST(SetupSheet, ModemStringsAreUpperCasedByAsciiOnATurkishDesktop)
{
    std::array<std::uint16_t, kModemBlockWords> block;
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kTurkishLocale);
    // A machine without this locale skips the test; running under another one would prove nothing.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    // Both strings contain an i, the letter whose upper case depends on the locale.
    WriteModemStrings({"ati&fs0=1", "", "ring"}, block);
    const ModemStrings back = ReadModemStrings(block);
    EXPECT_EQ(back.initial, "ATI&FS0=1");
    EXPECT_EQ(back.calling, "RING");
}

TEST(SetupSheet, BankChoiceFollowsTheSourceVersionAndItsBankNumbers)
{
    bool connected = false;
    // The model reads the variable by reference, so setting it further down switches the source in
    // the middle of the test.
    CapabilityModel capability([&] { return connected; });
    BankNumbers numbers;
    numbers.m_nSysPrimaryBank = 4;
    numbers.m_nSysAlternateBank = 9; // outside the loaded banks
    numbers.m_nOnlinePrimaryBank = 2;
    numbers.m_nOnlineAlternateBank = 6;
    capability.Source(kSourceSys).m_identity.nVersion = 399;
    // Below version 400 there are two banks with indexes 0 and 1, whatever the bank numbers 4 and
    // 9 say.
    SheetBanks b = ChooseSheetBanks(capability, numbers, kSourceSys);
    EXPECT_EQ(b.bankCount, 2);
    EXPECT_EQ(b.primaryIndex, 0);
    EXPECT_EQ(b.alternateIndex, 1);
    capability.Source(kSourceSys).m_identity.nVersion = 400;
    // Bank numbers count from 1 and indexes from 0, so number 4 gives index 3. Number 9 is beyond
    // the six banks and falls back to index 1.
    b = ChooseSheetBanks(capability, numbers, kSourceSys);
    EXPECT_EQ(b.bankCount, 6);
    EXPECT_EQ(b.primaryIndex, 3);
    EXPECT_EQ(b.alternateIndex, 1);
    connected = true;
    capability.Source(kSourceOnline).m_identity.nVersion = 460;
    // The sys source is still the one passed in, but with a connection the online numbers count: 2
    // gives index 1 and 6 gives index 5.
    b = ChooseSheetBanks(capability, numbers, kSourceSys);
    EXPECT_EQ(b.primaryIndex, 1);
    EXPECT_EQ(b.alternateIndex, 5);
}

namespace {

// Puts the feature word as four hex digits at positions 8 to 11 of the control type, with zeros
// around it. The text must have at least four characters, as the copy does not look for its end.
void SetFeatureWord(SourceIdentity& s, const char* hex4)
{
    s.m_szControlType.fill('0');
    std::memcpy(s.m_szControlType.data() + 8, hex4, 4);
}

} // namespace

struct GateCase {
    const char* name;
    FirmwareVersion version;
    char kind;
    char line;
    const char* feature;
    std::uint16_t word251;
    // KindS, LineL, 8000, 2000, GasLow, UsePort, Dialling
    std::array<GateState, 7> expected;
};

class SetupGates : public ::testing::TestWithParam<GateCase> {};

TEST_P(SetupGates, ShowAndEnableByCapability)
{
    const GateCase c = GetParam();
    CapabilityModel capability([] { return false; });
    SourceIdentity& sys = capability.Source(kSourceSys);
    sys.m_identity.nVersion = c.version;
    sys.m_chKind = c.kind;
    sys.m_chLine = c.line;
    SetFeatureWord(sys, c.feature);
    std::array<std::uint16_t, kBankWords> bank{};
    // The table expects UsePort on only in rows where this word is 1, and even then not at
    // versions 399 and 400.
    bank[251] = c.word251;
    const Gate gates[] = {Gate::KindS,  Gate::LineL,   Gate::Feature8000, Gate::Feature2000,
                          Gate::GasLow, Gate::UsePort, Gate::Dialling};
    // The gate list and the expected states are matched by index, so a new gate needs the same
    // place in both.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(EvaluateGate(gates[i], capability, kSourceSys, bank), c.expected[i]) << "gate " << i;
    EXPECT_EQ(EvaluateGate(Gate::Always, capability, kSourceSys), (GateState{true, true}));
    // the RDB side knows nothing of it
    EXPECT_EQ(EvaluateGate(Gate::Dialling, capability, kSourceRdb), (GateState{false, true}));
}

namespace {
// The first value says whether the control is shown, the second whether it is enabled. A hidden
// one still counts as enabled, which keeps it distinct from one that is shown but disabled.
constexpr GateState On{true, true}, Hidden{false, true}, Disabled{true, false};
}

// The rows sit on both sides of the version steps. The word E000 leaves the feature gates hidden
// at 399 and 400 but turns them on at 440, and Dialling is hidden at 441 and on at 460. A
// lower-case l satisfies LineL.
INSTANTIATE_TEST_SUITE_P(
    Matrix, SetupGates,
    ::testing::Values(
        GateCase{
            "v399KindXLineR", 399, 'X', 'R', "E000", 1, {Disabled, Disabled, Hidden, Hidden, Hidden, Hidden, Hidden}},
        GateCase{
            "v400kindxLowerCaseL", 400, 'x', 'l', "E000", 1, {Disabled, On, Hidden, Hidden, Hidden, Hidden, Hidden}},
        GateCase{"v440AllFeatures", 440, 'S', 'L', "E000", 1, {On, On, On, On, On, On, Hidden}},
        GateCase{"v441Only8000", 441, 'S', 'L', "8000", 0, {On, On, On, Hidden, Hidden, Hidden, Hidden}},
        GateCase{"v460NoFeatures", 460, 'S', 'N', "0000", 0, {On, Disabled, Hidden, Hidden, Hidden, Hidden, On}},
        GateCase{"v460Word251", 460, 'S', 'L', "2000", 1, {On, On, Hidden, On, Hidden, On, On}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupPages, TablesBindEachRowOnceAndFlagsNameTheirPages)
{
    for (auto pages : {MonitoringPages(), SystemPages(), SystemViewPages()})
        for (const SettingPageData& page : pages) {
            // The set is new for each page, so a row may return on another page but not twice on
            // the same one.
            std::set<int> rows;
            for (const SettingCell& cell : page.cells)
                EXPECT_TRUE(rows.insert(cell.row).second) << page.caption << " row " << cell.row;
        }
    EXPECT_EQ(MonitoringPages().size(), 5u);
    EXPECT_EQ(MonitoringPages()[0].caption, "Demand");
    EXPECT_EQ(MonitoringViewTexts().size(), 35u);
    EXPECT_EQ(SystemPages()[1].cells.size(), 40u);
    EXPECT_EQ(SystemPages()[1].cells[8].row, 316); // debounce rows follow the input functions
    EXPECT_EQ(SystemPages()[1].cells[8].ids[1], 1519);
    // From cell 8 to cell 39 is 31 steps, while the ids rise by 47, so they cannot be found by
    // counting on from the first.
    EXPECT_EQ(SystemPages()[1].cells[39].ids[1], 1566);

    const auto pagesOf = [](std::uint8_t flags) {
        const ProtocolPages p = PagesOfFlags(flags);
        // Only the first p.count entries are meaningful, so the rest of the array is left out of
        // the comparison.
        return std::vector<Protocol>(p.protocols.begin(), p.protocols.begin() + p.count);
    };
    EXPECT_EQ(pagesOf(0x00), std::vector<Protocol>{});
    EXPECT_EQ(pagesOf(0x01), std::vector<Protocol>{Protocol::Dnp3});
    EXPECT_EQ(pagesOf(0x03), (std::vector<Protocol>{Protocol::Dnp3, Protocol::Modbus}));
    // 0x12 is 0x10 plus 0x02; the lower bit comes first in the list. The bit 0x04, tested next,
    // names no page.
    EXPECT_EQ(pagesOf(0x12), (std::vector<Protocol>{Protocol::Modbus, Protocol::Iec104}));
    EXPECT_EQ(pagesOf(0x04), std::vector<Protocol>{});
}

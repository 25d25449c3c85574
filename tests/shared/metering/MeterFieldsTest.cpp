// The meter pages' field tables and formats, on fixture blocks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "shared/metering/core/MeterFields.h"
#include "support/ScopedLocale.h"

using namespace metering;
using F = ValueFormat;

namespace {

// One expected table row. Page and id together form the key, since ids repeat between pages: 1739
// is word 17 on the Voltage page and word 101 on the Demand page.
struct Expected {
    MeterPageId page;
    int id;
    // For a time stamp this is the first of three consecutive words.
    int word;
    ValueFormat format;
};

// Control id -> word -> format of every value control, written out from the page layouts.
const Expected kExpected[] = {
    // Current: magnitudes A, angles x 0.1
    {MeterPageId::Current, 1703, 0, F::Integer},
    {MeterPageId::Current, 1704, 1, F::Integer},
    {MeterPageId::Current, 1705, 2, F::Integer},
    {MeterPageId::Current, 1706, 3, F::Integer},
    {MeterPageId::Current, 1707, 4, F::Integer},
    {MeterPageId::Current, 1709, 6, F::Tenths},
    {MeterPageId::Current, 1710, 7, F::Tenths},
    {MeterPageId::Current, 1711, 8, F::Tenths},
    {MeterPageId::Current, 1712, 9, F::Tenths},
    {MeterPageId::Current, 1713, 10, F::Tenths},
    {MeterPageId::Current, 1714, 11, F::Integer},
    {MeterPageId::Current, 1716, 12, F::Tenths},
    {MeterPageId::Current, 1717, 13, F::Integer},
    {MeterPageId::Current, 1718, 14, F::Tenths},
    {MeterPageId::Current, 1715, 15, F::Integer},
    {MeterPageId::Current, 1719, 16, F::Tenths},
    // Voltage: kV x 0.01, angles x 0.1
    {MeterPageId::Voltage, 1739, 17, F::Hundredths},
    {MeterPageId::Voltage, 1740, 25, F::Tenths},
    {MeterPageId::Voltage, 1741, 19, F::Hundredths},
    {MeterPageId::Voltage, 1742, 26, F::Tenths},
    {MeterPageId::Voltage, 1743, 21, F::Hundredths},
    {MeterPageId::Voltage, 1744, 27, F::Tenths},
    {MeterPageId::Voltage, 1737, 23, F::Hundredths},
    {MeterPageId::Voltage, 1745, 18, F::Hundredths},
    {MeterPageId::Voltage, 1746, 28, F::Tenths},
    {MeterPageId::Voltage, 1747, 20, F::Hundredths},
    {MeterPageId::Voltage, 1748, 29, F::Tenths},
    {MeterPageId::Voltage, 1749, 22, F::Hundredths},
    {MeterPageId::Voltage, 1750, 30, F::Tenths},
    {MeterPageId::Voltage, 1738, 24, F::Hundredths},
    {MeterPageId::Voltage, 1751, 31, F::Hundredths},
    {MeterPageId::Voltage, 1753, 32, F::Tenths},
    {MeterPageId::Voltage, 1754, 33, F::Hundredths},
    {MeterPageId::Voltage, 1755, 34, F::Tenths},
    {MeterPageId::Voltage, 1752, 35, F::Hundredths},
    {MeterPageId::Voltage, 1756, 36, F::Tenths},
    // Frequency / Synchro
    {MeterPageId::FrequencySynchro, 1773, 37, F::Hundredths},
    {MeterPageId::FrequencySynchro, 1774, 38, F::Hundredths},
    {MeterPageId::FrequencySynchro, 1775, 39, F::Hundredths},
    {MeterPageId::FrequencySynchro, 1776, 40, F::Tenths},
    {MeterPageId::FrequencySynchro, 1777, 41, F::Hundredths},
    {MeterPageId::FrequencySynchro, 1779, 42, F::Tenths},
    {MeterPageId::FrequencySynchro, 1780, 43, F::Hundredths},
    {MeterPageId::FrequencySynchro, 1781, 44, F::Hundredths},
    // Power / Energy
    {MeterPageId::PowerEnergy, 1782, 45, F::Hundredths},
    {MeterPageId::PowerEnergy, 1783, 46, F::Hundredths},
    {MeterPageId::PowerEnergy, 1784, 47, F::Hundredths},
    {MeterPageId::PowerEnergy, 1785, 48, F::Hundredths},
    {MeterPageId::PowerEnergy, 1786, 49, F::Hundredths},
    {MeterPageId::PowerEnergy, 1787, 50, F::Hundredths},
    {MeterPageId::PowerEnergy, 1788, 51, F::Hundredths},
    {MeterPageId::PowerEnergy, 1789, 52, F::Hundredths},
    {MeterPageId::PowerEnergy, 1790, 53, F::Hundredths},
    {MeterPageId::PowerEnergy, 1791, 54, F::Hundredths},
    {MeterPageId::PowerEnergy, 1792, 55, F::Hundredths},
    {MeterPageId::PowerEnergy, 1793, 56, F::Hundredths},
    {MeterPageId::PowerEnergy, 1794, 57, F::Tenths},
    {MeterPageId::PowerEnergy, 1795, 58, F::Tenths},
    {MeterPageId::PowerEnergy, 1796, 59, F::Tenths},
    {MeterPageId::PowerEnergy, 1797, 60, F::Tenths},
    {MeterPageId::PowerEnergy, 1799, 61, F::Integer},
    {MeterPageId::PowerEnergy, 1800, 62, F::Integer},
    {MeterPageId::PowerEnergy, 1801, 63, F::Integer},
    {MeterPageId::PowerEnergy, 1802, 64, F::Integer},
    {MeterPageId::PowerEnergy, 1819, 71, F::Integer},
    {MeterPageId::PowerEnergy, 1820, 72, F::Integer},
    {MeterPageId::PowerEnergy, 1821, 73, F::Integer},
    {MeterPageId::PowerEnergy, 1822, 74, F::Integer},
    {MeterPageId::PowerEnergy, 1823, 75, F::Integer},
    {MeterPageId::PowerEnergy, 1824, 76, F::Integer},
    {MeterPageId::PowerEnergy, 1825, 77, F::Integer},
    {MeterPageId::PowerEnergy, 1826, 78, F::Integer},
    {MeterPageId::PowerEnergy, 1827, 79, F::Integer},
    {MeterPageId::PowerEnergy, 1828, 80, F::Integer},
    {MeterPageId::PowerEnergy, 1829, 81, F::Integer},
    {MeterPageId::PowerEnergy, 1830, 82, F::Integer},
    // Demand: present and max, then the max time stamps
    {MeterPageId::Demand, 1708, 90, F::Integer},
    {MeterPageId::Demand, 1720, 91, F::Integer},
    {MeterPageId::Demand, 1721, 92, F::Integer},
    {MeterPageId::Demand, 1722, 93, F::Integer},
    {MeterPageId::Demand, 1723, 94, F::Integer},
    {MeterPageId::Demand, 1724, 95, F::Integer},
    {MeterPageId::Demand, 1730, 96, F::Hundredths},
    {MeterPageId::Demand, 1731, 97, F::Hundredths},
    {MeterPageId::Demand, 1732, 98, F::Hundredths},
    {MeterPageId::Demand, 1736, 99, F::Hundredths},
    {MeterPageId::Demand, 1738, 100, F::Hundredths},
    {MeterPageId::Demand, 1739, 101, F::Hundredths},
    {MeterPageId::Demand, 1740, 102, F::Hundredths},
    {MeterPageId::Demand, 1744, 103, F::Hundredths},
    {MeterPageId::Demand, 1725, 104, F::Integer},
    {MeterPageId::Demand, 1726, 105, F::Integer},
    {MeterPageId::Demand, 1727, 106, F::Integer},
    {MeterPageId::Demand, 1728, 107, F::Integer},
    {MeterPageId::Demand, 1729, 108, F::Integer},
    {MeterPageId::Demand, 1746, 109, F::Integer},
    {MeterPageId::Demand, 1733, 110, F::Hundredths},
    {MeterPageId::Demand, 1734, 111, F::Hundredths},
    {MeterPageId::Demand, 1735, 112, F::Hundredths},
    {MeterPageId::Demand, 1737, 113, F::Hundredths},
    {MeterPageId::Demand, 1741, 114, F::Hundredths},
    {MeterPageId::Demand, 1742, 115, F::Hundredths},
    {MeterPageId::Demand, 1743, 116, F::Hundredths},
    {MeterPageId::Demand, 1745, 117, F::Hundredths},
    {MeterPageId::Demand, 1755, 133, F::TimeStamp},
    {MeterPageId::Demand, 1756, 136, F::TimeStamp},
    {MeterPageId::Demand, 1757, 139, F::TimeStamp},
    {MeterPageId::Demand, 1758, 142, F::TimeStamp},
    {MeterPageId::Demand, 1759, 145, F::TimeStamp},
    {MeterPageId::Demand, 1760, 148, F::TimeStamp},
    {MeterPageId::Demand, 1747, 151, F::TimeStamp},
    {MeterPageId::Demand, 1748, 154, F::TimeStamp},
    {MeterPageId::Demand, 1749, 157, F::TimeStamp},
    {MeterPageId::Demand, 1750, 160, F::TimeStamp},
    {MeterPageId::Demand, 1751, 163, F::TimeStamp},
    {MeterPageId::Demand, 1752, 166, F::TimeStamp},
    {MeterPageId::Demand, 1753, 169, F::TimeStamp},
    {MeterPageId::Demand, 1754, 172, F::TimeStamp},
};

// The pages that have a field table. Tests that walk whole pages use this list, so a page left out
// of it would go unchecked for extra controls and duplicate ids.
constexpr MeterPageId kPages[] = {MeterPageId::Current, MeterPageId::Voltage, MeterPageId::FrequencySynchro,
                                  MeterPageId::PowerEnergy, MeterPageId::Demand};

// Returns the first field with this id on the page, or null when the page has none. The first
// match is enough because ids must be unique within a page, which a test below checks.
const MeterField* Find(MeterPageId page, int id)
{
    for (const MeterField& f : PageFields(page))
        if (f.controlId == id)
            return &f;
    return nullptr;
}

// A block with the same value in all its words, so the text of a field does not depend on which
// word it reads.
ActualValueBlock Filled(std::uint16_t value)
{
    ActualValueBlock block;
    for (int n = 0; n < ActualValueBlock::kWords; ++n)
        block.SetWord(n, value);
    return block;
}

} // namespace

TEST(MeterFields, EveryControlReadsItsWordInItsFormat)
{
    // Counts the expected rows per page while the fields are checked, for the size comparison at
    // the end.
    std::map<MeterPageId, std::size_t> perPage;
    for (const Expected& e : kExpected) {
        const MeterField* f = Find(e.page, e.id);
        // A null field would be dereferenced on the next lines, so a missing control stops the
        // test.
        ASSERT_NE(f, nullptr) << "control " << e.id;
        EXPECT_EQ(f->word, e.word) << "control " << e.id;
        EXPECT_EQ(f->format, e.format) << "control " << e.id;
        ++perPage[e.page];
    }
    // The loop above finds missing or wrong controls but not surplus ones. As expected ids do not
    // repeat within a page, equal counts rule those out.
    for (MeterPageId page : kPages)
        EXPECT_EQ(PageFields(page).size(), perPage[page]) << "page " << static_cast<int>(page) << " has extra controls";
}

TEST(MeterFields, ControlIdsAreUniqueWithinAPage)
{
    for (MeterPageId page : kPages) {
        std::set<int> ids;
        // The insert reports false when the id is already in the set. The set is new for each
        // page, because the same id may be used on several pages.
        for (const MeterField& f : PageFields(page))
            EXPECT_TRUE(ids.insert(f.controlId).second) << f.controlId;
    }
}

TEST(MeterFields, ExtremeWordsInEveryScaling)
{
    // Every value control on blocks full of 32767 and of -32768.
    const std::map<ValueFormat, std::pair<std::string, std::string>> texts = {
        {F::Integer, {"32767", "-32768"}}, {F::Tenths, {"3276.7", "-3276.8"}}, {F::Hundredths, {"327.67", "-327.68"}}};
    // 0x7FFF and 0x8000 are the largest and smallest values of a signed 16-bit word, 32767 and
    // -32768.
    const ActualValueBlock high = Filled(0x7FFF);
    const ActualValueBlock low = Filled(0x8000);
    for (const Expected& e : kExpected) {
        // Time stamps are not scaled and have no entry in the map, where at() would throw for
        // them.
        if (e.format == F::TimeStamp) {
            // Three words of 7FFF give the bytes 7F FF 7F FF 7F FF, printed in that order between
            // the separators.
            EXPECT_EQ(FormatField(&high, *Find(e.page, e.id)), "7F/FF/7F FF:7F:FF");
            EXPECT_EQ(FormatField(&low, *Find(e.page, e.id)), "80/00/80 00:80:00");
            continue;
        }
        EXPECT_EQ(FormatField(&high, *Find(e.page, e.id)), texts.at(e.format).first) << e.id;
        // -32768 has no positive counterpart in 16 bits, so a formatter that negated the value in
        // that width would fail here.
        EXPECT_EQ(FormatField(&low, *Find(e.page, e.id)), texts.at(e.format).second) << e.id;
    }
}

TEST(MeterFields, WordsAreSignExtendedBeforeScaling)
{
    EXPECT_EQ(FormatWord(-1, F::Integer), "-1");
    // The whole part is zero here, so a sign taken from it would be lost: -1 / 10 is 0 in integer
    // arithmetic.
    EXPECT_EQ(FormatWord(-1, F::Tenths), "-0.1");
    EXPECT_EQ(FormatWord(-1, F::Hundredths), "-0.01");
    EXPECT_EQ(FormatWord(0, F::Hundredths), "0.00");
    EXPECT_EQ(FormatWord(6001, F::Hundredths), "60.01");
    // The zero after the point must stay: 1203 is 12.03, not 12.3.
    EXPECT_EQ(FormatWord(1203, F::Hundredths), "12.03");
}

TEST(MeterFields, DecimalsKeepTheirPointOnACommaDecimalDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    // Without the locale installed the test is skipped, as the default one would not show a comma
    // in any case.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    // Formatting that followed the desktop's locale would give "-120,5".
    EXPECT_EQ(FormatWord(-1205, F::Tenths), "-120.5");
    EXPECT_EQ(FormatWord(1203, F::Hundredths), "12.03");
}

TEST(MeterFields, TimeStampsShowBcdBytesHighByteFirst)
{
    ActualValueBlock block;
    // One word carries two parts of the time: 0x0712 is year 07 and month 12, 0x3123 is day 31 and
    // hour 23, 0x5958 is minute 59 and second 58.
    block.SetWord(133, 0x0712);
    block.SetWord(134, 0x3123);
    block.SetWord(135, 0x5958);
    EXPECT_EQ(FormatField(&block, *Find(MeterPageId::Demand, 1755)), "07/12/31 23:59:58");
    // A is not a decimal digit. The byte is shown as it stands, neither refused nor converted.
    block.SetWord(134, 0x1A23);
    EXPECT_EQ(FormatField(&block, *Find(MeterPageId::Demand, 1755)), "07/12/1A 23:59:58");
}

TEST(MeterFields, EnergyCaptionCarriesTheStartTime)
{
    ActualValueBlock block;
    // Words 175 to 177 hold the start time in the same packing: 0x2405, 0x0109 and 0x3000 read as
    // 24/05/01 09:30:00.
    block.SetWord(175, 0x2405);
    block.SetWord(176, 0x0109);
    block.SetWord(177, 0x3000);
    EXPECT_EQ(EnergyCaption(&block), "Energy (Start Time : 24/05/01 09:30:00)");
    // Without a record the caption keeps its wording and the dash takes the place of the time.
    EXPECT_EQ(EnergyCaption(nullptr), "Energy (Start Time : -)");
}

// A null block stands for "no record". The formatters must accept it for every field, time stamps
// included, and give one dash.
TEST(MeterFields, NoRecordShowsADash)
{
    for (MeterPageId page : kPages)
        for (const MeterField& f : PageFields(page))
            EXPECT_EQ(FormatField(nullptr, f), "-");
    for (const StatusField& s : SystemStatusFields())
        EXPECT_EQ(FormatStatus(nullptr, s), "-");
}

TEST(MeterFields, WordsNoPageListsChangeNothing)
{
    // Collects the words that the pages may read, so that the rest can be changed without any
    // visible effect.
    std::set<int> listed;
    // A time stamp uses its word and the two after it: the one at 172 covers 172 to 174.
    for (const Expected& e : kExpected)
        for (int k = 0; k < (e.format == F::TimeStamp ? 3 : 1); ++k)
            listed.insert(e.word + k);
    // The energy caption reads these three words, which no row of the expected table lists.
    for (int w = 175; w <= 177; ++w)
        listed.insert(w);
    // Both blocks start equal, then the words outside the set are changed in one of them. A field
    // that read such a word would print different texts for the two blocks.
    ActualValueBlock base = Filled(0x1234);
    ActualValueBlock changed = base;
    // The new values run from 0xBEEF upwards and do not reach 0x1234 within the block, so each
    // word written here really differs from the base.
    for (int n = 0; n < ActualValueBlock::kWords; ++n)
        if (!listed.count(n))
            changed.SetWord(n, static_cast<std::uint16_t>(0xBEEF + n));
    // Word 5 is in no table, so it must have changed. This guards against a loop that altered
    // nothing and made the comparisons below pass for no reason.
    EXPECT_TRUE(changed.UnsignedWord(5) != base.UnsignedWord(5));
    for (MeterPageId page : kPages)
        for (const MeterField& f : PageFields(page))
            EXPECT_EQ(FormatField(&base, f), FormatField(&changed, f)) << f.controlId;
    // Only the pages and the caption are compared. The system status words 65 to 70 are among
    // those changed, and their texts would differ.
    EXPECT_EQ(EnergyCaption(&base), EnergyCaption(&changed));
}

TEST(MeterFields, SystemStatusValues)
{
    ActualValueBlock block;
    // Control id, word, raw value and expected text. The values are hundredths and some are
    // negative: -1198 is stored as 0xFB52 and must come back as -11.98.
    const std::tuple<int, int, std::int16_t, const char*> rows[] = {
        {1803, 65, 498, "4.98"},   {1804, 66, 1203, "12.03"}, {1805, 67, -1198, "-11.98"},
        {1806, 68, 2410, "24.10"}, {1807, 69, -525, "-5.25"}, {1808, 70, 0, "0.00"}};
    // The whole block is filled before anything is read, so a field that reads a neighbour's word
    // gets that row's value and not a zero.
    for (const auto& [id, word, value, text] : rows)
        block.SetWord(word, static_cast<std::uint16_t>(value));
    for (const auto& [id, word, value, text] : rows) {
        // Stays null when no status field has the id, which the assertion after the search
        // reports.
        const StatusField* found = nullptr;
        for (const StatusField& s : SystemStatusFields())
            if (s.controlId == id)
                found = &s;
        ASSERT_NE(found, nullptr);
        // Checked apart from the text, so a wrong word is named as such.
        EXPECT_EQ(found->word, word);
        EXPECT_EQ(FormatStatus(&block, *found), text) << id;
    }
}

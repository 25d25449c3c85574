/*
 * Pins the binding tables of the protection pages and the load, edit and apply cycle of the
 * setting banks. The table tests walk ProtectionPage from page 1 up and compare rows, control ids
 * and gated controls with literals, so a change to a binding needs the same change here. The bank
 * tests load a numbered word list into SettingBankCopies, alter the working words, apply them to
 * an in-memory target and then read both its image and its pair blocks. IsModified compares
 * working with original words, so it is asked before the edit, after it and after Apply.
 */
#include "ostrel/settings/core/ProtectionBindings.h"
#include "ostrel/settings/core/SettingBanks.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ostrel {
namespace {

// The rows each protection page binds, in registration order.
const std::vector<int> kExpectedRows[kProtectionPageCount] = {
    {49, 50, 157, 51, 52, 53, 158, 61, 62, 159, 63, 54, 55, 56, 57, 58, 59, 60},
    {64, 65, 66, 67, 68, 69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83, 84, 85, 86,
     87, 88, 89, 90, 91, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 92, 93, 94},
    {95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 290, 291, 292, 293, 294,
     105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 295, 296, 297, 298, 299},
    {115, 116, 117, 118, 160, 161, 119, 120, 121, 122, 123, 162, 166, 124, 125,
     126, 272, 127, 128, 129, 273, 163, 164, 165, 48,  130, 131, 132, 274},
    {133, 134, 171, 135, 136, 137, 258, 259, 172, 260, 261, 262, 138, 139, 173, 140,
     141, 263, 264, 174, 265, 266, 142, 143, 144, 145, 146, 147, 155, 156, 46,  47},
    {341, 343, 345, 347, 349, 351, 353, 355, 357, 359, 361, 363, 365, 367, 369, 371},
};

TEST(ProtectionTables, EveryPageBindsItsRowsInOrder)
{
    // Pages count from 1 and these arrays from 0, hence page - 1. A wrong size ends the whole
    // test, so later pages go unchecked until it is put right.
    const std::size_t counts[] = {18, 45, 30, 29, 32, 16};
    for (int page = 1; page <= kProtectionPageCount; ++page) {
        const SettingPageData& data = ProtectionPage(page);
        EXPECT_EQ(data.page, page);
        ASSERT_EQ(data.cells.size(), counts[page - 1]) << page;
        std::vector<int> rows;
        for (const SettingCell& cell : data.cells) {
            rows.push_back(cell.row);
            // A page 6 row holds the fraction of a two-word value whose whole units sit in the row
            // before it, so row 341 pairs with 340. On the other pages -1 stands for no pair.
            EXPECT_EQ(cell.pairRow, page == 6 ? cell.row - 1 : -1);
            EXPECT_LT(cell.group, static_cast<int>(data.groups.size()));
        }
        EXPECT_EQ(rows, kExpectedRows[page - 1]) << page;
    }
}

TEST(ProtectionTables, IdsAreUniqueWithinAPage)
{
    for (int page = 1; page <= kProtectionPageCount; ++page) {
        const SettingPageData& data = ProtectionPage(page);
        // Both sets start with the four ids of the page itself, which is why the expected counts
        // below start from 4. Edit and view ids are checked apart, so an id may occur in both
        // sets.
        std::set<int> editIds{data.primaryId, data.alternateId, kOthersRadioId, kBankComboId};
        std::set<int> viewIds{data.viewPrimaryId, data.viewAlternateId, kOthersRadioId, kBankComboId};
        std::size_t editCount = 4;
        for (const SettingCell& cell : data.cells) {
            const int used = cell.kind == SettingControl::Digits ? 4 : cell.kind == SettingControl::EditSpin ? 2 : 1;
            for (int k = 0; k < used; ++k)
                editIds.insert(cell.ids[static_cast<std::size_t>(k)]);
            editCount += static_cast<std::size_t>(used);
            viewIds.insert(cell.viewId);
        }
        // A set drops duplicates, so the sizes agree only if no id repeats. Page 1 with its 18
        // cells must give 22 view ids.
        EXPECT_EQ(editIds.size(), editCount) << page;
        EXPECT_EQ(viewIds.size(), data.cells.size() + 4) << page;
    }
}

TEST(ProtectionTables, KindTestedControls)
{
    // page 2: seven Function combos and 28 digit boxes; page 3: 24 digit boxes; none elsewhere
    const int expectedCombos[] = {0, 7, 0, 0, 0, 0};
    const int expectedDigits[] = {0, 28, 24, 0, 0, 0};
    for (int page = 1; page <= kProtectionPageCount; ++page) {
        int combos = 0;
        int digits = 0;
        for (const SettingCell& cell : ProtectionPage(page).cells) {
            // Digit cells count as four boxes each, so page 2 reaches 28 with seven cells. A KindS
            // cell of another control kind adds to neither total.
            if (cell.gate != Gate::KindS)
                continue;
            if (cell.kind == SettingControl::Digits)
                digits += 4;
            else if (cell.kind == SettingControl::Combo)
                ++combos;
        }
        EXPECT_EQ(combos, expectedCombos[page - 1]) << page;
        EXPECT_EQ(digits, expectedDigits[page - 1]) << page;
    }
}

// A target whose pair blocks live beside its image, as the main frame's do.
struct TestTarget : SettingsTarget {
    std::array<std::uint16_t, kSettingImageWords> image{};
    // Each block holds two neighbouring banks back to back: pair 2 has bank 4 first and bank 5
    // from word kBankWords on.
    std::array<std::array<std::uint16_t, kBankPairWords>, kBankPairCount> pairs{};
    bool IsOnline() const override { return true; }
    std::span<std::uint16_t> SettingsImage() override { return image; }
    std::span<std::uint16_t> BankPairBlock(int pair) override { return pairs[static_cast<std::size_t>(pair)]; }
};

// Word i holds i + 1, so a copied word tells where it came from and a zero in the target means
// that nothing was written there.
std::vector<std::uint16_t> Source()
{
    std::vector<std::uint16_t> words(kSettingImageWords);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(i + 1);
    return words;
}

TEST(SettingBankCopies, ApplyMarksThePairsOfTheLoadedBanks)
{
    for (int count : {2, 6}) {
        TestTarget target;
        SettingBankCopies banks;
        const std::vector<std::uint16_t> source = Source();
        banks.Load(source, count, 0, 1);
        EXPECT_FALSE(banks.IsModified());
        banks.m_awWorking[5] = 77;
        EXPECT_TRUE(banks.IsModified());
        banks.Apply(target);
        EXPECT_FALSE(banks.IsModified());
        EXPECT_EQ(target.image[5], 77);
        EXPECT_EQ(target.pairs[0][5], 77);
        EXPECT_EQ(target.pairs[0][384 + 10], source[384 + 10]);
        // Apply marks a written pair with 0x00FF in word 767, the last of two banks of 384 words.
        // With two banks loaded only pair 0 carries the mark, with six pairs 0 to 2 do.
        for (std::size_t pair = 0; pair < kBankPairCount; ++pair)
            EXPECT_EQ(target.pairs[pair][767], pair < static_cast<std::size_t>(count / 2) ? 0x00FF : 0)
                << count << " " << pair;
        // nothing beyond the loaded banks is written
        for (std::size_t i = static_cast<std::size_t>(count) * kBankWords; i < kSettingImageWords; ++i)
            ASSERT_EQ(target.image[i], 0) << i;
        if (count == 6) {
            EXPECT_EQ(target.pairs[2][kBankWords + 2], source[5 * kBankWords + 2]);
        }
    }
}

TEST(SettingBankCopies, LoadKeepsBankIndexesWithinTheLoadedBanks)
{
    SettingBankCopies banks;
    const std::vector<std::uint16_t> source = Source();
    banks.Load(source, 6, 2, 5);
    EXPECT_EQ(banks.m_nPrimaryBank, 2);
    EXPECT_EQ(banks.m_nAlternateBank, 5);
    // With two banks loaded, 4 and -1 are both out of range. The fallbacks differ, 0 for the
    // primary and 1 for the alternate, so the two indexes stay apart.
    banks.Load(source, 2, 4, -1);
    EXPECT_EQ(banks.m_nPrimaryBank, 0);
    EXPECT_EQ(banks.m_nAlternateBank, 1);
    EXPECT_EQ(banks.WorkingBanks().size(), 2 * kBankWords);
    // a short source: the rest stays zero
    banks.Load(std::span<const std::uint16_t>(source).first(500), 6, 0, 1);
    EXPECT_EQ(banks.m_awOriginal[499], 500);
    EXPECT_EQ(banks.m_awOriginal[500], 0);
    // a change outside the loaded banks is no change
    banks.Load(source, 2, 0, 1);
    banks.m_awWorking[2 * kBankWords] = 1;
    EXPECT_FALSE(banks.IsModified());
}

} // namespace
} // namespace ostrel

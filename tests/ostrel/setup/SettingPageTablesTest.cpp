// Every setting-page table the dialogs build, protection and setup alike, read through the one
// table type: a control the builder cannot place, an id used twice or a row the descriptor table
// does not hold would leave a control unbound or bind the wrong word.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/model/SettingDescriptors.h"
#include "ostrel/settings/core/ProtectionBindings.h"
#include "ostrel/setup/core/SetupPages.h"

namespace ostrel {
namespace {

struct NamedPage {
    std::string name;
    // Borrowed, not owned: the tables must outlive the vector that AllPages returns.
    const SettingPageData* data;
};

std::vector<NamedPage> AllPages()
{
    std::vector<NamedPage> pages;
    // Protection pages are numbered from 1, so the last page is kProtectionPageCount itself.
    for (int page = 1; page <= kProtectionPageCount; ++page)
        pages.push_back({"protection " + std::to_string(page), &ProtectionPage(page)});
    // The addresses taken from each list are kept after the loop variable is gone, so a list has
    // to refer to tables stored elsewhere.
    for (auto [name, list] : {std::pair{"monitoring", MonitoringPages()}, std::pair{"system", SystemPages()},
                              std::pair{"system view", SystemViewPages()}})
        for (const SettingPageData& data : list)
            pages.push_back({std::string(name) + " " + std::string(data.caption), &data});
    for (Protocol p : {Protocol::Dnp3, Protocol::Modbus, Protocol::Iec104}) {
        pages.push_back({"communication " + std::string(CommunicationPage(p).caption), &CommunicationPage(p)});
        pages.push_back({"communication " + std::string(CommunicationViewPage(p).caption), &CommunicationViewPage(p)});
    }
    return pages;
}

// The ids one side of a page puts on screen besides its cells.
std::vector<int> FrameIds(const SettingPageData& data, bool twin)
{
    std::vector<int> ids;
    // A primaryId of 0 means the page has none of these four ids. Leaving them out keeps that 0
    // from failing the greater-than-zero check.
    if (data.primaryId != 0) {
        // The view side swaps only the first two ids. The other two are the same on both sides, so
        // no edit id or viewId of a cell may reuse them.
        ids = {twin ? data.viewPrimaryId : data.primaryId, twin ? data.viewAlternateId : data.alternateId,
               data.othersId, kBankComboId};
    }
    if (data.dialling)
        ids.push_back(kDiallingButtonId);
    return ids;
}

TEST(SettingPageTables, EveryControlIdIsSetAndUniqueOnItsPage)
{
    for (const auto& [name, data] : AllPages()) {
        // Uses are counted per id, so two cells sharing id 1005 give a count of 2 and the failure
        // names c1005.
        std::map<int, int> edit;
        for (int id : FrameIds(*data, false))
            ++edit[id];
        // Only the first IdsUsed(kind) slots are counted; what the remaining slots hold is not
        // checked.
        for (const SettingCell& cell : data->cells)
            for (int k = 0; k < IdsUsed(cell.kind); ++k)
                ++edit[cell.ids[static_cast<std::size_t>(k)]];
        for (const auto& [id, uses] : edit) {
            EXPECT_GT(id, 0) << name;
            EXPECT_EQ(uses, 1) << name << " c" << id;
        }
        // A viewTemplateId of 0 means there is no view side, so the viewId of its cells goes
        // unchecked.
        if (data->viewTemplateId == 0)
            continue;
        // Counted apart from the edit side, so one id may appear on both. Here a cell adds a
        // single id whatever its kind.
        std::map<int, int> twin;
        for (int id : FrameIds(*data, true))
            ++twin[id];
        for (const SettingCell& cell : data->cells)
            ++twin[cell.viewId];
        for (const auto& [id, uses] : twin) {
            EXPECT_GT(id, 0) << name << " (view)";
            EXPECT_EQ(uses, 1) << name << " (view) c" << id;
        }
    }
}

TEST(SettingPageTables, RowsAndPairRowsAreDescriptorRows)
{
    const SettingDescriptorTable& rows = BuiltSettingDescriptors();
    for (const auto& [name, data] : AllPages())
        for (const SettingCell& cell : data->cells) {
            // The bounds are asserted because the row is used as an index next. A failure ends the
            // whole test, leaving later pages unchecked.
            ASSERT_GE(cell.row, 0) << name;
            ASSERT_LT(cell.row, static_cast<int>(kSettingDescriptorRows)) << name;
            // A descriptor row carries its own index in w0: row 12 must hold 12, so a shifted or
            // unfilled row shows up here.
            EXPECT_EQ(rows[static_cast<std::size_t>(cell.row)].w0, cell.row) << name << " row " << cell.row;
            // Only -1 means no pair; another negative value goes on and fails the range check
            // below.
            if (cell.pairRow == -1)
                continue;
            // only a value shown as one number from two words has a pair row
            EXPECT_TRUE(cell.kind == SettingControl::EditSpin || cell.kind == SettingControl::Static)
                << name << " row " << cell.row;
            ASSERT_GE(cell.pairRow, 0) << name;
            ASSERT_LT(cell.pairRow, static_cast<int>(kSettingDescriptorRows)) << name;
            EXPECT_NE(cell.pairRow, cell.row) << name;
            EXPECT_EQ(rows[static_cast<std::size_t>(cell.pairRow)].w0, cell.pairRow) << name;
        }
}

TEST(SettingPageTables, EveryCellHasAPlaceInItsLayout)
{
    for (const auto& [name, data] : AllPages()) {
        // Labelled pages have no groups to take a caption from, so each cell brings its own label,
        // and its group, line and column are not checked.
        if (data->layout == PageLayout::Labelled) {
            EXPECT_TRUE(data->groups.empty()) << name;
            for (const SettingCell& cell : data->cells)
                EXPECT_FALSE(cell.label.empty()) << name << " row " << cell.row;
            continue;
        }
        std::set<std::tuple<int, int, int>> taken;
        for (const SettingCell& cell : data->cells) {
            ASSERT_GE(cell.group, 0) << name;
            ASSERT_LT(cell.group, static_cast<int>(data->groups.size())) << name << " row " << cell.row;
            const SettingGroup& group = data->groups[static_cast<std::size_t>(cell.group)];
            EXPECT_GE(cell.line, 0) << name;
            EXPECT_GE(cell.column, 0) << name;
            // A cell with its own label may lie beyond the group's lines and columns; only
            // negative positions are refused.
            if (cell.label.empty()) {
                // a cell under the group's line labels and column headers
                EXPECT_LT(cell.line, static_cast<int>(group.lines.size())) << name << " row " << cell.row;
                EXPECT_LT(cell.column, std::max(1, static_cast<int>(group.columns.size())))
                    << name << " row " << cell.row;
            }
            // insert reports false when the place is already held, by a labelled cell or an
            // unlabelled one.
            EXPECT_TRUE(taken.insert({cell.group, cell.line, cell.column}).second)
                << name << " two cells at group " << cell.group << " line " << cell.line << " column " << cell.column;
        }
        // Only the number of labels is compared, so each line has a view label but the texts may
        // differ.
        for (const SettingGroup& group : data->groups)
            EXPECT_EQ(group.lines.size(), group.viewLines.size()) << name << " " << group.title;
    }
}

} // namespace
} // namespace ostrel

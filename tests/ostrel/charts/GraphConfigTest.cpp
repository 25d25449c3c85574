/*
 * Checks the model behind the channel selection of the charts, and the comparison used to sort its
 * lists. GraphConfigModel spreads the channels of a mode over source lists (Analog, DigitalPoints)
 * and chosen lists (Axis1, Axis2, DigitalAxis), according to the GraphChannelSet it is given. Drop
 * moves the selected items between two lists or returns a message that says why not; Accept turns
 * the chosen lists into the set read through Selection(), or returns a message as well. An empty
 * return value therefore means success throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/charts/core/ColumnSorter.h"
#include "ostrel/charts/core/FaultWaveChart.h"
#include "ostrel/charts/core/GraphConfig.h"
#include "ostrel/charts/core/LoadProfileChart.h"
#include "support/ScopedLocale.h"

namespace {

using namespace ostrel::charts;

std::vector<std::string> Titles(const GraphConfigModel& model, ConfigList list)
{
    std::vector<std::string> titles;
    for (const ConfigItem& item : model.Items(list))
        titles.push_back(item.title);
    return titles;
}

// Clears the selection of the other items too, so that the next Drop moves only the item with this
// title; a title missing from the list leaves nothing selected.
void Select(GraphConfigModel& model, ConfigList list, const std::string& title)
{
    for (ConfigItem& item : model.Items(list))
        item.selected = item.title == title;
}

GraphChannelSet FaultDefaults()
{
    FaultWaveChart chart;
    // The family comes before the defaults, because the default points differ between the
    // families.
    chart.SetFamily(DigitalFamily::Points128);
    chart.SetDefaultChannels();
    return chart.Channels();
}

TEST(GraphConfigModel, OpensWithTheFaultWaveDefaults)
{
    GraphConfigModel model(ChannelMode::Fault128, FaultDefaults());
    // The nine analogue channels are all on an axis, and a channel on an axis is not listed in the
    // source as well.
    EXPECT_TRUE(model.Items(ConfigList::Analog).empty());
    EXPECT_EQ(Titles(model, ConfigList::Axis1), (std::vector<std::string>{"Ia", "Ib", "Ic", "Ig", "Isef"}));
    EXPECT_EQ(Titles(model, ConfigList::Axis2), (std::vector<std::string>{"Va", "Vb", "Vc", "Vl"}));
    EXPECT_EQ(model.Items(ConfigList::DigitalAxis).size(), 8u);
    // 128 points less 32 spares named "NONE" leave 96, and the eight on the axis are taken out of
    // the source. In the legacy family one spare of 68 leaves 67.
    EXPECT_EQ(model.Items(ConfigList::DigitalPoints).size(), 96u - 8u);
    const auto points = Titles(model, ConfigList::DigitalPoints);
    EXPECT_EQ(std::count(points.begin(), points.end(), "TRIP"), 0);
    EXPECT_EQ(std::count(points.begin(), points.end(), "NONE"), 0);
    EXPECT_TRUE(model.DigitalDisplay());

    GraphConfigModel legacy(ChannelMode::FaultLegacy, GraphChannelSet{});
    EXPECT_EQ(legacy.Items(ConfigList::DigitalPoints).size(), 67u);
    EXPECT_EQ(legacy.Items(ConfigList::Analog).size(), 9u);
    EXPECT_FALSE(legacy.DigitalDisplay()); // a count of 0
}

// A Turkish desktop lowers 'I' to a dotless i: the channel names still compare by ASCII's rules.
TEST(GraphConfigModel, ChannelNamesCompareByAsciiCaseOnATurkishDesktop)
{
    GraphChannelSet lowered = FaultDefaults();
    // The names are lowered by ASCII arithmetic and before the locale changes, so the input is the
    // same on every desktop.
    for (std::string& name : lowered.axis1.names)
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kTurkishLocale);
    // A machine without the Turkish locale skips the test, since the comparisons would prove
    // nothing under another one.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    GraphConfigModel model(ChannelMode::Fault128, lowered);
    EXPECT_TRUE(model.Items(ConfigList::Analog).empty()); // "ia" on the axis is the source's "Ia"
    EXPECT_LT(CompareListText("ia", "IB"), 0);
    EXPECT_EQ(CompareColumnKeys("Isef", "ISEF", 4), 0);
    EXPECT_EQ(CompareColumnKeys("ia", "IB", 4), -1);
}

TEST(GraphConfigModel, NinthDigitalPointIsRefused)
{
    GraphConfigModel model(ChannelMode::Fault128, FaultDefaults());
    Select(model, ConfigList::DigitalPoints, "IN01");
    // A refused drop moves nothing: the axis still holds eight, and a place has to be freed before
    // "IN01" gets in.
    const auto message = model.Drop(ConfigList::DigitalPoints, ConfigList::DigitalAxis);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "Digital Item can be added till Max. 8.");
    EXPECT_EQ(message->icon, ConfigMessage::Icon::Error);
    EXPECT_EQ(model.Items(ConfigList::DigitalAxis).size(), 8u);

    // one out, then one in again
    Select(model, ConfigList::DigitalAxis, "TRIP");
    EXPECT_FALSE(model.Drop(ConfigList::DigitalAxis, ConfigList::DigitalPoints));
    EXPECT_EQ(model.Items(ConfigList::DigitalAxis).size(), 7u);
    Select(model, ConfigList::DigitalPoints, "IN01");
    EXPECT_FALSE(model.Drop(ConfigList::DigitalPoints, ConfigList::DigitalAxis));
    EXPECT_EQ(model.Items(ConfigList::DigitalAxis).size(), 8u);
    const auto axis = Titles(model, ConfigList::DigitalAxis);
    EXPECT_NE(std::find(axis.begin(), axis.end(), "IN01"), axis.end());
    EXPECT_EQ(std::find(axis.begin(), axis.end(), "TRIP"), axis.end());
}

TEST(GraphConfigModel, ThirteenthChannelOnAnAxisIsRefused)
{
    GraphChannelSet set;
    set.nAxes = 1;
    set.axis1.nCount = 12;
    // The names X10 to X21 match no load-profile channel, so they fill the axis while the source
    // still lists all 12 real ones.
    for (int i = 0; i < 12; ++i)
        set.axis1.names[static_cast<std::size_t>(i)] = "X" + std::to_string(i + 10);
    GraphConfigModel model(ChannelMode::LoadProfile, set);
    ASSERT_EQ(model.Items(ConfigList::Analog).size(), 12u);
    Select(model, ConfigList::Analog, "Ia");
    const auto message = model.Drop(ConfigList::Analog, ConfigList::Axis1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "You can't add over 12.");
    EXPECT_EQ(message->icon, ConfigMessage::Icon::None);
    EXPECT_EQ(model.Items(ConfigList::Axis1).size(), 12u);
    EXPECT_EQ(model.Items(ConfigList::Analog).size(), 12u);
    // No new Select is needed, because the refused drop left "Ia" selected. The limit of 12 holds
    // for each axis by itself, so the second axis takes it.
    EXPECT_FALSE(model.Drop(ConfigList::Analog, ConfigList::Axis2));
    EXPECT_EQ(Titles(model, ConfigList::Axis2), (std::vector<std::string>{"Ia"}));
}

TEST(GraphConfigModel, DropsOnlyAlongTheAllowedPairs)
{
    GraphConfigModel model(ChannelMode::Fault128, FaultDefaults());
    for (ConfigItem& item : model.Items(ConfigList::Axis1))
        item.selected = true;
    // The returned message is not looked at here; what counts is that the five items stay and
    // remain selected, so the next drop can take them all to the source.
    model.Drop(ConfigList::Axis1, ConfigList::Axis2); // no direct exchange
    EXPECT_EQ(model.Items(ConfigList::Axis1).size(), 5u);
    model.Drop(ConfigList::Axis1, ConfigList::Analog); // several at once
    EXPECT_TRUE(model.Items(ConfigList::Axis1).empty());
    EXPECT_EQ(model.Items(ConfigList::Analog).size(), 5u);
}

TEST(GraphConfigModel, AcceptPromotesAxisTwoAndRefusesAnEmptyChoice)
{
    GraphConfigModel model(ChannelMode::Fault128, FaultDefaults());
    for (ConfigItem& item : model.Items(ConfigList::Axis1))
        item.selected = true;
    model.Drop(ConfigList::Axis1, ConfigList::Analog);
    ASSERT_FALSE(model.Accept());
    // With the first axis empty, the four voltages of the second become axis 1 and the second is
    // cleared, names included. A drawn set thus does not start with an empty axis.
    const GraphChannelSet& set = model.Selection();
    EXPECT_EQ(set.nAxes, 1);
    EXPECT_EQ(set.nAnalog, 4);
    EXPECT_EQ(set.axis1.nCount, 4);
    EXPECT_EQ(set.axis1.names[3], "Vl");
    EXPECT_EQ(set.axis2.nCount, 0);
    EXPECT_TRUE(set.axis2.names[0].empty());
    EXPECT_EQ(set.digital.nCount, 8);

    // The lists are emptied one item at a time. Each pass ends only because Drop really takes the
    // front item out; a refused drop would loop forever. The items are still on Axis2 at this
    // point, so Accept moved them in its result and not in the lists.
    for (ConfigList list : {ConfigList::Axis2, ConfigList::DigitalAxis}) {
        for (ConfigItem& item : model.Items(list))
            item.selected = false;
        while (!model.Items(list).empty()) {
            model.Items(list).front().selected = true;
            model.Drop(list, list == ConfigList::Axis2 ? ConfigList::Analog : ConfigList::DigitalPoints);
        }
    }
    const auto refused = model.Accept();
    ASSERT_TRUE(refused);
    // The text says that at least one item must be selected.
    EXPECT_EQ(refused->text, "한 개 이상의 아이템을 선택해야 합니다.");
    EXPECT_EQ(refused->icon, ConfigMessage::Icon::Information);
}

TEST(GraphConfigModel, DigitalOnlyWithTheDisplayOffGivesNothingDrawn)
{
    GraphChannelSet set = FaultDefaults();
    // The axis names stay in the set, but an axis count of 0 makes the model ignore them.
    set.nAxes = 0;
    GraphConfigModel model(ChannelMode::Fault128, set);
    EXPECT_TRUE(model.Items(ConfigList::Axis1).empty()); // axes 0 shows no axis list
    model.SetDigitalDisplay(false);
    // Accept succeeds because the digital list still has items, although the switch is off. The
    // count becomes 0 while the pairs keep their names, so readers have to go by nCount and not by
    // the names.
    ASSERT_FALSE(model.Accept());
    EXPECT_EQ(model.Selection().nAxes, 0);
    EXPECT_EQ(model.Selection().nAnalog, 0);
    EXPECT_EQ(model.Selection().digital.nCount, 0);
    EXPECT_EQ(model.Selection().digital.pairs[0].name, "51G1");
}

TEST(GraphConfigModel, LoadProfilePowersComeBackInListOrder)
{
    GraphChannelSet set;
    GraphConfigModel model(ChannelMode::LoadProfile, set);
    EXPECT_FALSE(model.DigitalInUse());
    for (const char* name :
         {"Real PA", "Reac PC", "Real P3P", "Reac P3P", "Real PB", "Reac PA", "Real PC", "Reac PB"}) {
        // The channels are dropped in mixed order on purpose. They come back sorted by text:
        // "Reac" before "Real", as c precedes l, and "P3P" before "PA", as digits precede letters.
        Select(model, ConfigList::Analog, name);
        EXPECT_FALSE(model.Drop(ConfigList::Analog, ConfigList::Axis1));
    }
    ASSERT_FALSE(model.Accept());
    std::vector<std::string> names(model.Selection().axis1.names.begin(), model.Selection().axis1.names.begin() + 8);
    EXPECT_EQ(names, (std::vector<std::string>{"Reac P3P", "Reac PA", "Reac PB", "Reac PC", "Real P3P", "Real PA",
                                               "Real PB", "Real PC"}));
    EXPECT_EQ(model.Selection().digital.nCount, 0);
}

TEST(GraphConfigModel, HeaderClicksSortAscendingThenDescending)
{
    GraphConfigModel model(ChannelMode::FaultLegacy, GraphChannelSet{});
    model.SortByColumn(ConfigList::DigitalPoints, 1);
    // The reference is taken once and still shows the later sorts, so sorting has to rearrange the
    // list in place. A click on another column starts ascending again.
    const auto& items = model.Items(ConfigList::DigitalPoints);
    EXPECT_EQ(items.front().description, "52A Contact");
    model.SortByColumn(ConfigList::DigitalPoints, 1);
    EXPECT_EQ(items.back().description, "52A Contact");
    model.SortByColumn(ConfigList::DigitalPoints, 0);
    EXPECT_EQ(items.front().title, "51/67SEF");
}

TEST(ColumnSorter, ComparisonKinds)
{
    struct Case {
        const char* a;
        const char* b;
        int parameter;
        int sign;
    };
    // Kind 1 compares leading integers, so "12abc" is 12 and beats "7", and "abc" counts as 0.
    // Kind 2 compares reals, and a negative kind reverses the order. Kind 3 is text by character
    // code ('B' is 0x42, 'a' is 0x61), kind 4 ignores case, and kind 5 compares date and time,
    // where unreadable text counts as equal. Kinds 0 and 9 find everything equal.
    const Case cases[] = {
        {"12abc", "7", 1, 1},
        {"abc", "0", 1, 0},
        {"1.2", "1.5", 2, -1},
        {"1.2", "1.5", -2, 1},
        {"Reac P3P", "Reac PA", 3, -1},
        {"Real PA", "Reac PC", 3, 1},
        {"B", "a", 3, -1},
        {"B", "a", 4, 1},
        {"abc", "ABC", 4, 0},
        {"2026/01/02 10:00:00", "2026/01/02 09:59:59", 5, 1},
        {"2026/01/02", "junk", 5, 0},
        {"x", "y", 0, 0},
        {"x", "y", 9, 0},
    };
    for (const Case& c : cases) {
        const int result = CompareColumnKeys(c.a, c.b, c.parameter);
        // Only the sign is compared, so the size of the result is left open.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b << " kind " << c.parameter;
    }
}

TEST(ColumnSorter, RealsKeepTheirPointOnACommaDecimalDesktop)
{
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kCommaDecimalLocale);
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    // A conversion that follows the locale would stop at the point, read 1 twice and find the two
    // equal. The next pair also shows that a unit after the number is ignored.
    EXPECT_EQ(CompareColumnKeys("1.2", "1.5", 2), -1);
    EXPECT_EQ(CompareColumnKeys("-0.5 A", "-0.25 A", 2), -1);
}

} // namespace

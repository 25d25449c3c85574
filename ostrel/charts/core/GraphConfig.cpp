/*
 * Models the channel configuration dialog as five item lists and a selection. The constructor
 * fills the source lists and then moves the names already selected over to the axis lists. Drop
 * checks whether a move is allowed and hands it to MoveSelected, which enforces the size limits.
 * The lists are the working state: the stored selection does not change until Accept writes them
 * back.
 */
#include "ostrel/charts/core/GraphConfig.h"

#include <algorithm>

#include "core/NumberText.h"
#include "ostrel/charts/core/ColumnSorter.h"
#include "ostrel/charts/core/FaultWaveChart.h"
#include "ostrel/charts/core/LoadProfileChart.h"

namespace ostrel::charts {
namespace {

bool SameText(const std::string& a, const std::string& b) { return platform::AsciiLower(a) == platform::AsciiLower(b); }

// Analogue items travel between the source list and an axis, so a move from axis 1 to axis 2 takes
// two drops, by way of the source list.
bool AllowedDrop(ConfigList from, ConfigList to, bool digital)
{
    using L = ConfigList;
    if (from == L::Analog)
        return to == L::Axis1 || to == L::Axis2;
    if (from == L::Axis1 || from == L::Axis2)
        return to == L::Analog;
    if (!digital)
        return false;
    return (from == L::DigitalPoints && to == L::DigitalAxis) || (from == L::DigitalAxis && to == L::DigitalPoints);
}

} // namespace

int CompareListText(const std::string& a, const std::string& b)
{
    const int folded = platform::AsciiLower(a).compare(platform::AsciiLower(b));
    if (folded != 0)
        return folded;
    // Titles that differ only in case still get a fixed order: "Ia" and "ia" fold to the same
    // text, and the byte comparison then puts "Ia" first.
    return a.compare(b);
}

GraphConfigModel::GraphConfigModel(ChannelMode mode, const GraphChannelSet& selection)
    : m_mode(mode), m_selection(selection)
{
    // The source lists.
    if (mode == ChannelMode::LoadProfile) {
        for (const char* name : kLoadProfileChannelNames)
            Insert(ConfigList::Analog, {name, {}, false});
    } else {
        for (const char* name : kFaultWaveChannelNames)
            Insert(ConfigList::Analog, {name, {}, false});
    }
    // The load-profile mode gets the 68-point table too, but DigitalInUse is false there, so Drop
    // refuses moves from or to the digital lists.
    const auto table =
        DigitalPointTable(mode == ChannelMode::Fault128 ? DigitalFamily::Points128 : DigitalFamily::Legacy68);
    for (auto row = table.rbegin(); row != table.rend(); ++row)
        if (std::string_view(row->name) != kSparePointName)
            Insert(ConfigList::DigitalPoints, {row->name, row->description, false});
    m_digitalDisplay = DigitalInUse();

    // The selection, last name first as each list sorts itself anyway.
    if (m_selection.nAxes != 0) {
        const auto show = [this](const GraphAxisChannels& axis, ConfigList list) {
            // A count outside 1-12 cannot be used as an index range, so the axis stays empty and
            // its names stay in the source list.
            if (axis.nCount < 1 || axis.nCount > kAxisSlots)
                return;
            for (int i = axis.nCount - 1; i >= 0; --i) {
                const std::string& name = axis.names[static_cast<std::size_t>(i)];
                Insert(list, {name, {}, false});
                // A channel is either in the source list or on an axis, so each name shown is
                // taken out of the source. This is why the source lists must be filled first.
                RemoveFromSource(ConfigList::Analog, name);
            }
        };
        show(m_selection.axis1, ConfigList::Axis1);
        show(m_selection.axis2, ConfigList::Axis2);
    }
    if (DigitalInUse()) {
        const GraphDigitalChannels& digital = m_selection.digital;
        const auto show = [this](const DigitalChannel& pair) {
            Insert(ConfigList::DigitalAxis, {pair.name, pair.description, false});
            RemoveFromSource(ConfigList::DigitalPoints, pair.name);
        };
        if (digital.nCount >= 1 && digital.nCount <= kDigitalSlots) {
            for (int k = digital.nCount - 1; k >= 0; --k)
                show(digital.pairs[static_cast<std::size_t>(k)]);
        } else {
            // With a count of 0 or one beyond the slots, the names decide instead. Accept stores a
            // count of 0 but still writes the pairs when the digital display is off, so those
            // pairs appear again here while the check box starts cleared.
            for (const DigitalChannel& pair : digital.pairs)
                if (!pair.name.empty())
                    show(pair);
        }
        m_digitalDisplay = digital.nCount != 0;
    }
}

// Places the item before the first title that compares greater, so a list in CompareListText order
// stays in it and equal titles keep their order of arrival. After SortByColumn the list may be
// ordered otherwise, and the same search then decides the place.
void GraphConfigModel::Insert(ConfigList list, ConfigItem item)
{
    auto& items = Items(list);
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const ConfigItem& other) { return CompareListText(other.title, item.title) > 0; });
    items.insert(at, std::move(item));
}

void GraphConfigModel::RemoveFromSource(ConfigList source, const std::string& name)
{
    // Removes the first title that matches regardless of case; a name that is not in the list
    // changes nothing.
    auto& items = Items(source);
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const ConfigItem& item) { return SameText(item.title, name); });
    if (found != items.end())
        items.erase(found);
}

std::optional<ConfigMessage> GraphConfigModel::Drop(ConfigList from, ConfigList to)
{
    const bool digitalLists = from == ConfigList::DigitalPoints || from == ConfigList::DigitalAxis;
    if (!AllowedDrop(from, to, DigitalInUse()) || (digitalLists && !m_digitalDisplay))
        return std::nullopt;
    // Tested before looking at the selection, so a drop on a full digital axis gives the message
    // even when nothing is selected.
    if (from == ConfigList::DigitalPoints && Items(ConfigList::DigitalAxis).size() >= kMaxDigitalItems)
        return ConfigMessage{kDigitalFullText, ConfigMessage::Icon::Error};
    return MoveSelected(from, to);
}

std::optional<ConfigMessage> GraphConfigModel::MoveSelected(ConfigList source, ConfigList target)
{
    auto& from = Items(source);
    const auto selected = [](const ConfigItem& item) { return item.selected; };
    if (std::none_of(from.begin(), from.end(), selected))
        return std::nullopt;
    // Old marks in the target are cleared, so after the move only the items that just arrived are
    // selected there.
    for (ConfigItem& item : Items(target))
        item.selected = false;
    // Erasing invalidates the iterator, so the search starts again from the front after each move.
    // The limits are tested per item, and what has already moved stays moved: with 11 items on an
    // axis and 3 selected, the first goes over, the second brings the message, and two remain
    // selected in the source.
    for (auto it = std::find_if(from.begin(), from.end(), selected); it != from.end();
         it = std::find_if(from.begin(), from.end(), selected)) {
        const bool axisTarget = target == ConfigList::Axis1 || target == ConfigList::Axis2;
        if (axisTarget && Items(target).size() + 1 > kMaxAxisItems)
            return ConfigMessage{kAxisFullText, ConfigMessage::Icon::None};
        if (target == ConfigList::DigitalAxis && Items(target).size() >= kMaxDigitalItems)
            return ConfigMessage{kDigitalFullText, ConfigMessage::Icon::Error};
        // The item is copied out before the erase destroys it.
        ConfigItem moved = *it;
        moved.selected = true;
        from.erase(it);
        Insert(target, std::move(moved));
    }
    return std::nullopt;
}

void GraphConfigModel::SortByColumn(ConfigList list, int column)
{
    const auto at = static_cast<std::size_t>(list);
    // Each list remembers its own column and direction. The columns start at -1, so the first
    // click on a column sorts ascending.
    if (m_sortColumn[at] == column) {
        m_sortAscending[at] = !m_sortAscending[at];
    } else {
        m_sortColumn[at] = column;
        m_sortAscending[at] = true;
    }
    // The sign of the parameter carries the direction. The stable sort leaves rows with equal keys
    // in their previous order.
    const int parameter = static_cast<int>(SortKind::Text) * (m_sortAscending[at] ? 1 : -1);
    auto key = [column](const ConfigItem& item) -> const std::string& {
        return column == 0 ? item.title : item.description;
    };
    std::stable_sort(Items(list).begin(), Items(list).end(), [&](const ConfigItem& a, const ConfigItem& b) {
        return CompareColumnKeys(key(a), key(b), parameter) < 0;
    });
}

std::optional<ConfigMessage> GraphConfigModel::Accept()
{
    const auto readAxis = [this](ConfigList list, GraphAxisChannels& axis) {
        const auto& items = Items(list);
        axis.nCount = static_cast<int>(items.size());
        // Slots past the new count are not cleared, so readers must go by nCount.
        for (std::size_t i = 0; i < items.size() && i < kAxisSlots; ++i)
            axis.names[i] = items[i].title;
    };
    readAxis(ConfigList::Axis1, m_selection.axis1);
    readAxis(ConfigList::Axis2, m_selection.axis2);
    m_selection.nAnalog = m_selection.axis1.nCount + m_selection.axis2.nCount;
    // Counts the filled axes. With only axis 2 filled this gives 1, and PromoteAxis2 below then
    // moves its channels to axis 1.
    m_selection.nAxes = (m_selection.axis1.nCount != 0 ? 1 : 0) + (m_selection.axis2.nCount != 0 ? 1 : 0);
    if (DigitalInUse()) {
        const auto& items = Items(ConfigList::DigitalAxis);
        m_selection.digital.nCount = static_cast<int>(items.size());
        for (std::size_t k = 0; k < items.size() && k < kDigitalSlots; ++k)
            m_selection.digital.pairs[k] = {items[k].title, items[k].description};
        if (!m_digitalDisplay)
            m_selection.digital.nCount = 0;
    }
    PromoteAxis2(m_selection);
    // By this point m_selection has already been rewritten, even when the message is returned.
    if (Items(ConfigList::Axis1).empty() && Items(ConfigList::Axis2).empty() && Items(ConfigList::DigitalAxis).empty())
        return ConfigMessage{kNothingChosenText, ConfigMessage::Icon::Information};
    return std::nullopt;
}

} // namespace ostrel::charts

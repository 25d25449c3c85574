#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/charts/core/ChartBuilder.h"
#include "ostrel/charts/core/GraphChannels.h"

namespace ostrel::charts {

// The five lists of the configuration dialog.
enum class ConfigList { Analog = 0, Axis1 = 1, Axis2 = 2, DigitalPoints = 3, DigitalAxis = 4 };
inline constexpr int kConfigLists = 5;
inline constexpr int kMaxAxisItems = 12;
inline constexpr int kMaxDigitalItems = 8;

inline constexpr const char* kAxisFullText = "You can't add over 12.";
inline constexpr const char* kDigitalFullText = "Digital Item can be added till Max. 8.";
inline constexpr const char* kNothingChosenText = "한 개 이상의 아이템을 선택해야 합니다.";

struct ConfigItem {
    std::string title;
    std::string description;
    bool selected = false;
};

// A message the dialog shows: the axis limit has no icon, the digital limit the error icon and the
// empty choice the information icon.
struct ConfigMessage {
    enum class Icon { None, Error, Information };
    std::string text;
    Icon icon = Icon::None;
};

// Text comparison of the lists' sorted style: case ignored, then byte order.
int CompareListText(const std::string& a, const std::string& b);

// The configuration dialog without its widgets: what each list holds, the moves between them with
// their limits, and what OK writes.
class GraphConfigModel {
public:
    GraphConfigModel(ChannelMode mode, const GraphChannelSet& selection);

    ChannelMode Mode() const { return m_mode; }
    bool DigitalInUse() const { return m_mode != ChannelMode::LoadProfile; }
    const std::vector<ConfigItem>& Items(ConfigList list) const { return m_lists[static_cast<std::size_t>(list)]; }
    std::vector<ConfigItem>& Items(ConfigList list) { return m_lists[static_cast<std::size_t>(list)]; }
    // The Digital Display check box; it enables the two digital lists.
    bool DigitalDisplay() const { return m_digitalDisplay; }
    void SetDigitalDisplay(bool on) { m_digitalDisplay = on && DigitalInUse(); }
    const GraphChannelSet& Selection() const { return m_selection; }

    // A drag of the selected items of `from` dropped on `to`: moves along the pairs the dialog
    // allows, with the limits; the message to show, if any.
    std::optional<ConfigMessage> Drop(ConfigList from, ConfigList to);
    // A header click on a digital list: sorts by the column, ascending first, descending on a
    // second click of the same column.
    void SortByColumn(ConfigList list, int column);
    // OK: writes the selection; a message (and no OK) when nothing is chosen.
    std::optional<ConfigMessage> Accept();

private:
    void Insert(ConfigList list, ConfigItem item);
    void RemoveFromSource(ConfigList source, const std::string& name);
    std::optional<ConfigMessage> MoveSelected(ConfigList source, ConfigList target);

    ChannelMode m_mode;
    GraphChannelSet m_selection;
    bool m_digitalDisplay = false;
    std::array<std::vector<ConfigItem>, kConfigLists> m_lists;
    std::array<int, kConfigLists> m_sortColumn{-1, -1, -1, -1, -1};
    std::array<bool, kConfigLists> m_sortAscending{true, true, true, true, true};
};

} // namespace ostrel::charts

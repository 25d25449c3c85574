/*
 * Holds a chart as numbered properties: the setters route known numbers to fields of the chart, an
 * axis, a subset or a band, and some keep other numbers in maps that Int and Text read back. Order
 * matters: the working axis decides where axis settings go, the subset and point counts must be
 * set before values and labels, and kBandY must come before the other band settings. Items beyond
 * the present subsets or bands are dropped.
 */
#include "ostrel/charts/core/ChartModel.h"

#include <algorithm>

namespace ostrel::charts {

// Assigning a fresh model resets the fields, so the revision is saved first and goes on from its
// old value plus one instead of falling back to the start.
void ChartModel::Create()
{
    const unsigned revision = m_revision;
    *this = ChartModel{};
    m_revision = revision + 1;
}

ChartAxis& ChartModel::Working()
{
    // Clamped on use, while the number set is stored as given: -1 works on axis 0, and one too
    // large on the last axis.
    return m_axes[static_cast<std::size_t>(std::clamp(m_workingAxis, 0, kMaxAxes - 1))];
}

void ChartModel::ResizeSubsets(int count)
{
    // assign replaces the subsets, so labels, colours and styles set earlier are lost. The count
    // is held to 0 to 64.
    m_subsets.assign(static_cast<std::size_t>(std::clamp(count, 0, 64)), ChartSubset{});
    ResizePoints();
}

// Both arrays are filled with m_pointCount zeros even if the count is unchanged, so values written
// earlier are gone. SetValue relies on this common length for its bounds check.
void ChartModel::ResizePoints()
{
    for (ChartSubset& subset : m_subsets) {
        subset.x.assign(static_cast<std::size_t>(m_pointCount), 0.0f);
        subset.y.assign(static_cast<std::size_t>(m_pointCount), 0.0f);
    }
}

void ChartModel::SetInt(int property, std::int32_t value)
{
    switch (property) {
    case prop::kSubsetCount: ResizeSubsets(value); return;
    case prop::kPointCount:
        m_pointCount = std::clamp(value, 0, 100000);
        ResizePoints();
        return;
    case prop::kWorkingAxis: m_workingAxis = value; return;
    case prop::kGridType: m_gridType = value; return;
    case prop::kRangeMode: Working().rangeMode = value; return;
    case prop::kPlotMethod: Working().plotMethod = value; return;
    case prop::kGridLines: Working().gridLines = value; return;
    // Only numbers without a case above go to the map, so a value set through one of those cases,
    // such as kGridType, is not seen by Int().
    default: m_ints[property] = value;
    }
}

void ChartModel::SetText(int property, std::string_view text)
{
    switch (property) {
    case prop::kMainTitle: m_title = text; return;
    case prop::kSubtitle: m_subtitle = text; return;
    case prop::kAxisLabel: Working().label = text; return;
    default: m_texts[property] = std::string(text);
    }
}

void ChartModel::SetInts(int property, std::span<const std::int32_t> items)
{
    // A short list leaves the remaining subsets as they were; a long one is cut.
    const auto count = std::min(items.size(), m_subsets.size());
    switch (property) {
    case prop::kSubsetsPerAxis:
        m_subsetsPerAxis.assign(
            items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(items.size(), kMaxAxes)));
        return;
    case prop::kStyleA:
        for (std::size_t s = 0; s < count; ++s)
            m_subsets[s].styleA = items[s];
        return;
    case prop::kStyleB:
        for (std::size_t s = 0; s < count; ++s)
            m_subsets[s].styleB = items[s];
        return;
    case prop::kSubsetIndex:
        for (std::size_t s = 0; s < count; ++s)
            m_subsets[s].index = items[s];
        return;
    case prop::kBandLineType:
        for (std::size_t i = 0; i < std::min(items.size(), m_bands.size()); ++i)
            m_bands[i].lineType = items[i];
        return;
    case prop::kBandAxis:
        for (std::size_t i = 0; i < std::min(items.size(), m_bands.size()); ++i)
            m_bands[i].axis = items[i];
        return;
    default:
        if (!items.empty())
            m_ints[property] = items.front();
    }
}

void ChartModel::SetColours(int property, std::span<const std::uint32_t> items)
{
    if (property == prop::kSubsetColour) {
        for (std::size_t s = 0; s < std::min(items.size(), m_subsets.size()); ++s)
            m_subsets[s].colour = items[s];
    } else if (property == prop::kBandColour) {
        for (std::size_t i = 0; i < std::min(items.size(), m_bands.size()); ++i)
            m_bands[i].colour = items[i];
    }
}

void ChartModel::SetDoubles(int property, std::span<const double> items)
{
    switch (property) {
    case prop::kNullValue:
        if (!items.empty())
            m_nullValue = items.front();
        return;
    case prop::kAxisMin:
        if (!items.empty()) {
            Working().min = items.front();
            // Either end alone marks the range as set, and YRange then uses the other end with
            // whatever value it holds.
            Working().rangeSet = true;
        }
        return;
    case prop::kAxisMax:
        if (!items.empty()) {
            Working().max = items.front();
            Working().rangeSet = true;
        }
        return;
    case prop::kXMin:
        if (!items.empty())
            m_xMin = items.front();
        return;
    case prop::kXMax:
        if (!items.empty())
            m_xMax = items.front();
        return;
    case prop::kBandY:
        // The number of y values fixes the number of bands, and each band starts blank, so
        // colours, line types, axes and texts have to follow.
        m_bands.assign(items.size(), ChartBand{});
        for (std::size_t i = 0; i < items.size(); ++i)
            m_bands[i].y = items[i];
        return;
    default: return;
    }
}

void ChartModel::SetTextCell(int property, int cell, std::string_view text)
{
    if (cell < 0)
        return;
    const auto at = static_cast<std::size_t>(cell);
    if (property == prop::kSubsetLabel && at < m_subsets.size())
        m_subsets[at].label = text;
    else if (property == prop::kBandText && at < m_bands.size())
        m_bands[at].text = text;
}

void ChartModel::SetValue(int property, int subset, int point, float value)
{
    if (subset < 0 || point < 0 || subset >= SubsetCount() || point >= m_pointCount)
        return;
    ChartSubset& target = m_subsets[static_cast<std::size_t>(subset)];
    if (property == prop::kYValue)
        target.y[static_cast<std::size_t>(point)] = value;
    else if (property == prop::kXValue)
        target.x[static_cast<std::size_t>(point)] = value;
}

std::int32_t ChartModel::Int(int property, std::int32_t fallback) const
{
    const auto found = m_ints.find(property);
    return found == m_ints.end() ? fallback : found->second;
}

std::string ChartModel::Text(int property) const
{
    const auto found = m_texts.find(property);
    return found == m_texts.end() ? std::string{} : found->second;
}

int ChartModel::AxisCount() const { return m_subsetsPerAxis.empty() ? 1 : static_cast<int>(m_subsetsPerAxis.size()); }

int ChartModel::AxisOfSubset(int subset) const
{
    int first = 0;
    for (std::size_t a = 0; a < m_subsetsPerAxis.size(); ++a) {
        // first runs up to the end of this axis's share. With counts {3, 2}, subsets 0 to 2 fall
        // on axis 0, and 3 and 4 on axis 1; a negative count adds none.
        first += std::max(0, m_subsetsPerAxis[a]);
        if (subset < first)
            return static_cast<int>(a);
    }
    // A subset beyond the shares goes to the last axis: with {3, 2}, subset 5 gives 1.
    return m_subsetsPerAxis.empty() ? 0 : static_cast<int>(m_subsetsPerAxis.size()) - 1;
}

std::pair<double, double> ChartModel::YRange(int axis) const
{
    const ChartAxis& a = Axis(std::clamp(axis, 0, kMaxAxes - 1));
    double low = a.min;
    double high = a.max;
    // With no range set both ends are zero, and the widening below turns that into -1 to 1.
    if (!a.rangeSet)
        low = high = 0.0;
    if (high < low)
        std::swap(low, high);
    // Equal ends are widened by one each way: 5 and 5 give 4 to 6.
    if (!(high - low > 0.0)) // also catches a NaN typed as the range
        return {low - 1.0, low + 1.0};
    return {low, high};
}

} // namespace ostrel::charts

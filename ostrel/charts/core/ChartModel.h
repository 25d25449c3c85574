#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::charts {

// Property numbers of the chart component the chart dialogs were written against; the model
// takes the same calls and keeps what they mean.
namespace prop {
inline constexpr int kMainTitle = 2105;
inline constexpr int kSubtitle = 2110;
inline constexpr int kSubsetCount = 2115;
inline constexpr int kPointCount = 2120;
inline constexpr int kSubsetLabel = 2125;
inline constexpr int kXValue = 2135;
inline constexpr int kYValue = 2140;
inline constexpr int kSubsetColour = 2190;
inline constexpr int kSubsetIndex = 2624;
inline constexpr int kAxisLabelText = 3000;
inline constexpr int kSubsetsPerAxis = 3001;
inline constexpr int kBandAxis = 3003;
inline constexpr int kAxisLabel = 3005;
inline constexpr int kWorkingAxis = 3006;
inline constexpr int kGridType = 3032;
inline constexpr int kRangeMode = 3050;
inline constexpr int kAxisMin = 3055;
inline constexpr int kAxisMax = 3060;
inline constexpr int kPlotMethod = 3090;
inline constexpr int kGridLines = 3100;
inline constexpr int kBandY = 3213;
inline constexpr int kBandText = 3214;
inline constexpr int kBandLineType = 3216;
inline constexpr int kBandColour = 3217;
inline constexpr int kNullValue = 3268;
inline constexpr int kStyleB = 3270;
inline constexpr int kStyleA = 3271;
inline constexpr int kXRangeMode = 3615;
inline constexpr int kXMin = 3620;
inline constexpr int kXMax = 3625;
} // namespace prop

// Values of kPlotMethod, kGridLines and kGridType.
enum PlotMethod { kPlotLine = 0, kPlotCurveDot = 15, kPlotCurve = 16, kPlotLineDot = 17 };
enum GridLines { kGridBoth = 0, kGridHorizontal = 1, kGridVertical = 2, kGridNone = 3 };
enum GridType { kGridThin = 0, kGridThick = 1, kGridDot = 2, kGridDash = 3 };

inline constexpr int kMaxAxes = 3;

// 0x00BBGGRR, as the chart dialogs give colours.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

struct ChartSubset {
    std::string label;
    std::uint32_t colour = 0;
    int styleA = 0;
    int styleB = 0;
    int index = 0;
    std::vector<float> x;
    std::vector<float> y;
};

struct ChartAxis {
    std::string label;
    int plotMethod = kPlotLine;
    int gridLines = kGridNone;
    int rangeMode = 0;
    double min = 0.0;
    double max = 0.0;
    bool rangeSet = false;
};

// A horizontal reference line with its text, bound to one axis.
struct ChartBand {
    double y = 0.0;
    std::string text;
    int lineType = 0;
    std::uint32_t colour = 0;
    int axis = 0;
};

// What a chart draws, set through the numbered calls the chart dialogs make; tests read it back.
class ChartModel {
public:
    // A new chart: everything back to its initial state.
    void Create();

    void SetInt(int property, std::int32_t value);
    void SetText(int property, std::string_view text);
    void SetInts(int property, std::span<const std::int32_t> items);
    void SetColours(int property, std::span<const std::uint32_t> items);
    void SetDoubles(int property, std::span<const double> items);
    void SetTextCell(int property, int cell, std::string_view text);
    void SetValue(int property, int subset, int point, float value);
    // The chart takes in what was set: counted so a view knows when to repaint.
    void Refresh() { ++m_revision; }

    int SubsetCount() const { return static_cast<int>(m_subsets.size()); }
    int PointCount() const { return m_pointCount; }
    const std::vector<ChartSubset>& Subsets() const { return m_subsets; }
    const ChartSubset& Subset(int s) const { return m_subsets.at(static_cast<std::size_t>(s)); }
    const std::string& Title() const { return m_title; }
    const std::string& Subtitle() const { return m_subtitle; }
    double NullValue() const { return m_nullValue; }
    const std::vector<int>& SubsetsPerAxis() const { return m_subsetsPerAxis; }
    const ChartAxis& Axis(int axis) const { return m_axes.at(static_cast<std::size_t>(axis)); }
    const std::vector<ChartBand>& Bands() const { return m_bands; }
    int GridType() const { return m_gridType; }
    int WorkingAxis() const { return m_workingAxis; }
    std::pair<double, double> XRange() const { return {m_xMin, m_xMax}; }
    unsigned Revision() const { return m_revision; }
    // The last value of an integer property with no meaning of its own here.
    std::int32_t Int(int property, std::int32_t fallback = 0) const;
    std::string Text(int property) const;

    // Stacked axes drawn: the entries of the subsets-per-axis list, else one.
    int AxisCount() const;
    // Axis a subset is drawn against, by the subsets-per-axis list.
    int AxisOfSubset(int subset) const;
    // The range an axis is drawn with: an unset or empty range widened by 1 either way, an inverted one
    // swapped, so the plot never divides by a zero span.
    std::pair<double, double> YRange(int axis) const;

private:
    void ResizeSubsets(int count);
    void ResizePoints();
    ChartAxis& Working();

    std::vector<ChartSubset> m_subsets;
    int m_pointCount = 0;
    std::string m_title;
    std::string m_subtitle;
    double m_nullValue = -9999.0;
    std::vector<int> m_subsetsPerAxis;
    std::array<ChartAxis, kMaxAxes> m_axes{};
    std::vector<ChartBand> m_bands;
    int m_gridType = kGridThin;
    int m_workingAxis = 0;
    double m_xMin = 0.0;
    double m_xMax = 0.0;
    unsigned m_revision = 0;
    std::map<int, std::int32_t> m_ints;
    std::map<int, std::string> m_texts;
};

} // namespace ostrel::charts

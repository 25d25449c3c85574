/*
 * Keeps the twelve load-profile channels and draws the selected ones. LoadRecords decodes the
 * block into m_channel, SelectSeries copies the chosen channels into m_display in axis order, and
 * LoadChart hands those to the chart model. Build runs the whole sequence, so records and
 * selection must be in place before it. ComputeRange reads m_display, so its result reflects the
 * last LoadChart rather than later changes to the selection.
 */
#include "ostrel/charts/core/LoadProfileChart.h"

#include <algorithm>
#include <vector>

#include "ostrel/model/Records.h"

namespace ostrel::charts {
namespace {

constexpr std::array<std::uint32_t, kLoadProfileChannels> kColours{0x0000C6, 0xC6C600, 0xC600C6, 0x00C6C6,
                                                                   0x00C600, 0xC60000, 0xC6C6C6, 0x000000,
                                                                   0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
constexpr std::array<int, kLoadProfileChannels> kStyleB{3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 73};
constexpr float kRaise = 0.0001f;

// The match is exact, including case. Callers treat -1 as an unknown name and leave that display
// series at zero.
int ChannelIndex(const std::string& name)
{
    for (std::size_t c = 0; c < kLoadProfileChannelNames.size(); ++c)
        if (name == kLoadProfileChannelNames[c])
            return static_cast<int>(c);
    return -1;
}

} // namespace

void LoadProfileChart::LoadRecords(std::span<const std::uint8_t> block)
{
    for (int r = 0; r < kLoadProfilePoints; ++r) {
        // The order is reversed: record 0 goes to point 1023 and record 1023 to point 0.
        const auto p = static_cast<std::size_t>(kLoadProfilePoints - 1 - r);
        const auto record = LoadProfileRecord::At(block, static_cast<std::size_t>(r));
        if (!record || !record->IsFilled()) {
            for (auto& series : m_channel)
                series[p] = 0.0f;
            continue;
        }
        for (std::size_t c = 0; c < kLoadProfileChannels; ++c) {
            const float raw = static_cast<float>(static_cast<std::int16_t>(record->Word(3 + c)));
            // Words 3 to 14 hold the channels as signed values. The four currents are kept as they
            // are and the powers are scaled, so a raw -1234 becomes -12.34.
            m_channel[c][p] = c < 4 ? raw : raw * 0.01f;
        }
    }
}

void LoadProfileChart::ResetSelection()
{
    // Unlike ResetChannels, this leaves the digital part of the selection alone.
    m_selection.nAnalog = 0;
    m_selection.nAxes = 0;
    ClearAxis(m_selection, "AX1");
    ClearAxis(m_selection, "AX2");
}

void LoadProfileChart::SetDefaultSelection()
{
    ResetSelection();
    m_selection.nAxes = 2;
    m_selection.nAnalog = 12;
    m_selection.axis1.nCount = 4;
    m_selection.axis2.nCount = 8;
    for (std::size_t i = 0; i < 4; ++i)
        m_selection.axis1.names[i] = kLoadProfileChannelNames[i];
    for (std::size_t i = 0; i < 8; ++i)
        m_selection.axis2.names[i] = kLoadProfileChannelNames[4 + i];
}

void LoadProfileChart::SelectSeries()
{
    for (auto& series : m_display)
        series.fill(0.0f);
    const int c1 = m_selection.axis1.nCount;
    const int c2 = m_selection.axis2.nCount;
    // An axis 1 count outside 1-12 leaves every display series at zero, and axis 2 is not read
    // either.
    if (c1 < 1 || c1 > kAxisSlots)
        return;
    for (int j = 0; j < c1; ++j) {
        const int c = ChannelIndex(m_selection.axis1.names[static_cast<std::size_t>(j)]);
        if (c >= 0)
            m_display[static_cast<std::size_t>(j)] = m_channel[static_cast<std::size_t>(c)];
    }
    // Axis 2 follows directly after axis 1 in m_display, so the two counts together may not exceed
    // 12. With 4 names on axis 1, the first of axis 2 is series 4 and at most 8 fit.
    if (c2 < 0 || c2 > kAxisSlots - c1)
        return;
    for (int k = 0; k < c2; ++k) {
        const int c = ChannelIndex(m_selection.axis2.names[static_cast<std::size_t>(k)]);
        if (c >= 0)
            m_display[static_cast<std::size_t>(c1 + k)] = m_channel[static_cast<std::size_t>(c)];
    }
}

void LoadProfileChart::LoadChart(ChartModel& chart)
{
    // Refills m_display from m_channel each time, so the raise added below does not build up over
    // repeated loads.
    SelectSeries();
    for (auto& series : m_display)
        for (float& value : series)
            value += kRaise;

    const int n = m_selection.nAnalog;
    // With a total outside 1-12 no values, colours or styles are set, but the axes are still
    // labelled and the appearance applied.
    const bool traces = n >= 1 && n <= kLoadProfileChannels;
    if (traces) {
        for (int p = 0; p < kLoadProfilePoints; ++p)
            for (int s = n - 1; s >= 0; --s) {
                chart.SetValue(prop::kYValue, s, p,
                               m_display[static_cast<std::size_t>(s)][static_cast<std::size_t>(p)]);
                // X values count from 1, so the points lie at 1 to 1024.
                chart.SetValue(prop::kXValue, s, p, static_cast<float>(p + 1));
            }
    }
    LabelAnalogAxes(chart, "Load Profile", "", kAxisSlots);
    ApplyPlainAxis(chart);
    if (traces) {
        const auto count = static_cast<std::size_t>(n);
        chart.SetColours(prop::kSubsetColour, std::span(kColours.data(), count));
        const std::vector<std::int32_t> styleA(count, 0);
        chart.SetInts(prop::kStyleA, styleA);
        const std::vector<std::int32_t> styleB(kStyleB.begin(), kStyleB.begin() + n);
        chart.SetInts(prop::kStyleB, styleB);
        LabelSubsets(chart, n);
        std::vector<std::int32_t> index(count);
        for (std::size_t i = 0; i < count; ++i)
            index[i] = static_cast<std::int32_t>(i);
        chart.SetInts(prop::kSubsetIndex, index);
    }
    ApplyAppearance(chart);
}

// All twelve display series go into the range, including unselected ones, which hold just kRaise
// after a load.
RangeTexts LoadProfileChart::ComputeRange() const { return RangeOfSeries(m_display); }

RangeTexts LoadProfileChart::Build(ChartModel& chart, int gridTypeItem)
{
    // Must come before the counts are read: promotion changes nAxes and the axis counts used for
    // the subsets below.
    PromoteAxis2(m_selection);
    chart.Create();
    // The clamp keeps a damaged total within the twelve series that m_display holds.
    chart.SetInt(prop::kSubsetCount, std::clamp(m_selection.nAnalog, 0, kLoadProfileChannels));
    chart.SetInt(prop::kPointCount, kLoadProfilePoints);
    LoadChart(chart);
    if (m_selection.nAxes == 1) {
        const std::array<std::int32_t, 1> perAxis{m_selection.axis1.nCount};
        chart.SetInts(prop::kSubsetsPerAxis, perAxis);
    } else if (m_selection.nAxes == 2) {
        // The default selection gives 4 and 8 here, which tells the chart how to divide the
        // consecutive subsets between the axes.
        const std::array<std::int32_t, 2> perAxis{m_selection.axis1.nCount, m_selection.axis2.nCount};
        chart.SetInts(prop::kSubsetsPerAxis, perAxis);
    }
    return FinishBuild(chart, gridTypeItem);
}

RangeField LoadProfileChart::ApplyRange(ChartModel& chart, std::string_view minText, std::string_view maxText)
{
    const auto read = ReadRange(minText, maxText);
    // A refused text returns the field at fault before anything in the chart has been changed.
    if (const RangeField* refused = std::get_if<RangeField>(&read))
        return *refused;
    const AxisRange range = std::get<AxisRange>(read);
    // The working axis as it stands gets the range too, before each analogue axis.
    chart.SetDoubles(prop::kAxisMin, std::span(&range.low, 1));
    chart.SetDoubles(prop::kAxisMax, std::span(&range.high, 1));
    for (int axis = 0; axis < AnalogAxes(); ++axis)
        SetAxisRange(chart, axis, range.low, range.high);
    // Leaves a margin around the points at 1 to 1024: 11 units on the left and 10 on the right.
    SetXRange(chart, -10.0, 1034.0);
    chart.Refresh();
    return RangeField::None;
}

void LoadProfileChart::PrepareConfig()
{
    // Only an empty selection gets the defaults; an existing choice is kept.
    if (m_selection.nAnalog == 0)
        SetDefaultSelection();
}

void LoadProfileChart::AcceptConfig(const GraphChannelSet& edited)
{
    // Copies the analogue part only, since this chart has no digital channels to take over.
    m_selection.nAxes = edited.nAxes;
    m_selection.nAnalog = edited.nAnalog;
    m_selection.axis1 = edited.axis1;
    m_selection.axis2 = edited.axis2;
}

} // namespace ostrel::charts

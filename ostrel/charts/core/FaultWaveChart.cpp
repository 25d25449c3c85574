/*
 * Turns one decoded fault record and a channel selection into the calls that draw it on a
 * ChartModel. LoadFaultRecord fills the samples, SelectSeries copies the chosen ones by name into
 * a display buffer, and LoadChart sends that buffer to the chart. Build runs the last two on a
 * newly created chart, adds the digital bands and leaves the closing steps to FinishBuild;
 * ApplyRange sets the scales later. Family, event row, selection and samples are shared state that
 * has to be in place before Build.
 */
#include "ostrel/charts/core/FaultWaveChart.h"

#include <algorithm>
#include <vector>

namespace ostrel::charts {
namespace {

constexpr std::uint32_t kDigitalColour = Rgb(0, 0, 255);
constexpr std::array<std::uint32_t, 4> kDarkColours{Rgb(198, 0, 0), Rgb(0, 198, 198), Rgb(198, 0, 198),
                                                    Rgb(198, 198, 0)};
constexpr std::array<std::uint32_t, 8> kEightColours{Rgb(255, 0, 0),   Rgb(0, 255, 0),  Rgb(0, 0, 255),
                                                     Rgb(255, 0, 255), Rgb(198, 0, 0),  Rgb(0, 198, 198),
                                                     Rgb(198, 0, 198), Rgb(198, 198, 0)};
constexpr std::array<std::uint32_t, 9> kNineColours{Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),
                                                    Rgb(255, 0, 255), Rgb(255, 255, 0), Rgb(198, 0, 0),
                                                    Rgb(0, 198, 198), Rgb(198, 0, 198), Rgb(198, 198, 0)};
constexpr std::array<int, 8> kDigitalStyleB{8, 9, 10, 11, 72, 73, 92, 93};
constexpr std::array<double, 8> kBandLevels{15.0, 13.0, 11.0, 9.0, 7.0, 5.0, 3.0, 1.0};

// Needs s below n and n at most 9. The table depends on n, so a channel's colour can change with
// the number chosen: s = 4 gives Rgb(198, 0, 0) among eight but Rgb(255, 255, 0) among nine.
std::uint32_t AnalogColour(int n, int s)
{
    const auto at = static_cast<std::size_t>(s);
    if (n <= 4)
        return kDarkColours[at];
    if (n <= 8)
        return kEightColours[at];
    return kNineColours[at];
}

} // namespace

// m_labels takes its pointer from m_ownLabels, which works because members are initialised in
// declaration order; declaring m_labels first would read an unset pointer.
FaultWaveChart::FaultWaveChart()
    : m_samples(std::make_unique<FaultWaveSamples>()), m_ownLabels(std::make_unique<DigitalLabelTable>()),
      m_labels(m_ownLabels.get())
{
}

DecodeResult FaultWaveChart::LoadFaultRecord(std::span<const std::uint16_t> record, std::int64_t wavePosition,
                                             std::int64_t blockCount)
{
    // The family goes to the decoder here and later picks the sample array in SelectSeries, so
    // SetFamily belongs before this call.
    return DecodeFaultRecord(record, RingStart(wavePosition, blockCount), m_family, *m_samples);
}

void FaultWaveChart::SetDefaultChannels()
{
    ResetChannels(m_channels);
    m_channels.nAxes = 2;
    m_channels.nAnalog = 9;
    m_channels.axis1.nCount = 5;
    m_channels.axis2.nCount = 4;
    for (std::size_t i = 0; i < 5; ++i)
        m_channels.axis1.names[i] = kFaultWaveChannelNames[i];
    for (std::size_t i = 0; i < 4; ++i)
        m_channels.axis2.names[i] = kFaultWaveChannelNames[5 + i];
    m_channels.digital.nCount = 8;
    m_channels.digital.pairs = DefaultDigitalChannels(m_family);
}

// The clamps keep the counts inside the display buffer and the colour and style tables, which are
// indexed without checks.
int FaultWaveChart::AnalogCount() const { return std::clamp(m_channels.nAnalog, 0, kAnalogChannels); }
int FaultWaveChart::DigitalCount() const { return std::clamp(m_channels.digital.nCount, 0, kDigitalSlots); }

// With a valid event row the label table answers, not the selection. SelectSeries copies the
// selection into that row first, so series and bands agree once it has run.
const std::string& FaultWaveChart::DigitalName(int k) const
{
    const auto at = static_cast<std::size_t>(k);
    if (RowValid())
        return (*m_labels)[static_cast<std::size_t>(m_eventRow)][at].name;
    return m_channels.digital.pairs[at].name;
}

void FaultWaveChart::SelectSeries()
{
    for (auto& series : m_display)
        series.fill(0.0f);

    // Axis 1's names, then axis 2's, numbered in that order; an unknown name keeps its place.
    std::vector<std::string_view> names;
    if (m_channels.axis1.nCount >= 1)
        names = AnalogNames(m_channels);
    // The position in the selection, not the channel number, picks the series: with Vb as the
    // first name, series 0 holds Vb. An unknown name leaves its series at zero.
    for (std::size_t j = 0; j < names.size() && j < kAnalogChannels; ++j)
        for (std::size_t c = 0; c < kAnalogChannels; ++c)
            if (names[j] == kFaultWaveChannelNames[c])
                m_display[j] = m_samples->afAnalog[c];

    if (RowValid()) {
        DigitalLabelRow& row = (*m_labels)[static_cast<std::size_t>(m_eventRow)];
        for (std::size_t k = 0; k < kDigitalSlots; ++k)
            row[k] = m_channels.digital.pairs[k];
    }

    const auto table = DigitalPointTable(m_family);
    for (int k = 0; k < DigitalCount(); ++k) {
        const std::string& name = DigitalName(k);
        auto& series = m_display[static_cast<std::size_t>(kAnalogChannels + k)];
        // The scan does not stop at a match, so for a repeated name the last row decides: NONE in
        // the 128-point table ends with point 111.
        for (std::size_t p = 0; p < table.size(); ++p) {
            if (name != table[p].name)
                continue;
            for (std::size_t t = 0; t < kWaveSamples; ++t)
                series[t] =
                    m_family == DigitalFamily::Points128 ? m_samples->afPoint[t][p] : m_samples->afLegacyPoint[t][p];
        }
    }
}

void FaultWaveChart::LoadChart(ChartModel& chart)
{
    const int n = AnalogCount();
    const int d = DigitalCount();
    const double nullValue = kNullValue;
    chart.SetDoubles(prop::kNullValue, std::span(&nullValue, 1));
    SelectSeries();

    for (int t = 0; t < kWaveSamples; ++t) {
        const auto x = static_cast<float>(t + 1);
        for (int s = n - 1; s >= 0; --s) {
            chart.SetValue(prop::kYValue, s, t, m_display[static_cast<std::size_t>(s)][static_cast<std::size_t>(t)]);
            chart.SetValue(prop::kXValue, s, t, x);
        }
        for (int k = d - 1; k >= 0; --k) {
            // Digital series start at a fixed place in the buffer but directly follow the analogue
            // subsets on the chart: with n = 4, digital channel 0 is series 9 and subset 4. Values
            // above zero are scaled by 15 - 2k, so a 1 on channel 2 is drawn at 11, level with its
            // band.
            float y = m_display[static_cast<std::size_t>(kAnalogChannels + k)][static_cast<std::size_t>(t)];
            if (y > 0.0f)
                y *= static_cast<float>(15 - 2 * k);
            chart.SetValue(prop::kYValue, n + k, t, y);
            chart.SetValue(prop::kXValue, n + k, t, x);
        }
        chart.SetInt(3066, 1);
    }

    LabelAnalogAxes(chart, "Fault Waveform", m_subtitle, kAnalogChannels);
    if (d > 0) {
        // Axes count from 0, so the number of analogue axes is also the index of the digital axis
        // after them. It becomes the working axis first because the label and plot method calls
        // name no axis.
        chart.SetInt(prop::kWorkingAxis, AnalogAxes());
        chart.SetText(prop::kAxisLabel, "Digital");
        chart.SetInt(prop::kPlotMethod, kPlotLine);
        chart.SetInt(3027, 5);
    }

    ApplyPlainAxis(chart);

    if (n + d > 0) {
        std::vector<std::uint32_t> colours;
        std::vector<std::int32_t> styleA;
        std::vector<std::int32_t> styleB;
        std::vector<std::int32_t> index;
        for (int s = 0; s < n; ++s) {
            colours.push_back(AnalogColour(n, s));
            styleA.push_back(0);
            // The ninth channel gets 94 rather than 8, a number kDigitalStyleB already gives to
            // the first digital channel.
            styleB.push_back(s == 8 ? 94 : s);
            index.push_back(s);
        }
        for (int k = 0; k < d; ++k) {
            colours.push_back(kDigitalColour);
            styleA.push_back(5);
            styleB.push_back(kDigitalStyleB[static_cast<std::size_t>(k)]);
            index.push_back(-1);
        }
        chart.SetColours(prop::kSubsetColour, colours);
        chart.SetInts(prop::kStyleA, styleA);
        chart.SetInts(prop::kStyleB, styleB);
        LabelSubsets(chart, n);
        chart.SetInts(prop::kSubsetIndex, index);
    }
    ApplyAppearance(chart);
}

void FaultWaveChart::SetDigitalBands(ChartModel& chart)
{
    const int d = DigitalCount();
    if (d >= 1) {
        const int axis = AnalogAxes();
        chart.SetInt(prop::kWorkingAxis, axis);
        chart.SetInt(3290, 1);
        chart.SetInts(2325, {});
        // These levels must follow the 15 - 2k scaling in LoadChart, or traces and lines drift
        // apart; three channels give 15, 13 and 11.
        chart.SetDoubles(prop::kBandY, std::span(kBandLevels.data(), static_cast<std::size_t>(d)));
        const std::vector<std::int32_t> types(static_cast<std::size_t>(d), 0);
        chart.SetInts(prop::kBandLineType, types);
        const std::vector<std::uint32_t> colours(static_cast<std::size_t>(d), kDigitalColour);
        chart.SetColours(prop::kBandColour, colours);
        const std::vector<std::int32_t> axes(static_cast<std::size_t>(d), axis);
        chart.SetInts(prop::kBandAxis, axes);
        for (int i = 0; i < d; ++i)
            chart.SetTextCell(prop::kBandText, i, DigitalName(i));
    }
    chart.SetText(3054, "");
    chart.SetInt(3244, 80);
}

// Reads the decoded samples, not the display buffer, so the channel selection has no effect on the
// result.
RangeTexts FaultWaveChart::ComputeRange() const { return RangeOfSeries(m_samples->afAnalog); }

RangeTexts FaultWaveChart::Build(ChartModel& chart, int gridTypeItem)
{
    PromoteAxis2(m_channels);
    const int n = AnalogCount();
    const int d = DigitalCount();
    // Create puts the model back to its initial state, so it has to come before anything is set.
    chart.Create();
    chart.SetInt(prop::kSubsetCount, n + d);
    chart.SetInt(prop::kPointCount, kWaveSamples);
    LoadChart(chart);

    // One entry per stacked axis, in subset order, so the entries have to add up to n + d. The
    // default selection gives 5, 4 and 8 for 17 subsets.
    std::vector<std::int32_t> perAxis;
    const int axes = AnalogAxes();
    if (axes >= 1)
        perAxis.push_back(m_channels.axis1.nCount);
    if (axes == 2)
        perAxis.push_back(m_channels.axis2.nCount);
    if (d > 0)
        perAxis.push_back(d);
    if (!perAxis.empty())
        chart.SetInts(prop::kSubsetsPerAxis, perAxis);

    SetDigitalBands(chart);
    return FinishBuild(chart, gridTypeItem);
}

RangeField FaultWaveChart::ApplyRange(ChartModel& chart, std::string_view minText, std::string_view maxText)
{
    const auto read = ReadRange(minText, maxText);
    if (const RangeField* refused = std::get_if<RangeField>(&read))
        return *refused;
    const AxisRange range = std::get<AxisRange>(read);
    // All axes get the typed range first, then the digital axis is put back to 0 to 17, which
    // keeps the top trace at 15 in view. In the other order the typed range would overwrite the
    // digital one.
    for (int axis = 0; axis < kMaxAxes; ++axis)
        SetAxisRange(chart, axis, range.low, range.high);
    // The digital traces stand at 1 to 15 on their own axis.
    if (DigitalCount() > 0)
        SetAxisRange(chart, AnalogAxes(), 0.0, 17.0);
    SetXRange(chart, -10.0, 250.0);
    chart.Refresh();
    return RangeField::None;
}

ChannelMode FaultWaveChart::ConfigMode() const
{
    return m_family == DigitalFamily::Points128 ? ChannelMode::Fault128 : ChannelMode::FaultLegacy;
}

void FaultWaveChart::PrepareConfig()
{
    // Only the names and descriptions are refilled; the digital count stays as it was.
    if (m_channels.nAnalog == 0)
        m_channels.digital.pairs = DefaultDigitalChannels(m_family);
}

void FaultWaveChart::AcceptConfig(const GraphChannelSet& edited)
{
    // Copied member by member, so a member added to GraphChannelSet is not taken over until it is
    // listed here.
    m_channels.nAxes = edited.nAxes;
    m_channels.nAnalog = edited.nAnalog;
    m_channels.axis1 = edited.axis1;
    m_channels.axis2 = edited.axis2;
    // The fault-wave selection keeps nine names per axis.
    for (std::size_t i = kAnalogChannels; i < kAxisSlots; ++i) {
        m_channels.axis1.names[i].clear();
        m_channels.axis2.names[i].clear();
    }
    m_channels.digital = edited.digital;
}

} // namespace ostrel::charts

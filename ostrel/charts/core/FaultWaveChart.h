#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "ostrel/charts/core/ChartBuilder.h"
#include "ostrel/charts/core/FaultWaveRecord.h"

namespace ostrel::charts {

inline constexpr int kDisplaySeries = 17; // 9 analogue, then 8 digital
inline constexpr int kSummaryRows = 16;
inline constexpr int kLabelSlots = 68;

// Per fault-cycle summary row, the digital channels last chosen for it (name, description).
using DigitalLabelRow = std::array<DigitalChannel, kLabelSlots>;
using DigitalLabelTable = std::array<DigitalLabelRow, kSummaryRows>;

inline const std::array<const char*, kAnalogChannels> kFaultWaveChannelNames{"Ia", "Ib", "Ic", "Ig", "Isef",
                                                                             "Va", "Vb", "Vc", "Vl"};

// The fault-wave chart: one decoded record, the channel selection and how both go on the chart.
class FaultWaveChart : public ChartBuilder {
public:
    FaultWaveChart();

    // The digital layout of the record's firmware; it also picks the default points.
    void SetFamily(DigitalFamily family) { m_family = family; }
    DigitalFamily Family() const { return m_family; }
    // The summary row on view; its label row is written and read only when it is 0-15.
    void SetEventRow(int row) { m_eventRow = row; }
    int EventRow() const { return m_eventRow; }
    // Where the chosen digital names are published; the chart keeps its own table when none is given.
    void SetLabelTable(DigitalLabelTable* table) { m_labels = table ? table : m_ownLabels.get(); }
    const DigitalLabelTable& Labels() const { return *m_labels; }
    // The chart's subtitle ("No. %d Shot Count: %s Time: %s").
    void SetSubtitle(std::string subtitle) { m_subtitle = std::move(subtitle); }
    const std::string& Subtitle() const { return m_subtitle; }

    // Decodes the record from the ring start of (waveform position, block count).
    DecodeResult LoadFaultRecord(std::span<const std::uint16_t> record, std::int64_t wavePosition,
                                 std::int64_t blockCount);
    const FaultWaveSamples& Samples() const { return *m_samples; }

    // Nine channels on two axes and the family's eight default points.
    void SetDefaultChannels();
    // Fills the 17 display series from the decoded record by channel name.
    void SelectSeries();
    void LoadChart(ChartModel& chart);
    void SetDigitalBands(ChartModel& chart);
    // The Min. and Max. texts computed from all nine channels.
    RangeTexts ComputeRange() const override;

    const std::array<std::array<float, kWaveSamples>, kDisplaySeries>& Display() const { return m_display; }

    RangeTexts Build(ChartModel& chart, int gridTypeItem) override;
    RangeField ApplyRange(ChartModel& chart, std::string_view minText, std::string_view maxText) override;
    GraphChannelSet& Channels() override { return m_channels; }
    using ChartBuilder::Channels;
    ChannelMode ConfigMode() const override;
    void PrepareConfig() override;
    void AcceptConfig(const GraphChannelSet& edited) override;

private:
    int AnalogCount() const;
    int DigitalCount() const;
    bool RowValid() const { return m_eventRow >= 0 && m_eventRow < kSummaryRows; }
    // Name of digital channel k as the series and the bands take it.
    const std::string& DigitalName(int k) const;

    DigitalFamily m_family = DigitalFamily::Points128;
    int m_eventRow = -1;
    std::string m_subtitle;
    GraphChannelSet m_channels;
    std::unique_ptr<FaultWaveSamples> m_samples;
    std::array<std::array<float, kWaveSamples>, kDisplaySeries> m_display{};
    std::unique_ptr<DigitalLabelTable> m_ownLabels;
    DigitalLabelTable* m_labels = nullptr;
};

} // namespace ostrel::charts

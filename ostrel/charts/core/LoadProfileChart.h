#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "ostrel/charts/core/ChartBuilder.h"

namespace ostrel::charts {

inline constexpr int kLoadProfilePoints = 1024;
inline constexpr int kLoadProfileChannels = 12;

inline const std::array<const char*, kLoadProfileChannels> kLoadProfileChannelNames{
    "Ia", "Ib", "Ic", "Ig", "Real PA", "Real PB", "Real PC", "Real P3P", "Reac PA", "Reac PB", "Reac PC", "Reac P3P"};

using LoadProfileSeries = std::array<std::array<float, kLoadProfilePoints>, kLoadProfileChannels>;

// The load-profile chart: twelve channel series of 1024 points and the selection drawn from them.
class LoadProfileChart : public ChartBuilder {
public:
    // The load-profile block as the viewers hold it: 1024 records of 30 bytes first. A record the
    // block is too short for, or whose month byte is no BCD month, gives zeros at its point. The
    // first record is the last point.
    void LoadRecords(std::span<const std::uint8_t> block);
    const LoadProfileSeries& ChannelSeries() const { return m_channel; }

    void ResetSelection();
    // Currents on axis 1, the eight powers on axis 2.
    void SetDefaultSelection();
    void SelectSeries();
    void LoadChart(ChartModel& chart);
    // Min. and Max. texts from the display series as the last load left them.
    RangeTexts ComputeRange() const override;
    const LoadProfileSeries& Display() const { return m_display; }

    RangeTexts Build(ChartModel& chart, int gridTypeItem) override;
    RangeField ApplyRange(ChartModel& chart, std::string_view minText, std::string_view maxText) override;
    GraphChannelSet& Channels() override { return m_selection; }
    using ChartBuilder::Channels;
    ChannelMode ConfigMode() const override { return ChannelMode::LoadProfile; }
    void PrepareConfig() override;
    void AcceptConfig(const GraphChannelSet& edited) override;

private:
    GraphChannelSet m_selection;
    LoadProfileSeries m_channel{};
    LoadProfileSeries m_display{};
};

} // namespace ostrel::charts

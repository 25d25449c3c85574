// Fuzz entry of the fault-wave decoder and the load-profile conversion: the first eight bytes are
// the summary's waveform position and block count, the rest the record, two bytes a word.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ostrel/charts/core/FaultWaveChart.h"
#include "ostrel/charts/core/LoadProfileChart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ostrel::charts;
    if (size < 8)
        return 0;
    std::int32_t position = 0;
    std::int32_t blocks = 0;
    std::memcpy(&position, data, 4);
    std::memcpy(&blocks, data + 4, 4);
    std::vector<std::uint16_t> record((size - 8) / 2);
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint16_t>(data[8 + 2 * i] | (data[9 + 2 * i] << 8));
    // Short inputs are padded up to a whole record too, so the decoder's reads are exercised.
    std::vector<std::uint16_t> padded = record;
    padded.resize(kFaultWaveWords, 0);
    for (DigitalFamily family : {DigitalFamily::Points128, DigitalFamily::Legacy68}) {
        FaultWaveChart chart;
        chart.SetFamily(family);
        chart.SetEventRow(position);
        chart.LoadFaultRecord(record, position, blocks);
        chart.LoadFaultRecord(padded, position, blocks);
        chart.SetDefaultChannels();
        ChartModel model;
        chart.Build(model, blocks);
    }
    LoadProfileChart profile;
    profile.LoadRecords({data + 8, size - 8});
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzSeeds()
{
    std::vector<std::uint8_t> seed(8 + 2 * 15868, 0);
    seed[0] = 100;
    seed[4] = 2;
    for (std::size_t i = 8; i < seed.size(); i += 2)
        seed[i] = static_cast<std::uint8_t>(i * 7);
    return {seed};
}

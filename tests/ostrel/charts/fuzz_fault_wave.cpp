// Fuzz entry of the fault-wave decoder and the load-profile conversion: the first eight bytes are
// the summary's waveform position and block count, the rest the record, two bytes a word. The
// record is decoded for both digital families; one of them is built into a chart, the older one
// when an odd byte is left over after the words (building dominates an input's time).
// The charts, the chart model and the record buffer are made once and reused: every input sets
// all they show again (family, row, record, channels), so an input's result does not depend on
// the one before, and the fuzzer's time goes to decoding rather than to allocating charts.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "ostrel/charts/core/FaultWaveChart.h"
#include "ostrel/charts/core/LoadProfileChart.h"

namespace {

using namespace ostrel::charts;

struct Charts {
    FaultWaveChart points128;
    FaultWaveChart legacy68;
    ChartModel model;
    LoadProfileChart profile;
    std::vector<std::uint16_t> record = std::vector<std::uint16_t>(kFaultWaveWords);
    Charts()
    {
        points128.SetFamily(DigitalFamily::Points128);
        legacy68.SetFamily(DigitalFamily::Legacy68);
    }
};

Charts& Shared()
{
    static const std::unique_ptr<Charts> charts = std::make_unique<Charts>();
    return *charts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    Charts& s = Shared();
    std::int32_t position = 0;
    std::int32_t blocks = 0;
    std::memcpy(&position, data, 4);
    std::memcpy(&blocks, data + 4, 4);
    // The input's words, then zeros up to a whole record: short inputs are decoded padded too, so
    // the decoder's reads are exercised.
    const std::size_t words = std::min((size - 8) / 2, kFaultWaveWords);
    for (std::size_t i = 0; i < words; ++i)
        s.record[i] = static_cast<std::uint16_t>(data[8 + 2 * i] | (data[9 + 2 * i] << 8));
    std::fill(s.record.begin() + static_cast<std::ptrdiff_t>(words), s.record.end(), std::uint16_t{0});
    const std::span<const std::uint16_t> given(s.record.data(), words);
    for (FaultWaveChart* chart : {&s.points128, &s.legacy68}) {
        chart->SetEventRow(position);
        if (chart->LoadFaultRecord(given, position, blocks) != DecodeResult::Ok)
            chart->LoadFaultRecord(s.record, position, blocks);
    }
    FaultWaveChart& built = (size - 8) % 2 != 0 ? s.legacy68 : s.points128;
    built.SetDefaultChannels();
    built.Build(s.model, blocks);
    s.profile.LoadRecords({data + 8, size - 8});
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

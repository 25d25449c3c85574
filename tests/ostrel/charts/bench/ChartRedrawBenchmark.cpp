// Redraw of the two charts at a new size, as a resize repaints them (the chart is not rebuilt).
// Built, not run by ctest: build/tests/ostrel_chart_redraw_bench prints the figures.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <vector>

#include "ostrel/charts/core/FaultWaveChart.h"
#include "ostrel/charts/core/LoadProfileChart.h"
#include "ostrel/charts/widgets/ChartRenderer.h"

using namespace ostrel::charts;

namespace {

// Builds a fault chart with movement in every default channel, so that a redraw has real lines to
// draw. The family is set before the record is loaded, because decoding fills only the table of
// that family.
ChartModel FullFaultWave()
{
    std::vector<std::uint16_t> record(kFaultWaveWords, 0);
    for (std::size_t q = 0; q < 240; ++q) {
        // Values stay below 200 and so fit the low byte, the only part of a word that is decoded.
        for (std::size_t c = 0; c < 11; ++c)
            record[22 * q + 2 * c] = static_cast<std::uint16_t>((q * (c + 3)) % 200);
        // Every digital byte flips after 20 samples, and neighbouring bytes are opposite, which
        // gives each point many edges.
        for (std::size_t b = 0; b < 16; ++b)
            record[5280 + 40 * q + b] = static_cast<std::uint16_t>((q / 20 + b) % 2 ? 0xFF : 0x00);
    }
    FaultWaveChart chart;
    chart.SetFamily(DigitalFamily::Points128);
    chart.SetEventRow(0);
    chart.LoadFaultRecord(record, 100, 2);
    chart.SetDefaultChannels();
    ChartModel model;
    chart.Build(model, 2);
    return model;
}

ChartModel FullLoadProfile()
{
    std::vector<std::uint8_t> block(30756, 0);
    for (std::size_t r = 0; r < 1024; ++r) {
        // Without a valid month the record would be drawn as zeros.
        block[30 * r] = 0x05;
        for (std::size_t w = 3; w < 15; ++w)
            block[30 * r + 2 * w] = static_cast<std::uint8_t>((r * w) % 251);
    }
    LoadProfileChart chart;
    chart.LoadRecords(block);
    chart.SetDefaultSelection();
    ChartModel model;
    chart.Build(model, 2);
    return model;
}

void Redraw(benchmark::State& state, const ChartModel& model)
{
    QImage wide(1400, 900, QImage::Format_RGB32);
    QImage narrow(1300, 850, QImage::Format_RGB32);
    bool flip = false;
    for (auto _ : state) {
        // The two sizes alternate, so no pass repeats the size of the one before.
        QImage& target = flip ? wide : narrow;
        flip = !flip;
        QPainter painter(&target);
        RenderChart(painter, QRectF(target.rect()), model);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_FaultWaveRedraw(benchmark::State& state)
{
    // The model is static because the library may call this function several times while it
    // settles the iteration count; it is built once, outside the timed loop.
    static const ChartModel model = FullFaultWave();
    Redraw(state, model);
}

void BM_LoadProfileRedraw(benchmark::State& state)
{
    static const ChartModel model = FullLoadProfile();
    Redraw(state, model);
}

BENCHMARK(BM_FaultWaveRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfileRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is constructed, so the variable has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

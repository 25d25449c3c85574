// A full redraw of the diagram after a resize, with 10 listed curves and a 100-point drawn
// curve (the budget is one frame, 16 ms), and the first computation of the curves beside it.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/tests/plonder_redraw_bench
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <clocale>

#include "core/PromptService.h"
#include "plonder/widgets/CCurveListDlg.h"
#include "plonder/widgets/CMainFrame.h"
#include "testing/ScriptedPromptService.h"

using namespace plonder;

namespace {

// Builds the window on the first call and hands the same one to both benchmarks, which keeps the
// set-up out of the timed loops. It needs a QApplication, so main creates that first.
CMainFrame* Frame()
{
    static CMainFrame* frame = [] {
        auto* f = new CMainFrame();
        f->resize(1200, 900);
        f->show();
        f->SetReady();
        for (int i = 0; i < 10; ++i) {
            f->CurveListDlg()->SelectName(i * 5);
            f->CurveListDlg()->AddCurve();
        }
        std::vector<CurveSample> points;
        // The points run from 0.6 to 50.1 while their second value falls from 50000 to 500.
        for (int i = 0; i < 100; ++i)
            points.push_back({0.6 + i * 0.5, 50000.0 / (1 + i)});
        f->View()->LoadPoints(points, {});
        return f;
    }();
    return frame;
}

void BM_RedrawAfterResize(benchmark::State& state)
{
    CMainFrame* f = Frame();
    QImage image(f->View()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int width = 1200;
    for (auto _ : state) {
        // Switching between two widths makes every pass a real resize. Posted events are then
        // delivered before rendering, so that their work is timed too.
        width = width == 1200 ? 1210 : 1200;
        f->resize(width, 900);
        QApplication::sendPostedEvents();
        f->View()->viewport()->render(&image);
    }
    // Reported as read after the loop, not divided by the number of iterations.
    state.counters["computations"] = f->View()->Renderer().Computations();
}
BENCHMARK(BM_RedrawAfterResize)->Unit(benchmark::kMillisecond);

void BM_ComputeTenCurves(benchmark::State& state)
{
    CMainFrame* f = Frame();
    // Reads the ten slots that Frame() filled; DoNotOptimize keeps the compiler from dropping the
    // unused results.
    for (auto _ : state)
        for (int i = 0; i < 10; ++i)
            benchmark::DoNotOptimize(ComputeCurve(CurveKind::Defined, f->Lists().Slot(CurveKind::Defined, i), false));
}
BENCHMARK(BM_ComputeTenCurves)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Has to follow the QApplication, whose constructor on Unix takes the locale from the
    // environment and would undo it.
    std::setlocale(LC_NUMERIC, "C");
    platform::ScriptedPromptService prompts;
    // Installed before the benchmarks run, so a prompt is answered from the script instead of
    // waiting for a user.
    platform::ScopedPrompts scoped(prompts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

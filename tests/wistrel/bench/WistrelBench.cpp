// Wistrel benchmarks (not tests):
//   wistrel_bench decode [--frames N]      frames decoded per second on a generated capture
//   wistrel_bench line [--seconds S]       the monitor window against dnp3-stream-sim in another
//                                          process, minimal frames at 115200 baud: frames per
//                                          second, our CPU and the backlog, every 5 seconds
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

#include "Dnp3Frames.h"
#include "qt/Profile.h"
#include "wistrel/core/CFrameCapture.h"
#include "wistrel/widgets/CMainFrame.h"
#include "wistrel/widgets/CMonitorBar.h"
#include "support/CpuTime.h"

namespace {

using testsupport::CpuSeconds;

class CountingOutput final : public wistrel::MonitorOutput {
public:
    void AppendText(const std::string& text) override { characters += text.size(); }
    void AddRow(const wistrel::FrameColumns&) override { ++rows; }
    int RowCount() const override { return rows < 1000 ? rows : 1000; }
    std::size_t characters = 0;
    int rows = 0;
};

int Decode(int frames)
{
    std::vector<std::uint8_t> capture;
    const auto samples = dnp3sim::SampleFrames();
    for (int i = 0; i < frames; ++i) {
        const auto envelope = dnp3sim::Envelope(static_cast<std::uint16_t>(i), samples[static_cast<std::size_t>(i) % samples.size()]);
        capture.insert(capture.end(), envelope.begin(), envelope.end());
    }
    CountingOutput output;
    wistrel::CFrameCapture monitor;
    monitor.SetOutput(&output);
    const auto start = std::chrono::steady_clock::now();
    monitor.OnBytes(capture);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("decode: %d frames (%zu bytes, mixed sample frames) in %.3f s: %.0f frames/s, %.1f MB/s of stream\n",
                output.rows, capture.size(), seconds, output.rows / seconds, capture.size() / seconds / 1e6);
    return output.rows == frames ? 0 : 1;
}

int Line(int argc, char** argv, int seconds)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString sim = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/dnp3-stream-sim");
    QProcess peer;
    peer.start(sim, {QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--minimal")});
    if (!peer.waitForReadyRead(5000)) {
        std::fprintf(stderr, "line: cannot start %s\n", qPrintable(sim));
        return 1;
    }
    const QString device = QString::fromLocal8Bit(peer.readLine()).trimmed();
    QTemporaryDir dir;
    platform::Profile profile(dir.filePath(QStringLiteral("Wistrel.ini")));
    profile.WriteString(QStringLiteral("Communication"), QStringLiteral("Device1"), device);
    wistrel::CMainFrame frame(profile);
    frame.show();
    frame.ApplyCommSetting(1, {115200, 'N', 8, 1});
    if (!frame.IsPortOpen()) {
        std::fprintf(stderr, "line: the port did not open\n");
        return 1;
    }
    frame.OnStartMonitor();
    const double lineRate = 115200.0 / 10.0 / 18.0;
    std::printf("line: minimal envelopes (18 bytes) at 115200 baud: %.0f frames/s on the line\n", lineRate);
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = CpuSeconds();
    std::uint64_t lastFrames = 0;
    double lastCpu = cpuStart;
    qint64 lastMs = 0;
    std::size_t worstPending = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        worstPending = std::max(worstPending, frame.PendingBytes());
        const qint64 ms = clock.elapsed();
        if (ms - lastMs < 5000)
            return;
        const std::uint64_t frames = frame.Monitor().Assembler().Counters().frames;
        const double cpu = CpuSeconds();
        const double span = (ms - lastMs) / 1000.0;
        std::printf("  %3lld s: %6.0f frames/s, CPU %5.1f %%, pending %zu bytes (worst %zu), rejects %llu\n",
                    static_cast<long long>(ms / 1000), (frames - lastFrames) / span, 100.0 * (cpu - lastCpu) / span,
                    frame.PendingBytes(), worstPending,
                    static_cast<unsigned long long>(frame.Monitor().Assembler().Counters().syncRejects));
        std::fflush(stdout);
        lastFrames = frames;
        lastCpu = cpu;
        lastMs = ms;
        worstPending = 0;
        if (ms >= seconds * 1000)
            app.quit();
    });
    sample.start(100);
    app.exec();
    const double total = clock.elapsed() / 1000.0;
    const auto frames = frame.Monitor().Assembler().Counters().frames;
    std::printf("line: %llu frames in %.1f s: %.0f frames/s (%.1f %% of the line), CPU %.1f %% on average\n",
                static_cast<unsigned long long>(frames), total, frames / total, 100.0 * frames / total / lineRate,
                100.0 * (CpuSeconds() - cpuStart) / total);
    frame.close();
    peer.terminate();
    peer.waitForFinished(2000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "decode";
    int value = 0;
    if (argc > 3)
        value = std::atoi(argv[3]);
    if (mode == "decode")
        return Decode(value > 0 ? value : 200000);
    if (mode == "line")
        return Line(argc, argv, value > 0 ? value : 60);
    std::fprintf(stderr, "usage: wistrel_bench decode [--frames N] | line [--seconds S]\n");
    return 2;
}

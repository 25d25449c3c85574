// Wistrel benchmarks (not tests):
//   wistrel_bench decode [--frames N]
//       frames decoded per second on a generated capture
//   wistrel_bench line [--seconds S] [--baud N] [--minimal]
//       the monitor window, maximised as the program shows it, against dnp3-stream-sim in another
//       process pacing the line: the share of a core we use (GUI thread and the others), frames
//       per second, the backlog and how far behind the line the list and the view show a frame.
//       Without --baud: minimal frames at 115200 baud, then the mixed sample frames at 9600.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "Dnp3Frames.h"
#include "qt/Profile.h"
#include "support/CpuTime.h"
#include "wistrel/core/CFrameCapture.h"
#include "wistrel/widgets/CFrameList.h"
#include "wistrel/widgets/CMainFrame.h"
#include "wistrel/widgets/CMonitorBar.h"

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

long long MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Scenario {
    int baud;
    bool minimal;
};

// One refresh of the window: the frames it showed for the first time (sequence numbers).
struct Shown {
    int firstNew;
    int newest;
    long long at;
};

int RunScenario(const Scenario& scenario, int seconds)
{
    constexpr int kWarmUpMs = 2000; // fonts, first paints: not what a running monitor costs
    const QString sim = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/dnp3-stream-sim");
    QTemporaryDir dir;
    const QString stamps = dir.filePath(QStringLiteral("stamps.txt"));
    QStringList args{QStringLiteral("--baud"), QString::number(scenario.baud), QStringLiteral("--stamps"), stamps};
    if (scenario.minimal)
        args << QStringLiteral("--minimal");
    QProcess peer;
    peer.start(sim, args);
    if (!peer.waitForReadyRead(5000)) {
        std::fprintf(stderr, "line: cannot start %s\n", qPrintable(sim));
        return 1;
    }
    const QString device = QString::fromLocal8Bit(peer.readLine()).trimmed();
    platform::Profile profile(dir.filePath(QStringLiteral("Wistrel.ini")));
    profile.WriteString(QStringLiteral("Communication"), QStringLiteral("Device1"), device);

    wistrel::CMainFrame frame(profile);
    frame.showMaximized();
    frame.ApplyCommSetting(1, {scenario.baud, 'N', 8, 1});
    if (!frame.IsPortOpen()) {
        std::fprintf(stderr, "line: the port did not open\n");
        return 1;
    }
    const char* kind = scenario.minimal ? "minimal frames (18-byte envelopes)" : "the mixed sample frames";
    std::printf("line: %s at %d baud, window %dx%d, %d s\n", kind, scenario.baud, frame.width(), frame.height(), seconds);
    std::fflush(stdout);

    std::vector<Shown> shown;
    int lastTop = -1;
    bool measuring = false;
    QObject::connect(&frame, &wistrel::CMainFrame::refreshed, [&] {
        const QString top = frame.FrameBar()->List()->Text(0, 0);
        if (top.isEmpty())
            return;
        const int newest = top.toInt();
        if (newest != lastTop && measuring && lastTop >= 0)
            shown.push_back({lastTop + 1, newest, MonotonicNs()});
        lastTop = newest;
    });

    frame.OnStartMonitor();
    QElapsedTimer clock;
    clock.start();
    double cpuStart = 0, guiStart = 0;
    std::uint64_t framesStart = 0;
    qint64 startMs = 0;
    std::size_t worstPending = 0;
    double lastCpu = 0;
    std::uint64_t lastFrames = 0;
    qint64 lastMs = 0;
    QEventLoop loop;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        const qint64 ms = clock.elapsed();
        const std::uint64_t frames = frame.Monitor().Assembler().Counters().frames;
        if (!measuring) {
            if (ms < kWarmUpMs)
                return;
            measuring = true;
            cpuStart = lastCpu = CpuSeconds();
            guiStart = CpuSeconds(RUSAGE_THREAD);
            framesStart = lastFrames = frames;
            startMs = lastMs = ms;
            return;
        }
        worstPending = std::max(worstPending, frame.PendingBytes());
        if (ms - lastMs < 5000)
            return;
        const double cpu = CpuSeconds();
        const double span = (ms - lastMs) / 1000.0;
        std::printf("  %3lld s: %5.0f frames/s, CPU %5.2f %%, pending %zu bytes\n",
                    static_cast<long long>(ms / 1000), (frames - lastFrames) / span, 100.0 * (cpu - lastCpu) / span,
                    frame.PendingBytes());
        std::fflush(stdout);
        lastFrames = frames;
        lastCpu = cpu;
        lastMs = ms;
        if (ms - startMs >= seconds * 1000)
            loop.quit();
    });
    sample.start(100); // the sampling itself is part of what is measured, and small
    loop.exec();
    const double span = (clock.elapsed() - startMs) / 1000.0;
    const double process = CpuSeconds() - cpuStart;
    const double gui = CpuSeconds(RUSAGE_THREAD) - guiStart;
    const auto frames = frame.Monitor().Assembler().Counters().frames - framesStart;
    const auto rejects = frame.Monitor().Assembler().Counters().syncRejects;
    frame.OnStopMonitor();
    frame.close();
    peer.terminate();
    peer.waitForFinished(5000);

    // the sequence numbers of one run stay below 65536
    std::map<int, long long> sent;
    QFile file(stamps);
    if (file.open(QIODevice::ReadOnly))
        while (!file.atEnd()) {
            const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
            if (parts.size() == 2)
                sent[parts[0].toInt()] = parts[1].toLongLong();
        }
    std::vector<double> worstPerRefresh, newestPerRefresh;
    for (const Shown& s : shown) {
        const auto first = sent.find(s.firstNew), newest = sent.find(s.newest);
        if (first != sent.end())
            worstPerRefresh.push_back((s.at - first->second) / 1e6);
        if (newest != sent.end())
            newestPerRefresh.push_back((s.at - newest->second) / 1e6);
    }
    std::sort(worstPerRefresh.begin(), worstPerRefresh.end());
    std::sort(newestPerRefresh.begin(), newestPerRefresh.end());
    const auto at = [](const std::vector<double>& v, double q) { return v.empty() ? 0.0 : v[static_cast<std::size_t>(q * (v.size() - 1))]; };
    double mean = 0;
    for (double d : worstPerRefresh)
        mean += d / worstPerRefresh.size();

    const double lineRate = scenario.baud / 10.0 / (scenario.minimal ? 18.0 : 1.0);
    std::printf("line: %d baud, %s: %.0f frames/s", scenario.baud, kind, frames / span);
    if (scenario.minimal)
        std::printf(" (%.1f %% of the line)", 100.0 * frames / span / lineRate);
    std::printf(", %llu sync rejects\n", static_cast<unsigned long long>(rejects));
    std::printf("  CPU: %.2f %% of a core (GUI thread %.2f %%, reader and others %.2f %%)\n", 100.0 * process / span,
                100.0 * gui / span, 100.0 * (process - gui) / span);
    std::printf("  backlog: at most %zu bytes handed over and not yet decoded at a sample\n", worstPending);
    std::printf("  list and view behind the line, over %zu refreshes: oldest new frame mean %.0f ms, 99 %% %.0f ms, "
                "worst %.0f ms; newest frame median %.0f ms\n",
                worstPerRefresh.size(), mean, at(worstPerRefresh, 0.99), at(worstPerRefresh, 1.0),
                at(newestPerRefresh, 0.5));
    std::fflush(stdout);
    return frames > 0 ? 0 : 1;
}

int Line(int argc, char** argv, int seconds, int baud, bool minimal)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<Scenario> scenarios;
    if (baud > 0)
        scenarios.push_back({baud, minimal});
    else
        scenarios = {{115200, true}, {9600, false}};
    int result = 0;
    for (const Scenario& scenario : scenarios)
        result |= RunScenario(scenario, seconds);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "decode";
    int frames = 0, seconds = 30, baud = 0;
    bool minimal = false;
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--frames") && hasValue)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seconds") && hasValue)
            seconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--baud") && hasValue)
            baud = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--minimal"))
            minimal = true;
    }
    if (mode == "decode")
        return Decode(frames > 0 ? frames : 200000);
    if (mode == "line")
        return Line(argc, argv, seconds > 0 ? seconds : 30, baud, minimal);
    std::fprintf(stderr, "usage: wistrel_bench decode [--frames N] | line [--seconds S] [--baud N] [--minimal]\n");
    return 2;
}

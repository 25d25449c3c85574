// Wistrel benchmarks (not tests):
//   wistrel_bench decode [--frames N]
//       frames decoded per second on a generated capture
//   tests/tools/with-x-server.sh -- wistrel_bench line [--seconds S] [--baud N] [--mixed]
//                                  [--shape saturated|second|bursts|polled] [--load quiet|busy|both]
//       the monitor window on an X server, maximised as the program shows it, with Auto Buffer
//       Save on (the start buffer size, 100), against dnp3-stream-sim in another process pacing
//       a line: the share of a core the whole process uses (GUI thread and the others) over wall
//       time, the reader thread's wake-ups, frames per second, the backlog, how far the time
//       shown for each frame is off the time its last byte left the peer (early: before it left),
//       and how far behind the line the list and the view show a frame. Line shapes: saturated;
//       one frame, then a second of silence; bursts of 1 to 4 frames with silences of 5 to 400 ms;
//       a polled line, requests and answers with turn-arounds of 5 to 50 ms. Each shape runs on a
//       quiet machine and again with every core busy (as many plain busy processes as cores, at
//       the program's own priority). Without --baud: at 9600 baud, then at 115200. Minimal frames;
//       --mixed sends the sample frames instead (the polled line always sends requests and
//       answers). Ends with a summary and a status of 1 when a frame was shown early, or on a
//       quiet run more than 10 ms late.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Dnp3Frames.h"
#include "qt/Profile.h"
#include "support/CpuTime.h"
#include "support/ThreadTimes.h"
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
        const auto envelope =
            dnp3sim::Envelope(static_cast<std::uint16_t>(i), samples[static_cast<std::size_t>(i) % samples.size()]);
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

constexpr long long kDayMs = 24LL * 3600 * 1000;

// Milliseconds since local midnight of a wall-clock time in ns, as the list's time column counts.
long long LocalMsOfDay(long long wallNs)
{
    const std::time_t seconds = static_cast<std::time_t>(wallNs / 1'000'000'000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + (wallNs / 1'000'000) % 1000;
}

// "HH:MM:SS:mmm" as milliseconds since midnight; -1 for another text.
long long ShownMsOfDay(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return -1;
    return ((parts[0].toLongLong() * 60 + parts[1].toLongLong()) * 60 + parts[2].toLongLong()) * 1000 +
           parts[3].toLongLong();
}

enum class Shape { Saturated, Second, Bursts, Polled };

const char* ShapeName(Shape shape)
{
    switch (shape) {
    case Shape::Saturated: return "saturated";
    case Shape::Second: return "one frame a second";
    case Shape::Bursts: return "bursts, 5-400 ms silences";
    case Shape::Polled: return "polled, 5-50 ms turn-arounds";
    }
    return "?";
}

struct Scenario {
    int baud;
    bool minimal;
    Shape shape;
    bool busy; // every core kept busy by other processes
};

struct Outcome {
    Scenario scenario;
    double cpuPercent = 0;
    double readerWakeUps = 0; // a second
    long long worstEarlyMs = 0;
    long long worstLateMs = 0;
    long long early = 0; // frames shown before their last byte left the peer
    std::size_t timedFrames = 0;
    bool ok = false;
};

// As many plain busy processes as the machine has cores, at our own priority, for as long as
// this lives.
class BusyCores {
public:
    BusyCores()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long n = 0;
                for (;;)
                    n = n + 1;
            }
            if (pid > 0)
                m_children.push_back(pid);
        }
    }
    ~BusyCores()
    {
        for (const pid_t pid : m_children)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_children)
            ::waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    std::size_t Count() const { return m_children.size(); }

private:
    std::vector<pid_t> m_children;
};

// One refresh of the window: the frames it showed for the first time (sequence numbers).
struct Shown {
    int firstNew;
    int newest;
    long long at;
};

struct Sent {
    long long steadyNs;
    long long wallNs;
};

double At(const std::vector<double>& sorted, double q)
{
    return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

// The window as the program shows it: maximised, once the window manager has made it so.
bool ShowMaximised(QWidget& window)
{
    window.showMaximized();
    const QSize screen = window.screen()->availableGeometry().size();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.isMaximized() && window.frameGeometry().width() >= screen.width() &&
            window.frameGeometry().height() >= screen.height() - 8)
            return true;
    }
    return false;
}

Outcome RunScenario(const Scenario& scenario, int seconds)
{
    Outcome outcome{scenario};
    constexpr int kWarmUpMs = 2000; // fonts, first paints: not what a running monitor costs
    const QString sim = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/dnp3-stream-sim");
    QTemporaryDir dir;
    const QString stamps = dir.filePath(QStringLiteral("stamps.txt"));
    QStringList args{QStringLiteral("--baud"), QString::number(scenario.baud), QStringLiteral("--stamps"), stamps};
    if (scenario.minimal)
        args << QStringLiteral("--minimal");
    if (scenario.shape == Shape::Second)
        args << QStringLiteral("--burst") << QStringLiteral("1") << QStringLiteral("--gaps")
             << QStringLiteral("1000-1000");
    else if (scenario.shape == Shape::Bursts)
        args << QStringLiteral("--burst") << QStringLiteral("4") << QStringLiteral("--gaps") << QStringLiteral("5-400");
    else if (scenario.shape == Shape::Polled)
        args << QStringLiteral("--polled") << QStringLiteral("5-50");
    QProcess peer;
    peer.start(sim, args);
    if (!peer.waitForReadyRead(5000)) {
        std::fprintf(stderr, "line: cannot start %s\n", qPrintable(sim));
        return outcome;
    }
    const QString device = QString::fromLocal8Bit(peer.readLine()).trimmed();
    platform::Profile profile(dir.filePath(QStringLiteral("Wistrel.ini")));
    profile.WriteString(QStringLiteral("Communication"), QStringLiteral("Device1"), device);

    wistrel::CMainFrame frame(profile);
    // the logs go to a folder of their own, which goes with the run
    frame.Settings() = {true, 100, dir.filePath(QStringLiteral("logs")).toStdString()};
    QDir(dir.path()).mkdir(QStringLiteral("logs"));
    if (!ShowMaximised(frame))
        std::fprintf(stderr, "line: the window manager did not maximise the window\n");
    frame.ApplyCommSetting(1, {scenario.baud, 'N', 8, 1});
    if (!frame.IsPortOpen()) {
        std::fprintf(stderr, "line: the port did not open\n");
        return outcome;
    }
    const char* kind = scenario.minimal                  ? "minimal frames (18-byte envelopes)"
                       : scenario.shape == Shape::Polled ? "requests and answers"
                                                         : "the mixed sample frames";
    const QRect placed = frame.frameGeometry();
    std::printf("line: %s, %s at %d baud, Auto Buffer Save on, window %dx%d on a %dx%d screen (%s), %d s%s\n",
                ShapeName(scenario.shape), kind, scenario.baud, placed.width(), placed.height(),
                frame.screen()->size().width(), frame.screen()->size().height(),
                frame.isMaximized() ? "maximised" : "not maximised", seconds, scenario.busy ? ", every core busy" : "");
    std::fflush(stdout);

    wistrel::CFrameList* list = frame.FrameBar()->List();
    std::vector<Shown> shown;
    int lastTop = -1;
    bool measuring = false;
    QObject::connect(&frame, &wistrel::CMainFrame::refreshed, [&] {
        const QString top = list->Text(0, 0);
        if (top.isEmpty())
            return;
        const int newest = top.toInt();
        if (newest != lastTop && measuring && lastTop >= 0)
            shown.push_back({lastTop + 1, newest, MonotonicNs()});
        lastTop = newest;
    });
    // The time column of every frame shown while measuring, by sequence number: read from the
    // list once a second, down to the rows read before (the list keeps the last 1000).
    std::map<int, QString> times;
    int timesTop = -1;
    const auto readTimes = [&] {
        const int top = list->Text(0, 0).toInt();
        for (int row = 0; row < list->RowCount(); ++row) {
            const int sequence = list->Text(row, 0).toInt();
            if (sequence == timesTop)
                break;
            times.emplace(sequence, list->Text(row, 1));
        }
        timesTop = top;
    };

    std::optional<BusyCores> busy;
    if (scenario.busy)
        busy.emplace();
    frame.OnStartMonitor();
    QElapsedTimer clock;
    clock.start();
    double cpuStart = 0, guiStart = 0;
    std::map<long, testsupport::ThreadTimes> threadsStart;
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
            threadsStart = testsupport::SampleThreads();
            guiStart = CpuSeconds(RUSAGE_THREAD);
            framesStart = lastFrames = frames;
            startMs = lastMs = ms;
            timesTop = list->Text(0, 0).toInt();
            return;
        }
        worstPending = std::max(worstPending, frame.PendingBytes());
        readTimes();
        if (ms - lastMs < 5000)
            return;
        const double cpu = CpuSeconds();
        const double span = (ms - lastMs) / 1000.0;
        std::printf("  %3lld s: %5.0f frames/s, CPU %5.2f %%, pending %zu bytes\n", static_cast<long long>(ms / 1000),
                    (frames - lastFrames) / span, 100.0 * (cpu - lastCpu) / span, frame.PendingBytes());
        std::fflush(stdout);
        lastFrames = frames;
        lastCpu = cpu;
        lastMs = ms;
        if (ms - startMs >= seconds * 1000)
            loop.quit();
    });
    sample.start(1000); // the sampling itself is part of what is measured, and small
    loop.exec();
    const double span = (clock.elapsed() - startMs) / 1000.0;
    const double process = CpuSeconds() - cpuStart;
    const double gui = CpuSeconds(RUSAGE_THREAD) - guiStart;
    const auto threads = testsupport::ThreadsBetween(threadsStart, testsupport::SampleThreads());
    const auto frames = frame.Monitor().Assembler().Counters().frames - framesStart;
    const auto rejects = frame.Monitor().Assembler().Counters().syncRejects;
    busy.reset();
    frame.OnStopMonitor();
    frame.close();
    peer.terminate();
    peer.waitForFinished(5000);

    // the sequence numbers of one run stay below 65536
    std::map<int, Sent> sent;
    QFile file(stamps);
    if (file.open(QIODevice::ReadOnly))
        while (!file.atEnd()) {
            const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
            if (parts.size() == 3)
                sent[parts[0].toInt()] = {parts[1].toLongLong(), parts[2].toLongLong()};
        }
    // On a saturated line of minimal frames one envelope leaves every 18 characters; a longer
    // time between two is the peer's own delay, caught up at once (its bytes follow a schedule)
    double peerLateMs = 0;
    if (scenario.shape == Shape::Saturated && scenario.minimal)
        for (auto it = sent.begin(); it != sent.end() && std::next(it) != sent.end(); ++it)
            if (std::next(it)->first == it->first + 1)
                peerLateMs = std::max(peerLateMs, (std::next(it)->second.steadyNs - it->second.steadyNs) / 1e6 -
                                                      18 * 10 * 1000.0 / scenario.baud);
    std::vector<double> worstPerRefresh, newestPerRefresh;
    for (const Shown& s : shown) {
        const auto first = sent.find(s.firstNew), newest = sent.find(s.newest);
        if (first != sent.end())
            worstPerRefresh.push_back((s.at - first->second.steadyNs) / 1e6);
        if (newest != sent.end())
            newestPerRefresh.push_back((s.at - newest->second.steadyNs) / 1e6);
    }
    // the time shown against the time the frame's last byte left the peer
    std::vector<double> timeErrors;
    long long late = 0, early = 0, worstEarly = 0, worstLate = 0;
    for (const auto& [sequence, text] : times) {
        const auto out = sent.find(sequence);
        const long long shownMs = ShownMsOfDay(text);
        if (out == sent.end() || shownMs < 0)
            continue;
        long long error = shownMs - LocalMsOfDay(out->second.wallNs);
        if (error > kDayMs / 2)
            error -= kDayMs;
        else if (error < -kDayMs / 2)
            error += kDayMs;
        (error < 0 ? early : late) += error != 0;
        worstEarly = std::min(worstEarly, error);
        worstLate = std::max(worstLate, error);
        timeErrors.push_back(static_cast<double>(std::llabs(error)));
    }
    std::sort(worstPerRefresh.begin(), worstPerRefresh.end());
    std::sort(newestPerRefresh.begin(), newestPerRefresh.end());
    std::sort(timeErrors.begin(), timeErrors.end());
    const auto within = std::count_if(timeErrors.begin(), timeErrors.end(), [](double e) { return e <= 10; });
    double mean = 0;
    for (double d : worstPerRefresh)
        mean += d / worstPerRefresh.size();

    const double lineRate = scenario.baud / 10.0 / (scenario.minimal ? 18.0 : 1.0);
    std::printf("line: %d baud, %s, %s: %.1f frames/s", scenario.baud, ShapeName(scenario.shape), kind, frames / span);
    if (scenario.minimal)
        std::printf(" (%.1f %% of the line)", 100.0 * frames / span / lineRate);
    std::printf(", %llu sync rejects\n", static_cast<unsigned long long>(rejects));
    std::printf(
        "  CPU: %.2f %% of a core, whole process over wall time (GUI thread %.2f %%, reader and others %.2f %%)\n",
        100.0 * process / span, 100.0 * gui / span, 100.0 * (process - gui) / span);
    std::printf("  threads (CPU, wake-ups a second):");
    for (const auto& [id, t] : threads) {
        if (t.name == wistrel::CCommPort::kReaderThreadName)
            outcome.readerWakeUps = t.wakeUps / span;
        if (t.cpuSeconds / span >= 0.0001)
            std::printf(" %s%s %.2f %% %.0f/s;", t.name.c_str(), id == testsupport::CurrentThreadId() ? " (GUI)" : "",
                        100.0 * t.cpuSeconds / span, t.wakeUps / span);
    }
    std::printf("\n");
    std::printf("  frame time shown vs its last byte leaving the peer, over %zu frames: median %.0f ms, 99 %% %.0f ms, "
                "worst %.0f ms (%lld ms early at worst, %lld ms late at worst); %lld within 10 ms; %lld frames "
                "early, %lld late\n",
                timeErrors.size(), At(timeErrors, 0.5), At(timeErrors, 0.99), At(timeErrors, 1.0), -worstEarly,
                worstLate, static_cast<long long>(within), early, late);
    if (scenario.shape == Shape::Saturated && scenario.minimal)
        std::printf("  the peer fell behind its own byte schedule by up to %.0f ms (the line paused there)\n",
                    peerLateMs);
    std::printf("  backlog: at most %zu bytes handed over and not yet decoded at a sample; %d logs saved\n",
                worstPending,
                static_cast<int>(QDir(dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files).size()));
    std::printf("  list and view behind the line, over %zu refreshes: oldest new frame mean %.0f ms, 99 %% %.0f ms, "
                "worst %.0f ms; newest frame median %.0f ms\n",
                worstPerRefresh.size(), mean, At(worstPerRefresh, 0.99), At(worstPerRefresh, 1.0),
                At(newestPerRefresh, 0.5));
    std::fflush(stdout);
    outcome.cpuPercent = 100.0 * process / span;
    outcome.worstEarlyMs = -worstEarly;
    outcome.worstLateMs = worstLate;
    outcome.early = early;
    outcome.timedFrames = timeErrors.size();
    outcome.ok = frames > 0 && !timeErrors.empty();
    return outcome;
}

int Line(int argc, char** argv, int seconds, int baud, bool mixed, const std::vector<Shape>& shapes,
         const std::vector<bool>& loads)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "line: measures the window on an X server: tests/tools/with-x-server.sh -- %s line\n",
                     argv[0]);
        return 2;
    }
    std::vector<Scenario> scenarios;
    for (const bool busy : loads)
        for (const int rate : baud > 0 ? std::vector<int>{baud} : std::vector<int>{9600, 115200})
            for (const Shape shape : shapes)
                scenarios.push_back({rate, !mixed && shape != Shape::Polled, shape, busy});
    std::vector<Outcome> outcomes;
    for (const Scenario& scenario : scenarios)
        outcomes.push_back(RunScenario(scenario, seconds));
    // Late times under load are the machine's; a frame shown before it was sent is ours.
    constexpr long long kQuietLateMs = 10;
    int result = 0;
    std::printf("summary (Auto Buffer Save on; CPU: whole process over wall time; the frame time shown against "
                "its last byte leaving the peer):\n");
    for (const Outcome& o : outcomes) {
        const bool failed = !o.ok || o.early > 0 || (!o.scenario.busy && o.worstLateMs > kQuietLateMs);
        std::printf("  %6d baud, %-28s %-10s worst %3lld ms early, %4lld ms late; %4lld of %5zu frames early; "
                    "CPU %5.2f %%, reader %4.0f wake-ups/s%s\n",
                    o.scenario.baud, ShapeName(o.scenario.shape), o.scenario.busy ? "cores busy" : "quiet",
                    o.worstEarlyMs, o.worstLateMs, o.early, o.timedFrames, o.cpuPercent, o.readerWakeUps,
                    !o.ok    ? "  NO FRAMES TIMED"
                    : failed ? "  FAILED"
                             : "");
        result |= failed ? 1 : 0;
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "decode";
    int frames = 0, seconds = 30, baud = 0;
    bool mixed = false;
    std::vector<Shape> shapes = {Shape::Saturated, Shape::Second, Shape::Bursts, Shape::Polled};
    std::vector<bool> loads = {false, true};
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--frames") && hasValue)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seconds") && hasValue)
            seconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--baud") && hasValue)
            baud = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--mixed"))
            mixed = true;
        else if (!std::strcmp(argv[i], "--shape") && hasValue) {
            const std::string shape = argv[++i];
            if (shape == "saturated")
                shapes = {Shape::Saturated};
            else if (shape == "second")
                shapes = {Shape::Second};
            else if (shape == "bursts")
                shapes = {Shape::Bursts};
            else if (shape == "polled")
                shapes = {Shape::Polled};
            else
                shapes.clear();
        } else if (!std::strcmp(argv[i], "--load") && hasValue) {
            const std::string load = argv[++i];
            loads = load == "quiet"  ? std::vector<bool>{false}
                    : load == "busy" ? std::vector<bool>{true}
                    : load == "both" ? std::vector<bool>{false, true}
                                     : std::vector<bool>{};
        }
    }
    if (shapes.empty() || loads.empty()) {
        std::fprintf(stderr,
                     "wistrel_bench: --shape is saturated, second, bursts or polled; --load quiet, busy or both\n");
        return 2;
    }
    if (mode == "decode")
        return Decode(frames > 0 ? frames : 200000);
    if (mode == "line")
        return Line(argc, argv, seconds > 0 ? seconds : 30, baud, mixed, shapes, loads);
    std::fprintf(stderr, "usage: wistrel_bench decode [--frames N] | line [--seconds S] [--baud N] [--mixed] "
                         "[--shape saturated|second|bursts|polled] [--load quiet|busy|both]\n");
    return 2;
}

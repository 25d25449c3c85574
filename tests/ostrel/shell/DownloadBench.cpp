// Ostrel running Download All of a 4.60 control through its main window, as a user runs it: on an X
// server with a window manager, the main window maximised, against control-sim in a process of its
// own that sends its bytes one at a time at the line rate. Prints wall/wire time, the CPU of the
// whole Ostrel process (every thread) as a share of wall time, and per thread (the GUI thread, the
// link's, the X event queue's, the rest) its CPU and its wake-ups a second.
// Goals: the process at most 1 % of wall at 19200 baud and 2 % at 115200, wall within 1.02 x wire.
// Run by hand, not by ctest:   ostrel_download_bench [baud ...]      (default 19200 115200)
// It runs on $DISPLAY; without one it starts a private X server (tests/tools/with-x-server.sh,
// 1920x1080) and runs there. QT_QPA_PLATFORM, when set, chooses the platform instead.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "core/PromptService.h"
#include "ostrel/shell/core/CommandStates.h"
#include "ostrel/shell/widgets/CMainFrame.h"
#include "ostrel/shell/widgets/CProjectApp.h"
#include "ostrel/shell/widgets/CRdbFileManagerDlg.h"
#include "qt/Profile.h"
#include "support/CpuTime.h"
#include "support/ModalDriver.h"
#include "support/ThreadTimes.h"
#include "testing/ScriptedPromptService.h"
#include "tests/ostrel/link/SimProcess.h"

using namespace ostrel;

namespace {

using testsupport::CpuSeconds;

void ClickOk(QWidget* dialog) { dialog->findChild<QPushButton*>("c1")->click(); }

bool Shown(const platform::ScriptedPromptService& prompts, std::string_view text)
{
    for (const auto& prompt : prompts.Shown())
        if (prompt.text == text)
            return true;
    return false;
}

void Run(const QString& folder, int baud)
{
    testsupport::SimProcess control(CONTROL_SIM_PROGRAM,
                                    {"--profile", "4.60", "--baud", std::to_string(baud), "--burst", "1"});
    if (!control.Started()) {
        std::fprintf(stderr, "control-sim: %s\n", control.Error().c_str());
        return;
    }
    {
        platform::Profile ini(folder + "/Orvex K&M Co. Ltd./Ostrel.ini");
        ini.WriteString("Communication", "Device1", QString::fromStdString(control.DevicePath()));
        ini.WriteInt("Communication", "Port", 0);
        ini.WriteInt("Communication", "BaudRate", baud);
        ini.WriteInt("Settings", "WinMinMax", 3); // left maximised the last time
    }

    platform::ScriptedPromptService prompts; // answers every question with its first button
    platform::ScopedPrompts scope(prompts);
    CProjectApp app;
    CMainFrame* frame = StartShown(app);
    if (!frame)
        return;

    RegistrationFields fields;
    fields.SetupPosition = "BENCH";
    frame->RdbManager()->AddRegisteredItem(fields);
    testsupport::WhenModal("c417", ClickOk);
    testsupport::WhenModal("c324", [](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>("c1885");
        list->setCurrentIndex(list->findText("BENCH"));
        ClickOk(dialog);
    });
    frame->Action(cmd::kConnect)->trigger();
    if (!frame->IsOnline()) {
        std::fprintf(stderr, "%d baud: Ostrel did not connect (%s)\n", baud, prompts.LastText().c_str());
        return;
    }
    QTest::qWait(500); // the window manager and the first paints settle

    prompts.Clear();
    const platform::PortCounters before = frame->Link().Port().Counters();
    const auto threadsBefore = testsupport::SampleThreads();
    const double processStart = CpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    frame->Action(cmd::kDownloadAll)->trigger();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double process = CpuSeconds(RUSAGE_SELF) - processStart;
    const auto threads = testsupport::ThreadsBetween(threadsBefore, testsupport::SampleThreads());
    const platform::PortCounters after = frame->Link().Port().Counters();

    const auto bytes = (after.bytesRead - before.bytesRead) + (after.bytesWritten - before.bytesWritten);
    const double wire = static_cast<double>(bytes) * 10.0 / baud;
    const double blocks = static_cast<double>(bytes) / 18.0;
    const bool complete = Shown(prompts, "Complete to download all data.");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const double processPercent = 100.0 * process / wall;
    const double goal = baud >= 115200 ? 2.0 : 1.0;
    std::printf("%6d baud, Ostrel Download All%s on %s (screen %dx%d, main window %dx%d%s): %llu bytes (%.0f blocks), "
                "wire %.2f s, wall %.2f s (wall/wire %.3f); %.2f waits and %.2f reads a block\n",
                baud, complete ? "" : " (DID NOT COMPLETE)", qPrintable(QGuiApplication::platformName()),
                screen.width(), screen.height(), frame->width(), frame->height(),
                frame->isMaximized() ? ", maximised" : "", static_cast<unsigned long long>(bytes), blocks, wire, wall,
                wall / wire, static_cast<double>(after.waits - before.waits) / blocks,
                static_cast<double>(after.reads - before.reads) / blocks);
    std::printf("       CPU of the Ostrel process (all threads) %.3f s: %.2f%% of wall\n", process, processPercent);
    // per thread: the GUI thread (this one), the link's worker, the X event queue and the rest
    const long guiId = testsupport::CurrentThreadId();
    testsupport::ThreadTimes others{"others"};
    int otherThreads = 0;
    for (const auto& [id, t] : threads) {
        const char* role = id == guiId                  ? "GUI"
                           : t.name == "ostrel-link"    ? "link"
                           : t.name == "QXcbEventQueue" ? "X events" // Qt's reader of the X connection
                                                        : nullptr;
        if (!role) {
            others.cpuSeconds += t.cpuSeconds;
            others.wakeUps += t.wakeUps;
            others.preemptions += t.preemptions;
            ++otherThreads;
            continue;
        }
        std::printf("       %-8s thread: CPU %.3f s (%.2f%% of wall), %5.1f wake-ups a second\n", role, t.cpuSeconds,
                    100.0 * t.cpuSeconds / wall, static_cast<double>(t.wakeUps) / wall);
    }
    std::printf("       others (%d threads): CPU %.3f s (%.2f%% of wall), %5.1f wake-ups a second\n", otherThreads,
                others.cpuSeconds, 100.0 * others.cpuSeconds / wall, static_cast<double>(others.wakeUps) / wall);
    auto met = [](bool yes) { return yes ? "met" : "NOT MET"; };
    std::printf("       goals: process <= %.0f%% (%.2f%%: %s), wall/wire <= 1.02 (%.3f: %s)\n", goal, processPercent,
                met(processPercent <= goal), wall / wire, met(wall / wire <= 1.02));
    std::fflush(stdout);
    frame->OnConnect(); // disconnect
}

// On an X server, as a user runs Ostrel: the display there is, or a private one this program runs
// itself again on. Returns only when the platform is settled.
void RunOnAnXServer(char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return;
    }
    std::vector<char*> args{const_cast<char*>(WITH_X_SERVER), const_cast<char*>("--"),
                            const_cast<char*>("/proc/self/exe")};
    char self[4096] = {};
    if (const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1); n > 0)
        args.back() = self;
    for (char** a = argv + 1; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    ::execv(WITH_X_SERVER, args.data());
    std::perror(WITH_X_SERVER);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    RunOnAnXServer(argv);
    OstrelBenchApp qapp(argc, argv);

    QTemporaryDir dir;
    qputenv("MOLT4K_PROFILE_DIR", dir.path().toLocal8Bit());
    qputenv("MOLT4K_DATA_DIR", dir.path().toLocal8Bit());
    QDir::setCurrent(dir.path());
    QDir().mkpath("WORK");

    for (const int baud : SizesFrom(argc, argv, {19200, 115200}))
        Run(dir.path(), baud);
    return 0;
}

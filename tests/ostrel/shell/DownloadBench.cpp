// Ostrel itself (offscreen) running Download All of a 4.60 control through its main window, against
// control-sim in a process of its own that sends its bytes one at a time at the line rate. Prints
// wall/wire time, this process's CPU as a share of wall time, and per thread (the GUI thread, the
// link's, the rest) its CPU and its wake-ups per second.
// Goals: the process at most 2 % of wall at 115200 baud and 1 % at 19200, wall within 1.02 x wire.
// Run by hand, not by ctest:   ostrel_download_bench [baud ...]      (default 19200 115200)
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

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
#include "support/ThreadTimes.h"
#include "support/ModalDriver.h"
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
    QApplication::processEvents();

    prompts.Clear();
    const platform::PortCounters before = frame->Link().Port().Counters();
    const auto threadsBefore = testsupport::SampleThreads();
    const double processStart = CpuSeconds(RUSAGE_SELF);
    const double guiStart = CpuSeconds(RUSAGE_THREAD); // this is the GUI thread
    const auto start = std::chrono::steady_clock::now();
    frame->Action(cmd::kDownloadAll)->trigger();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double gui = CpuSeconds(RUSAGE_THREAD) - guiStart;
    const double process = CpuSeconds(RUSAGE_SELF) - processStart;
    const auto threads = testsupport::ThreadsBetween(threadsBefore, testsupport::SampleThreads());
    const platform::PortCounters after = frame->Link().Port().Counters();

    const auto bytes = (after.bytesRead - before.bytesRead) + (after.bytesWritten - before.bytesWritten);
    const double wire = static_cast<double>(bytes) * 10.0 / baud;
    const double blocks = static_cast<double>(bytes) / 18.0;
    const bool complete = Shown(prompts, "Complete to download all data.");
    std::printf("%6d baud, Ostrel Download All%s: %llu bytes (%.0f blocks), wire %.2f s, wall %.2f s "
                "(wall/wire %.3f); CPU of the process %.3f s (%.2f%% of wall), of the GUI thread %.3f s "
                "(%.2f%%), of the rest %.3f s (%.2f%%); %.2f waits and %.2f reads a block\n",
                baud, complete ? "" : " (DID NOT COMPLETE)", static_cast<unsigned long long>(bytes), blocks, wire,
                wall, wall / wire, process, 100.0 * process / wall, gui, 100.0 * gui / wall, process - gui,
                100.0 * (process - gui) / wall, static_cast<double>(after.waits - before.waits) / blocks,
                static_cast<double>(after.reads - before.reads) / blocks);
    // per thread: the GUI thread (this one), the link's worker, and every other thread that ran
    const long guiId = testsupport::CurrentThreadId();
    testsupport::ThreadTimes others{"others"};
    for (const auto& [id, t] : threads) {
        const char* role = id == guiId ? "GUI" : t.name == "ostrel-link" ? "link" : nullptr;
        if (!role) {
            others.cpuSeconds += t.cpuSeconds;
            others.wakeUps += t.wakeUps;
            others.preemptions += t.preemptions;
            continue;
        }
        std::printf("       %-6s thread: CPU %.3f s (%.2f%% of wall), %.1f wake-ups a second\n", role, t.cpuSeconds,
                    100.0 * t.cpuSeconds / wall, static_cast<double>(t.wakeUps) / wall);
    }
    std::printf("       others (%zu threads): CPU %.3f s (%.2f%% of wall), %.1f wake-ups a second\n",
                threads.size() - 2, others.cpuSeconds, 100.0 * others.cpuSeconds / wall,
                static_cast<double>(others.wakeUps) / wall);
    std::printf("       goals: process %s%% (%.2f%%), wall/wire <= 1.02 (%.3f)\n", baud >= 115200 ? "<= 2" : "<= 1",
                100.0 * process / wall, wall / wire);
    std::fflush(stdout);
    frame->OnConnect(); // disconnect
}

} // namespace

int main(int argc, char** argv)
{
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

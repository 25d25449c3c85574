// The five programs left alone (not a test):
//   idle_wakeups_bench [--seconds S] [--settle S] [ostrel|meridot|plonder|wistrel|vimbrel ...]
// starts each program as a user does, on a private X server with a window manager
// (tests/tools/with-x-server.sh, all of them at once, each on its own server, each with a fresh
// profile and working folder), waits --settle seconds (10) for its start to end (splash screens
// included), then counts for --seconds (60) how often each of its threads woke: its voluntary
// context switches (a thread goes to sleep once for every wake-up), its preemptions beside them
// and its CPU time. Prints per thread and per program, per second. An idle program should wake
// only for the text caret's blink and, in Vimbrel (run as board-sim, on the simulated POD),
// for the poll of the POD's status: nothing else tells it anything.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/ThreadTimes.h"

extern char** environ;

namespace {

struct Program {
    const char* name;
    std::vector<std::string> command;
};

std::vector<Program> AllPrograms()
{
    return {
        {"ostrel", {OSTREL_PROGRAM}},
        {"meridot", {MERIDOT_PROGRAM}},
        {"plonder", {PLONDER_PROGRAM}},
        {"wistrel", {WISTREL_PROGRAM}},
        // Vimbrel itself on the simulated POD and board: a C32 board, as a first start expects
        {"vimbrel", {BOARD_SIM_PROGRAM, "--cpu", "c32"}},
    };
}

pid_t Spawn(const std::vector<std::string>& command, const std::string& out, const std::string& err)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// On the X server: the program in `folder`, idle, measured; the figures to the standard output.
int MeasureInside(const std::string& name, const std::string& folder, int settle, int seconds,
                  const std::vector<std::string>& command)
{
    // a fresh profile, data folder and home: a first start, nothing of the user's
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
    setenv("MOLT4K_PROFILE_DIR", (folder + "/profile").c_str(), 1);
    setenv("MOLT4K_DATA_DIR", (folder + "/data").c_str(), 1);
    if (chdir(folder.c_str()) != 0)
        return 2;
    const pid_t pid = Spawn(command, folder + "/program.out", folder + "/program.err");
    if (pid < 0) {
        std::printf("%s: cannot start %s\n", name.c_str(), command[0].c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(settle));
    const auto before = testsupport::SampleThreads(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = testsupport::SampleThreads(pid);
    const bool ran = Alive(pid) && !before.empty();
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && Alive(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Alive(pid)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (!ran) {
        std::printf("%s: ended before it was measured\n%s", name.c_str(), ReadText(folder + "/program.err").c_str());
        return 1;
    }

    const auto spent = testsupport::ThreadsBetween(before, after);
    double wakeUps = 0;
    double preemptions = 0;
    double cpu = 0;
    for (const auto& [id, t] : spent) {
        wakeUps += static_cast<double>(t.wakeUps);
        preemptions += static_cast<double>(t.preemptions);
        cpu += t.cpuSeconds;
    }
    std::printf("%s: %.2f wake-ups/s, %.2f preemptions/s, CPU %.1f ms in %d s idle (%zu threads)\n", name.c_str(),
                wakeUps / seconds, preemptions / seconds, cpu * 1e3, seconds, spent.size());
    std::printf("  %8s %12s %14s %8s  %s\n", "thread", "wake-ups/s", "preemptions/s", "CPU ms", "name");
    for (const auto& [id, t] : spent)
        std::printf("  %8ld %12.2f %14.2f %8.1f  %s\n", id, static_cast<double>(t.wakeUps) / seconds,
                    static_cast<double>(t.preemptions) / seconds, t.cpuSeconds * 1e3, t.name.c_str());
    return 0;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: idle_wakeups_bench [--seconds S] [--settle S] [ostrel|meridot|plonder|wistrel|vimbrel ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && std::strcmp(argv[1], "--inside") == 0)
        return MeasureInside(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                             std::vector<std::string>(argv + 6, argv + argc));

    int seconds = 60;
    int settle = 10;
    std::vector<Program> chosen;
    const std::vector<Program> all = AllPrograms();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--seconds" || arg == "--settle") && i + 1 < argc) {
            (arg == "--seconds" ? seconds : settle) = std::atoi(argv[++i]);
            continue;
        }
        bool known = false;
        for (const Program& program : all)
            if (arg == program.name) {
                chosen.push_back(program);
                known = true;
            }
        if (!known)
            return Usage();
    }
    if (seconds < 1 || settle < 0)
        return Usage();
    if (chosen.empty())
        chosen = all;

    char folderTemplate[] = "/tmp/idle-wakeups-XXXXXX";
    if (!mkdtemp(folderTemplate))
        return 2;
    const std::string top = folderTemplate;
    char selfPath[4096] = {};
    if (readlink("/proc/self/exe", selfPath, sizeof selfPath - 1) <= 0)
        return 2;

    std::printf("Idle for %d s after %d s of start, each program on its own X server: wake-ups (voluntary context "
                "switches) per second, per thread and per program\n",
                seconds, settle);
    std::fflush(stdout);
    std::map<std::string, pid_t> running;
    for (const Program& program : chosen) {
        const std::string folder = top + "/" + program.name;
        mkdir(folder.c_str(), 0700);
        std::vector<std::string> command{
            WITH_X_SERVER,          "--", selfPath, "--inside", program.name, folder, std::to_string(settle),
            std::to_string(seconds)};
        command.insert(command.end(), program.command.begin(), program.command.end());
        running[program.name] = Spawn(command, folder + "/measure.out", folder + "/measure.err");
    }
    int status = 0;
    for (const Program& program : chosen) {
        const std::string folder = top + "/" + program.name;
        int exit = 1;
        if (const pid_t pid = running[program.name]; pid > 0 && waitpid(pid, &exit, 0) == pid && WIFEXITED(exit))
            exit = WEXITSTATUS(exit);
        std::printf("\n%s", ReadText(folder + "/measure.out").c_str());
        if (exit != 0) {
            std::printf("%s: not measured (status %d)\n%s", program.name, exit,
                        ReadText(folder + "/measure.err").c_str());
            status = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(top, ignored);
    return status;
}

/*
 * Starts a helper program with its standard output on a pipe and takes the first line it prints as
 * a device path. Failures are kept as text in m_error instead of being thrown, and the destructor
 * ends the child.
 */
#include "SimProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

SimProcess::SimProcess(const std::string& program, const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in all, which must stay unchanged until the spawn call
    // returns.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Returns the error number directly, so the message below uses rc and not errno.
    const int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        m_error = program + ": " + std::strerror(rc);
        // Keeps the destructor from signalling a process that was never started.
        m_pid = -1;
        ::close(out[0]);
        return;
    }
    // The first line is the device path; give the program five seconds to print it.
    std::string line;
    char c = 0;
    pollfd pfd{out[0], POLLIN, 0};
    while (::poll(&pfd, 1, 5000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    if (line.empty())
        m_error = program + " printed no device path";
    m_device = line;
}

SimProcess::~SimProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // Waiting after the signal reaps the child, so no zombie remains.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

} // namespace testsupport

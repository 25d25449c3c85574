/*
 * Opens a pseudo-terminal pair and a stop pipe, wakes the pipe's reader and closes all four
 * descriptors, with -1 marking one that is not open.
 */
#include "support/PtyEnds.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

bool PtyEnds::Open(std::string& error)
{
    Close();
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    if (::pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The text is built before Close, whose ::close calls may change errno.
        error = std::string("pipe: ") + std::strerror(errno);
        Close();
        return false;
    }
    path = name;
    return true;
}

void PtyEnds::RequestStop() const
{
    const char c = 1;
    // On a full pipe the non-blocking write fails instead of waiting, and the bytes already there
    // keep stop[0] readable.
    [[maybe_unused]] const auto n = ::write(stop[1], &c, 1);
}

void PtyEnds::Close()
{
    // Resetting each to -1 makes a repeated Close harmless.
    for (int* fd : {&master, &slave, &stop[0], &stop[1]}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

} // namespace testsupport

#pragma once
#include <string>

namespace testsupport {

// Both ends of a pseudo-terminal for a simulated peer: the device side raw from the start, so
// nothing is echoed or translated before a program opens it, the peer's side non-blocking, and
// a pipe that tells the peer's thread to stop.
struct PtyEnds {
    int master = -1;
    int slave = -1;
    int stop[2] = {-1, -1};
    std::string path; // what a program opens as its serial device

    PtyEnds() = default;
    ~PtyEnds() { Close(); }
    PtyEnds(const PtyEnds&) = delete;
    PtyEnds& operator=(const PtyEnds&) = delete;

    bool Open(std::string& error);
    // Wakes whatever waits on stop[0].
    void RequestStop() const;
    void Close();
};

} // namespace testsupport

// dnp3-stream-sim: a control's protocol monitor on a pseudo-terminal, until interrupted.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Dnp3StreamSim.h"

namespace {

// Runs the simulated protocol monitor as a command-line program. The arguments fill one
// StreamOptions, the stop signals are blocked, and the simulator's own thread streams while the
// main thread sleeps until SIGINT or SIGTERM. Standard output carries only the device path, so a
// script can read it; everything else goes to standard error. The exit code is 2 for bad arguments
// and 1 when the start fails.
void Usage()
{
    std::cerr << "usage: dnp3-stream-sim [--baud N] [--minimal] [--frames N] [--noise] [--burst N --gaps MIN-MAX]\n"
                 "                       [--polled MIN-MAX] [--stamps FILE]\n"
                 "--baud N    paces the stream at N baud (default 19200; 0: unpaced)\n"
                 "--minimal   sends only header blocks (18-byte envelopes)\n"
                 "--frames N  stops after N envelopes per start command (default: until Stop)\n"
                 "--noise     puts a noise byte before every tenth envelope\n"
                 "--burst N   a polled line: bursts of 1 to N envelopes back to back, each followed\n"
                 "--gaps A-B  by a silence of A to B ms (drawn the same way every run)\n"
                 "--polled A-B  a polled line: requests and answers in turn, each followed by a\n"
                 "            turn-around of A to B ms (header blocks alone with --minimal)\n"
                 "--stamps F  writes \"<sequence> <monotonic ns> <wall-clock ns>\" to F for each envelope,\n"
                 "            taken just before its last byte is written\n"
                 "The first line of output is the device path for [Communication] Device1 of Wistrel.\n";
}

} // namespace

int main(int argc, char** argv)
{
    dnp3sim::StreamOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it returns, so the loop does not take that value for an option;
        // an option left without its value exits with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--baud")
            options.baudRate = std::atoi(next().c_str());
        else if (arg == "--minimal")
            options.minimal = true;
        else if (arg == "--frames")
            options.frames = std::strtoull(next().c_str(), nullptr, 10);
        else if (arg == "--noise")
            options.noise = true;
        else if (arg == "--stamps")
            options.stampsPath = next();
        else if (arg == "--burst")
            options.burst = std::atoi(next().c_str());
        else if (arg == "--gaps" || arg == "--polled") {
            // Both options write the same range, so the last one given wins, while polled stays on
            // once set.
            options.polled = options.polled || arg == "--polled";
            const std::string range = next();
            // "20-50" gives 20 and 50 ms; "20" has no dash and gives a fixed 20 ms.
            const auto dash = range.find('-');
            options.gapMin = std::chrono::milliseconds(std::atoll(range.substr(0, dash).c_str()));
            options.gapMax = dash == std::string::npos
                                 ? options.gapMin
                                 : std::chrono::milliseconds(std::atoll(range.substr(dash + 1).c_str()));
            // The gap is drawn from a uniform distribution, which needs its minimum no larger than
            // its maximum: "50-20" is refused.
            if (options.gapMax < options.gapMin || options.gapMin.count() < 0) {
                Usage();
                return 2;
            }
        } else {
            Usage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before Start: the serving thread inherits this mask, so a signal stays pending for
    // sigwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    dnp3sim::Dnp3StreamSim sim(options);
    std::string error;
    if (!sim.Start(error)) {
        std::cerr << "dnp3-stream-sim: " << error << "\n";
        return 1;
    }
    // The flush matters when output is a pipe: the process now waits, and the path would stay in
    // the buffer.
    std::cout << sim.DevicePath() << std::endl;
    std::cerr << "dnp3-stream-sim: waiting for Start Monitor; Ctrl+C ends\n";
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::cerr << "dnp3-stream-sim: " << sim.EnvelopesSent() << " envelopes sent\n";
    sim.Stop();
    return 0;
}

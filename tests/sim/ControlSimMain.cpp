// control-sim: serves the simulated control on a pseudo-terminal until interrupted.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "ControlSim.h"

namespace {

// Goes to standard error, because a script reads the device path from standard output.
void Usage()
{
    std::cerr << "usage: control-sim [--profile NAME] [--baud N] [--rtu N] [--bad-crc N] [--silent]\n"
                 "                   [--status HEX] [--empty] [--short N] [--header-shaped N] [--slow MS]\n"
                 "                   [--burst N]\n"
                 "                   [--empty-type N]... [--short-type N]... [--bank-bytes P,A]\n"
                 "                   [--active-banks P,A] [--link PATH]\n"
                 "profiles:";
    for (const auto& name : sim::ProfileNames())
        std::cerr << ' ' << name;
    std::cerr << "\n--baud paces the replies at N baud (default 19200, 0: unpaced).\n"
                 "--burst N hands the paced bytes over N at a time, as a UART FIFO (1: byte by byte;\n"
                 "          default: whole 18-byte blocks).\n"
                 "--empty-type N answers request type N with an empty payload (no load profile: 6).\n"
                 "--short-type N limits --short to request type N.\n"
                 "--bank-bytes P,A sends reply-header bytes 5 and 6 as P and A (0-255).\n"
                 "--active-banks P,A makes banks P and A (1-6) the active primary and alternate.\n"
                 "--link PATH makes PATH a symbolic link to the pseudo-terminal while it runs, a device\n"
                 "          path that stays the same from run to run (removed at exit).\n"
                 "The first line of output is the device path for [Communication] Device1.\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::string profileName = "4.60";
    int baud = 19200;
    int rtu = 1;
    int burst = 0;
    int activePrimary = 1;
    int activeAlternate = 2;
    std::string linkPath;
    sim::SimFaults faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not take it for an option. An option at the
        // end of the line without its value prints the usage and exits with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // The status is read as hexadecimal, so F1 gives 241; the other numbers are decimal.
        // Repeating --short-type or --empty-type adds to its list, while for the other options the
        // last value wins.
        if (arg == "--profile")
            profileName = next();
        else if (arg == "--baud")
            baud = std::stoi(next());
        else if (arg == "--rtu")
            rtu = std::stoi(next());
        else if (arg == "--burst")
            burst = std::stoi(next());
        else if (arg == "--link")
            linkPath = next();
        else if (arg == "--bad-crc")
            faults.badCrcBlock = std::stoi(next());
        else if (arg == "--silent")
            faults.silent = true;
        else if (arg == "--status")
            faults.status = std::stoi(next(), nullptr, 16);
        else if (arg == "--empty")
            faults.emptyPayload = true;
        else if (arg == "--short")
            faults.shortPayload = std::stoi(next());
        else if (arg == "--header-shaped")
            faults.headerShapedBlock = std::stoi(next());
        else if (arg == "--slow")
            faults.blockDelayMs = std::stoi(next());
        else if (arg == "--short-type")
            faults.shortTypes.push_back(static_cast<std::uint8_t>(std::stoi(next())));
        else if (arg == "--empty-type")
            faults.emptyTypes.push_back(static_cast<std::uint8_t>(std::stoi(next())));
        else if (arg == "--active-banks") {
            const std::string pair = next();
            const auto comma = pair.find(',');
            // Without a comma find gives npos and substr returns the whole text, so "3,5" sets
            // banks 3 and 5, and "3" sets bank 3 for both.
            activePrimary = std::stoi(pair.substr(0, comma));
            activeAlternate = comma != std::string::npos ? std::stoi(pair.substr(comma + 1)) : activePrimary;
            if (activePrimary < 1 || activePrimary > 6 || activeAlternate < 1 || activeAlternate > 6) {
                std::cerr << "control-sim: --active-banks takes two banks from 1 to 6\n";
                return 2;
            }
        } else if (arg == "--bank-bytes") {
            const std::string pair = next();
            const auto comma = pair.find(',');
            // The mask keeps the value in 0-255 and so clear of -1, which means no override: 256
            // becomes 0. Without a comma the alternate byte stays at -1 and the header reports the
            // real active bank.
            faults.primaryBankByte = std::stoi(pair.substr(0, comma)) & 0xFF;
            if (comma != std::string::npos)
                faults.alternateBankByte = std::stoi(pair.substr(comma + 1)) & 0xFF;
        } else {
            Usage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    const auto profile = sim::FindProfile(profileName);
    if (!profile) {
        std::cerr << "control-sim: unknown profile " << profileName << "\n";
        Usage();
        return 2;
    }

    // Blocked before the serving thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them. A signal that comes before sigwait
    // stays pending instead of ending the process, so the clean-up at the end still runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::ControlSim control(*profile);
    // The settings are made before Start, so the first request is already answered with them.
    control.SetPacing(baud);
    control.SetByteBurst(burst);
    control.SetRtuAddress(static_cast<std::uint16_t>(rtu));
    control.SetFaults(faults);
    control.WithModel([&](sim::ControlModel& m) { m.SetActiveBanks(activePrimary, activeAlternate); });
    // Runs on the serving thread with the model locked, so it just prints and does not call back
    // into control.
    control.SetLog([](const std::string& line) { std::cerr << "control-sim: " << line << std::endl; });
    std::string error;
    if (!control.Start(error)) {
        std::cerr << "control-sim: " << error << "\n";
        return 1;
    }
    namespace fs = std::filesystem;
    if (!linkPath.empty()) {
        // The error_code forms report failure without throwing. If the old link cannot be removed,
        // create_symlink finds the path taken and its error is the one reported. symlink_status
        // looks at the link itself, so a link to a device that is gone is still recognised.
        std::error_code ec;
        // a link left by a run that was killed is replaced; anything else at the path is kept
        if (fs::is_symlink(fs::symlink_status(linkPath, ec)))
            fs::remove(linkPath, ec);
        fs::create_symlink(control.DevicePath(), linkPath, ec);
        if (ec) {
            std::cerr << "control-sim: cannot make the link " << linkPath << ": " << ec.message() << "\n";
            control.Stop();
            return 1;
        }
    }
    // Printed once the link exists, so a reader can open the path as soon as it has the line; endl
    // flushes it even into a pipe.
    std::cout << (linkPath.empty() ? control.DevicePath() : linkPath) << std::endl;
    std::cerr << "control-sim: firmware " << profile->name << ", RTU address " << rtu << ", "
              << (baud > 0 ? std::to_string(baud) + " baud" : std::string("unpaced")) << "; Ctrl+C ends\n";
    int signal = 0;
    // Sleeps until either blocked signal arrives. Which one it was makes no difference to the
    // clean-up.
    sigwait(&stopSignals, &signal);
    if (!linkPath.empty()) {
        std::error_code ec;
        // Another run given the same path may have replaced the link meanwhile, so it is removed
        // only while it still points to this run's device.
        if (fs::is_symlink(fs::symlink_status(linkPath, ec)) && fs::read_symlink(linkPath, ec) == control.DevicePath())
            fs::remove(linkPath, ec);
    }
    control.Stop();
    return 0;
}

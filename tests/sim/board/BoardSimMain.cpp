// board-sim: Vimbrel on the simulated POD and board.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "BootSwitchHand.h"
#include "DemoProgram.h"
#include "SimBoard.h"
#include "SimC240Board.h"
#include "vimbrel/buffer/widgets/BufferWindows.h"
#include "vimbrel/monitor/widgets/MonitorWindows.h"
#include "vimbrel/shell/widgets/VimbrelMain.h"

namespace {

void Usage()
{
    std::cerr << "usage: board-sim [--cpu c31|c32|c240] [--flash NAME] [--pod 1.0|2.0|none] [--power-off]\n"
                 "                 [--boot serial|rom] [--boot-area 0|1|2] [--charge-us N] [--erase-ms N]\n"
                 "                 [--dead-line] [--wrong-echo] [--erase-never-done] [--dq5] [--verify-mismatch K]\n"
                 "                 [--bad-check-once] [--never-halts] [--clear-fails] [--erase-fails]\n"
                 "                 [--external-erase-fails] [--verify-fails]   (C240 board)\n"
                 "                 [--demo]   (a demo program to flash, whose variables change once it runs;\n"
                 "                            its COFF file goes to the temporary folder, and the path is printed)\n"
                 "                 [Vimbrel's own arguments, e.g. --no-splash]\n"
                 "flash chips: AM29F010 AM29F040 HY29F040 AT29C010A AT29C020 AT29C040A\n"
                 "Set Vimbrel's CPU type and flash type (configuration dialog or profile) to match the board.\n"
                 "The C31/C32 board's boot switch follows Flash Write: on ROM when its success text asks for it,\n"
                 "back on serial when a new Flash Write is confirmed (--boot sets where it starts).\n"
                 "The C240 board runs the demo once it is in the on-chip flash and a reset started the board\n"
                 "(JTAG RESET, H/W RESET or RESET; a Flash Write ends in the start-up code too).\n";
}

} // namespace

// Parses the whole command line before building a board, so options may come in any order, then
// builds the one board chosen and hands its port provider to RunVimbrel, whose result becomes the
// exit code.
int main(int argc, char** argv)
{
    boardsim::BoardConfig config;
    boardsim::BoardFaults faults;
    // Faults for the two boards are kept apart and only the chosen board's set is applied, so
    // --wrong-echo has no effect with --cpu c240.
    boardsim::C240Faults c240Faults;
    bool c240 = false;
    boardsim::FlashFaults flashFaults;
    int chargeUs = 1;
    int eraseMs = 1000;
    bool demo = false;
    // Vimbrel gets its own argument vector: the program name first, then whatever the loop below
    // doesn't recognise, in the original order.
    std::vector<char*> passOn{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the value after the option and moves i past it, so the loop doesn't read the value
        // as an option. With --pod 1.0 at index 3, next() returns argv[4] and the loop goes on at
        // 5. A missing value ends the program with code 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help") {
            Usage();
            return 0;
        } else if (arg == "--cpu") {
            const std::string cpu = next();
            c240 = cpu == "c240";
            // c33 selects the same type as c31, and every other name gives C32. For c240 this
            // field goes unused, as that board takes just pod and powered from config.
            config.cpu = cpu == "c31" || cpu == "c33" ? vimbrel::CpuType::C31C33 : vimbrel::CpuType::C32;
        } else if (arg == "--flash") {
            const std::string name = next();
            bool found = false;
            // Tries the six FlashType values in turn against the names in the chip table; the
            // match must be exact, including case.
            for (int type = 0; type < 6; ++type)
                if (name == vimbrel::FlashChip(static_cast<vimbrel::FlashType>(type)).name) {
                    config.flash = static_cast<vimbrel::FlashType>(type);
                    found = true;
                }
            if (!found) {
                Usage();
                return 2;
            }
        } else if (arg == "--pod") {
            const std::string pod = next();
            config.pod = pod == "none" ? boardsim::PodKind::None
                                       : (pod == "1.0" ? boardsim::PodKind::Pod10 : boardsim::PodKind::Pod20);
        } else if (arg == "--power-off") {
            config.powered = false;
        } else if (arg == "--boot") {
            config.boot = next() == "rom" ? boardsim::BootSwitch::Rom : boardsim::BootSwitch::Serial;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--boot-area") {
            config.romBootArea = std::stoi(next());
        } else if (arg == "--charge-us") {
            chargeUs = std::stoi(next());
        } else if (arg == "--erase-ms") {
            eraseMs = std::stoi(next());
        } else if (arg == "--dead-line") {
            // --dead-line goes into both fault sets because --cpu may still follow.
            faults.deadLine = true;
            c240Faults.deadLine = true;
        } else if (arg == "--bad-check-once") {
            c240Faults.badCheckOnce = true;
        } else if (arg == "--never-halts") {
            c240Faults.neverHalts = true;
        } else if (arg == "--clear-fails") {
            c240Faults.clearFails = true;
        } else if (arg == "--erase-fails") {
            c240Faults.eraseFails = true;
        } else if (arg == "--external-erase-fails") {
            c240Faults.externalEraseFails = true;
        } else if (arg == "--verify-fails") {
            c240Faults.verifyMismatch = true;
        } else if (arg == "--wrong-echo") {
            faults.wrongEcho = true;
        } else if (arg == "--erase-never-done") {
            flashFaults.eraseNeverDone = true;
        } else if (arg == "--dq5") {
            flashFaults.dq5 = true;
        } else if (arg == "--verify-mismatch") {
            faults.verifyMismatchWord = static_cast<std::uint32_t>(std::stoul(next()));
        } else {
            passOn.push_back(argv[i]);
        }
    }
    // Counted before the null pointer is added: RunVimbrel gets the number of real arguments, and
    // the array still ends in null as argv does.
    int count = static_cast<int>(passOn.size());
    passOn.push_back(nullptr);
    const auto install = [](CVimbrelApp& app) {
        InstallBufferWindows(app);
        InstallMonitorWindows(app);
    };
    // The demo's COFF file: open it, Flash Write it, reset, then watch its variables.
    if (demo) {
        std::string error;
        const std::filesystem::path file =
            c240 ? boardsim::WriteDemoFile("vimbrel-demo-c240.out", boardsim::C240DemoCoff(), error)
                 : boardsim::WriteDemoFile("vimbrel-demo-c3x.out", boardsim::DemoCoff(), error);
        // An empty path is WriteDemoFile's sign of failure, with the reason in error. The program
        // ends with 1 here, before a board or Vimbrel starts.
        if (file.empty()) {
            std::cerr << "board-sim: cannot write the demo program: " << error << "\n";
            return 1;
        }
        std::cerr << "board-sim: demo program " << file.string() << "\n";
    }
    if (c240) {
        // The board knows the demo by its code in the flash: nothing to switch on.
        boardsim::SimC240Board board(config.pod, config.powered);
        board.Faults() = c240Faults;
        board.ChargeInRealTime(std::chrono::microseconds(chargeUs));
        boardsim::SimC240PortProvider ports(board);
        return RunVimbrel(count, passOn.data(), ports, install);
    }
    boardsim::SimBoard board(config);
    board.Faults() = faults;
    // This board has to be told to run the demo, unlike the C240 one.
    if (demo)
        board.SetDemo(true);
    board.Flash().Faults() = flashFaults;
    // Counts from StartChipErase; with --erase-never-done or --dq5 it no longer ends the erase.
    board.Flash().SetEraseDuration(platform::Millis(eraseMs));
    // A charge of 0 turns the waiting off; accesses are still counted.
    board.ChargeInRealTime(std::chrono::microseconds(chargeUs));
    boardsim::SimPortProvider ports(board);
    // The hand on the boot switch sees the message boxes Vimbrel shows.
    boardsim::BootSwitchHand hand(board, platform::Prompts());
    // The windows are installed first, then the hand is put in front of the prompt service in
    // place at that moment. SetInner must come before SetPrompts: in the other order Prompts()
    // would return the hand itself, and Ask would call itself without end.
    return RunVimbrel(count, passOn.data(), ports, [&](CVimbrelApp& app) {
        install(app);
        hand.SetInner(platform::Prompts());
        platform::SetPrompts(&hand);
    });
}

#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "SimBoard.h"
#include "core/Clock.h"
#include "vimbrel/shell/core/ParallelPort.h"

namespace boardsim {

// What the placeholder C240 programs agree on with this board.
inline constexpr std::uint16_t kPlaceholderAlgorithmSignature = 0x5650; // word 0 at 0xFE00
inline constexpr std::uint16_t kPathTagState = 0x5a00;                  // scan-path bits 560-575 of each template
inline constexpr std::uint16_t kPathTagProgramRead = 0x5a01;
inline constexpr std::uint16_t kPathTagProgramWrite = 0x5a02;
inline constexpr std::uint16_t kPathTagDataRead = 0x5a03;
inline constexpr std::uint16_t kPathTagDataWrite = 0x5a04;
inline constexpr std::uint16_t kPathTagIoRead = 0x5a05;
inline constexpr std::uint16_t kPathTagIoWriteA = 0x5a06;
inline constexpr std::uint16_t kPathTagIoWriteB = 0x5a07;
inline constexpr std::uint16_t kPathTagRun = 0x5a08;

inline constexpr std::uint32_t kOnChipFlashWords = 0x4000;
inline constexpr std::uint32_t kExternalFlashFirst = 0x8000;

struct C240Faults {
    bool deadLine = false;           // the answer line (TDO and the monitor's) stays high
    bool badCheckOnce = false;       // the monitor's first read answers a wrong check byte
    bool neverHalts = false;         // a started algorithm never halts
    bool clearFails = false;         // the clear step leaves a word set (check code 2)
    bool eraseFails = false;         // the erase step leaves a word clear (check code 3)
    bool externalEraseFails = false; // the external chip erase does nothing (check code 4)
    bool verifyMismatch = false;     // the verify algorithm reports a difference
    // A monitor write to this data-space address is refused (answered with a wrong check byte)
    // and changes nothing; -1 refuses none.
    std::int64_t refusedDataWrite = -1;
};

// The POD and a TMS320C240 board behind a printer port: the monitor program's
// byte protocol (data bit 3 held), and with data bit 3 low an IEEE 1149.1 TAP
// whose emulation path reads the placeholder templates' fields to reach the
// program, data and I/O spaces and runs the placeholder algorithms at 0xFE00 on
// 16K words of on-chip flash and an external flash at 0x8000. A reset starts the demo
// program (DemoProgram.h) when it is in the flash; its clock drives the demo's values.
class SimC240Board final : public ChargedPort {
public:
    enum class Tap {
        Reset,
        Idle,
        SelectDr,
        CaptureDr,
        ShiftDr,
        Exit1Dr,
        PauseDr,
        Exit2Dr,
        UpdateDr,
        SelectIr,
        CaptureIr,
        ShiftIr,
        Exit1Ir,
        PauseIr,
        Exit2Ir,
        UpdateIr,
    };
    struct Scan {
        bool ir = false;
        std::uint32_t instruction = 0; // the IR value in force (for an IR scan, the new one)
        std::size_t length = 0;
        std::vector<std::uint8_t> bits; // shifted in, first bit first
    };

    explicit SimC240Board(PodKind pod = PodKind::Pod20, bool powered = true,
                          platform::Clock& clock = platform::SystemClock::Instance());

    void WriteData(std::uint8_t value) override;
    std::uint8_t ReadStatus() override;
    void WriteControl(std::uint8_t value) override;

    C240Faults& Faults() { return m_faults; }
    PodKind& Pod() { return m_pod; }
    bool& Powered() { return m_powered; }
    // Reset pulses the board took (the reset line released after it was held).
    int ResetCount() const { return m_resets; }
    // Status polls a started algorithm runs before it halts.
    void SetRunPolls(int polls) { m_runPolls = polls; }

    std::uint16_t& Memory(int space, std::uint32_t address)
    {
        return m_memory[static_cast<std::size_t>(space & 3)][address & 0xFFFF];
    }
    std::uint16_t& OnChipFlash(std::uint32_t address) { return m_flash[address % kOnChipFlashWords]; }
    std::uint16_t& ExternalFlash(std::uint32_t address) { return m_external[(address - kExternalFlashFirst) & 0x7FFF]; }

    // The JTAG side as tests look at it. Scans are kept only while a test records them: a
    // memory read over JTAG is thousands of them.
    Tap State() const { return m_tap; }
    const std::vector<std::string>& IllegalSteps() const { return m_illegal; }
    const std::vector<Scan>& Scans() const { return m_scans; }
    void ClearScans() { m_scans.clear(); }
    void RecordScans(bool on) { m_recordScans = on; }
    std::uint64_t Clocks() const { return m_clocks; }
    // Algorithms run, by their id (1 clear ... 6 start-up), in order.
    const std::vector<int>& AlgorithmsRun() const { return m_runs; }
    // Parameter blocks the program and verify algorithms took: (flash address, length).
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Chunks() const { return m_chunks; }
    // I/O writes ("io 5555=00AA") and algorithm runs ("run 4 62=FFFF 63=8000 64=0001 65=7F80") in order.
    const std::vector<std::string>& Events() const { return m_events; }
    bool Halted() const { return m_halted; }
    // The monitor bytes the board took, in order, while a test records them: every timed read
    // of a window is nine, so a board that kept them all would grow for as long as it runs.
    void RecordMonitorBytes(bool on) { m_recordMonitorBytes = on; }
    const std::vector<std::uint8_t>& MonitorBytes() const { return m_monitorBytes; }
    void ClearMonitorBytes() { m_monitorBytes.clear(); }
    // The demo program (DemoProgram.h) runs: it was in the on-chip flash when the board was
    // last started (a reset pulse or the start-up code), and is there still.
    bool DemoRunning() const;

private:
    void MonitorWrite(std::uint8_t previous, std::uint8_t value);
    void MonitorByte(std::uint8_t byte);
    void TapClock(bool tms, bool tdi);
    void CaptureDr();
    void UpdateDr();
    void UpdateIr();
    std::uint16_t PathField(int first) const;
    void SetPathField(int first, std::uint16_t value);
    void ApplyPath();
    std::uint16_t ProgramRead(std::uint32_t address) const;
    void ProgramWrite(std::uint32_t address, std::uint16_t value);
    void IoWrite(std::uint16_t address, std::uint16_t value);
    void Execute(std::uint16_t address);
    bool ClockEdge(std::uint8_t previous, std::uint8_t value) const;
    // What the CPU runs from now on: the flashed program, or something else.
    void StartFlashedProgram();
    void StopFlashedProgram() { m_demoRunning = false; }
    bool FlashHoldsDemo() const;
    // A read of data memory sees what the running demo has computed by now.
    void UpdateDemo();

    PodKind m_pod;
    bool m_powered;
    platform::Clock& m_clock;
    C240Faults m_faults;
    std::uint8_t m_data = 0;
    std::uint8_t m_controlPins = 0x04;
    int m_resets = 0;

    std::array<std::vector<std::uint16_t>, 4> m_memory;
    std::vector<std::uint16_t> m_flash;
    std::vector<std::uint16_t> m_external;

    // Monitor.
    bool m_inByte = false;
    int m_bits = 0;
    std::uint8_t m_shiftIn = 0;
    std::uint8_t m_out = 0;
    bool m_answerLine = true;
    std::vector<std::uint8_t> m_message;
    bool m_recordMonitorBytes = false;
    std::vector<std::uint8_t> m_monitorBytes;
    std::uint16_t m_readWord = 0;
    bool m_badCheckUsed = false;

    // TAP.
    Tap m_tap = Tap::Reset;
    bool m_tdo = true;
    std::uint32_t m_ir = 0;
    std::uint32_t m_irShift = 0;
    int m_irShifts = 0;
    std::vector<std::uint8_t> m_capture;
    std::vector<std::uint8_t> m_shifted;
    std::vector<std::string> m_illegal;
    std::vector<Scan> m_scans;
    bool m_recordScans = false;
    std::uint64_t m_clocks = 0;

    // Emulation.
    enum class Access { None, ProgramRead, DataRead, ProgramWrite, DataWrite };
    std::vector<std::uint8_t> m_path;
    Access m_access = Access::None;
    std::uint32_t m_pointer = 0;
    bool m_runArmed = false;
    std::uint16_t m_runAddress = 0;
    bool m_halted = true;
    int m_pollsLeft = 0;
    int m_runPolls = 3;
    // The last I/O writes, as many as the external flash's chip-erase sequence has.
    std::deque<std::pair<std::uint16_t, std::uint16_t>> m_ioWrites;
    std::vector<int> m_runs;
    std::vector<std::string> m_events;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_chunks;

    // The demo.
    bool m_demoRunning = false;
    platform::SteadyTime m_demoStart{};
};

// Hands the simulated C240 board out as every port.
using SimC240PortProvider = SimPortProvider;

} // namespace boardsim

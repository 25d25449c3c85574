/*
 * Checks CC240Jtag from single bits up to complete operations. At the lowest level a
 * FakeParallelPort records the writes, from which the shifted bits and the writes per clock are
 * read back. Above that a simulated board decodes the scans, keeps its own memory and notes
 * illegal steps, so results are compared with the board and not just with what CC240Jtag reports.
 * JtagRig readies an attached board for most tests, while the small Step functions spell out the
 * scan sequence expected from a JTAG reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PodDetect.h"
#include "RecordingJobContext.h"
#include "SimC240Board.h"
#include "vimbrel/c240/core/CC240Jtag.h"
#include "vimbrel/shell/core/FakeParallelPort.h"

using namespace vimbrel;
using boardsim::PodKind;
using boardsim::SimC240Board;

namespace {

C240Programs Placeholders()
{
    const C240ProgramsResult loaded = LoadC240Programs(VIMBREL_BOARD_PROGRAMS_DIR, true);
    EXPECT_TRUE(loaded.programs) << loaded.error;
    return *loaded.programs;
}

// TDI and TMS at every rising clock of a POD2.0 write sequence.
std::string SampledTdi(const std::vector<std::uint8_t>& writes, std::size_t first, std::size_t count)
{
    // Each write with TCK high counts as one clock, so the sequence must hold exactly one such
    // write per clock; a repeated high write would be counted twice. The first argument skips the
    // clocks that walk to the shift state, and only TDI goes into the result.
    std::string bits;
    std::size_t clock = 0;
    for (const std::uint8_t value : writes) {
        if (!(value & kJtagTck))
            continue;
        if (clock >= first && clock < first + count)
            bits += (value & kJtagTdi) ? '1' : '0';
        ++clock;
    }
    return bits;
}

// The board is declared first because jtag is built on it, and the clock comes before the context
// for the same reason. The constructor's order matters too: the pod is detected before any scan,
// and programs and context are in place before Reset.
struct JtagRig {
    JtagRig() : jtag(board), context(clock)
    {
        Detect(board);
        // Recording starts before Reset, so a test that wants only its own scans calls ClearScans
        // first.
        board.RecordScans(true);
        jtag.SetPrograms(Placeholders());
        jtag.Bind(board, &context);
        jtag.Reset();
    }
    SimC240Board board{PodKind::Pod20};
    CC240Jtag jtag;
    platform::FakeClock clock;
    vimbreltest::RecordingJobContext context;
};

// One scan as the board records it: an IR scan by its new instruction, a DR scan by its length.
struct Step {
    bool ir = false;
    std::uint32_t value = 0;
    bool operator==(const Step&) const = default;
};
using Steps = std::vector<Step>;

// GoogleTest finds this function through the type's namespace and uses it in failure messages. The
// stream goes back to decimal after an instruction, or later numbers would print in hex.
void PrintTo(const Step& step, std::ostream* out)
{
    if (step.ir)
        *out << "IR " << std::hex << step.value << std::dec;
    else
        *out << "DR " << step.value;
}

// Joins sequences in scan order and is not commutative. The left side is taken by value, so the
// named building blocks can be reused freely.
Steps operator+(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Steps Ir(std::uint32_t value) { return {{true, value}}; }
Steps Dr(std::uint32_t length) { return {{false, length}}; }
// Saving and loading differ only in the data scan: 740 bits out, 724 back in.
Steps SaveStateScans() { return Ir(kIrSelect) + Ir(kIrAccess) + Ir(kIrPath) + Dr(740); }
Steps LoadStateScans() { return Ir(kIrSelect) + Ir(kIrAccess) + Ir(kIrPath) + Dr(724); }
Steps ShortCommandScans(std::uint32_t value) { return Ir(kIrSelect) + Dr(17) + Ir(value); }
Steps ControlScans() { return Ir(kIrControl) + Dr(13) + Ir(kIrPath); }
// A start saves and loads the state, issues a short command, reads the status twice and ends with
// another 740-bit capture. The two status scans fit a board that halts without extra polls; a
// longer run would add more.
Steps StartAtScans()
{
    return SaveStateScans() + LoadStateScans() + ShortCommandScans(kIrPath) + Ir(kIrPath) + Ir(kIrStatus) +
           Ir(kIrStatus) + ShortCommandScans(kIrAccess) + Ir(kIrPath) + Dr(740);
}

// The start-up algorithm written at 0xFE00 word by word, then started without waiting.
Steps JtagResetScans(std::size_t words)
{
    Steps steps =
        SaveStateScans() + LoadStateScans() + ShortCommandScans(kIrPath) + ShortCommandScans(kIrPath) + ControlScans();
    // Starts at 1, so an algorithm of four words gives three rounds with a 30-bit scan. The
    // remaining word has no such round of its own.
    for (std::size_t i = 1; i < words; ++i)
        steps = steps + Dr(30) + ShortCommandScans(kIrPath) + ShortCommandScans(kIrAccess);
    steps = steps + Ir(kIrStatus) + Ir(kIrSelect) + Ir(kIrPath) + ControlScans() + LoadStateScans();
    return steps + StartAtScans() + StartAtScans() + Ir(kIrControl) + Ir(kIrGo) + ShortCommandScans(kIrPath) +
           Ir(kIrStatus);
}

// Reduces the board's record to what Step compares. The data bits of a DR scan are dropped, so a
// match proves order, instructions and lengths but not contents.
Steps Recorded(const SimC240Board& board)
{
    Steps steps;
    for (const auto& scan : board.Scans())
        steps.push_back({scan.ir, scan.ir ? scan.instruction : static_cast<std::uint32_t>(scan.length)});
    return steps;
}

} // namespace

TEST(C240Jtag, ScanIrShiftsTheTopBitFirstAndReturnsTheCapture)
{
    SimC240Board pod20(PodKind::Pod20);
    // Detection runs on the simulated board, yet the scans below go to a different port. The
    // detected pod kind is kept outside both objects and decides how CC240Jtag drives any port.
    Detect(pod20);
    FakeParallelPort port;
    // Every status line reads high, so each of the 24 captured bits is 1 and the result is
    // 0xFFFFFF.
    port.SetStatus(0xFF);
    CC240Jtag jtag(port);
    EXPECT_EQ(jtag.ScanIr(0x240024), 0xFFFFFFU);
    const auto writes = port.Written(FakeParallelPort::Register::Data);
    // Eight clocks walk to Shift-IR, then 24 carry the value.
    EXPECT_EQ(SampledTdi(writes, 8, 24), "001001000000000000100100");
    // Clearing restarts the clock count for the second scan, which needs seven clocks to reach its
    // shift state instead of eight.
    port.ClearAccesses();
    jtag.ScanDr("33008", 17);
    // Seventeen bits take four hex digits and one bit of the fifth: 3300 gives 0011001100000000,
    // and the top bit of 8 adds the final 1.
    EXPECT_EQ(SampledTdi(port.Written(FakeParallelPort::Register::Data), 7, 17), "00110011000000001");
}

// Bit 0 is the top bit of the first character, so bit 12 starts at the fourth digit. SetField15
// clears bits 0 to 14 only: ffc1 becomes 0001, its last bit kept. GetWord rounds down to a whole
// digit, so bit 63 starts at digit 15 and reads f012.
TEST(C240Jtag, FieldsAndWordsFollowTheCharacterLayout)
{
    std::string text = "ffc0000c";
    CC240Jtag::SetField16(text, 0x1234, 12);
    EXPECT_EQ(text, "ffc1234c");
    CC240Jtag::SetField15(text, 0, 0);
    EXPECT_EQ(text, "0001234c");
    struct Case {
        int bit;
        unsigned word;
    };
    const std::string row = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    for (const Case c : {Case{63, 0xf012}, Case{28, 0x789a}, Case{180, 0xdef0}, Case{0, 0x0123}, Case{3, 0x0123}}) {
        EXPECT_EQ(CC240Jtag::GetWord(row, c.bit), c.word) << c.bit;
    }
    std::string bits = "0000";
    CC240Jtag::SetBit(bits, 0, 1);
    CC240Jtag::SetBit(bits, 15, 1);
    EXPECT_EQ(bits, "8001");
    EXPECT_EQ(CC240Jtag::GetBit(bits, 15), 1);
    EXPECT_EQ(CC240Jtag::GetBit(bits, 14), 0);
    // Field cells marked 'A' read as the character code says and are rewritten as digits.
    std::string cell = "A";
    CC240Jtag::SetBit(cell, 3, 0);
    EXPECT_EQ(cell, "0");
}

TEST(C240Jtag, WritesPerClockFollowThePodAndTheRepeatCount)
{
    struct Case {
        PodKind pod;
        int repeat;
        std::size_t writes;
    };
    // POD1.0 takes two writes per clock and POD2.0 three, and in these rows each repeat adds one:
    // 2 + 2 = 4 and 3 + 3 = 6. Idle runs two clocks, hence the factor of 2 in the check.
    for (const Case c : {Case{PodKind::Pod10, 0, 2}, Case{PodKind::Pod20, 0, 3}, Case{PodKind::Pod10, 2, 4},
                         Case{PodKind::Pod20, 3, 6}}) {
        SimC240Board pod(c.pod);
        Detect(pod);
        FakeParallelPort port;
        CC240Jtag jtag(port);
        jtag.SetRepeatCount(c.repeat);
        jtag.Idle();
        EXPECT_EQ(port.Written(FakeParallelPort::Register::Data).size(), 2 * c.writes)
            << int(c.pod) << " repeat " << c.repeat;
    }
}

TEST(C240Jtag, SaveAndLoadStateCostTheirClocksAndRestoreThePath)
{
    JtagRig rig;
    const std::uint64_t before = rig.jtag.ClockCount();
    rig.jtag.SaveState(rig.jtag.Template(JtagTemplate::State));
    // Three instructions of 24 bits and 740 data bits make 812 clocks; the other 37 move between
    // states. Loading shifts 796 bits and needs 41 more.
    EXPECT_EQ(rig.jtag.ClockCount() - before, 849U);
    // A copy, because the second SaveState overwrites the template.
    const std::string saved = rig.jtag.Template(JtagTemplate::State);
    rig.jtag.LoadStateTail();
    EXPECT_EQ(rig.jtag.ClockCount() - before, 849U + 837U);
    // The path came back as it was: saving again captures the same tail.
    rig.jtag.SaveState(rig.jtag.Template(JtagTemplate::State));
    // Characters 4 to 184 hold bits 16 to 739, exactly the 724 bits that the load puts back. The
    // first 16 bits are not part of the load and are left out.
    EXPECT_EQ(rig.jtag.Template(JtagTemplate::State).substr(4, 181), saved.substr(4, 181));
    EXPECT_EQ(CC240Jtag::GetWord(saved, 576), boardsim::kPathTagState);
    EXPECT_TRUE(rig.board.IllegalSteps().empty());
}

TEST(C240Jtag, ScansReachTheBoardWithTheirLengths)
{
    JtagRig rig;
    rig.board.ClearScans();
    rig.jtag.SaveState(rig.jtag.Template(JtagTemplate::State));
    std::vector<std::pair<bool, std::size_t>> shape;
    std::vector<std::uint32_t> instructions;
    for (const auto& scan : rig.board.Scans()) {
        shape.emplace_back(scan.ir, scan.length);
        if (scan.ir)
            instructions.push_back(scan.instruction);
    }
    EXPECT_EQ(shape, (std::vector<std::pair<bool, std::size_t>>{{true, 24}, {true, 24}, {true, 24}, {false, 740}}));
    EXPECT_EQ(instructions, (std::vector<std::uint32_t>{kIrSelect, kIrAccess, kIrPath}));
}

TEST(C240Jtag, MemoryOfTheThreeSpacesIsWrittenAndReadBack)
{
    JtagRig rig;
    const std::vector<std::uint16_t> words{0x1111, 0x2222, 0x3333, 0xFFFF, 0x0000, 0xA5A5};
    rig.jtag.WriteBlock(0, 0x5000, words);
    rig.jtag.WriteBlock(1, 0x0300, words);
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(rig.board.Memory(0, 0x5000 + static_cast<std::uint32_t>(i)), words[i]);
        EXPECT_EQ(rig.board.Memory(1, 0x0300 + static_cast<std::uint32_t>(i)), words[i]);
    }
    rig.jtag.WriteIoWord(0xFFFC, 0x0BAD);
    EXPECT_EQ(rig.board.Memory(2, 0xFFFC), 0x0BAD);
    // Set directly in the board, so the I/O read is tested without relying on the I/O write.
    rig.board.Memory(2, 0x0010) = 0x7001;
    rig.board.Memory(2, 0x0011) = 0x7002;
    for (const int space : {0, 1, 2}) {
        // The filler differs from every expected word, so a word that was never read cannot pass.
        std::vector<std::uint16_t> read(space == 2 ? 2 : words.size(), 0xDEAD);
        const unsigned from = space == 0 ? 0x5000 : (space == 1 ? 0x0300 : 0x0010);
        EXPECT_EQ(rig.jtag.ReadBlock(read, space, from), static_cast<int>(read.size()));
        if (space == 2)
            EXPECT_EQ(read, (std::vector<std::uint16_t>{0x7001, 0x7002}));
        else
            EXPECT_EQ(read, words) << space;
    }
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(rig.board.IllegalSteps().empty()) << rig.board.IllegalSteps().front();
}

TEST(C240Jtag, EveryCompositeOperationKeepsToTheAllowedSteps)
{
    JtagRig rig;
    rig.jtag.SetExternalFlash(1);
    EXPECT_EQ(rig.jtag.EraseFlash(), kC240Ok);
    // One block of three words at 0x0010 with its end mark, 12 bytes in all. The order of calls
    // matters: the erase must come before programming, and the fourth word read back is 0xFFFF
    // because only three were written.
    std::vector<std::uint16_t> image{3, 0x0010, 1, 2, 3, 0};
    EXPECT_EQ(rig.jtag.ProgramFlash(image, 12), kC240Ok);
    EXPECT_EQ(rig.jtag.VerifyFlash(image, 12), kC240Ok);
    EXPECT_EQ(rig.jtag.ReadIoWord(0x20), 0U);
    std::vector<std::uint16_t> words(4);
    rig.jtag.ReadBlock(words, 0, 0x0010);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{1, 2, 3, 0xFFFF}));
    rig.jtag.ReadBlock(words, 1, 0x0300);
    // Last, because it writes and starts the start-up code on the board.
    EXPECT_EQ(rig.jtag.JtagReset(), kC240Ok);
    EXPECT_TRUE(rig.board.IllegalSteps().empty()) << rig.board.IllegalSteps().front();
    for (const auto& scan : rig.board.Scans()) {
        if (scan.ir) {
            EXPECT_EQ(scan.length, 24U);
        }
    }
    EXPECT_EQ(rig.board.AlgorithmsRun().back(), 6);
}

TEST(C240Jtag, RunAndWaitFixesTheSavedStateOnTheHalt)
{
    JtagRig rig;
    rig.board.SetRunPolls(5);
    rig.jtag.WriteBlock(0, kAlgorithmAddress, std::vector<std::uint16_t>(4, 0));
    EXPECT_EQ(rig.jtag.RunAndWait(kAlgorithmAddress), kC240Ok);
    // A reference to the live template, so it must be read before another operation changes the
    // saved state.
    const std::string& state = rig.jtag.Template(JtagTemplate::State);
    EXPECT_EQ(CC240Jtag::GetWord(state, 16), 0xFF2C);
    EXPECT_EQ(CC240Jtag::GetWord(state, 32), 0x0070);
    // The board halts two words past the start; the fix-up steps back.
    EXPECT_EQ(CC240Jtag::GetWord(state, 180), kAlgorithmAddress);
    EXPECT_EQ(CC240Jtag::GetWord(state, 276), 0x0800);
    EXPECT_EQ(CC240Jtag::GetWord(state, 344), 0x0000);
    EXPECT_EQ(state.substr(29, 7), "bbbbb00");
}

TEST(C240Jtag, AnAlgorithmThatNeverHaltsEndsAtTheTimeLimitNotAPollCount)
{
    JtagRig rig;
    rig.board.Faults().neverHalts = true;
    // Each port access moves the fake clock by 20 µs. Without this charge the clock would stand
    // still and the wait would never reach its limit.
    rig.board.ChargeOnFakeClock(&rig.clock, std::chrono::microseconds(20));
    const auto start = rig.clock.Now();
    EXPECT_EQ(rig.jtag.RunAndWait(kAlgorithmAddress), kC240NoHalt);
    // The lower bound shows that the wait did not give up early after some number of polls, the
    // upper one that it stopped within a second of the limit.
    EXPECT_GE(rig.clock.Now() - start, kHaltTimeLimit);
    EXPECT_LT(rig.clock.Now() - start, kHaltTimeLimit + std::chrono::seconds(1));
}

// A JTAG reset comes without the test reset: the TAP may sit in Test-Logic-Reset (at
// power-up, or after the monitor link held TRST), and the reset must still reach the board.
TEST(C240Jtag, JtagResetSendsTheStartUpScansWhereverTheTapStarts)
{
    const C240Programs programs = Placeholders();
    // The expected number of write rounds follows the loaded algorithm, so a different start-up
    // file does not break the comparison.
    const std::size_t words = programs.algorithms[static_cast<std::size_t>(C240Algorithm::Startup)].size();
    struct Case {
        const char* name;
        bool attached;    // the test reset ran first: the TAP waits in Run-Test/Idle
        bool monitorUsed; // the monitor link held the TAP in reset since
    };
    for (const Case c : {Case{"fresh board", false, false}, Case{"after a test reset", true, false},
                         Case{"after the monitor link", true, true}}) {
        SimC240Board board(PodKind::Pod20);
        Detect(board);
        board.RecordScans(true);
        platform::FakeClock clock;
        vimbreltest::RecordingJobContext context(clock);
        CC240Jtag jtag(board);
        jtag.SetPrograms(programs);
        jtag.Bind(board, &context);
        if (c.attached)
            jtag.Reset();
        // Puts only the TRST bit on the data port, as the monitor link leaves it.
        if (c.monitorUsed)
            board.WriteData(kJtagTrst);
        // Discards the scans of the preparation, so each case is compared with the same full
        // sequence. A first scan lost to a wrong starting state would show as a missing step.
        board.ClearScans();
        EXPECT_EQ(jtag.JtagReset(), kC240Ok) << c.name;
        EXPECT_EQ(Recorded(board), JtagResetScans(words)) << c.name;
        EXPECT_TRUE(board.IllegalSteps().empty()) << c.name << ": " << board.IllegalSteps().front();
        ASSERT_FALSE(board.AlgorithmsRun().empty()) << c.name;
        EXPECT_EQ(board.AlgorithmsRun().back(), 6) << c.name;
    }
}

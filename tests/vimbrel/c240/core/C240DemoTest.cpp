#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "DemoProgram.h"
#include "PodDetect.h"
#include "RecordingJobContext.h"
#include "SimC240Board.h"
#include "testing/ScriptedPromptService.h"
#include "vimbrel/buffer/core/ProgramLoader.h"
#include "vimbrel/c240/core/C240Commands.h"
#include "vimbrel/c240/core/CC240Link.h"

using namespace vimbrel;
using boardsim::PodKind;
using boardsim::SimC240Board;
using platform::PromptAnswer;

namespace {

// The demo's file as File Open reads it with CPU type 2.
buffer::LoadResult LoadDemo(std::vector<std::uint8_t>& image)
{
    image.assign(0x1000, 0);
    buffer::LoadSettings settings;
    settings.cpu = CpuType::C240;
    return buffer::LoadCoff(boardsim::C240DemoCoff(), image, settings);
}

std::vector<std::uint16_t> Words(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < count; ++i)
        words.push_back(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return words;
}

// The board on its own clock, flashed through Vimbrel's commands and read through its monitor link.
struct DemoRig {
    DemoRig()
    {
        Detect(board);
        board.SetRunPolls(1);
        jtag.SetPrograms(*LoadC240Programs(VIMBREL_BOARD_PROGRAMS_DIR, true).programs);
    }

    // Flash Write (program only) of a boot table: it ends in the start-up code.
    void FlashWrite(const std::vector<std::uint8_t>& table, std::uint32_t size)
    {
        Settings settings;
        settings.cpuType = CpuType::C240;
        MainFrameState frame(settings);
        std::copy(table.begin(), table.end(), frame.Buffer().begin());
        frame.SetFileSize(size);
        platform::ScriptedPromptService prompts;
        prompts.QueueAnswer(PromptAnswer::Yes);
        boardsim::SimC240PortProvider ports(board);
        CommandEnvironment env{prompts, ports, VIMBREL_BOARD_PROGRAMS_DIR, {}};
        const auto setup = PrepareC240FlashCommand(FlashCommand::Write, frame, env, jtag);
        ASSERT_TRUE(setup);
        RunC240FlashJob(FlashCommand::Write, *setup, jtag, board, context);
        ASSERT_EQ(context.Prompts(), std::vector<std::string>{"Success Program of Flash Rom."});
    }

    void FlashTheDemo()
    {
        std::vector<std::uint8_t> image;
        const buffer::LoadResult loaded = LoadDemo(image);
        ASSERT_GT(loaded.size, 0);
        FlashWrite(image, static_cast<std::uint32_t>(loaded.size));
    }

    // The demo's words in the flash as if put there by another tool: nothing started it.
    void PutTheDemoInTheFlash()
    {
        for (const boardsim::C240DemoBlock& block : boardsim::C240DemoFlash())
            for (std::size_t i = 0; i < block.words.size(); ++i)
                board.OnChipFlash(block.address + static_cast<std::uint32_t>(i)) = block.words[i];
    }

    void JtagReset() { RunJtagResetJob(jtag, board, context); }
    void HwReset()
    {
        ResetJobSetup setup;
        setup.cpu = CpuType::C240;
        RunHwResetJob(setup, board, context);
    }

    int Read(std::uint16_t address)
    {
        CC240Link link(board, linkClock);
        return link.ReadWord(1, address);
    }

    platform::FakeClock boardClock;
    platform::FakeClock linkClock;
    SimC240Board board{PodKind::Pod20, true, boardClock};
    CC240Jtag jtag{board};
    vimbreltest::RecordingJobContext context{linkClock};
};

} // namespace

// File Open takes the demo as a C240 program for the on-chip flash: its code first, the
// reset vector behind it, no variable in the image, and its variables in the symbol list.
TEST(C240Demo, TheFileLoadsAsAFlashBootTableWithItsVariables)
{
    std::vector<std::uint8_t> image;
    const buffer::LoadResult loaded = LoadDemo(image);
    EXPECT_TRUE(loaded.messages.empty());
    ASSERT_EQ(loaded.size, 18);
    EXPECT_EQ(Words(image, 9), (std::vector<std::uint16_t>{2, 0x0040, 0x7980, 0x0040, 2, 0x0000, 0x7980, 0x0040, 0}));
    std::string error;
    EXPECT_TRUE(CheckC240BootTable(image, 18, false, error)) << error;
    ASSERT_TRUE(loaded.symbols);
    std::vector<std::string> listed;
    for (const buffer::CoffSymbol& symbol : loaded.symbols->symbols)
        listed.push_back(symbol.name + " " + symbol.typeText + " " + std::to_string(symbol.address));
    EXPECT_EQ(listed,
              (std::vector<std::string>{"_counter u_int 112", "_samples[0] array of u_int 113", "_wave float 118"}));
    EXPECT_EQ(loaded.symbols->arrayLengths, std::vector<int>{boardsim::kDemoSampleCount});
}

// Flashed and started, the demo's variables and GP timer 1's counter follow the board's clock.
TEST(C240Demo, FlashedTheDemoRunsAndItsVariablesFollowTheClock)
{
    DemoRig rig;
    rig.FlashTheDemo();
    ASSERT_TRUE(rig.board.DemoRunning());
    rig.boardClock.Advance(std::chrono::milliseconds(1234));
    EXPECT_EQ(rig.Read(boardsim::kC240DemoCounter), 12);
    for (int k = 0; k < boardsim::kDemoSampleCount; ++k)
        EXPECT_EQ(rig.Read(static_cast<std::uint16_t>(boardsim::kC240DemoSamples + k)), 12 * (k + 1)) << k;
    const auto wave = static_cast<std::uint32_t>(rig.Read(boardsim::kC240DemoWave)) |
                      (static_cast<std::uint32_t>(rig.Read(boardsim::kC240DemoWave + 1)) << 16);
    EXPECT_NEAR(std::bit_cast<float>(wave), std::sin(1234.0 / 2000.0 * 2.0 * std::numbers::pi), 1e-6);
    EXPECT_EQ(rig.Read(boardsim::kC240DemoTimerCounter), 1234);
    rig.boardClock.Advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(rig.Read(boardsim::kC240DemoCounter), 22);
    EXPECT_EQ(rig.Read(boardsim::kC240DemoTimerCounter), 2234);
}

// The demo in the flash runs once a reset starts the board, by either reset, and counts from
// that reset.
TEST(C240Demo, EachResetStartsTheDemoInTheFlash)
{
    for (const bool jtag : {true, false}) {
        DemoRig rig;
        rig.PutTheDemoInTheFlash();
        rig.boardClock.Advance(std::chrono::seconds(5));
        EXPECT_EQ(rig.Read(boardsim::kC240DemoCounter), 0) << jtag;
        EXPECT_FALSE(rig.board.DemoRunning()) << jtag;
        if (jtag)
            rig.JtagReset();
        else
            rig.HwReset();
        EXPECT_TRUE(rig.board.DemoRunning()) << jtag;
        rig.boardClock.Advance(std::chrono::milliseconds(700));
        EXPECT_EQ(rig.Read(boardsim::kC240DemoCounter), 7) << jtag;
        EXPECT_EQ(rig.Read(boardsim::kC240DemoTimerCounter), 700) << jtag;
    }
}

// Another program in the flash is not the demo: a reset leaves data memory alone, and flashing
// it over the running demo ends the demo.
TEST(C240Demo, AnotherFlashedProgramDoesNotRunTheDemo)
{
    // The demo's loop alone, without its reset vector, is another program.
    const std::vector<std::uint8_t> loop{2, 0, 0x40, 0, 0x80, 0x79, 0x40, 0, 0, 0};
    DemoRig rig;
    rig.board.Memory(1, boardsim::kC240DemoCounter) = 0x1234;
    rig.FlashWrite(loop, static_cast<std::uint32_t>(loop.size()));
    rig.HwReset();
    rig.boardClock.Advance(std::chrono::seconds(3));
    EXPECT_FALSE(rig.board.DemoRunning());
    EXPECT_EQ(rig.Read(boardsim::kC240DemoCounter), 0x1234);
    EXPECT_EQ(rig.Read(boardsim::kC240DemoTimerCounter), 0);

    DemoRig over;
    over.FlashTheDemo();
    over.boardClock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(over.Read(boardsim::kC240DemoCounter), 10);
    over.context.events.clear();
    over.FlashWrite(loop, static_cast<std::uint32_t>(loop.size()));
    over.JtagReset();
    over.boardClock.Advance(std::chrono::seconds(1));
    EXPECT_FALSE(over.board.DemoRunning());
    EXPECT_EQ(over.Read(boardsim::kC240DemoCounter), 10);
}

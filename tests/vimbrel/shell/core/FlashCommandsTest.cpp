/*
 * Runs the flash commands from the user's side to the bytes in the simulated chip.
 * PrepareFlashCommand asks the questions and applies the gates, returning a job setup or nothing;
 * RunFlashJob then works the board with that setup. FlashRig joins the two halves with a scripted
 * user, a fake clock and a recording job context, and srec_cat makes the images independently of
 * the code under test. Further tests cover the check for a changed program file and the simulated
 * hand on the boot switch.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BootSwitchHand.h"
#include "MemorySettingsStore.h"
#include "RecordingJobContext.h"
#include "SimBoard.h"
#include "support/TempFolder.h"
#include "testing/ScriptedPromptService.h"
#include "vimbrel/shell/core/BoardCommands.h"
#include "vimbrel/shell/core/FakeParallelPort.h"
#include "vimbrel/shell/core/RawBootTableLoader.h"

using namespace vimbrel;
using platform::PromptAnswer;
namespace fs = std::filesystem;

namespace {

const fs::path kPrograms = VIMBREL_BOARD_PROGRAMS_DIR;

// Runs srec_cat with the arguments and returns the binary it wrote.
std::vector<std::uint8_t> SrecCat(const std::string& arguments)
{
    const testsupport::TempFolder folder;
    const fs::path out = folder.Path() / "srec.bin";
    const std::string command = std::string(SREC_CAT) + " " + arguments + " -o " + out.string() + " -binary";
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. If
    // srec_cat fails, the output file is normally absent and the result is empty.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(out, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    fs::remove(out);
    return bytes;
}

// A boot table of one block of `words` data words for the CPU type, made by srec_cat.
std::vector<std::uint8_t> BootTableImage(CpuType cpu, std::uint32_t words, int seed)
{
    std::string args;
    std::uint32_t at = 0;
    // Adds one little-endian word for the range from at up to, but not including, at + 4, and
    // moves on. The calls must therefore come in file order.
    const auto constant = [&](std::uint32_t value) {
        char part[96];
        std::snprintf(part, sizeof part, " -generate 0x%X 0x%X -constant-l-e 0x%X 4", at, at + 4, value);
        args += part;
        at += 4;
    };
    // The header takes four words for C31C33 (8, one control word, count, address) and seven for
    // C32, which has three control words and a 0 behind the address. With 20 data words a C31C33
    // table is 16 + 80 + 4 = 100 bytes long.
    constant(8);
    if (cpu == CpuType::C31C33) {
        constant(0x878);
    } else {
        constant(0x58);
        constant(0xF0418);
        constant(0xF0458);
    }
    constant(words);
    constant(0x809C00);
    if (cpu == CpuType::C32)
        constant(0);
    char data[128];
    // The pattern is seven bytes long, so it shifts against the four-byte words and neighbouring
    // words differ; a swapped or repeated word would show. The seed changes two of the seven
    // bytes.
    std::snprintf(data, sizeof data, " -generate 0x%X 0x%X -repeat-data 0x%02X 0x5A 0x00 0xC3 0x%02X 0x81 0x7E", at,
                  at + words * 4, seed & 0xFF, (seed * 37) & 0xFF);
    args += data;
    at += words * 4;
    // A block count of 0 closes the table.
    constant(0);
    return SrecCat(args);
}

// A simulated board, the main window's state and a scripted user for one CPU and chip. Tests load
// an image, set faults or answers, then call Run; the members stay open so that a test can look at
// either side afterwards. The clock is declared first because the board and the context are built
// with it.
struct FlashRig {
    FlashRig(CpuType cpu, FlashType flash, int bootType = 0)
        : board({.cpu = cpu, .flash = flash, .romBootArea = bootType}, clock),
          frame(MakeSettings(cpu, flash, bootType)), context(clock), ports(board)
    {
        // Each port access moves the fake clock by 1 µs, so long transfers and polls take time as
        // far as the code can tell, but the tests do not wait for it.
        board.ChargeOnFakeClock(&clock, std::chrono::microseconds(1));
        board.Flash().SetEraseDuration(platform::Millis(800));
        board.RecordReceivedWords(true);
    }

    static Settings MakeSettings(CpuType cpu, FlashType flash, int bootType)
    {
        Settings settings;
        settings.cpuType = cpu;
        settings.flashType = flash;
        settings.bootType = bootType;
        return settings;
    }

    // Loads the image through the raw loader as File Open does.
    void Load(const std::vector<std::uint8_t>& image)
    {
        // The loader fills the frame's buffer from its start without touching the recorded size,
        // so the size has to be set from the result for the commands to see a program.
        const LoadedProgram loaded = RawBootTableLoader().Load(image, frame.Buffer(), {frame.GetSettings().cpuType});
        frame.SetFileSize(static_cast<std::uint32_t>(loaded.size));
    }

    // The GUI half, then the board half as the board thread runs it; false when no job started.
    bool Run(FlashCommand command)
    {
        CommandEnvironment env{prompts, ports, kPrograms, {}};
        // Nothing comes back when a gate or an answer ends the command; the board half is then not
        // run. The empty last member of env means that no reload is offered here.
        const auto setup = PrepareFlashCommand(command, frame, env);
        if (!setup)
            return false;
        RunFlashJob(command, *setup, board, context);
        return true;
    }

    // Reads through the chip's own Read, so the addresses are those inside the board, starting at
    // the flash base and not at 0.
    std::vector<std::uint8_t> FlashBytes(std::uint32_t from, std::size_t count)
    {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < count; ++i)
            bytes.push_back(board.Flash().Read(from + static_cast<std::uint32_t>(i)));
        return bytes;
    }

    platform::FakeClock clock;
    boardsim::SimBoard board;
    MainFrameState frame;
    // A question with no queued answer lets the command go on, as the tests that queue none show.
    // Answers are queued where a test needs a certain choice.
    platform::ScriptedPromptService prompts;
    vimbreltest::RecordingJobContext context;
    boardsim::SimPortProvider ports;
};

// 0xFF is what an erased flash byte reads as, so the result is the image as it should lie in the
// chip.
std::vector<std::uint8_t> PaddedTo(std::vector<std::uint8_t> bytes, std::size_t size)
{
    bytes.resize(size, 0xFF);
    return bytes;
}

} // namespace

TEST(FlashWrite, EveryChipOnBothC3xBoardsHoldsTheImagePaddedWithErasedBytes)
{
    int seed = 1;
    for (const CpuType cpu : {CpuType::C31C33, CpuType::C32}) {
        // The numbers are cast to FlashType, so a chip added to the enum is tested only if this
        // limit is raised too.
        for (int chip = 0; chip < 6; ++chip) {
            const auto flash = static_cast<FlashType>(chip);
            FlashRig rig(cpu, flash);
            // Old contents the erase or the page writes must clear.
            std::fill(rig.board.Flash().MutableBytes().begin(), rig.board.Flash().MutableBytes().end(), 0x3C);
            // The data length and the seed change from round to round, so the images end at
            // different places within a page and no round can pass on another's contents.
            const std::vector<std::uint8_t> image =
                BootTableImage(cpu, 101 + static_cast<std::uint32_t>(chip) * 7, seed++);
            rig.Load(image);
            ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify));
            const std::uint32_t base = FlashBase(cpu, 0);
            const std::size_t page = static_cast<std::size_t>(FlashChip(flash).pageWords) * 4;
            // A page chip is written in whole pages: 436 bytes with pages of 256 give 512. A page
            // size of 0 marks a chip that is erased as a whole, where 64 bytes past the image are
            // compared to see that the old 0x3C is gone.
            const std::size_t written = page ? (image.size() + page - 1) / page * page : image.size() + 64;
            EXPECT_EQ(rig.FlashBytes(base, written), PaddedTo(image, written))
                << FlashChip(flash).name << " cpu " << static_cast<int>(cpu);
            EXPECT_EQ(rig.context.Prompts(), std::vector<std::string>{"Flash Write & Verify Succeeded"});
            EXPECT_EQ(rig.prompts.Shown().size(), 1U); // "Continue Flash Write & Verify"
        }
    }
}

TEST(FlashWrite, ProgramOnlyCommandEndsWithTheDipSwitchNotice)
{
    // One chip that is erased first and one that is written by pages, since they take different
    // ways through the writer.
    for (const FlashType flash : {FlashType::AM29F040, FlashType::AT29C010A}) {
        FlashRig rig(CpuType::C32, flash, 1);
        const auto image = BootTableImage(CpuType::C32, 40, 3);
        rig.Load(image);
        ASSERT_TRUE(rig.Run(FlashCommand::Write));
        const auto prompts = rig.context.Prompts();
        ASSERT_EQ(prompts.size(), 1U);
        // Finding the text at position 0 checks just the start of the message; the switch
        // instructions that follow it are not compared.
        EXPECT_EQ(prompts[0].rfind("Success Program of Flash Rom.", 0), 0U);
        // Boot type 1 on the C32 puts the image at 0x810000, unlike the 0x1000 of boot type 0.
        EXPECT_EQ(rig.FlashBytes(0x810000, image.size()), image);
    }
}

TEST(FlashWrite, AFlashedBootTableBootsFromRomAndItsProgramRuns)
{
    FlashRig rig(CpuType::C32, FlashType::AM29F010);
    rig.Load(BootTableImage(CpuType::C32, 16, 9));
    ASSERT_TRUE(rig.Run(FlashCommand::Write));
    // The write needed the serial boot; from here on a reset must start the board from what is now
    // in the flash.
    rig.board.Config().boot = boardsim::BootSwitch::Rom;
    CC3xLink link(rig.board, 0, 1, CpuType::C32, rig.clock, {300, 500}, boardsim::kPlaceholderLinkTest);
    link.Reset();
    EXPECT_EQ(rig.board.CurrentMode(), boardsim::SimBoard::Mode::Program);
    EXPECT_TRUE(link.TestLink());
    // With seed 9 the data begins 09 5A 00 C3, which is 0xC3005A09 as a little-endian word.
    // Reading it back at the table's load address shows that the block was copied from flash to
    // memory.
    EXPECT_EQ(link.ReadWord(0x809C00), 0xC3005A09U);
}

TEST(FlashWrite, AnOddSizedImageIsRoundedUpToWholeWordsPaddedWithErasedBytes)
{
    for (const FlashType flash : {FlashType::AM29F010, FlashType::AT29C020}) {
        FlashRig rig(CpuType::C32, flash);
        // 0x1F7 is 503 bytes, one short of 126 words, so the last word needs one byte of padding.
        const std::vector<std::uint8_t> image = SrecCat("-generate 0 0x1F7 -repeat-data 0x11 0x22 0x33 0x44 0x55");
        ASSERT_EQ(image.size(), 0x1F7U);
        // Stale bytes beyond the image must not reach the flash.
        std::fill(rig.frame.Buffer().begin(), rig.frame.Buffer().begin() + 0x1000, 0x00);
        rig.Load(image);
        ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify));
        // Compares well past the image. The buffer was filled with 0x00 beforehand, so a stale
        // byte that got through would differ from the expected 0xFF.
        EXPECT_EQ(rig.FlashBytes(0x1000, 0x400), PaddedTo(image, 0x400)) << FlashChip(flash).name;
        EXPECT_EQ(rig.context.Prompts().back(), "Flash Write & Verify Succeeded");
    }
}

TEST(FlashWrite, PagesAreWholeAndTheClosingHeaderWritesNothing)
{
    FlashRig rig(CpuType::C32, FlashType::AT29C020);
    // 100 words fill one page of 64 and 36 words of a second, which leaves 28 words, or 112 bytes,
    // of padding.
    rig.Load(SrecCat("-generate 0 400 -repeat-data 0x10 0x20 0x30")); // 100 words
    ASSERT_TRUE(rig.Run(FlashCommand::Write));
    EXPECT_EQ(rig.board.Flash().PageWrites(), 2);
    const auto& words = rig.board.ReceivedWords();
    // ... last page, pause, the third page's header, then the closing 0.
    ASSERT_GE(words.size(), 4U);
    // The header carries the command, the page size in words and the address 0x1000 + 512 =
    // 0x1200. The 0 that follows it ends the transfer, and the checks below show that this third
    // page was left erased.
    EXPECT_EQ((std::vector<std::uint32_t>(words.end() - 4, words.end())),
              (std::vector<std::uint32_t>{0x99000000, 64, 0x1000 + 2 * 64 * 4, 0}));
    EXPECT_EQ(rig.FlashBytes(0x1000 + 400, 112), std::vector<std::uint8_t>(112, 0xFF));
    EXPECT_EQ(rig.FlashBytes(0x1000 + 512, 256), std::vector<std::uint8_t>(256, 0xFF));
}

TEST(FlashWrite, BoardFaultsGiveTheirMessages)
{
    // Each fault is set after the image is loaded and before the command runs, so the user's half
    // still passes and the message comes from the job.
    struct Case {
        const char* name;
        std::function<void(FlashRig&)> fault;
        std::string message;
    };
    // A dead line and a board switched to ROM boot give the same text, since neither answers the
    // link test. In the verify case word 1 lies at byte 4: the buffer has 0x878 there, and the
    // board reports 0x978 at 0x400000 + 4.
    const std::vector<Case> cases{
        {"dead line", [](FlashRig& r) { r.board.Faults().deadLine = true; }, "DSP Board is not Response."},
        {"no boot", [](FlashRig& r) { r.board.Config().boot = boardsim::BootSwitch::Rom; },
         "DSP Board is not Response."},
        {"DQ5", [](FlashRig& r) { r.board.Flash().Faults().dq5 = true; }, "Erase Fail!!!"},
        {"verify", [](FlashRig& r) { r.board.Faults().verifyMismatchWord = 1; },
         "Verify Error :\n Buffer = Address:00000004H   Data:00000878H\n DSP   = Address:00400004H   Data:00000978H"},
    };
    for (const Case& c : cases) {
        FlashRig rig(CpuType::C31C33, FlashType::AM29F010, 1);
        rig.Load(BootTableImage(CpuType::C31C33, 20, 4));
        c.fault(rig);
        ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify)) << c.name;
        // Exactly one message is expected, so a job that went on after its fault, or reported
        // success as well, would fail here.
        EXPECT_EQ(rig.context.Prompts(), std::vector<std::string>{c.message}) << c.name;
    }
}

TEST(FlashWrite, AnEraseThatNeverEndsStopsAtTheTimeLimitNotAPollCount)
{
    FlashRig rig(CpuType::C32, FlashType::AM29F040);
    rig.frame.GetSettings().commUnitDelay = 5000; // fewer polls, as long in time
    rig.board.Flash().Faults().eraseNeverDone = true;
    rig.Load(BootTableImage(CpuType::C32, 8, 5));
    // The wait is measured on the fake clock, which the port accesses and pauses move on; over a
    // minute passes there with no such wait in the test.
    const auto start = rig.clock.Now();
    ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify));
    EXPECT_EQ(rig.context.Prompts(), std::vector<std::string>{"Erase Fail!!!"});
    // The longer word pause makes each poll slower. A limit by number of polls would stretch with
    // it, while a limit in time stays inside this window.
    EXPECT_GE(rig.clock.Now() - start, std::chrono::seconds(64));
    EXPECT_LT(rig.clock.Now() - start, std::chrono::seconds(70));
    // Integer arithmetic: 20,479 x 668 is 13,679,972, which gives 13,679 ms after the division.
    EXPECT_GE(EraseTimeLimit(FlashType::AM29F010), std::chrono::milliseconds(20479LL * 668 / 1000));
}

TEST(FlashWrite, CancelSendsNoTerminator)
{
    for (const FlashType flash : {FlashType::AM29F010, FlashType::AT29C010A}) {
        FlashRig rig(CpuType::C32, flash);
        rig.Load(BootTableImage(CpuType::C32, 300, 6));
        // Stops the job while it is programming; 300 data words leave plenty of the image unsent
        // for either chip.
        rig.context.cancelAfterSteps = 3;
        ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify));
        EXPECT_TRUE(rig.context.Prompts().empty());
        // A 0 at the end would be the terminator. The C32 table has a 0 of its own as its seventh
        // word, so a stop right behind that word would also fail here.
        EXPECT_NE(rig.board.ReceivedWords().back(), 0U) << FlashChip(flash).name;
        EXPECT_EQ(rig.context.events.back(), "progress-end");
    }
}

TEST(FlashWrite, AnImagePassingTheLastBoardAddressIsRefusedBeforeTheBoardIsTouched)
{
    FlashRig rig(CpuType::C31C33, FlashType::AM29F040, 2); // base 0xFFF000, 4 KiB usable
    // 0x1800 bytes from 0xFFF000 would end at 0x10007FF, past the last address.
    rig.Load(SrecCat("-generate 0 0x1800 -repeat-data 1 2 3"));
    rig.prompts.QueueAnswer(PromptAnswer::Yes); // continue
    rig.prompts.QueueAnswer(PromptAnswer::Yes); // oversize: go on
    EXPECT_FALSE(rig.Run(FlashCommand::WriteAndVerify));
    const auto shown = rig.prompts.Shown();
    // Saying Yes to the oversize question does not help: the third prompt is a refusal and the
    // command ends there.
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[1].text, "Oversize Program(0x1800)");
    EXPECT_NE(shown[2].text.find("passes the last board address 0xFFFFFF"), std::string::npos) << shown[2].text;
    EXPECT_EQ(rig.board.AccessCount(), 0U);
}

TEST(FlashWrite, GatesAndQuestionsComeInTheCommandsOrder)
{
    // Conditions, the user's answers and the exact texts expected for one run. The list of texts
    // fixes the order too, as a gate that came too early or too late would change it.
    struct Case {
        FlashCommand command;
        bool pod, power;
        std::uint32_t size;
        std::vector<PromptAnswer> answers;
        std::vector<std::string> texts;
    };
    const std::string writeQuestion =
        "Write then TMS320C31/32 Inside Flash Write & Verify\n\n Stop Program. Are you Continue?";
    // Both commands test pod, power, size, the go-ahead and the oversize question in that order,
    // but word them differently. 0x20000 bytes is the whole chip; since the image starts at
    // 0x1000, 0x1F000 are usable and the question appears.
    const std::vector<Case> cases{
        {FlashCommand::WriteAndVerify, false, true, 16, {}, {"No POD!"}},
        {FlashCommand::WriteAndVerify, true, false, 16, {}, {"No Power!"}},
        {FlashCommand::WriteAndVerify, true, true, 0, {}, {"File Size is 0"}},
        {FlashCommand::WriteAndVerify, true, true, 16, {PromptAnswer::No}, {"Continue Flash Write & Verify"}},
        {FlashCommand::WriteAndVerify,
         true,
         true,
         0x20000,
         {PromptAnswer::Yes, PromptAnswer::No},
         {"Continue Flash Write & Verify", "Oversize Program(0x20000)"}},
        {FlashCommand::Write, false, true, 16, {}, {"NO POD!!!"}},
        {FlashCommand::Write, true, false, 16, {}, {"NO POWER!!!"}},
        {FlashCommand::Write, true, true, 0, {}, {"Nothing Load File or File size is 0."}},
        {FlashCommand::Write, true, true, 16, {PromptAnswer::No}, {writeQuestion}},
        {FlashCommand::Write,
         true,
         true,
         0x20000,
         {PromptAnswer::Yes, PromptAnswer::No},
         {writeQuestion, "Possible Use Program size(0x20000) bigger than Flash Rom size(0x1F000).\nAre you Continue?"}},
    };
    for (const Case& c : cases) {
        FlashRig rig(CpuType::C32, FlashType::AM29F010);
        rig.frame.SetPodPresent(c.pod);
        rig.frame.SetPowerOn(c.power);
        rig.frame.SetFileSize(c.size);
        for (const PromptAnswer answer : c.answers)
            rig.prompts.QueueAnswer(answer);
        // Each case ends in a closed gate or a No, so no job may start, and the access count below
        // must stay at 0.
        EXPECT_FALSE(rig.Run(c.command));
        std::vector<std::string> texts;
        for (const auto& prompt : rig.prompts.Shown()) {
            texts.push_back(prompt.text);
            // a question before the board is written opens with No
            if (prompt.buttons == platform::PromptButtons::YesNo) {
                EXPECT_TRUE(prompt.negativeDefault) << prompt.text;
            }
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(rig.board.AccessCount(), 0U);
    }
}

TEST(FlashWrite, ARealPortWithPlaceholderProgramsRefusesAndWritesNoKernelWord)
{
    FakeParallelPort fake;
    // False makes this count as a real port, for which placeholder programs are not accepted.
    FakePortProvider realPort(fake, false);
    platform::ScriptedPromptService prompts;
    MainFrameState frame{Settings()};
    // Any size but 0 will do: it gets the command past the size gate and on to loading the kernel.
    frame.SetFileSize(64);
    CommandEnvironment env{prompts, realPort, kPrograms, {}};
    EXPECT_FALSE(PrepareFlashCommand(FlashCommand::WriteAndVerify, frame, env));
    const std::string text = prompts.LastText();
    EXPECT_NE(text.find("c3x-kernel-b.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("placeholder"), std::string::npos) << text;
    EXPECT_TRUE(fake.Accesses().empty());
}

TEST(FileChangeCheck, ComparesTheFullTimeAndTheSize)
{
    const testsupport::TempFolder folder;
    const fs::path path = folder.Path() / "watch.bin";
    std::ofstream(path) << "12345678";
    const FileStamp recorded = StampOf(path.string());
    EXPECT_FALSE(LoadedFileChanged(recorded, recorded.path));
    // Exactly a day later: the same hour, minute and second.
    fs::last_write_time(path, recorded.time + std::chrono::hours(24));
    EXPECT_TRUE(LoadedFileChanged(recorded, recorded.path));
    fs::last_write_time(path, recorded.time);
    // One byte more with the old time put back, so the size is the only thing left to give the
    // change away.
    std::ofstream(path, std::ios::app) << "9";
    fs::last_write_time(path, recorded.time);
    EXPECT_TRUE(LoadedFileChanged(recorded, recorded.path));
    // Only the recorded file is watched.
    EXPECT_FALSE(LoadedFileChanged(recorded, recorded.path + ".other"));
    fs::remove(path);
}

TEST(FileChangeCheck, YesReloadsBeforeTheSizeGate)
{
    FlashRig rig(CpuType::C32, FlashType::AM29F010);
    const testsupport::TempFolder folder;
    const fs::path path = folder.Path() / "reload.bin";
    // Three bytes now and fourteen later: the change is seen by size even if both writes get the
    // same file time.
    std::ofstream(path) << "old";
    rig.frame.SetLoadedFile(path.string());
    rig.frame.SetRecordedFile(StampOf(path.string()));
    std::ofstream(path) << "newer contents";
    int reloads = 0;
    rig.prompts.QueueAnswer(PromptAnswer::Yes);
    CommandEnvironment env{rig.prompts, rig.ports, kPrograms, [&] {
                               ++reloads;
                               return true;
                           }};
    // The reload reports success but sets no file size, so the size gate still closes the command.
    // The two prompts in this order show that the question about the changed file comes first.
    EXPECT_FALSE(PrepareFlashCommand(FlashCommand::Write, rig.frame, env));
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(rig.prompts.Shown().size(), 2U);
    EXPECT_EQ(rig.prompts.Shown()[0].text, "Update COFF File.\n\nAgain Read Buffer?");
    EXPECT_EQ(rig.prompts.Shown()[1].text, "Nothing Load File or File size is 0.");
    fs::remove(path);
}

// A file that fails to load again leaves the old program in the buffer: writing that is not
// what Yes asked for.
TEST(FileChangeCheck, AFailedReloadEndsTheCommand)
{
    // Both CPU types are tried, so that the C240 is held to the same rule as the C3x boards.
    for (const CpuType cpu : {CpuType::C32, CpuType::C240}) {
        FlashRig rig(cpu, FlashType::AM29F010);
        const testsupport::TempFolder folder;
        const fs::path path = folder.Path() / "damaged.bin";
        std::ofstream(path) << "old";
        rig.frame.SetLoadedFile(path.string());
        rig.frame.SetRecordedFile(StampOf(path.string()));
        // With a size set the size gate would let the command through, so the failed reload is
        // what must end it.
        rig.frame.SetFileSize(64);
        std::ofstream(path) << "damaged now";
        rig.prompts.QueueAnswer(PromptAnswer::Yes);
        int reloads = 0;
        CommandEnvironment env{rig.prompts, rig.ports, kPrograms, [&] {
                                   ++reloads;
                                   return false;
                               }};
        EXPECT_FALSE(ConfirmFlashCommand(FlashCommand::Write, rig.frame, env));
        EXPECT_EQ(reloads, 1);
        // No second prompt is expected: the command ends without a message of its own and without
        // going on to its usual question.
        EXPECT_EQ(rig.prompts.Texts(), std::vector<std::string>{"Update COFF File.\n\nAgain Read Buffer?"});
        fs::remove(path);
    }
}

// board-sim's hand on the boot switch follows what Flash Write's texts ask the user to do.
TEST(BootSwitchHand, PutsTheSwitchOnRomAfterASuccessAndBackOnSerialForTheNextWrite)
{
    boardsim::SimBoard board({});
    platform::ScriptedPromptService inner;
    boardsim::BootSwitchHand hand(board, inner);
    // The text shown, the user's answer, and where the switch stands before and after the prompt.
    struct Case {
        std::string text;
        PromptAnswer answer;
        boardsim::BootSwitch before;
        boardsim::BootSwitch after;
    };
    using boardsim::BootSwitch;
    const std::string written = "Success Program of Flash Rom.\n\n(For confirm of normal Action Side of \nTMS320C31/32 "
                                "Dip Switch is ROM Position and Reset of DSP )";
    const std::string question =
        "Write then TMS320C31/32 Inside Flash Write & Verify\n\n Stop Program. Are you Continue?";
    // A success text moves the switch to ROM. A question about writing moves it to serial if the
    // answer is Yes, and with No it stays where it was. The message about a silent board moves
    // nothing.
    const Case cases[] = {
        {written, PromptAnswer::Ok, BootSwitch::Serial, BootSwitch::Rom},
        {"Flash Write & Verify Succeeded", PromptAnswer::Ok, BootSwitch::Serial, BootSwitch::Rom},
        {question, PromptAnswer::No, BootSwitch::Rom, BootSwitch::Rom},
        {question, PromptAnswer::Yes, BootSwitch::Rom, BootSwitch::Serial},
        {"Continue Flash Write & Verify", PromptAnswer::Yes, BootSwitch::Rom, BootSwitch::Serial},
        {"DSP Board is not Response.", PromptAnswer::Ok, BootSwitch::Serial, BootSwitch::Serial},
        {"Success Program of Flash Rom.", PromptAnswer::Ok, BootSwitch::Serial, BootSwitch::Rom}, // the C240's: no harm
    };
    for (const Case& c : cases) {
        board.Config().boot = c.before;
        inner.QueueAnswer(c.answer);
        // Icon and buttons are the same in each case, even for plain notices, so the hand has to
        // go by the text and the answer. The answer must come back unchanged.
        EXPECT_EQ(hand.Ask({c.text, {}, platform::PromptIcon::Question, platform::PromptButtons::YesNo}), c.answer);
        EXPECT_EQ(board.Config().boot, c.after) << c.text;
    }
    // One text per case: the hand passes each prompt on to the inner service once and swallows
    // none.
    EXPECT_EQ(inner.Texts().size(), std::size(cases));
}

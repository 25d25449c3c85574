/*
 * Drives the C240 flash and reset commands against a simulated board and checks the message boxes,
 * the flash contents and the board's own record of chunks and algorithm runs. A boot table goes
 * into the frame's buffer, PrepareC240FlashCommand turns it into a setup or refuses it, and
 * RunC240FlashJob carries the setup out over JTAG. FlashRig holds that chain together, so Load has
 * to come before Run. Tests that call CC240Jtag directly first give it programs, bind it to the
 * board and reset it. Faults are set in the simulated board beforehand, and the same path must
 * then end in the matching code and text.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RecordingJobContext.h"
#include "SimC240Board.h"
#include "testing/ScriptedPromptService.h"
#include "vimbrel/c240/core/C240Commands.h"
#include "vimbrel/c240/core/C240Programs.h"
#include "vimbrel/shell/core/FakeParallelPort.h"

using namespace vimbrel;
using boardsim::PodKind;
using boardsim::SimC240Board;
using platform::PromptAnswer;

namespace {

// The option is stored as an int, so the flag becomes 1 or 0 here; with 0, a block at 0x8000 is
// refused as outside the flash.
Settings C240Settings(bool external = false)
{
    Settings settings;
    settings.cpuType = CpuType::C240;
    settings.externalFlashOption = external ? 1 : 0;
    return settings;
}

// A boot table: blocks of (address, words), then the end mark, little-endian.
std::vector<std::uint8_t> Table(const std::vector<std::pair<unsigned, std::vector<std::uint16_t>>>& blocks)
{
    std::vector<std::uint8_t> bytes;
    // Low byte first, and the casts drop everything above 16 bits: 0x3FFD becomes FD 3F.
    const auto put = [&bytes](unsigned word) {
        bytes.push_back(static_cast<std::uint8_t>(word));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    };
    for (const auto& [address, words] : blocks) {
        // The count goes before the address, although the pairs passed in name the address first.
        // One block {0x0100, {7}} becomes 01 00, 00 01, 07 00, and then 00 00 as the end mark.
        put(static_cast<unsigned>(words.size()));
        put(address);
        for (const std::uint16_t word : words)
            put(word);
    }
    put(0);
    return bytes;
}

// Repeatable test words that change with index and seed, so a shifted or swapped chunk shows up in
// a comparison. The first word is the seed itself; with seed 7 the second is (0x9E37 + 7) ^ 8 =
// 0x9E36. The cast keeps the low 16 bits.
std::vector<std::uint16_t> Pattern(std::size_t count, unsigned seed)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < count; ++i)
        words.push_back(static_cast<std::uint16_t>((i * 0x9E37U + seed) ^ (i << 3)));
    return words;
}

// Members are built in the order they are declared below, not in the order of the initialiser
// list. The board must stay ahead of jtag and ports, and the clock ahead of context, because each
// of these is constructed from the earlier one.
struct FlashRig {
    explicit FlashRig(bool external = false) : frame(C240Settings(external)), jtag(board), context(clock), ports(board)
    {
        // Pod detection accesses the board, so its access count is already above zero when a test
        // starts; tests that want an untouched port compare with a count taken after this.
        CParallelPort detect(board, 0, 0);
        detect.DetectPod();
        board.SetRunPolls(2);
    }

    // Copies the image to the start of the buffer and leaves the bytes behind it as they were. The
    // file size is therefore what tells the command where the image ends. The image must fit the
    // buffer, as the copy has no bound of its own.
    void Load(const std::vector<std::uint8_t>& image)
    {
        std::copy(image.begin(), image.end(), frame.Buffer().begin());
        frame.SetFileSize(static_cast<std::uint32_t>(image.size()));
    }

    // Answers Yes to the confirmation and runs the job only if the preparation accepts the table.
    // True means that the job ran, not that it succeeded: its result is in context.Prompts().
    // Boxes from the preparation, the question included, land in prompts instead.
    bool Run(FlashCommand command)
    {
        prompts.QueueAnswer(PromptAnswer::Yes);
        CommandEnvironment env{prompts, ports, VIMBREL_BOARD_PROGRAMS_DIR, {}};
        const auto setup = PrepareC240FlashCommand(command, frame, env, jtag);
        if (!setup)
            return false;
        RunC240FlashJob(command, *setup, jtag, board, context);
        return true;
    }

    SimC240Board board{PodKind::Pod20};
    MainFrameState frame;
    CC240Jtag jtag;
    platform::FakeClock clock;
    platform::ScriptedPromptService prompts;
    vimbreltest::RecordingJobContext context;
    boardsim::SimC240PortProvider ports;
};

} // namespace

TEST(C240Flash, ASixHundredWordBlockGoesInThreeChunksAndTheFlashHoldsIt)
{
    // 600 words split into chunks of at most 250: 250 at 0x0100, 250 at 0x01FA and the last 100 at
    // 0x02F4. The second block's three words end at 0x3FFF, the last address of the on-chip flash,
    // so the upper bound is exercised too.
    FlashRig rig;
    const std::vector<std::uint16_t> block = Pattern(600, 7);
    const std::vector<std::uint16_t> second = Pattern(3, 99);
    rig.Load(Table({{0x0100, block}, {0x3FFD, second}}));
    ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify));
    EXPECT_EQ(rig.context.Prompts(), std::vector<std::string>{"Success Program of Flash Rom."});
    for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(rig.board.OnChipFlash(0x0100 + static_cast<std::uint32_t>(i)), block[i]) << i;
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(rig.board.OnChipFlash(0x3FFD + static_cast<std::uint32_t>(i)), second[i]);
    // The word just below the first block must stay erased, which shows that the first chunk does
    // not start early.
    EXPECT_EQ(rig.board.OnChipFlash(0x00FF), 0xFFFF);
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> pass{
        {0x0100, 250}, {0x01FA, 250}, {0x02F4, 100}, {0x3FFD, 3}};
    // Verifying walks the table with the same chunks as programming, so the expected list is the
    // pass twice over, eight entries in all.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> both = pass;
    both.insert(both.end(), pass.begin(), pass.end());
    EXPECT_EQ(rig.board.Chunks(), both);
    // Clear, check, erase, check; the program and verify chunks; then the start-up code.
    const std::vector<int>& runs = rig.board.AlgorithmsRun();
    // Guards the range taken below: without at least four entries begin() + 4 would run past the
    // end, and the fifth leaves room for the start-up run checked separately.
    ASSERT_GE(runs.size(), 5U);
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + 4), (std::vector<int>{1, 4, 2, 4}));
    EXPECT_EQ(runs.back(), 6);
    EXPECT_TRUE(rig.board.IllegalSteps().empty());
    EXPECT_FALSE(rig.context.percents.empty());
}

TEST(C240Flash, ProgressCountsTwiceTheWordsDone)
{
    FlashRig rig;
    rig.Load(Table({{0x0000, Pattern(600, 3)}}));
    ASSERT_TRUE(rig.Run(FlashCommand::Write));
    // The table is 603 words, or 1206 bytes: count, address, 600 data words and end mark. Only
    // data words move the position, two for each, so it ends at 1200 and the percentage stays at
    // 99 instead of reaching 100.
    EXPECT_EQ(rig.context.lastPosition, 1200);
    EXPECT_EQ(rig.context.percents.back(), 99); // 1200 of the 1205-byte range from 1
}

TEST(C240Flash, ProgramOnlyDoesNotVerify)
{
    FlashRig rig;
    rig.Load(Table({{0, Pattern(10, 1)}}));
    ASSERT_TRUE(rig.Run(FlashCommand::Write));
    // Ten words fit one chunk, so a verify pass would show up as a second entry.
    EXPECT_EQ(rig.board.Chunks().size(), 1U);
    EXPECT_EQ(rig.context.Prompts(), std::vector<std::string>{"Success Program of Flash Rom."});
    EXPECT_EQ(rig.prompts.Shown().front().text,
              "RWrite then TMS320C240 Inside Flash Write & Verify\n\n Stop Program. Are you Continue?");
}

TEST(C240Flash, TheExternalOptionErasesTheChipFirstAndChecksItAfter)
{
    FlashRig rig(true);
    // A programmed word that no block of the table covers. It reads 0xFFFF at the end only if the
    // whole external chip was erased, not just the addresses about to be written.
    rig.board.ExternalFlash(0x9000) = 0x0000;
    rig.Load(Table({{0x0000, Pattern(4, 3)}, {0x8000, Pattern(5, 4)}}));
    ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify));
    const std::vector<std::string>& events = rig.board.Events();
    ASSERT_GE(events.size(), 11U);
    // The command sequence for a chip erase as parallel flash chips commonly take it: two unlock
    // writes, 80, two unlock writes again, then 10. Order and addresses both matter to such a
    // chip, so the six events are compared as one list.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 6),
              (std::vector<std::string>{"io 5555=00AA", "io 2AAA=0055", "io 5555=0080", "io 5555=00AA", "io 2AAA=0055",
                                        "io 5555=0010"}));
    EXPECT_EQ(events[6].substr(0, 5), "run 1");
    // The first value of each check follows the step before it: 0000 after the clear, FFFF after
    // the erase. With the external option one more check follows, starting at 8000.
    EXPECT_EQ(events[7], "run 4 62=0000 63=0000 64=0001 65=4000");
    EXPECT_EQ(events[8].substr(0, 5), "run 2");
    EXPECT_EQ(events[9], "run 4 62=FFFF 63=0000 64=0001 65=4000");
    EXPECT_EQ(events[10], "run 4 62=FFFF 63=8000 64=0001 65=7F80");
    EXPECT_EQ(rig.board.ExternalFlash(0x8000), Pattern(5, 4)[0]);
    EXPECT_EQ(rig.board.ExternalFlash(0x9000), 0xFFFF);
    EXPECT_EQ(rig.context.Prompts().back(), "Success Program of Flash Rom.");
}

TEST(C240Flash, EachFaultGivesItsCodeAndText)
{
    // Each fault is tried twice: eraseCode is what EraseFlash returns when called alone, texts are
    // the boxes of a complete write and verify. Several codes share the text "Erase Error!!!", so
    // the boxes alone could not tell these faults apart. The verify fault lets the erase pass,
    // hence its kC240Ok.
    struct Case {
        const char* name;
        void (*fault)(SimC240Board&);
        bool external;
        int eraseCode;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"clear", [](SimC240Board& b) { b.Faults().clearFails = true; }, false, kC240ClearCheck, {"Erase Error!!!"}},
        {"erase", [](SimC240Board& b) { b.Faults().eraseFails = true; }, false, kC240EraseCheck, {"Erase Error!!!"}},
        {"external",
         [](SimC240Board& b) { b.Faults().externalEraseFails = true; },
         true,
         kC240ExternalCheck,
         {"Erase Error!!!"}},
        {"never halts", [](SimC240Board& b) { b.Faults().neverHalts = true; }, false, kC240NoHalt, {"Erase Error!!!"}},
        {"dead line", [](SimC240Board& b) { b.Faults().deadLine = true; }, false, kC240NoHalt, {"Erase Error!!!"}},
        {"verify",
         [](SimC240Board& b) { b.Faults().verifyMismatch = true; },
         false,
         kC240Ok,
         {"wordCnt : 8, verifyResult : 1", "Verify Error!!!"}},
    };
    for (const Case& c : cases) {
        FlashRig rig(c.external);
        // A word that is not blank, so that an external erase that does nothing leaves something
        // for the check to find.
        rig.board.ExternalFlash(0x8100) = 0x1234;
        // Time moves on this clock only as the board is accessed. The cases that never halt need
        // it, because the wait for a halt ends at a time limit, and a clock standing still would
        // never reach it.
        rig.board.ChargeOnFakeClock(&rig.clock, std::chrono::microseconds(20));
        c.fault(rig.board);
        // The erase alone gives the code.
        {
            // A separate CC240Jtag on the same board, set up by hand because this part bypasses
            // Run. The scope ends before the full job, which uses the rig's own object.
            CC240Jtag jtag(rig.board);
            jtag.SetPrograms(*LoadC240Programs(VIMBREL_BOARD_PROGRAMS_DIR, true).programs);
            jtag.Bind(rig.board, &rig.context);
            jtag.SetExternalFlash(c.external);
            jtag.Reset();
            EXPECT_EQ(jtag.EraseFlash(), c.eraseCode) << c.name;
        }
        // Drops whatever the lone erase reported, so that the prompts compared below come from the
        // full job only.
        rig.context.events.clear();
        rig.Load(Table({{0x0000, Pattern(8, 5)}}));
        ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify)) << c.name;
        EXPECT_EQ(rig.context.Prompts(), c.texts) << c.name;
    }
}

TEST(C240Flash, TheVerifyBoxHasItsCaption)
{
    FlashRig rig;
    rig.board.Faults().verifyMismatch = true;
    rig.Load(Table({{0x0000, Pattern(3, 5)}}));
    ASSERT_TRUE(rig.Run(FlashCommand::WriteAndVerify));
    // Prompts() gives the texts alone; the captions have to be read from the prompt service inside
    // the context. The word count box comes first, then "Verify Error!!!".
    const auto shown = rig.context.prompts.Shown();
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].caption, "Test");
}

TEST(C240Flash, AMalformedTableIsRefusedBeforeAnythingIsScanned)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        bool external;
        std::string reason;
    };
    // Four words make a table of 14 bytes; cutting the two bytes of the end mark leaves 12, the
    // 0xC quoted in the reason.
    std::vector<std::uint8_t> noEnd = Table({{0x0000, Pattern(4, 1)}});
    noEnd.resize(noEnd.size() - 2);
    std::vector<std::uint8_t> erased(64, 0xFF);
    // The header still claims 20 words (0x14), but 12 bytes hold only the header and four of them.
    std::vector<std::uint8_t> shortBlock = Table({{0x0000, Pattern(20, 1)}});
    shortBlock.resize(12);
    // Two rows depend on how the check is done. The erased buffer also runs past its 64 bytes, yet
    // must be reported as outside the flash, so that test comes first. In the wrapping row 0xFFF0
    // + 0x20 is 0x10010, which cut to 16 bits would be 0x0010 and look like a valid end.
    const Case cases[] = {
        {"erased buffer", erased, false, "block 1 (0xFFFF words at 0xFFFF) lies outside the flash"},
        {"no end mark", noEnd, false,
         "the boot table has no end mark (a count of 0) within the loaded image of 0xC bytes"},
        {"past the image", shortBlock, false, "block 1 (0x14 words at 0x0000) runs past the loaded image of 0xC bytes"},
        {"outside the flash", Table({{0x3FF0, Pattern(0x20, 1)}}), false,
         "block 1 (0x20 words at 0x3FF0) lies outside"},
        {"external without the option", Table({{0x8000, Pattern(4, 1)}}), false,
         "block 1 (0x4 words at 0x8000) lies outside"},
        {"wrapping", Table({{0xFFF0, Pattern(0x20, 1)}}), true, "block 1 (0x20 words at 0xFFF0) lies outside"},
    };
    for (const Case& c : cases) {
        FlashRig rig(c.external);
        rig.Load(c.image);
        // Taken after the rig's pod detection, so an equal count later proves that the refusal
        // came before any further port access.
        const std::uint64_t detection = rig.board.AccessCount();
        EXPECT_FALSE(rig.Run(FlashCommand::WriteAndVerify)) << c.name;
        // The confirmation is shown first and the refusal second, which is why the text is read
        // from index 1.
        ASSERT_EQ(rig.prompts.Shown().size(), 2U) << c.name;
        const std::string text = rig.prompts.Shown()[1].text;
        EXPECT_EQ(text.rfind("The buffer does not hold a TMS320C240 program to write: ", 0), 0U) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find("Nothing was written."), std::string::npos);
        EXPECT_EQ(rig.board.AccessCount(), detection) << c.name;
    }
}

TEST(C240Flash, PlaceholdersAreRefusedOnARealPortBeforeItIsTouched)
{
    FakeParallelPort port;
    FakePortProvider real(port, false);
    platform::ScriptedPromptService prompts;
    CC240Jtag jtag(port);
    CommandEnvironment env{prompts, real, VIMBREL_BOARD_PROGRAMS_DIR, {}};
    // The same program directory serves the simulated board in the other tests; here it must be
    // refused because of the port behind the environment. The refusal shows one box and leaves the
    // port alone.
    EXPECT_FALSE(EnsureC240Programs(jtag, env));
    ASSERT_EQ(prompts.Shown().size(), 1U);
    EXPECT_NE(prompts.Shown()[0].text.find("c240-jtag-templates.txt is a placeholder"), std::string::npos);
    EXPECT_TRUE(port.Accesses().empty());

    MainFrameState frame(C240Settings());
    const auto image = Table({{0, Pattern(4, 1)}});
    std::copy(image.begin(), image.end(), frame.Buffer().begin());
    frame.SetFileSize(static_cast<std::uint32_t>(image.size()));
    // The user's Yes must not get past the refusal: with a valid table loaded, the whole command
    // still stops before the port is touched.
    prompts.QueueAnswer(PromptAnswer::Yes);
    EXPECT_FALSE(PrepareC240FlashCommand(FlashCommand::Write, frame, env, jtag));
    EXPECT_TRUE(port.Accesses().empty());
}

// A damaged templates or algorithm file is quoted by a short, printable excerpt: 4,096 NUL
// bytes must not make a message box wider than the screen.
TEST(C240Flash, ADamagedProgramFileIsQuotedShortAndPrintable)
{
    // Built by count, since a string made from a literal would end at the first NUL. Written out
    // in full as \x00, the 4096 bytes would take 16384 characters, far over the limit of 100
    // checked below.
    const std::string nuls(4096, '\0');
    std::array<std::string, kJtagTemplateCount> templates;
    std::string templateError;
    EXPECT_FALSE(ParseJtagTemplates(nuls, templates, templateError));
    std::vector<std::uint16_t> words;
    std::string algorithmError;
    EXPECT_FALSE(ParseC240Algorithm(nuls, C240Algorithm::Erase, words, algorithmError));
    for (const std::string& error : {templateError, algorithmError}) {
        EXPECT_NE(error.find("\"\\x00\\x00"), std::string::npos) << error;
        EXPECT_LT(error.size(), 100U) << error;
        for (const char c : error)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << error;
    }
}

// Sizes are passed in bytes while the image is in words, so the two-word image goes with 4 and the
// five-word one with 10. No image at all is an error of its own, but a table that starts with the
// end mark is accepted and programs nothing. In the last image the count says 100 and three words
// follow the header, so one chunk of three is sent.
TEST(C240Flash, ProgramWalksOnlyTheImage)
{
    FlashRig rig;
    CC240Jtag& jtag = rig.jtag;
    jtag.SetPrograms(*LoadC240Programs(VIMBREL_BOARD_PROGRAMS_DIR, true).programs);
    jtag.Bind(rig.board, &rig.context);
    jtag.Reset();
    EXPECT_EQ(jtag.ProgramFlash({}, 0), kC240NoImage);
    const std::vector<std::uint16_t> empty{0, 0x1000};
    EXPECT_EQ(jtag.ProgramFlash(empty, 4), kC240Ok);
    EXPECT_TRUE(rig.board.Chunks().empty());
    // A count that claims more than the image holds stops at the image's end.
    const std::vector<std::uint16_t> claims{100, 0x0000, 1, 2, 3};
    EXPECT_EQ(jtag.ProgramFlash(claims, 10), kC240Ok);
    EXPECT_EQ(rig.board.Chunks(), (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0x0000, 3}}));
}

TEST(C240Flash, CancelDuringTheProgramPassEndsIt)
{
    FlashRig rig;
    rig.Load(Table({{0x0000, Pattern(2000, 2)}}));
    // The erase shows six steps and then needs no Cancel test; the program pass sees Cancel at its sixth chunk.
    rig.context.cancelAfterSteps = 6;
    ASSERT_TRUE(rig.Run(FlashCommand::Write));
    EXPECT_EQ(rig.context.Prompts(), std::vector<std::string>{"Program Error!!!"});
    // 2000 words would take eight chunks of 250. Five went out before the cancel, so 1250 words
    // are already in the flash when the job reports its error.
    EXPECT_EQ(rig.board.Chunks().size(), 5U);
}

TEST(C240ResetChoices, AtMostOneIsOnAfterAToggle)
{
    struct Case {
        int jtag, hw;
        bool toggleJtag;
        int jtagAfter, hwAfter;
    };
    // Turning one choice on turns the other off, and turning it off leaves the other as it was.
    // The last two rows start with both on, a state that settings can hold: the toggled one goes
    // off and the other stays.
    for (const Case c :
         {Case{0, 1, true, 1, 0}, Case{1, 0, true, 0, 0}, Case{0, 0, true, 1, 0}, Case{1, 0, false, 0, 1},
          Case{0, 1, false, 0, 0}, Case{1, 1, true, 0, 1}, Case{1, 1, false, 1, 0}}) {
        Settings settings;
        settings.jtagReset = c.jtag;
        settings.spiReset = c.hw;
        if (c.toggleJtag)
            ToggleJtagResetChoice(settings);
        else
            ToggleHwResetChoice(settings);
        EXPECT_EQ(settings.jtagReset, c.jtagAfter) << c.jtag << c.hw << c.toggleJtag;
        EXPECT_EQ(settings.spiReset, c.hwAfter) << c.jtag << c.hw << c.toggleJtag;
    }
}

TEST(C240ResetChoices, ResetRunsTheJtagResetThenThePulse)
{
    FlashRig rig;
    rig.jtag.SetPrograms(*LoadC240Programs(VIMBREL_BOARD_PROGRAMS_DIR, true).programs);
    rig.jtag.Bind(rig.board, &rig.context);
    rig.jtag.Reset();
    Settings settings = C240Settings();
    // Both choices are set directly, since the toggles would not leave them on together.
    settings.jtagReset = 1;
    settings.spiReset = 1;
    const ResetJobSetup setup = MakeResetSetup(settings);
    std::vector<std::string> order;
    // RunResetJob gets the JTAG reset as a callback. The callback notes its call and then runs the
    // real job, so order shows that it was called once and the board's record shows that the
    // start-up code ran.
    RunResetJob(setup, rig.board, rig.context, [&] {
        order.push_back("jtag");
        RunJtagResetJob(rig.jtag, rig.board, rig.context);
    });
    EXPECT_EQ(order, std::vector<std::string>{"jtag"});
    EXPECT_EQ(rig.board.AlgorithmsRun().back(), 6);
    settings.jtagReset = 0;
    settings.spiReset = 0;
    // With both choices off the callback must not be called: order keeps its single entry and the
    // board runs no further algorithm.
    const std::size_t runs = rig.board.AlgorithmsRun().size();
    RunResetJob(MakeResetSetup(settings), rig.board, rig.context, [&] { order.push_back("jtag"); });
    EXPECT_EQ(order.size(), 1U);
    EXPECT_EQ(rig.board.AlgorithmsRun().size(), runs);
}

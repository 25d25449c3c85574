/*
 * Checks how board programs are found, read and refused before their words can reach a board. The
 * tests put text files under the names the loader expects, load them by program id, and look at
 * either the words or the error text. The last argument of LoadBoardProgram says whether a
 * placeholder is acceptable: true for the simulated board, false for a real port. Two further
 * tests cover the choice of kernel from CPU and chip, and the order in which folders are tried.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "SimBoard.h"
#include "vimbrel/common/TextExcerpt.h"
#include "vimbrel/shell/core/BoardPrograms.h"

using namespace vimbrel;
namespace fs = std::filesystem;

namespace {

const fs::path kShipped = VIMBREL_BOARD_PROGRAMS_DIR;

// The name holds just the process id, so two of these alive at once in one process would share a
// folder and the first to go would delete the other's files. Each test therefore keeps one, and
// the next test starts from an empty folder.
struct TempFolder {
    TempFolder() : path(fs::temp_directory_path() / ("vimbrel-programs-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    void Write(BoardProgramId id, const std::string& text) const
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded right away.
        std::ofstream(path / BoardProgramFileName(id)) << text;
    }
    fs::path path;
};

} // namespace

TEST(BoardPrograms, ShippedPlaceholdersHaveTheKernelsSizesLayoutsAndLoadAddresses)
{
    struct Case {
        BoardProgramId id;
        std::size_t words;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks; // count, load address
    };
    // The sizes follow from the layout. Kernel A is (2 + 440) + (2 + 28) + 4 closing zeros = 476
    // words; kernel B is 3 leading words + (3 + 351) + (3 + 31) + 4 = 395. The second block loads
    // right behind the first: 0x809810 + 440 = 0x8099C8.
    const std::vector<Case> cases{
        {BoardProgramId::C3xKernelA, 476, {{440, 0x809810}, {28, 0x8099C8}}},
        {BoardProgramId::C3xKernelB, 395, {{351, 0x87FE10}, {31, 0x87FF6F}}},
        {BoardProgramId::C3xKernelC, 308, {{265, 0x87FE07}, {30, 0x87FF10}}},
    };
    for (const Case& c : cases) {
        const BoardProgramResult result = LoadBoardProgram(kShipped, c.id, true);
        ASSERT_TRUE(result.program) << result.error;
        const std::vector<std::uint32_t>& w = result.program->words;
        EXPECT_TRUE(result.program->placeholder);
        EXPECT_EQ(w.size(), c.words);
        const bool c32 = c.id != BoardProgramId::C3xKernelA;
        std::size_t at = 0;
        // The C32 kernels open with three extra words, and each of their block headers has a third
        // word, which must be 0. Kernel A has neither, so its first block count is word 0.
        if (c32) {
            EXPECT_EQ((std::vector<std::uint32_t>(w.begin(), w.begin() + 3)),
                      (std::vector<std::uint32_t>{0x58, 0xF0418, 0xF0458}));
            at = 3;
        }
        for (const auto& [count, address] : c.blocks) {
            EXPECT_EQ(w[at], count);
            EXPECT_EQ(w[at + 1], address);
            if (c32) {
                EXPECT_EQ(w[at + 2], 0U);
            }
            // Steps over the header and the data, so that the next round, or the check of the
            // closing zeros, starts at the right word. In kernel A the second header is at 2 + 440
            // = 442.
            at += (c32 ? 3 : 2) + count;
        }
        EXPECT_EQ(std::vector<std::uint32_t>(w.begin() + static_cast<long>(at), w.end()),
                  (std::vector<std::uint32_t>{0, 0, 0, 0}));
    }
    // These two programs are a single word each. The simulator has its own constants for them, so
    // a change to a shipped file has to be made there too.
    const auto check = LoadBoardProgram(kShipped, BoardProgramId::C3xKernelCheck, true);
    const auto linkTest = LoadBoardProgram(kShipped, BoardProgramId::C3xLinkTest, true);
    ASSERT_TRUE(check.program && linkTest.program);
    EXPECT_EQ(check.program->words.front(), boardsim::kPlaceholderKernelCheck);
    EXPECT_EQ(linkTest.program->words.front(), boardsim::kPlaceholderLinkTest);
}

TEST(BoardPrograms, APlaceholderIsRefusedForARealPortNamingTheFile)
{
    const BoardProgramResult result = LoadBoardProgram(kShipped, BoardProgramId::C3xKernelB, false);
    EXPECT_FALSE(result.program);
    // The full path is looked for, not just the file name, so that the user can tell which folder
    // was used.
    EXPECT_NE(result.error.find((kShipped / "c3x-kernel-b.txt").string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("placeholder"), std::string::npos);
}

// A placeholder is known by its first line whatever blanks and line end an editor left behind
// it, as the program loaders end a line: one taken for a real program would reach a real board.
TEST(BoardPrograms, APlaceholderIsKnownWithBlanksAfterItsHeader)
{
    TempFolder folder;
    for (const std::string ending : {"\n", "\r\n", "  \n", "\t\n", " \t\r\n"}) {
        // The line below the header is a well-formed word for this program, so it gives the loader
        // no other reason to refuse the file.
        folder.Write(BoardProgramId::C3xKernelCheck, std::string(kPlaceholderHeader) + ending + "5AC3E1F0\n");
        const BoardProgramResult result = LoadBoardProgram(folder.path, BoardProgramId::C3xKernelCheck, false);
        EXPECT_FALSE(result.program) << QuotedExcerpt(ending);
        EXPECT_NE(result.error.find("placeholder"), std::string::npos) << result.error;
    }
}

TEST(BoardPrograms, RealProgramsLoadAndBrokenOnesAreExplained)
{
    TempFolder folder;
    struct Case {
        BoardProgramId id;
        std::string text;
        const char* error; // null: loads
    };
    // A stream has to end in four zeros after its last block. In "2 809800 11111111 0 0 0 0" the
    // count of 2 takes the first 0 as data and leaves three; the next case has one data word and
    // again just three. Nine hex digits do not fit in 32 bits. The good cases show that a # line,
    // a 0x prefix and line breaks between words are accepted.
    const std::vector<Case> cases{
        {BoardProgramId::C3xKernelCheck, "# agreed word\n0xA5A5F00D\n", nullptr},
        {BoardProgramId::C3xKernelA, "2 809800 11111111 22222222 0\n0 0 0", nullptr},
        {BoardProgramId::C3xKernelB, "58 F0418 F0458 1 87FE00 0 12345678 0 0 0 0", nullptr},
        {BoardProgramId::C3xKernelA, "2 809800 11111111 0\n0 0 0", "not a boot-loader stream"},
        {BoardProgramId::C3xKernelA, "1 809800 11111111 0 0 0", "not a boot-loader stream"},
        {BoardProgramId::C3xKernelA, "1 809800 1111111G 0 0 0 0", "line 1"},
        {BoardProgramId::C3xLinkTest, "1 2", "exactly one"},
        {BoardProgramId::C3xLinkTest, "123456789", "not a 32-bit"},
    };
    for (const Case& c : cases) {
        folder.Write(c.id, c.text);
        const BoardProgramResult result = LoadBoardProgram(folder.path, c.id, false);
        if (!c.error) {
            ASSERT_TRUE(result.program) << c.text << ": " << result.error;
            EXPECT_FALSE(result.program->placeholder);
        } else {
            EXPECT_FALSE(result.program) << c.text;
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        }
    }
    // Placeholders are allowed here, so the refusal can come only from the absent file.
    const BoardProgramResult missing = LoadBoardProgram(folder.path, BoardProgramId::C3xKernelC, true);
    EXPECT_FALSE(missing.program);
    EXPECT_NE(missing.error.find("c3x-kernel-c.txt is missing"), std::string::npos) << missing.error;
}

// A damaged file is quoted by a short, printable excerpt: 4,096 NUL bytes, or a line of
// 10,000 letters, must not make a message box wider than the screen.
TEST(BoardPrograms, ADamagedFileIsQuotedShortAndPrintable)
{
    for (const std::string& text : {std::string(4096, '\0'), std::string(10000, 'G'), std::string("0x12\x01\xFF")}) {
        const BoardProgramResult result = ParseBoardProgram(text, BoardProgramId::C3xLinkTest, "c3x-link-test.txt");
        ASSERT_FALSE(result.program);
        EXPECT_NE(result.error.find("on line 1"), std::string::npos) << result.error;
        EXPECT_LT(result.error.size(), 160U) << result.error;
        // Where char is signed, 0xFF is negative and fails the lower bound; where it is unsigned,
        // it fails the upper one.
        for (const char c : result.error)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << result.error;
    }
    // The unreadable word is reported ahead of the wrong word count, although three words are also
    // too many for this program.
    EXPECT_NE(ParseBoardProgram("1 2 ZZ", BoardProgramId::C3xLinkTest, "f").error.find("has \"ZZ\" on line 1"),
              std::string::npos);
    // The excerpt shows six NUL bytes as 24 characters of escapes; the dots after the closing
    // quote tell that more followed.
    EXPECT_NE(ParseBoardProgram(std::string(4096, '\0'), BoardProgramId::C3xLinkTest, "f")
                  .error.find("has \"\\x00\\x00\\x00\\x00\\x00\\x00\"... on line 1"),
              std::string::npos);
}

// What lies under a program's name but is no program file is refused at once with the reason,
// before a byte is read: a FIFO would otherwise wait for a writer for ever.
TEST(BoardPrograms, NoFileByTheNameIsRefusedWithoutWaiting)
{
    TempFolder folder;
    const fs::path fifo = folder.path / BoardProgramFileName(BoardProgramId::C3xLinkTest);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Placeholders are allowed, so that rule cannot be what refuses the FIFO. Nothing ever opens
    // it for writing, and a plain open for reading would hang the test.
    const BoardProgramResult fromFifo = LoadBoardProgram(folder.path, BoardProgramId::C3xLinkTest, true);
    EXPECT_FALSE(fromFifo.program);
    EXPECT_NE(fromFifo.error.find("not a regular file"), std::string::npos) << fromFifo.error;
    EXPECT_NE(fromFifo.error.find(fifo.string()), std::string::npos) << fromFifo.error;

    fs::create_directory(folder.path / BoardProgramFileName(BoardProgramId::C3xKernelCheck));
    EXPECT_FALSE(LoadBoardProgram(folder.path, BoardProgramId::C3xKernelCheck, true).program);

    // One byte over the limit. The file does exist, so the message must not send the user looking
    // for a missing one.
    folder.Write(BoardProgramId::C3xKernelA, std::string(kMaxBoardProgramBytes + 1, ' '));
    const BoardProgramResult tooLong = LoadBoardProgram(folder.path, BoardProgramId::C3xKernelA, true);
    EXPECT_FALSE(tooLong.program);
    EXPECT_EQ(tooLong.error.find("missing"), std::string::npos) << tooLong.error;
}

// Both arguments matter: the same C32 gives kernel B for one chip and kernel C for another.
TEST(BoardPrograms, KernelByCpuAndChip)
{
    EXPECT_EQ(KernelFor(CpuType::C31C33, FlashType::AT29C040A), BoardProgramId::C3xKernelA);
    EXPECT_EQ(KernelFor(CpuType::C32, FlashType::HY29F040), BoardProgramId::C3xKernelB);
    EXPECT_EQ(KernelFor(CpuType::C32, FlashType::AT29C010A), BoardProgramId::C3xKernelC);
}

// An installed Vimbrel (bin/vimbrel, share/molt4k/...) has nothing beside it and takes the
// installed folder; a build folder's copy beside the program and a configured folder come first.
TEST(BoardPrograms, FolderIsTheConfiguredOneThenTheOneBesideTheProgramThenTheInstalledOne)
{
    TempFolder root;
    const fs::path bin = root.path / "bin";
    fs::create_directories(bin);
    // Relative to the program's folder, so bin/../share/... becomes share/... under the root once
    // normalized.
    const fs::path installed = "../share/molt4k/vimbrel/boardprograms";
    const fs::path shared = root.path / "share/molt4k/vimbrel/boardprograms";

    // The shared folder is not created in this test, so the last choice is returned without regard
    // to whether it exists.
    EXPECT_EQ(FindBoardProgramsFolder("", bin, installed), shared.lexically_normal());
    // a file of that name is no folder of programs
    std::ofstream(bin / "boardprograms") << "not a folder";
    EXPECT_EQ(FindBoardProgramsFolder("", bin, installed), shared.lexically_normal());
    fs::remove(bin / "boardprograms");
    fs::create_directories(bin / "boardprograms");
    EXPECT_EQ(FindBoardProgramsFolder("", bin, installed), bin / "boardprograms");
    // The configured folder wins even though one now stands beside the program, and the test does
    // not need /opt/boards to exist.
    EXPECT_EQ(FindBoardProgramsFolder("/opt/boards", bin, installed), fs::path("/opt/boards"));
}

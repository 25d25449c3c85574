#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "core/FileIo.h"
#include "testing/WriteFaults.h"
#include "vimbrel/buffer/core/BufferSave.h"

namespace {

using namespace vimbrel::buffer;
using vimbrel::CpuType;
using vimbrel::test::ReadBytes;
using vimbrel::test::TempFolder;

std::vector<std::uint8_t> Counting(std::size_t size)
{
    std::vector<std::uint8_t> buffer(size);
    std::iota(buffer.begin(), buffer.end(), std::uint8_t{0});
    return buffer;
}

TEST(BufferSave, DumpLinesInTheThreeViewModes)
{
    std::vector<std::uint8_t> buffer = Counting(64);
    buffer[0] = 0x41;
    buffer[1] = 0x42;
    buffer[2] = 0x7F;
    buffer[3] = 0x80;
    buffer[16] = 0x1F;
    EXPECT_EQ(FormatDumpLine(buffer, 0, ViewMode::Bits8),
              "000000  41 42 7F 80 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F AB\x7F.............\r\n");
    EXPECT_EQ(FormatDumpLine(buffer, 0, ViewMode::Bits16),
              "000000  4241 807F 0504 0706 0908 0B0A 0D0C 0F0E BA.\x7F............\r\n");
    EXPECT_EQ(FormatDumpLine(buffer, 0, ViewMode::Bits32), "000000  807F4241 07060504 0B0A0908 0F0E0D0C .\x7F"
                                                           "BA............\r\n");
    EXPECT_EQ(FormatDumpLine(buffer, 32, ViewMode::Bits8),
              "000020  20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F  !\"#$%&'()*+,-./\r\n");
}

TEST(BufferSave, DumpRangeIsWholeLinesInsideTheBuffer)
{
    const std::vector<std::uint8_t> buffer = Counting(0x100);
    StringSink sink;
    ASSERT_EQ(WriteDump(buffer, 0, 0x20, ViewMode::Bits8, sink), WriteStatus::Written);
    EXPECT_EQ(std::count(sink.Data().begin(), sink.Data().end(), '\n'), 3);
    EXPECT_EQ(sink.Data().substr(0, 8), "000000  ");

    // an end near the buffer's end is pulled back; no line reads past the buffer
    StringSink tail;
    ASSERT_EQ(WriteDump(buffer, 0xE1, 0xFF, ViewMode::Bits32, tail), WriteStatus::Written);
    EXPECT_EQ(tail.Data().substr(0, 8), "0000E1  ");
    EXPECT_EQ(std::count(tail.Data().begin(), tail.Data().end(), '\n'), 1);

    StringSink empty;
    EXPECT_EQ(WriteDump(buffer, 0x40, 0x40, ViewMode::Bits8, empty), WriteStatus::InvalidRange);
}

TEST(BufferSave, DefaultRangeEndsAtTheImagesLastByte)
{
    const SaveRangeTexts c31 = DefaultSaveRange(0x1234, CpuType::C31C33);
    EXPECT_EQ(c31.start, "0X000000");
    EXPECT_EQ(c31.end, "0X001233");
    const SaveRangeTexts c240 = DefaultSaveRange(0, CpuType::C240);
    EXPECT_EQ(c240.start, "0x0000");
    EXPECT_EQ(c240.end, "0X0FFF");

    // the binary save of the default range writes exactly the image
    const std::vector<std::uint8_t> buffer = Counting(0x2000);
    StringSink sink;
    const auto start = ParseHexAddress(c31.start);
    const auto end = ParseHexAddress(c31.end);
    ASSERT_TRUE(start && end);
    ASSERT_EQ(WriteBinaryRange(buffer, *start, *end - *start + 1, sink), WriteStatus::Written);
    EXPECT_EQ(sink.Data().size(), 0x1234u);
}

TEST(BufferSave, HexAddressTexts)
{
    // clang-format off
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"0X001234", 0x1234},   {"1234H", 0x1234},   {"0x00ff", 0xFF},     {"1234", 0x1234},
        {" 0X10 ", 0x10},       {"FFFFFFFF", 0xFFFFFFFF},
        // the whole text or nothing: never its front, never wrapped past 32 bits
        {"", std::nullopt},     {"0XG1", std::nullopt}, {"0X10G", std::nullopt}, {"16-1", std::nullopt},
        {"-1", std::nullopt},   {"0X100000010", std::nullopt}};
    // clang-format on
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseHexAddress(text), value) << text;
}

TEST(BufferSave, BinaryRangeStaysInsideTheBuffer)
{
    const std::vector<std::uint8_t> buffer = Counting(0x100);
    StringSink sink;
    EXPECT_EQ(WriteBinaryRange(buffer, 0xF0, 0x20, sink), WriteStatus::InvalidRange);
    EXPECT_EQ(WriteBinaryRange(buffer, 0, 0, sink), WriteStatus::InvalidRange);
    EXPECT_TRUE(sink.Data().empty());
    ASSERT_EQ(WriteBinaryRange(buffer, 0xF0, 0x10, sink), WriteStatus::Written);
    EXPECT_EQ(static_cast<std::uint8_t>(sink.Data().back()), 0xFF);
}

TEST(BufferSave, C3xListingEndsWithTheFirstWordAtOrPastTheEnd)
{
    std::vector<std::uint8_t> buffer(0x1000, 0);
    buffer[0x13] = 0x06; // IDLE at word 4
    StringSink sink;
    ASSERT_EQ(WriteListing(buffer, 0, 0x10, CpuType::C31C33, sink), WriteStatus::Written);
    EXPECT_EQ(sink.Data(), " 000000  00000000              ABSF  R0,R0\r\n"
                           " 000001  00000000              ABSF  R0,R0\r\n"
                           " 000002  00000000              ABSF  R0,R0\r\n"
                           " 000003  00000000              ABSF  R0,R0\r\n"
                           " 000004  06000000              IDLE  \r\n");
}

TEST(BufferSave, C2xxListingKeepsATwoWordInstructionWhole)
{
    std::vector<std::uint8_t> buffer(0x100, 0xFF);
    // NOP at word 0, then CALL with its address word at words 1-2
    const std::uint8_t program[] = {0x00, 0x8B, 0x89, 0x7A, 0x34, 0x12};
    std::copy(std::begin(program), std::end(program), buffer.begin());
    StringSink sink;
    ASSERT_EQ(WriteListing(buffer, 0, 2, CpuType::C240, sink), WriteStatus::Written);
    EXPECT_EQ(sink.Data(), "000000     8B00           NOP\r\n"
                           "000001     7A891234       CALL   1234h, *, AR1\r\n");
    // start equal to end after the end is pulled back: no file, no message
    TempFolder folder;
    const SaveResult nothing = SaveListing((folder.Path() / "none.asm").string(), buffer, 0xF0, 0xFF, CpuType::C240);
    EXPECT_EQ(nothing.status, WriteStatus::NothingToWrite);
    EXPECT_TRUE(nothing.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none.asm"));
}

// A listing is far larger than what it lists (eleven bytes of text a C3x byte here): it goes into
// the file as it is made, whatever its length, and is still saved whole or not at all.
TEST(BufferSave, ListingGoesToTheFileAsItIsMade)
{
    TempFolder folder;
    const std::string path = (folder.Path() / "image.asm").string();
    vimbrel::test::WriteText(path, "older");
    const std::vector<std::uint8_t> buffer(0x200000, 0); // every line " 0xxxxx  00000000 ... ABSF  R0,R0"
    constexpr std::uint64_t kLine = 44;

    // the furthest byte of the temporary file the file layer has been asked to write
    std::uint64_t written = 0;
    platform::SetWriteFaultHook([&written](const std::string&, std::size_t offset, std::size_t& length) {
        written = std::max<std::uint64_t>(written, offset + length);
        return 0;
    });
    struct Unhook {
        ~Unhook() { platform::SetWriteFaultHook({}); }
    } unhook;

    std::uint64_t mostHeld = 0;
    int reports = 0;
    const auto watch = [&](std::uint64_t done, std::uint64_t) {
        ++reports;
        mostHeld = std::max(mostHeld, done / 4 * kLine - std::min(done / 4 * kLine, written));
        return true;
    };
    const std::int64_t end = static_cast<std::int64_t>(buffer.size()) - 16;
    ASSERT_TRUE(SaveListing(path, buffer, 0, end, CpuType::C31C33, watch).Ok());
    EXPECT_GT(reports, 100);
    EXPECT_LE(mostHeld, 256u * 1024) << "the listing was held in memory before it was written";
    EXPECT_EQ(std::filesystem::file_size(path), (static_cast<std::uint64_t>(end) / 4 + 1) * kLine);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    // cancelled half-way: the old file stays, and the part already written goes
    vimbrel::test::WriteText(path, "older");
    const SaveResult cancelled = SaveListing(path, buffer, 0, end, CpuType::C240,
                                             [](std::uint64_t done, std::uint64_t total) { return done < total / 2; });
    EXPECT_EQ(cancelled.status, WriteStatus::Cancelled);
    EXPECT_TRUE(cancelled.messages.empty());
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd', 'e', 'r'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    // the disk full half-way: the same, with the form's message
    platform::ScopedWriteFailure full(end / 4 * kLine / 2);
    const SaveResult failed = SaveListing(path, buffer, 0, end, CpuType::C31C33);
    EXPECT_EQ(failed.status, WriteStatus::WriteFailed);
    ASSERT_EQ(failed.messages.size(), 1U);
    EXPECT_EQ(failed.messages[0].substr(0, failed.messages[0].find('\n')), "Can't create a file");
    EXPECT_NE(failed.messages[0].find(std::strerror(ENOSPC)), std::string::npos) << failed.messages[0];
    EXPECT_EQ(full.Failures(), 1);
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd', 'e', 'r'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(BufferSave, FilesAreWrittenWholeOrNotAtAll)
{
    TempFolder folder;
    const std::vector<std::uint8_t> buffer = Counting(0x40000);
    const std::string path = (folder.Path() / "dump.txt").string();
    vimbrel::test::WriteText(path, "older");

    int calls = 0;
    const SaveResult cancelled =
        SaveDump(path, buffer, 0, 0x3FFFF, ViewMode::Bits8, [&](std::uint64_t, std::uint64_t) { return ++calls < 2; });
    EXPECT_EQ(cancelled.status, WriteStatus::Cancelled);
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd', 'e', 'r'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1); // no temporary left

    const SaveResult binaryCancelled =
        SaveBinaryRange(path, buffer, 0, 0x40000, [](std::uint64_t done, std::uint64_t) { return done == 0; });
    EXPECT_EQ(binaryCancelled.messages, (std::vector<std::string>{"Failed Buffer To Files"}));

    const SaveResult saved = SaveBinaryRange(path, buffer, 0x10, 0x20);
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(ReadBytes(path), std::vector<std::uint8_t>(buffer.begin() + 0x10, buffer.begin() + 0x30));

    const SaveResult noFolder = SaveBinaryRange((folder.Path() / "missing" / "x.bin").string(), buffer, 0, 4);
    EXPECT_EQ(noFolder.status, WriteStatus::CannotCreate);
    EXPECT_EQ(noFolder.messages.front().substr(0, noFolder.messages.front().find('\n')),
              "Can't Create " + (folder.Path() / "missing" / "x.bin").string() + "!!!");
    EXPECT_EQ(noFolder.messages.back(), "Failed Buffer To Files");

    const SaveResult invalid = SaveDump(path, buffer, 0x20, 0x10, ViewMode::Bits8);
    EXPECT_EQ(invalid.messages, (std::vector<std::string>{"Invalid Address"}));
}

// A save that the system refuses says why on a second line, below the form's own text: a full
// disk, or a folder that is not there. The file stays as it was.
TEST(BufferSave, ARefusedSaveGivesTheSystemsReason)
{
    TempFolder folder;
    const std::vector<std::uint8_t> buffer = Counting(0x1000);
    const std::string path = (folder.Path() / "dump.txt").string();
    vimbrel::test::WriteText(path, "older");
    const std::string full = std::strerror(ENOSPC);
    {
        platform::ScopedWriteFailure disk(100);
        const SaveResult dump = SaveDump(path, buffer, 0, 0xFFF, ViewMode::Bits8);
        EXPECT_EQ(dump.status, WriteStatus::WriteFailed);
        ASSERT_EQ(dump.messages.size(), 1U);
        EXPECT_EQ(dump.messages[0].substr(0, dump.messages[0].find('\n') + 1), "Can't Create File\n");
        EXPECT_NE(dump.messages[0].find(full), std::string::npos) << dump.messages[0];

        const SaveResult binary = SaveBinaryRange(path, buffer, 0, 0x1000);
        ASSERT_EQ(binary.messages.size(), 2U);
        EXPECT_EQ(binary.messages[0].substr(0, binary.messages[0].find('\n') + 1), "Can't Create " + path + "!!!\n");
        EXPECT_NE(binary.messages[0].find(full), std::string::npos) << binary.messages[0];
        EXPECT_EQ(binary.messages[1], "Failed Buffer To Files");
    }
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd', 'e', 'r'}));
    const SaveResult noFolder =
        SaveDump((folder.Path() / "missing" / "x.txt").string(), buffer, 0, 0x20, ViewMode::Bits8);
    ASSERT_EQ(noFolder.messages.size(), 1U);
    EXPECT_NE(noFolder.messages[0].find("Can't Create File\n"), std::string::npos);
    EXPECT_NE(noFolder.messages[0].find(std::strerror(ENOENT)), std::string::npos) << noFolder.messages[0];
}

} // namespace

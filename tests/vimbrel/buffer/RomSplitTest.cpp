/*
 * Checks how a ROM image is split into chip images and written as numbered files. The split tests
 * compare SplitRomImage's strings with bytes worked out by hand, where 32-bit words lie low byte
 * first. The writer tests pass a base name without extension and read the files back from a
 * temporary folder. Failed and cancelled writes must leave that folder empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "CoffBuilder.h"
#include "ToolRunner.h"
#include "vimbrel/buffer/core/RomSplit.h"

namespace {

using namespace vimbrel::buffer;
using vimbrel::test::CoffBuilder;
using vimbrel::test::ReadBytes;
using vimbrel::test::TempFolder;

using Bytes = std::vector<std::uint8_t>;

TEST(RomSplit, BaseNameStripsOnlyTheFileNamesExtension)
{
    // Only a dot inside the file name starts an extension: the dot in the folder v1.2 stays, and
    // so does a leading dot, as in .rom. Of several dots the last one counts, so a.b.c gives a.b.
    const std::pair<const char*, const char*> cases[] = {
        {"/out/rom.bin", "/out/rom"},
        {"/v1.2/rom", "/v1.2/rom"},
        {"/v1.2/rom.bin", "/v1.2/rom"},
        {"rom", "rom"},
        {"a.b.c", "a.b"},
        {"/home/u/.rom", "/home/u/.rom"},
    };
    for (const auto& [path, base] : cases)
        EXPECT_EQ(RomBaseName(path), base) << path;
    EXPECT_EQ(WithExtension("/v1.2/out.txt", ".bin"), "/v1.2/out.bin");
    EXPECT_EQ(WithExtension("/v1.2/out", ".asm"), "/v1.2/out.asm");
}

TEST(RomSplit, ChoiceThreeGivesOneByteOfEachWordPerChip)
{
    const Bytes image = CoffBuilder::Words({8, 0x12345678, 0x40, 0x1000});
    const auto chips = SplitRomImage(image, 16, RomChoice::Rom8x4);
    ASSERT_EQ(chips.size(), 4u);
    // Chip 0 takes bytes 0, 4, 8 and 12 of the image. The explicit length 4 is needed because the
    // literals hold zero bytes, at which a plain C string would end.
    EXPECT_EQ(chips[0], std::string("\x08\x78\x40\x00", 4));
    EXPECT_EQ(chips[1], std::string("\x00\x56\x00\x10", 4));
    EXPECT_EQ(chips[3], std::string("\x00\x12\x00\x00", 4));
}

TEST(RomSplit, ChoiceOneGivesLowAndHighHalves)
{
    const Bytes image = CoffBuilder::Words({16, 0xAABBCCDD});
    const auto chips = SplitRomImage(image, 8, RomChoice::Rom16x2);
    ASSERT_EQ(chips.size(), 2u);
    // The image bytes are 10 00 00 00 DD CC BB AA. The first chip takes bytes 0-1 and 4-5, the
    // second bytes 2-3 and 6-7.
    EXPECT_EQ(chips[0], std::string("\x10\x00\xDD\xCC", 4));
    EXPECT_EQ(chips[1], std::string("\x00\x00\xBB\xAA", 4));
}

TEST(RomSplit, BytesPastTheImageOrTheBufferAreErased)
{
    const Bytes buffer = {1, 2, 3, 4, 5, 6};
    // image of 6 bytes split in 4-byte units: the last unit's upper half is past the image
    auto chips = SplitRomImage(buffer, 6, RomChoice::Rom16x2);
    EXPECT_EQ(chips[0], std::string("\x01\x02\x05\x06", 4));
    EXPECT_EQ(chips[1], std::string("\x03\x04\xFF\xFF", 4));
    // an image size beyond the buffer reads nothing past it
    chips = SplitRomImage(std::span(buffer).first(4), 8, RomChoice::Rom8x2);
    EXPECT_EQ(chips[0], std::string("\x01\x03\xFF\xFF", 4));
    EXPECT_EQ(chips[1], std::string("\x02\x04\xFF\xFF", 4));
    // The buffer has a sixth byte, but the image size of 5 stops before it. The last 2-byte unit
    // is completed with FF, not with the 6 that lies there.
    chips = SplitRomImage(buffer, 5, RomChoice::Rom16x1);
    EXPECT_EQ(chips[0], std::string("\x01\x02\x03\x04\x05\xFF", 6));
}

TEST(RomSplit, WritersNameTheFilesAfterTheBase)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "v1.2");
    const std::string base = RomBaseName((folder.Path() / "v1.2" / "rom.bin").string());
    const Bytes image = CoffBuilder::Words({8, 0x878, 0, 0});
    // Size 12 covers three of the four words, so each of the four files gets three bytes. The word
    // 0x878 puts 0x78 in rom1 and 0x08 in rom2.
    const RomWriteResult result = WriteRom8x4(image, base, 12);
    ASSERT_TRUE(result.Ok());
    for (int chip = 1; chip <= 4; ++chip) {
        const auto file = folder.Path() / "v1.2" / ("rom" + std::to_string(chip) + ".bin");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(ReadBytes(file).size(), 3u);
    }
    EXPECT_EQ(ReadBytes(folder.Path() / "v1.2" / "rom1.bin"), (Bytes{0x08, 0x78, 0x00}));
    EXPECT_EQ(ReadBytes(folder.Path() / "v1.2" / "rom2.bin"), (Bytes{0x00, 0x08, 0x00}));
}

TEST(RomSplit, FailuresAndCancelWriteNoFile)
{
    TempFolder folder;
    const Bytes image(0x40000, 0x11);
    const std::string base = (folder.Path() / "rom").string();
    EXPECT_EQ(WriteRom16x2(image, base, 0).messages, (std::vector<std::string>{"Invalid Address"}));
    // The callback agrees to go on only while nothing is done, so the first report of progress
    // cancels the write.
    const RomWriteResult cancelled =
        WriteRom16x2(image, base, 0x40000, [](std::uint64_t done, std::uint64_t) { return done == 0; });
    EXPECT_EQ(cancelled.status, RomWriteResult::Status::Cancelled);
    const RomWriteResult missing = WriteRom8x2(image, (folder.Path() / "none" / "rom").string(), 16);
    EXPECT_EQ(missing.messages, (std::vector<std::string>{"Can't Open Files"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace

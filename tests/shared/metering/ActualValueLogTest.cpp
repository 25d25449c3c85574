// Actual-value log records, file numbering, the writer's roll-over and failures, the reader.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <fstream>

#include "shared/metering/core/ActualValueLog.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

using namespace metering;
namespace fs = std::filesystem;

namespace {

using testsupport::TempFolder;

// Word n holds seed * 1000 + n, so seed 3 puts 3005 in word 5. Blocks of different seeds differ in
// every word, and seeds up to 65 still fit 16 bits (65183 at word 183).
ActualValueBlock Sample(int seed)
{
    ActualValueBlock block;
    for (int n = 0; n < 184; ++n)
        block.SetWord(n, static_cast<std::uint16_t>(seed * 1000 + n));
    block.MarkReceived();
    return block;
}

// The whole file as raw bytes. A file that cannot be opened gives an empty vector, so the callers'
// size checks fail instead of passing quietly.
std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The stream-buffer iterator skips no white space, which a formatted read would do, and the
    // empty braces are the end-of-stream iterator.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Month, day, hour, minute and second are all single digits, so the expected text also proves the
// zero padding.
const LocalDateTime kTime{2024, 5, 1, 9, 8, 7};

} // namespace

TEST(ActualValueLogRecord, LayoutIsTextThenBlock)
{
    const ActualValueBlock block = Sample(3);
    const ActualValueLogRecord record = ActualValueLogRecord::Make(1, kTime, block);
    // The text part is 38 bytes: 10 for the label, a space, 25 for the time text and two closing
    // spaces.
    const std::string text(record.bytes.begin(), record.bytes.begin() + 38);
    EXPECT_EQ(text, "Data:00001 Time: 2024/05/01 09:08:07  ");
    EXPECT_TRUE(std::equal(block.bytes.begin(), block.bytes.end(), record.bytes.begin() + 38));
    // Index 407 is the last byte of a 408-byte record.
    EXPECT_EQ(record.bytes[407], 0xFF);
    EXPECT_EQ(record.Label(), "Data:00001");
    // The accessor leaves out the two spaces that follow the time inside the record.
    EXPECT_EQ(record.TimeText(), "Time: 2024/05/01 09:08:07");
    EXPECT_EQ(record.Block(), block);
    EXPECT_TRUE(record.StartsWithData());
}

TEST(ActualValueLogRecord, HighestNumberKeepsFiveDigits)
{
    // 99999 is the largest number that five digits hold. The text must still be 38 bytes long, or
    // the block behind it would start at another offset.
    const ActualValueLogRecord record = ActualValueLogRecord::Make(99999, {2099, 12, 31, 23, 59, 59}, Sample(1));
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.begin() + 38), "Data:99999 Time: 2099/12/31 23:59:59  ");
}

TEST(LogFileNumbering, NextNumberFollowsTheHighestBinName)
{
    TempFolder folder;
    EXPECT_EQ(NextLogFileNumber(folder.Path()), 1);
    // A folder that does not exist counts like an empty one.
    EXPECT_EQ(NextLogFileNumber(folder.Path() / "missing"), 1);
    for (int n = 1; n <= 7; ++n)
        folder.Write(LogFileName(n), "x");
    EXPECT_EQ(NextLogFileNumber(folder.Path()), 8);
    folder.Write("00012.BIN", "x");    // upper-case extension counts
    folder.Write("00050.txt", "x");    // other extensions do not
    folder.Write("notes.bin", "x");    // no leading number: 0
    folder.Write("00020abc.bin", "x"); // the first five characters
    // The names that count give 7, 12, 0 and 20, so the next number is 21. Counting the .txt file
    // would have given 51.
    EXPECT_EQ(NextLogFileNumber(folder.Path()), 21);
    EXPECT_EQ(LogFileName(21), "00021.bin");
}

// A Turkish desktop lowers 'I' to a dotless i: the extension still reads as ".bin".
TEST(LogFileNumbering, UpperCaseExtensionCountsOnATurkishDesktop)
{
    TempFolder folder;
    folder.Write("00012.BIN", "x");
    testsupport::ScopedLocale desktop(LC_ALL, testsupport::kTurkishLocale);
    // A machine without this locale skips the test, since there the result would prove nothing
    // about Turkish case rules.
    if (!desktop)
        GTEST_SKIP() << desktop.Missing();
    // If the extension were not recognised, the folder would look empty and the answer would be 1.
    EXPECT_EQ(NextLogFileNumber(folder.Path()), 13);
}

TEST(ActualValueLogWriter, AppendsWholeRecordsToTheNextFreeFile)
{
    TempFolder folder;
    // This file lies in the parent folder, so it must not affect the numbering inside WORK.
    folder.Write("00004.bin", "x");
    ActualValueLogWriter writer(folder.Path() / "WORK");
    // The folder is made when missing.
    ASSERT_EQ(writer.Create(), ActualValueLogWriter::Status::Ok);
    EXPECT_EQ(writer.Path().filename(), "00001.bin");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(writer.Append(Sample(i), kTime), ActualValueLogWriter::Status::Ok);
    // The writer is closed first, so the bytes read back are those of a finished file.
    writer.Close();
    const auto bytes = ReadAll(writer.Path());
    ASSERT_EQ(bytes.size(), 3u * 408);
    // The second record starts at byte 408 and its label takes 10 bytes.
    EXPECT_EQ(std::string(bytes.begin() + 408, bytes.begin() + 418), "Data:00002");
    EXPECT_EQ(bytes[3 * 408 - 1], 0xFF);

    // A new writer on the same folder must take the next number and leave the three records of the
    // first file alone.
    ActualValueLogWriter second(folder.Path() / "WORK");
    ASSERT_EQ(second.Create(), ActualValueLogWriter::Status::Ok);
    EXPECT_EQ(second.Path().filename(), "00002.bin");
    EXPECT_EQ(ReadAll(writer.Path()).size(), 3u * 408) << "an existing file is never overwritten";
}

TEST(ActualValueLogWriter, RollsOverToTheNextFileAfterTheLastNumber)
{
    TempFolder folder;
    ActualValueLogWriter writer(folder.Path());
    // A small limit makes the roll-over reachable: seven records at three per file fill two files
    // and leave one record in the third.
    writer.SetRecordsPerFile(3);
    ASSERT_EQ(writer.Create(), ActualValueLogWriter::Status::Ok);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(writer.Append(Sample(i), kTime), ActualValueLogWriter::Status::Ok);
    writer.Close();
    // The list of files is still available after Close.
    ASSERT_EQ(writer.Files().size(), 3u);
    const std::size_t expected[] = {3, 3, 1};
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(writer.Files()[f].filename(), LogFileName(static_cast<int>(f) + 1));
        const auto bytes = ReadAll(writer.Files()[f]);
        ASSERT_EQ(bytes.size(), expected[f] * 408);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "Data:00001") << "numbers restart in each file";
        // The last record starts 408 bytes before the end. Its number equals the file's record
        // count, a single digit here, so four zeros complete the label.
        EXPECT_EQ(std::string(bytes.end() - 408, bytes.end() - 398), "Data:0000" + std::to_string(expected[f]));
    }
}

TEST(ActualValueLogWriter, CreationFailureIsReported)
{
    TempFolder folder;
    folder.Write("plain", "x");
    // The path names an ordinary file, so no folder can be made there.
    ActualValueLogWriter writer(folder.Path() / "plain");
    EXPECT_EQ(writer.Create(), ActualValueLogWriter::Status::NotCreated);
    // Appending after a failed Create must report an error and not count as written.
    EXPECT_EQ(writer.Append(Sample(1), kTime), ActualValueLogWriter::Status::NotWritten);
}

TEST(ActualValueLogWriter, AFailedWriteLeavesOnlyWholeRecords)
{
    TempFolder folder;
    ActualValueLogWriter writer(folder.Path());
    ASSERT_EQ(writer.Create(), ActualValueLogWriter::Status::Ok);
    // A file-size limit of 2.5 records: the third write is cut short.
    const auto old = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Just the soft limit is lowered. The hard limit stays, so an unprivileged process may raise
    // the soft one again afterwards.
    rlimit limit = saved;
    // Two records end at byte 816, so 204 bytes of the third still fit before the write fails.
    limit.rlim_cur = 1020;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The results are kept and checked after the limit is restored. An ASSERT that returned here
    // would leave the limit on for the tests that follow.
    const auto first = writer.Append(Sample(1), kTime);
    const auto second = writer.Append(Sample(2), kTime);
    const auto third = writer.Append(Sample(3), kTime);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old);
    EXPECT_EQ(first, ActualValueLogWriter::Status::Ok);
    EXPECT_EQ(second, ActualValueLogWriter::Status::Ok);
    EXPECT_EQ(third, ActualValueLogWriter::Status::NotWritten);
    EXPECT_FALSE(writer.IsOpen());
    // 816 bytes: the part of the third record that reached the disk has been cut off again.
    EXPECT_EQ(fs::file_size(writer.Path()), 2u * 408);
    EXPECT_EQ(writer.LastError().kind, platform::FileErrorKind::WriteFailed);
    // EFBIG is what the system reports for a write beyond RLIMIT_FSIZE once SIGXFSZ is ignored.
    // With the signal's default action the process would end instead.
    EXPECT_EQ(writer.LastError().systemError, EFBIG);
}

// A name taken by anything, a link or a FIFO included, is never opened: the writer counts on.
TEST(ActualValueLogWriter, NeverOpensANameThatIsTaken)
{
    TempFolder folder;
    // Opening a FIFO for writing normally blocks until a reader appears, so a writer that opened
    // this name could hang the test.
    ASSERT_EQ(::mkfifo(folder.File("00001.bin").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    fs::create_symlink(folder.File("pipe"), folder.Path() / "00002.bin");
    // A .txt file does not take the number 2; the link does.
    folder.Write("00002.txt", "x");
    ActualValueLogWriter writer(folder.Path());
    ASSERT_EQ(writer.Create(), ActualValueLogWriter::Status::Ok);
    EXPECT_EQ(writer.Path().filename(), "00003.bin");
    ASSERT_EQ(writer.Append(Sample(1), kTime), ActualValueLogWriter::Status::Ok);
    EXPECT_EQ(fs::file_size(writer.Path()), 408u);
    EXPECT_TRUE(fs::is_fifo(folder.Path() / "00001.bin"));
    EXPECT_TRUE(fs::is_fifo(folder.Path() / "pipe"));
}

TEST(LogFileReader, CountsWholeRecordsAndIgnoresTheTail)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 5; ++i) {
        const auto r = ActualValueLogRecord::Make(i + 1, kTime, Sample(i));
        bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
    }
    // The tail is shorter than a record: 2140 bytes hold five records of 408 and 100 bytes over.
    bytes.resize(bytes.size() + 100, 0x55);
    LogFileContent content = ParseLogFile(bytes, 512);
    EXPECT_EQ(content.recordsInFile, 5u);
    ASSERT_EQ(content.records.size(), 5u);
    EXPECT_FALSE(content.Truncated());
    EXPECT_EQ(content.records[4].Label(), "Data:00005");
    EXPECT_EQ(content.records[4].Block(), Sample(4));

    // With room for three, the first three are kept and the content reports that it is cut.
    content = ParseLogFile(bytes, 3);
    EXPECT_EQ(content.records.size(), 3u);
    EXPECT_TRUE(content.Truncated());

    // One byte short of a record counts as none.
    EXPECT_EQ(ParseLogFile(std::span(bytes).subspan(0, 407), 512).recordsInFile, 0u);
}

TEST(LogFileReader, ReadsAtMostTheStoreAndReportsTheFileCount)
{
    TempFolder folder;
    {
        // The inner scope closes the stream, so all 600 records are on disk before the reader
        // opens the file.
        std::ofstream out(folder.Path() / "big.bin", std::ios::binary);
        for (int i = 0; i < 600; ++i) {
            const auto r = ActualValueLogRecord::Make(i + 1, kTime, Sample(i % 7));
            out.write(reinterpret_cast<const char*>(r.bytes.data()), 408);
        }
    }
    LogFileContent content;
    // An error converts to true, so false means that the read succeeded.
    ASSERT_FALSE(ReadLogFile(folder.Path() / "big.bin", 512, content));
    EXPECT_EQ(content.records.size(), 512u);
    EXPECT_EQ(content.recordsInFile, 600u);
    // The records kept are the first 512 of the file, not the last.
    EXPECT_EQ(content.records[511].Label(), "Data:00512");
    EXPECT_EQ(ReadLogFile(folder.Path() / "none.bin", 512, content).kind, platform::FileErrorKind::NotFound);
    EXPECT_EQ(content.records.size(), 512u) << "a failed read keeps what was read before";
}

// The longest log a writer can leave (99,999 records and a torn tail) is read; a byte more is no
// log and is refused by its size, before a byte is read.
TEST(LogFileReader, RefusesAFileLongerThanAnyLogUnread)
{
    TempFolder folder;
    const struct {
        std::uint64_t size;
        platform::FileErrorKind kind;
    } cases[] = {{kMaxLogFileBytes, platform::FileErrorKind::None},
                 {kMaxLogFileBytes + 1, platform::FileErrorKind::TooLarge}};
    for (const auto& c : cases) {
        // The size is part of the name, so the two cases use separate files.
        const std::string path = folder.File("hole" + std::to_string(c.size) + ".bin");
        fs::resize_file(folder.Write("hole" + std::to_string(c.size) + ".bin", ""), c.size); // holes, no disk used
        LogFileContent content;
        // A marker value: a refused file must leave it at 7, which shows that the content was not
        // touched.
        content.recordsInFile = 7;
        const platform::FileError error = ReadLogFile(path, 512, content);
        EXPECT_EQ(error.kind, c.kind) << c.size;
        EXPECT_EQ(content.recordsInFile, c.kind == platform::FileErrorKind::None ? 99999u : 7u) << c.size;
        EXPECT_EQ(content.records.size(), c.kind == platform::FileErrorKind::None ? 512u : 0u) << c.size;
    }
}

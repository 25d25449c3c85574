/*
 * Writes and reads numbered log files made of 408-byte records, each a 38-byte text and a block.
 * Create opens a new file under the next free number; Append numbers each record by its place in
 * that file and goes through Create again when the file is full. Create must have succeeded before
 * Append, which otherwise returns NotWritten. For reading, ReadLogFile fetches the head of a file
 * and ParseLogFile cuts it into whole records.
 */
#include "shared/metering/core/ActualValueLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "core/NumberText.h"

namespace metering {
namespace {

std::string TextOf(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (const std::uint8_t b : bytes)
        if (b != 0)
            text.push_back(static_cast<char>(b));
    return text;
}

bool HasBinExtension(const std::filesystem::path& name)
{
    return platform::AsciiLower(name.extension().string()) == ".bin";
}

// The leading decimal digits of the name's first five characters, as atoi reads them.
int LeadingNumber(const std::string& name)
{
    // "00042.bin" gives 42, "12ab.bin" 12 and "abc.bin" 0. Stopping after five characters keeps
    // the value at 99999 or less, so it cannot overflow.
    int value = 0;
    for (std::size_t i = 0; i < name.size() && i < 5 && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        value = value * 10 + (name[i] - '0');
    return value;
}

} // namespace

LocalDateTime CurrentLocalTime(const platform::Clock& clock)
{
    const platform::LocalTime now = platform::LocalNow(clock);
    return {now.year, now.month, now.day, now.hour, now.minute, now.second};
}

ActualValueLogRecord ActualValueLogRecord::Make(int number, const LocalDateTime& t, const ActualValueBlock& block)
{
    ActualValueLogRecord record;
    char text[kTextSize + 32];
    // The clamps hold every field to its width, which makes the text exactly 38 bytes: 10 for
    // "Data:" and the number, 7 for " Time: ", 10 for the date, a blank, 8 for the time and 2
    // blanks. A longer field would shift all that follows it.
    const int n = std::snprintf(text, sizeof text, "Data:%05d Time: %d/%02d/%02d %02d:%02d:%02d  ",
                                std::clamp(number, 0, kHighestNumber), std::clamp(t.year, 1000, 9999),
                                std::clamp(t.month, 0, 99), std::clamp(t.day, 0, 99), std::clamp(t.hour, 0, 99),
                                std::clamp(t.minute, 0, 99), std::clamp(t.second, 0, 99));
    // The terminator is left out, as the block begins right after the text.
    std::copy_n(text, std::min<std::size_t>(static_cast<std::size_t>(n), kTextSize), record.bytes.begin());
    std::copy(block.bytes.begin(), block.bytes.end(), record.bytes.begin() + kTextSize);
    return record;
}

ActualValueLogRecord ActualValueLogRecord::FromBytes(std::span<const std::uint8_t> source)
{
    ActualValueLogRecord record;
    // A shorter source leaves the rest of the record zero; a longer one is cut at 408 bytes.
    std::copy_n(source.begin(), std::min(source.size(), kSize), record.bytes.begin());
    return record;
}

std::string ActualValueLogRecord::Label() const { return TextOf(std::span(bytes).subspan(0, 10)); }
std::string ActualValueLogRecord::TimeText() const { return TextOf(std::span(bytes).subspan(11, 25)); }
ActualValueBlock ActualValueLogRecord::Block() const
{
    return ActualValueBlock::FromBytes(std::span(bytes).subspan(kTextSize));
}
bool ActualValueLogRecord::StartsWithData() const { return std::equal(bytes.begin(), bytes.begin() + 5, "Data:"); }

std::string LogFileName(int number)
{
    char name[32];
    // Five digits are the least, not the most: 100000 gives "100000.bin".
    std::snprintf(name, sizeof name, "%05d.bin", number);
    return name;
}

int NextLogFileNumber(const std::filesystem::path& folder)
{
    int highest = 0;
    std::error_code ec;
    // A missing or unreadable folder sets the error code and skips the loop, so numbering begins
    // at 1.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path name = it->path().filename();
        if (HasBinExtension(name))
            highest = std::max(highest, LeadingNumber(name.string()));
    }
    int number = highest + 1;
    // Needed once names have six digits: "100000.bin" counts as 10000 in the scan, so beside
    // "99999.bin" the first candidate is 100000, which exists, and the result is 100001.
    while (std::filesystem::exists(folder / LogFileName(number), ec))
        ++number;
    return number;
}

ActualValueLogWriter::ActualValueLogWriter(std::filesystem::path folder) : m_folder(std::move(folder)) {}

ActualValueLogWriter::~ActualValueLogWriter() { Close(); }

ActualValueLogWriter::Status ActualValueLogWriter::Create()
{
    // Lets Create be called while a file is still open, as the roll-over in Append does.
    Close();
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    // Only a name already taken leads to the next number, for at most 100 tries; any other error
    // would not go away by counting on.
    for (int number = NextLogFileNumber(m_folder), tries = 0; tries < 100; ++number, ++tries) {
        const std::filesystem::path path = m_folder / LogFileName(number);
        // a file that appeared since the scan is never overwritten; count on instead
        m_error = m_file.CreateNew(path.string());
        if (!m_error) {
            // Path, record count and file list change only on success; after a failure they still
            // describe the previous file.
            m_path = path;
            m_records = 0;
            m_files.push_back(path);
            return Status::Ok;
        }
        if (m_error.kind != platform::FileErrorKind::AlreadyExists)
            break;
    }
    return Status::NotCreated;
}

ActualValueLogWriter::Status ActualValueLogWriter::Append(const ActualValueBlock& block, const LocalDateTime& time)
{
    if (!m_file.IsOpen())
        return Status::NotWritten;
    // Create resets the count to 0, so this has to come before the record is made: after record
    // 99999 the next one is number 1 of a new file.
    if (m_records >= m_recordsPerFile && Create() != Status::Ok)
        return Status::NotCreated;
    const ActualValueLogRecord record = ActualValueLogRecord::Make(m_records + 1, time, block);
    // a failed append leaves the file a whole number of records, and closed
    m_error = m_file.Append(record.bytes);
    if (m_error)
        return Status::NotWritten;
    // Raised only after a successful write, so the count matches the records in the file.
    ++m_records;
    return Status::Ok;
}

void ActualValueLogWriter::Close() { m_file.Close(); }

LogFileContent ParseLogFile(std::span<const std::uint8_t> bytes, std::size_t maxRecords)
{
    LogFileContent content;
    // The division drops an incomplete record at the end: 1000 bytes hold 2 records.
    content.recordsInFile = bytes.size() / ActualValueLogRecord::kSize;
    const std::size_t count = std::min(content.recordsInFile, maxRecords);
    content.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        content.records.push_back(ActualValueLogRecord::FromBytes(
            bytes.subspan(i * ActualValueLogRecord::kSize, ActualValueLogRecord::kSize)));
    return content;
}

platform::FileError ReadLogFile(const std::filesystem::path& path, std::size_t maxRecords, LogFileContent& out)
{
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(kMaxLogFileBytes, std::uint64_t{maxRecords} * ActualValueLogRecord::kSize));
    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    // On an error the function leaves before `out` is touched.
    if (platform::FileError error = platform::ReadFileHead(path.string(), wanted, kMaxLogFileBytes, bytes, &size))
        return error;
    out = ParseLogFile(bytes, maxRecords);
    // The parser saw only the head of the file, so its count is replaced by one from the full
    // size. With maxRecords 10 and a file of 408000 bytes, 10 records are kept, recordsInFile is
    // 1000 and Truncated is true.
    out.recordsInFile = static_cast<std::size_t>(size / ActualValueLogRecord::kSize);
    return {};
}

} // namespace metering

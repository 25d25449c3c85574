#pragma once
#include "core/Clock.h"
#include "core/FileIo.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/metering/core/ActualValueBlock.h"

namespace metering {

// The PC's local time as a log record stamps it.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
LocalDateTime CurrentLocalTime(const platform::Clock& clock = platform::SystemClock::Instance());

// One record of an actual-value log file: a 38-byte text, then the 370-byte block.
struct ActualValueLogRecord {
    static constexpr std::size_t kSize = 408;
    static constexpr std::size_t kTextSize = 38;
    static constexpr int kHighestNumber = 99999; // the number field has five digits

    std::array<std::uint8_t, kSize> bytes{};

    // "Data:%05d Time: %d/%02d/%02d %02d:%02d:%02d  " without terminator, then the block.
    // `number` is 1..99999 and the year four digits, so the text is always 38 bytes.
    static ActualValueLogRecord Make(int number, const LocalDateTime& time, const ActualValueBlock& block);
    static ActualValueLogRecord FromBytes(std::span<const std::uint8_t> source);

    std::string Label() const;    // bytes 0-9, zero bytes dropped
    std::string TimeText() const; // bytes 11-35, zero bytes dropped
    ActualValueBlock Block() const;
    bool StartsWithData() const; // bytes 0-4 are "Data:"
};

// "%05d.bin".
std::string LogFileName(int number);
// The number of the next log file in `folder`: one more than the highest number the first five
// characters of the existing *.bin names give (1 with none), counting on past a name that exists.
int NextLogFileNumber(const std::filesystem::path& folder);

inline constexpr std::string_view kLogNotCreatedText = "Log File not created.";
inline constexpr std::string_view kLogNotWrittenText = "Log File not written. File Log stopped.";

// Appends records to numbered log files in a folder. A file is created new (never overwritten);
// after record 99,999 the file is closed and the next number is started at record 1, so every
// record keeps its five-digit number and 408 bytes. A failed write leaves only whole records.
class ActualValueLogWriter {
public:
    enum class Status { Ok, NotCreated, NotWritten };

    explicit ActualValueLogWriter(std::filesystem::path folder);
    ~ActualValueLogWriter();
    ActualValueLogWriter(const ActualValueLogWriter&) = delete;
    ActualValueLogWriter& operator=(const ActualValueLogWriter&) = delete;

    // Creates the next free file (and the folder when missing).
    Status Create();
    Status Append(const ActualValueBlock& block, const LocalDateTime& time);
    void Close();

    bool IsOpen() const { return m_file.IsOpen(); }
    // Why the last Create or Append failed, with the system's reason.
    const platform::FileError& LastError() const { return m_error; }
    const std::filesystem::path& Path() const { return m_path; }
    int RecordsInFile() const { return m_records; }
    // Every file this writer has created, in order.
    const std::vector<std::filesystem::path>& Files() const { return m_files; }
    // For tests of the roll-over: the number of the last record a file takes.
    void SetRecordsPerFile(int records) { m_recordsPerFile = records; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::vector<std::filesystem::path> m_files;
    platform::AppendFile m_file;
    platform::FileError m_error;
    int m_records = 0;
    int m_recordsPerFile = ActualValueLogRecord::kHighestNumber;
};

// A log file's records as read: at most `maxRecords`, and how many the file holds.
struct LogFileContent {
    std::vector<ActualValueLogRecord> records;
    std::size_t recordsInFile = 0; // length / 408; a shorter tail is ignored
    bool Truncated() const { return records.size() < recordsInFile; }
};

// The longest log file there can be: the last record number a file takes, and a torn tail.
inline constexpr std::uint64_t kMaxLogFileBytes =
    std::uint64_t{ActualValueLogRecord::kHighestNumber} * ActualValueLogRecord::kSize + ActualValueLogRecord::kSize - 1;

LogFileContent ParseLogFile(std::span<const std::uint8_t> bytes, std::size_t maxRecords);
// Reads no more than maxRecords x 408 bytes. A FIFO, a device or a folder is refused before it is
// read (NotRegularFile), so is a file longer than kMaxLogFileBytes (TooLarge); `out` is then unchanged.
platform::FileError ReadLogFile(const std::filesystem::path& path, std::size_t maxRecords, LogFileContent& out);

} // namespace metering

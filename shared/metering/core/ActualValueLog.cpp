#include "shared/metering/core/ActualValueLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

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
    std::string ext = name.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".bin";
}

// The leading decimal digits of the name's first five characters, as atoi reads them.
int LeadingNumber(const std::string& name)
{
    int value = 0;
    for (std::size_t i = 0; i < name.size() && i < 5 && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        value = value * 10 + (name[i] - '0');
    return value;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

LocalDateTime CurrentLocalTime(const platform::Clock& clock)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(clock.WallNow());
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

ActualValueLogRecord ActualValueLogRecord::Make(int number, const LocalDateTime& t, const ActualValueBlock& block)
{
    ActualValueLogRecord record;
    char text[kTextSize + 32];
    const int n = std::snprintf(text, sizeof text, "Data:%05d Time: %d/%02d/%02d %02d:%02d:%02d  ",
                                std::clamp(number, 0, kHighestNumber), std::clamp(t.year, 1000, 9999),
                                std::clamp(t.month, 0, 99), std::clamp(t.day, 0, 99), std::clamp(t.hour, 0, 99),
                                std::clamp(t.minute, 0, 99), std::clamp(t.second, 0, 99));
    std::copy_n(text, std::min<std::size_t>(static_cast<std::size_t>(n), kTextSize), record.bytes.begin());
    std::copy(block.bytes.begin(), block.bytes.end(), record.bytes.begin() + kTextSize);
    return record;
}

ActualValueLogRecord ActualValueLogRecord::FromBytes(std::span<const std::uint8_t> source)
{
    ActualValueLogRecord record;
    std::copy_n(source.begin(), std::min(source.size(), kSize), record.bytes.begin());
    return record;
}

std::string ActualValueLogRecord::Label() const { return TextOf(std::span(bytes).subspan(0, 10)); }
std::string ActualValueLogRecord::TimeText() const { return TextOf(std::span(bytes).subspan(11, 25)); }
ActualValueBlock ActualValueLogRecord::Block() const { return ActualValueBlock::FromBytes(std::span(bytes).subspan(kTextSize)); }
bool ActualValueLogRecord::StartsWithData() const { return std::equal(bytes.begin(), bytes.begin() + 5, "Data:"); }

std::string LogFileName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%05d.bin", number);
    return name;
}

int NextLogFileNumber(const std::filesystem::path& folder)
{
    int highest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path name = it->path().filename();
        if (HasBinExtension(name))
            highest = std::max(highest, LeadingNumber(name.string()));
    }
    int number = highest + 1;
    while (std::filesystem::exists(folder / LogFileName(number), ec))
        ++number;
    return number;
}

ActualValueLogWriter::ActualValueLogWriter(std::filesystem::path folder) : m_folder(std::move(folder)) {}

ActualValueLogWriter::~ActualValueLogWriter() { Close(); }

ActualValueLogWriter::Status ActualValueLogWriter::Create()
{
    Close();
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    for (int number = NextLogFileNumber(m_folder), tries = 0; tries < 100; ++number, ++tries) {
        const std::filesystem::path path = m_folder / LogFileName(number);
        // O_EXCL: a file that appeared since the scan is never overwritten; count on instead.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_fd = fd;
            m_path = path;
            m_records = 0;
            m_files.push_back(path);
            return Status::Ok;
        }
        if (errno != EEXIST)
            break;
    }
    return Status::NotCreated;
}

ActualValueLogWriter::Status ActualValueLogWriter::Append(const ActualValueBlock& block, const LocalDateTime& time)
{
    if (m_fd < 0)
        return Status::NotWritten;
    if (m_records >= m_recordsPerFile && Create() != Status::Ok)
        return Status::NotCreated;
    const ActualValueLogRecord record = ActualValueLogRecord::Make(m_records + 1, time, block);
    if (!WriteAll(m_fd, record.bytes.data(), record.bytes.size())) {
        // Keep the file a whole number of records for the reader.
        const off_t whole = static_cast<off_t>(m_records) * static_cast<off_t>(ActualValueLogRecord::kSize);
        if (::ftruncate(m_fd, whole) != 0) {
            // The file keeps a torn tail; the reader ignores a tail shorter than a record.
        }
        Close();
        return Status::NotWritten;
    }
    ++m_records;
    return Status::Ok;
}

void ActualValueLogWriter::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

LogFileContent ParseLogFile(std::span<const std::uint8_t> bytes, std::size_t maxRecords)
{
    LogFileContent content;
    content.recordsInFile = bytes.size() / ActualValueLogRecord::kSize;
    const std::size_t count = std::min(content.recordsInFile, maxRecords);
    content.records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        content.records.push_back(
            ActualValueLogRecord::FromBytes(bytes.subspan(i * ActualValueLogRecord::kSize, ActualValueLogRecord::kSize)));
    return content;
}

bool ReadLogFile(const std::filesystem::path& path, std::size_t maxRecords, LogFileContent& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uintmax_t>(size, static_cast<std::uintmax_t>(maxRecords) * ActualValueLogRecord::kSize));
    std::vector<std::uint8_t> bytes(wanted);
    if (wanted > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(wanted)))
        return false;
    out = ParseLogFile(bytes, maxRecords);
    out.recordsInFile = static_cast<std::size_t>(size / ActualValueLogRecord::kSize);
    return true;
}

} // namespace metering

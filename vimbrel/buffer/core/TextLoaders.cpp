#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "vimbrel/buffer/core/LoaderSupport.h"
#include "vimbrel/buffer/core/LoaderTexts.h"
#include "vimbrel/common/LineText.h"

namespace vimbrel::buffer {

namespace {

constexpr std::array<std::int8_t, 256> MakeHexTable()
{
    std::array<std::int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = static_cast<std::int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = static_cast<std::int8_t>(c - 'a' + 10);
    return table;
}
constexpr std::array<std::int8_t, 256> kHex = MakeHexTable();

// Splits the text into lines ending at a line feed; text after the last line
// feed is a line only when there is some.
template <typename Visit>
bool ForEachLine(std::span<const std::uint8_t> file, Visit&& visit)
{
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    std::size_t start = 0;
    std::size_t number = 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (!visit(text.substr(start, end - start), number))
            return false;
        start = end + 1;
        ++number;
    }
    return true;
}

// The bytes of one record, from its count byte to its check sum.
struct Record {
    std::array<std::uint8_t, 256 + 5> bytes{};
    std::size_t length = 0;

    std::uint8_t Count() const { return bytes[0]; }
    // The value of bytes [from, from + n) read high byte first.
    std::uint32_t Value(std::size_t from, std::size_t n) const
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < n; ++i)
            value = (value << 8) | bytes[from + i];
        return value;
    }
    unsigned Sum() const
    {
        unsigned sum = 0;
        for (std::size_t i = 0; i < length; ++i)
            sum += bytes[i];
        return sum & 0xFF;
    }
};

enum class RecordFault { None, Digit, Length };

// Reads the hex digits of a record whose count byte comes first and counts the
// bytes that follow it less `uncounted`: a record is damaged when a character is
// no hex digit or when the line is shorter or longer than its count says.
RecordFault DecodeRecord(std::string_view digits, std::size_t uncounted, Record& record)
{
    for (const char c : digits)
        if (kHex[static_cast<unsigned char>(c)] < 0)
            return RecordFault::Digit;
    if (digits.size() < 2)
        return RecordFault::Length;
    const std::size_t count = static_cast<std::size_t>(kHex[static_cast<unsigned char>(digits[0])] * 16 +
                                                       kHex[static_cast<unsigned char>(digits[1])]);
    if (digits.size() != 2 * (1 + count + uncounted))
        return RecordFault::Length;
    record.length = 1 + count + uncounted;
    for (std::size_t i = 0; i < record.length; ++i)
        record.bytes[i] = static_cast<std::uint8_t>(kHex[static_cast<unsigned char>(digits[2 * i])] * 16 +
                                                    kHex[static_cast<unsigned char>(digits[2 * i + 1])]);
    return RecordFault::None;
}

std::string AtLine(const char* text, std::size_t line)
{
    char message[96];
    std::snprintf(message, sizeof message, text, line);
    return message;
}

class TextLoad {
public:
    TextLoad(detail::ImageDraft& image, LoadFormat format, std::size_t fileSize) : image_(image)
    {
        result_.format = format;
        // a data byte takes two characters of the file
        image_.Reserve(fileSize / 2);
    }

    // Stores the bytes of one record from index; false (and the failure set) when
    // they pass the end of the buffer.
    bool Store(std::uint64_t index, std::span<const std::uint8_t> bytes, std::size_t line)
    {
        if (bytes.empty())
            return true;
        if (index >= image_.Capacity() || bytes.size() > image_.Capacity() - index) {
            Fail(LoadError::TooLarge, texts::kTooLarge, line);
            return false;
        }
        image_.Copy(index, bytes);
        highest_ = std::max<std::uint64_t>(highest_, index + bytes.size() - 1);
        return true;
    }

    void Fail(LoadError error, std::string text, std::size_t line)
    {
        result_ = detail::Failure(result_.format, error, std::move(text));
        result_.failedLine = line;
    }

    // A record whose characters, length or check sum are wrong.
    bool Damaged(RecordFault fault, std::size_t line)
    {
        if (fault == RecordFault::Digit) {
            Fail(LoadError::DamagedRecord, AtLine(texts::kNotHexDigit, line), line);
            return true;
        }
        if (fault == RecordFault::Length) {
            Fail(LoadError::DamagedRecord, AtLine(texts::kRecordLength, line), line);
            return true;
        }
        return false;
    }

    void BadCheckSum(std::size_t line) { Fail(LoadError::BadCheckSum, AtLine(texts::kCheckSum, line), line); }

    LoadResult Finish()
    {
        result_.size = static_cast<int>(highest_ + 1);
        result_.recordsLoadedFile = true;
        return result_;
    }

    LoadResult Failed() const { return result_; }

private:
    detail::ImageDraft& image_;
    std::uint64_t highest_ = 0;
    LoadResult result_;
};

LoadResult IntelHexInto(std::span<const std::uint8_t> file, detail::ImageDraft& image)
{
    TextLoad load(image, LoadFormat::IntelHex, file.size());
    std::uint64_t segment = 0;
    bool ended = false;
    Record record;
    const bool ok = ForEachLine(file, [&](std::string_view line, std::size_t number) {
        line = WithoutTrailingBlanks(line);
        if (line.empty() || line[0] != ':') {
            load.Fail(LoadError::NotIntelHex, texts::kNotIntelHex, number);
            return false;
        }
        // count, address (2), type, data, check sum
        if (load.Damaged(DecodeRecord(line.substr(1), 4, record), number))
            return false;
        // every byte of the record and its check sum add up to 0
        if (record.Sum() != 0) {
            load.BadCheckSum(number);
            return false;
        }
        const std::size_t count = record.Count();
        const std::uint64_t address = record.Value(1, 2);
        switch (record.bytes[3]) {
        case 0: return load.Store(segment * 16 + address, std::span(record.bytes).subspan(4, count), number);
        case 1: ended = true; return false;
        case 2:
            if (count != 2) {
                load.Damaged(RecordFault::Length, number);
                return false;
            }
            segment = record.Value(4, 2);
            return true;
        case 3: return true;
        default: load.Fail(LoadError::UnknownRecord, texts::kUnknownRecord, number); return false;
        }
    });
    return ok || ended ? load.Finish() : load.Failed();
}

LoadResult MotorolaSInto(std::span<const std::uint8_t> file, detail::ImageDraft& image)
{
    TextLoad load(image, LoadFormat::MotorolaS, file.size());
    bool ended = false;
    std::uint64_t dataRecords = 0;
    Record record;
    const bool ok = ForEachLine(file, [&](std::string_view line, std::size_t number) {
        line = WithoutTrailingBlanks(line);
        if (line.empty() || line[0] != 'S') {
            load.Fail(LoadError::NotMotorola, texts::kNotMotorola, number);
            return false;
        }
        if (line.size() < 2) {
            load.Damaged(RecordFault::Length, number);
            return false;
        }
        if (line[1] < '0' || line[1] > '9' || line[1] == '4') {
            load.Fail(LoadError::UnknownRecord, texts::kUnknownRecord, number);
            return false;
        }
        const int type = line[1] - '0';
        // the count covers the address, the data and the check sum
        if (load.Damaged(DecodeRecord(line.substr(2), 0, record), number))
            return false;
        // the check sum is the ones' complement of the sum of the other bytes
        if (record.Sum() != 0xFF) {
            load.BadCheckSum(number);
            return false;
        }
        static constexpr std::size_t kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
        const std::size_t addressBytes = kAddressBytes[type];
        if (record.Count() < addressBytes + 1) {
            load.Damaged(RecordFault::Length, number);
            return false;
        }
        const std::uint64_t address = record.Value(1, addressBytes);
        switch (type) {
        case 0: return true;
        case 1:
        case 2:
        case 3:
            ++dataRecords;
            return load.Store(
                address, std::span(record.bytes).subspan(1 + addressBytes, record.Count() - addressBytes - 1), number);
        case 5:
        case 6:
            // the number of data records before it
            if (address != dataRecords) {
                load.Fail(LoadError::BadRecordCount, AtLine(texts::kRecordCount, number), number);
                return false;
            }
            return true;
        default: ended = true; return false;
        }
    });
    return ok || ended ? load.Finish() : load.Failed();
}

} // namespace

LoadResult LoadIntelHex(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer)
{
    return detail::LoadThroughDraft(buffer, [&](detail::ImageDraft& image) { return IntelHexInto(file, image); });
}

LoadResult LoadMotorolaS(std::span<const std::uint8_t> file, std::span<std::uint8_t> buffer)
{
    return detail::LoadThroughDraft(buffer, [&](detail::ImageDraft& image) { return MotorolaSInto(file, image); });
}

} // namespace vimbrel::buffer

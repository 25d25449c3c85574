/*
 * Compares log records byte by byte with the layout ActualValueLogRecord::Make gives them and puts
 * the first deviation into words. CheckLogRecords stops at the first record CheckRecord finds
 * fault with and returns the kind of fault and the index. LogCheckText needs the same records
 * again, since the result holds no text of its own.
 */
#include "shared/metering/core/ActualValueLogCheck.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace metering {
namespace {

using Bytes = std::array<std::uint8_t, ActualValueLogRecord::kSize>;

// Where the fields of the record's text lie (first byte, length).
struct Field {
    std::size_t at;
    std::size_t length;
};
// The positions follow from the format: "Data:" fills bytes 0-4, the number 5-9 and " Time: "
// 10-16, so the year begins at 17. They have to change together with Make.
constexpr Field kNumber{5, 5};
constexpr Field kYear{17, 4};
constexpr Field kMonth{22, 2};
constexpr Field kDay{25, 2};
constexpr Field kHour{28, 2};
constexpr Field kMinute{31, 2};
constexpr Field kSecond{34, 2};

bool IsDigits(const Bytes& bytes, Field field)
{
    for (std::size_t i = field.at; i < field.at + field.length; ++i)
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
    return true;
}

// Expects a field that IsDigits has accepted; other bytes would give a meaningless value.
int Number(const Bytes& bytes, Field field)
{
    int value = 0;
    for (std::size_t i = field.at; i < field.at + field.length; ++i)
        value = value * 10 + (bytes[i] - '0');
    return value;
}

bool Holds(const Bytes& bytes, std::size_t at, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (bytes[at + i] != static_cast<std::uint8_t>(text[i]))
            return false;
    return true;
}

// The month must be 1 to 12, as it indexes the table. By the Gregorian rule February has 29 days
// in 2000 and 2024, but 28 in 1900.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The order of the tests matters: a field is known to be digits before its value is used, and
// LogCheckText relies on that when it quotes one.
LogRecordFault CheckRecord(const Bytes& bytes, std::size_t index)
{
    if (!Holds(bytes, 0, "Data:") || !IsDigits(bytes, kNumber))
        return LogRecordFault::Label;
    // The index counts from 0 and the records from 1, so the record at index 2 must carry 00003.
    if (static_cast<std::size_t>(Number(bytes, kNumber)) != index + 1)
        return LogRecordFault::Number;
    const bool laidOut = Holds(bytes, 10, " Time: ") && bytes[21] == '/' && bytes[24] == '/' && bytes[27] == ' ' &&
                         bytes[30] == ':' && bytes[33] == ':' && Holds(bytes, 36, "  ");
    if (!laidOut)
        return LogRecordFault::TimeText;
    // Covers fields padded with blanks as well: a month written " 3" is refused.
    for (const Field field : {kYear, kMonth, kDay, kHour, kMinute, kSecond})
        if (!IsDigits(bytes, field))
            return LogRecordFault::TimeText;
    const int year = Number(bytes, kYear);
    const int month = Number(bytes, kMonth);
    // The month's range is tested before DaysInMonth is called, which the short-circuit of ||
    // guarantees.
    if (year < 1 || month < 1 || month > 12 || Number(bytes, kDay) < 1 ||
        Number(bytes, kDay) > DaysInMonth(year, month))
        return LogRecordFault::Date;
    // a second of 60 is the leap second the C library may give
    if (Number(bytes, kHour) > 23 || Number(bytes, kMinute) > 59 || Number(bytes, kSecond) > 60)
        return LogRecordFault::TimeOfDay;
    // Byte 407 of the record is byte 369 of the block, its marker, behind the 38 bytes of text.
    if (bytes[ActualValueLogRecord::kSize - 1] != 0xFF)
        return LogRecordFault::Unmarked;
    return LogRecordFault::None;
}

// The byte at `to` is not included.
std::string Text(const Bytes& bytes, std::size_t from, std::size_t to)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

} // namespace

LogCheck CheckLogRecords(std::span<const ActualValueLogRecord> records)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (const LogRecordFault fault = CheckRecord(records[i].bytes, i); fault != LogRecordFault::None)
            return {fault, i};
    }
    return {};
}

std::string LogCheckText(const LogCheck& check, std::span<const ActualValueLogRecord> records)
{
    // No fault, or an index beyond the given records, gives an empty text.
    if (!check || check.record >= records.size())
        return {};
    const Bytes& bytes = records[check.record].bytes;
    const std::string record = "record " + std::to_string(check.record + 1);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%05zu", check.record + 1);
    // only fields already found to be digits are quoted: the rest may be anything
    switch (check.fault) {
    case LogRecordFault::None: break;
    case LogRecordFault::Label: return record + " does not begin with \"Data:\" and a five-digit number";
    case LogRecordFault::Number:
        return record + " carries the number " + Text(bytes, kNumber.at, kNumber.at + kNumber.length) + " instead of " +
               expected;
    case LogRecordFault::TimeText: return record + " does not hold \"Time:\", a date and a time where they belong";
    case LogRecordFault::Date:
        // Bytes 17 to 26 are the whole date with its slashes, such as 2023/02/29; digits and
        // separators were both checked before this fault could arise.
        return record + " has the date " + Text(bytes, 17, 27) + ", which is no day of the calendar";
    case LogRecordFault::TimeOfDay:
        // Bytes 28 to 35 are the time with its colons, such as 24:00:00.
        return record + " has the time " + Text(bytes, 28, 36) + ", which is no time of the day";
    case LogRecordFault::Unmarked: return record + " does not end in the mark of a received record";
    }
    return {};
}

} // namespace metering

// Telling a log file from other bytes: every record as the log writer lays it out, or the first
// record that is not, and why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/metering/core/ActualValueLog.h"
#include "shared/metering/core/ActualValueLogCheck.h"

using namespace metering;

namespace {

// Builds a sound log for the tests to damage. Records are numbered from 1 while the block's first
// word counts from 0. The date is a leap day just before midnight, so changing the year alone is
// enough to make it impossible.
std::vector<ActualValueLogRecord> Log(int count)
{
    std::vector<ActualValueLogRecord> records;
    for (int i = 0; i < count; ++i) {
        ActualValueBlock block;
        block.SetWord(0, static_cast<std::uint16_t>(i));
        // Without this mark even an untouched record would be reported as Unmarked.
        block.MarkReceived();
        records.push_back(ActualValueLogRecord::Make(i + 1, {2024, 2, 29, 23, 59, 58}, block));
    }
    return records;
}

// Writes `text` into a record at byte `at`.
void Put(ActualValueLogRecord& record, std::size_t at, const std::string& text)
{
    // Overwrites in place and checks no length: `at` plus the length of the text must stay within
    // the record.
    std::copy(text.begin(), text.end(), record.bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<ActualValueLogRecord> Records(const std::vector<std::uint8_t>& bytes)
{
    return ParseLogFile(bytes, 512).records;
}

} // namespace

TEST(ActualValueLogCheck, TakesWhatTheWriterWrote)
{
    const auto records = Log(3);
    EXPECT_FALSE(CheckLogRecords(records));
    EXPECT_EQ(LogCheckText(CheckLogRecords(records), records), "");
    // An empty list has no faulty record and so passes; refusing an empty file is not left to this
    // check.
    EXPECT_FALSE(CheckLogRecords({}));
}

// One change to a sound log of three records: where it is found and what the message says.
TEST(ActualValueLogCheck, FindsTheFirstRecordTheWriterCannotHaveWritten)
{
    struct Case {
        const char* name;
        // Counted from 0, as LogCheck::record is, while the messages count from 1: record 2 here
        // is "record 3" in the text.
        std::size_t record;
        std::size_t at;
        // A std::string and not a C string, because two of the cases write a single zero byte,
        // which a C string would take for its end.
        std::string text;
        LogRecordFault fault; // None: still a log
        std::string message;
    };
    // The offsets follow the record's layout: "Data:" at 0, the number at 5, "Time:" at 11, the
    // year at 17, month at 22, day at 25, hour at 28, minute at 31 and second at 34. Writing
    // "04/31" at 22 thus turns 2024/02/29 into 2024/04/31. The cases that stay valid mark the
    // limits: 2000 is a leap year because 400 divides it, while 2100 is not, and second 60 passes
    // as a leap second where 61 fails.
    const Case cases[] = {
        {"label", 0, 0, "X", LogRecordFault::Label, "record 1 does not begin with \"Data:\" and a five-digit number"},
        {"letter in the number", 2, 9, "x", LogRecordFault::Label,
         "record 3 does not begin with \"Data:\" and a five-digit number"},
        {"number out of turn", 1, 5, "00005", LogRecordFault::Number,
         "record 2 carries the number 00005 instead of 00002"},
        {"number zero", 0, 5, "00000", LogRecordFault::Number, "record 1 carries the number 00000 instead of 00001"},
        {"no Time:", 1, 11, "time:", LogRecordFault::TimeText,
         "record 2 does not hold \"Time:\", a date and a time where they belong"},
        {"date separator", 0, 21, "-", LogRecordFault::TimeText,
         "record 1 does not hold \"Time:\", a date and a time where they belong"},
        {"control character in the time", 0, 31, "\x1b", LogRecordFault::TimeText,
         "record 1 does not hold \"Time:\", a date and a time where they belong"},
        {"closing blanks", 2, 37, std::string(1, '\0'), LogRecordFault::TimeText,
         "record 3 does not hold \"Time:\", a date and a time where they belong"},
        {"month 13", 0, 22, "13", LogRecordFault::Date,
         "record 1 has the date 2024/13/29, which is no day of the calendar"},
        {"month 00", 0, 22, "00", LogRecordFault::Date,
         "record 1 has the date 2024/00/29, which is no day of the calendar"},
        {"day 00", 1, 25, "00", LogRecordFault::Date,
         "record 2 has the date 2024/02/00, which is no day of the calendar"},
        {"29 February of a common year", 0, 17, "2023", LogRecordFault::Date,
         "record 1 has the date 2023/02/29, which is no day of the calendar"},
        {"29 February of a century not a leap year", 0, 17, "2100", LogRecordFault::Date,
         "record 1 has the date 2100/02/29, which is no day of the calendar"},
        {"29 February of a leap century", 0, 17, "2000", LogRecordFault::None, ""},
        {"year 0000", 0, 17, "0000", LogRecordFault::Date,
         "record 1 has the date 0000/02/29, which is no day of the calendar"},
        {"31 April", 0, 22, "04/31", LogRecordFault::Date,
         "record 1 has the date 2024/04/31, which is no day of the calendar"},
        {"31 December", 0, 22, "12/31", LogRecordFault::None, ""},
        {"hour 24", 2, 28, "24", LogRecordFault::TimeOfDay,
         "record 3 has the time 24:59:58, which is no time of the day"},
        {"minute 60", 0, 31, "60", LogRecordFault::TimeOfDay,
         "record 1 has the time 23:60:58, which is no time of the day"},
        {"second 61", 0, 34, "61", LogRecordFault::TimeOfDay,
         "record 1 has the time 23:59:61, which is no time of the day"},
        {"leap second", 0, 34, "60", LogRecordFault::None, ""},
        {"block not received", 1, 407, std::string(1, '\0'), LogRecordFault::Unmarked,
         "record 2 does not end in the mark of a received record"},
    };
    for (const Case& c : cases) {
        // A fresh log for each case, so that one change never hides behind an earlier one.
        auto records = Log(3);
        Put(records[c.record], c.at, c.text);
        const LogCheck check = CheckLogRecords(records);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        // The record index is compared only when a fault is expected; what it holds for a sound
        // log is left open.
        if (c.fault != LogRecordFault::None) {
            EXPECT_EQ(check.record, c.record) << c.name;
        }
        // Takes the altered records as well, because the text quotes what stands in them, such as
        // the number 00005 found where 00002 was due.
        EXPECT_EQ(LogCheckText(check, records), c.message) << c.name;
    }
}

// Bytes that were never a log, as users open them by mistake: refused on their first record.
TEST(ActualValueLogCheck, RefusesFilesThatAreNoLog)
{
    std::vector<std::uint8_t> random(64 * 1024);
    // A fixed start value makes the noise the same on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : random) {
        // Unsigned arithmetic wraps round at 32 bits by definition. The byte is taken from the
        // upper half because the low bits of such a generator repeat after a short period.
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The letter D is also the first of "Data:", so that file can be refused only by reading past
    // its first byte.
    const Case cases[] = {
        {"64 KiB of noise", random},
        {"5 MB of one letter", std::vector<std::uint8_t>(5000000, 'D')},
        {"4 KiB of zeros", std::vector<std::uint8_t>(4096, 0)},
    };
    for (const Case& c : cases) {
        const auto records = Records(c.bytes);
        // Parsing is expected to cut even these bytes into records and leave the refusal to the
        // check. It stops the test here because an empty list would count as a sound log.
        ASSERT_FALSE(records.empty()) << c.name;
        const LogCheck check = CheckLogRecords(records);
        EXPECT_EQ(check.fault, LogRecordFault::Label) << c.name;
        EXPECT_EQ(check.record, 0u) << c.name;
    }
}

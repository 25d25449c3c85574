#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "shared/metering/core/ActualValueLog.h"

namespace metering {

// What makes a record something the log writer never wrote.
enum class LogRecordFault {
    None,
    Label,     // not "Data:" and five digits
    Number,    // not the record's place in the file, counted from 00001
    TimeText,  // the blanks, "Time:" and the separators of the date and time are not where they belong
    Date,      // not a day of the calendar
    TimeOfDay, // not a time of the day
    Unmarked,  // the block lacks the received mark (0xFF) in its last byte
};

struct LogCheck {
    LogRecordFault fault = LogRecordFault::None;
    std::size_t record = 0; // index of the first record at fault
    explicit operator bool() const { return fault != LogRecordFault::None; }
};

// Checks every record against the layout the log writer gives it: "Data:%05d Time: %d/%02d/%02d
// %02d:%02d:%02d  " numbered from 1 in the file, with a date of the calendar and a time of the
// day, then a block marked as received. Bytes of any other kind (an image, a text, zeros) fail
// on their first record; the first record at fault is reported.
LogCheck CheckLogRecords(std::span<const ActualValueLogRecord> records);

// "record 3 carries the number 00007 instead of 00003" and the like, for a message.
std::string LogCheckText(const LogCheck& check, std::span<const ActualValueLogRecord> records);

} // namespace metering

// Fuzz entry point of the actual-value log reader: any bytes give whole 408-byte records only, at
// most the number asked for, each holding exactly its bytes, with texts no longer than their fields.
// The check of the records passes only records laid out as the writer lays them out, and says why
// it refuses any other.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/metering/core/ActualValueLog.h"
#include "shared/metering/core/ActualValueLogCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using metering::ActualValueLogRecord;
    constexpr std::size_t kMaxRecords = 512;
    const metering::LogFileContent content = metering::ParseLogFile({data, size}, kMaxRecords);
    if (content.recordsInFile != size / ActualValueLogRecord::kSize ||
        content.records.size() != std::min(content.recordsInFile, kMaxRecords))
        std::abort();
    for (std::size_t i = 0; i < content.records.size(); ++i) {
        const ActualValueLogRecord& record = content.records[i];
        if (!std::equal(record.bytes.begin(), record.bytes.end(), data + i * ActualValueLogRecord::kSize) ||
            record.Label().size() > 10 || record.TimeText().size() > 25)
            std::abort();
        const metering::ActualValueBlock block = record.Block();
        if (block.IsReceived() != (record.bytes[ActualValueLogRecord::kSize - 1] == 0xFF))
            std::abort();
    }

    const metering::LogCheck check = metering::CheckLogRecords(content.records);
    const std::string text = metering::LogCheckText(check, content.records);
    if (static_cast<bool>(check) != !text.empty() || (check && check.record >= content.records.size()))
        std::abort();
    // what the message quotes of a record is printable text
    for (const char c : text)
        if (c < 0x20 || c > 0x7E)
            std::abort();
    // every record before the one at fault (all of them when none is) reads as the writer wrote it
    const std::size_t sound = check ? check.record : content.records.size();
    for (std::size_t i = 0; i < sound; ++i) {
        const ActualValueLogRecord& record = content.records[i];
        char label[32];
        std::snprintf(label, sizeof label, "Data:%05zu", i + 1);
        if (record.Label() != label || record.TimeText().size() != 25 || !record.StartsWithData() ||
            !record.Block().IsReceived())
            std::abort();
    }
    return 0;
}

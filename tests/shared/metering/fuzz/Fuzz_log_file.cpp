// Fuzz entry point of the actual-value log reader: any bytes give whole 408-byte records only, at
// most the number asked for, each holding exactly its bytes, with texts no longer than their fields.
#include <algorithm>
#include <cstdlib>

#include "shared/metering/core/ActualValueLog.h"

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
    return 0;
}

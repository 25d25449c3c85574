#pragma once
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/PromptService.h"
#include "ostrel/link/actual/core/ActualValueLink.h"
#include "shared/metering/core/ActualValueLog.h"

namespace ostrel {

struct AutoReloadParams {
    platform::Millis interval{3000};
    bool logToFile = false;
    std::filesystem::path workFolder; // the log files go here
};

// Why a worker ended.
enum class AutoReloadEnd {
    Stopped,          // the GUI thread asked it to
    LogNotCreated,    // before its first poll
    LogNotWritten,    // a record could not be appended: File Log stops, and the worker with it
    NothingToReceive, // a poll got result 3
    PollFailed,       // any other failed poll
};

// The message for an end ("" for Stopped).
std::string_view AutoReloadEndText(AutoReloadEnd end);
platform::PromptIcon AutoReloadEndIcon(AutoReloadEnd end);

// Polls the actual values on its own thread at an interval and optionally logs every record.
// While it runs it alone uses the link. It never waits for the GUI thread: records and its end
// go out through the callbacks (called on the worker thread), which must only post them on.
// Stop clears an atomic flag and wakes the interval's sleep; it waits for a poll in progress
// (and its log record) to finish, so it takes effect at most one poll later, never mid-exchange.
class AutoReloadWorker {
public:
    using RecordSink = std::function<void(metering::ActualValueBlock block)>;
    // `logError`: why the log file could not be created or written, in the system's words; empty
    // for any other end.
    using EndSink = std::function<void(AutoReloadEnd end, LinkResult result, const std::string& logError)>;
    using LocalTimeSource = std::function<metering::LocalDateTime()>;

    AutoReloadWorker(
        ActualValueLink& link, AutoReloadParams params, RecordSink onRecord, EndSink onEnd,
        LocalTimeSource localTime = [] { return metering::CurrentLocalTime(); });
    ~AutoReloadWorker();
    AutoReloadWorker(const AutoReloadWorker&) = delete;
    AutoReloadWorker& operator=(const AutoReloadWorker&) = delete;

    void Start();
    // Asks the worker to end and waits until it has.
    void Stop();
    bool HasEnded() const { return m_ended.load(); }
    int Polls() const { return m_polls.load(); }
    // The log files written; read once the worker has ended.
    const std::vector<std::filesystem::path>& LogFiles() const { return m_logFiles; }

    // For tests: records per log file before it rolls over to the next number.
    void SetRecordsPerLogFile(int records) { m_recordsPerFile = records; }

private:
    void Run();
    // False when asked to stop during the sleep.
    bool SleepInterval();
    AutoReloadEnd Loop(LinkResult& result, std::string& logError);

    ActualValueLink& m_link;
    AutoReloadParams m_params;
    RecordSink m_onRecord;
    EndSink m_onEnd;
    LocalTimeSource m_localTime;
    int m_recordsPerFile = metering::ActualValueLogRecord::kHighestNumber;

    std::atomic<bool> m_run{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_polls{0};
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    std::vector<std::filesystem::path> m_logFiles;
    std::thread m_thread;
};

} // namespace ostrel

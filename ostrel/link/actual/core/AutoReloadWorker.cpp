/*
 * Runs a polling loop on its own thread: each pass refreshes a record over the link, appends it to
 * the log if asked, hands it to the record callback and sleeps. The loop ends on a stop request, a
 * failed poll or a log error, and Run then reports the reason once through the end callback. Stop
 * and the sleep share m_run, m_sleepMutex and m_wake, so a stop cuts the interval short.
 */
#include "ostrel/link/actual/core/AutoReloadWorker.h"

#include "ostrel/link/actual/core/ActualValueTexts.h"

namespace ostrel {

std::string_view AutoReloadEndText(AutoReloadEnd end)
{
    switch (end) {
    case AutoReloadEnd::Stopped: return {};
    case AutoReloadEnd::LogNotCreated: return metering::kLogNotCreatedText;
    case AutoReloadEnd::LogNotWritten: return metering::kLogNotWrittenText;
    case AutoReloadEnd::NothingToReceive: return kNothingToReceiveText;
    case AutoReloadEnd::PollFailed: return kReloadErrorText;
    }
    return {};
}

platform::PromptIcon AutoReloadEndIcon(AutoReloadEnd end)
{
    return end == AutoReloadEnd::Stopped ? platform::PromptIcon::None : platform::PromptIcon::Warning;
}

AutoReloadWorker::AutoReloadWorker(ActualValueLink& link, AutoReloadParams params, RecordSink onRecord, EndSink onEnd,
                                   LocalTimeSource localTime)
    : m_link(link), m_params(std::move(params)), m_onRecord(std::move(onRecord)), m_onEnd(std::move(onEnd)),
      m_localTime(std::move(localTime))
{
}

// Joins the thread before the members it uses go away; destroying a joinable std::thread would
// terminate the program.
AutoReloadWorker::~AutoReloadWorker() { Stop(); }

void AutoReloadWorker::Start()
{
    // A thread that ended by itself stays joinable until Stop joins it, so Start does nothing
    // before that.
    if (m_thread.joinable())
        return;
    m_run.store(true);
    m_thread = std::thread([this] { Run(); });
}

void AutoReloadWorker::Stop()
{
    {
        // Clearing the flag under the mutex keeps it from falling between the sleeper's check and
        // its wait, where the wake would be lost and the full interval slept out.
        std::lock_guard lock(m_sleepMutex);
        m_run.store(false);
    }
    m_wake.notify_all();
    // Makes a repeated Stop harmless. Stop must not be called from a callback, since a thread
    // cannot join itself.
    if (m_thread.joinable())
        m_thread.join();
}

bool AutoReloadWorker::SleepInterval()
{
    std::unique_lock lock(m_sleepMutex);
    // The predicate is checked before waiting, so a stop made earlier returns at once.
    return !m_wake.wait_for(lock, m_params.interval, [this] { return !m_run.load(); });
}

void AutoReloadWorker::Run()
{
    LinkResult result = LinkResult::Complete;
    std::string logError;
    const AutoReloadEnd end = Loop(result, logError);
    // Set before the callback, so whoever reacts to the end already finds HasEnded true and the
    // log file list filled.
    m_ended.store(true);
    if (m_onEnd)
        m_onEnd(end, result, logError);
}

AutoReloadEnd AutoReloadWorker::Loop(LinkResult& result, std::string& logError)
{
    metering::ActualValueLogWriter writer(m_params.workFolder);
    writer.SetRecordsPerFile(m_recordsPerFile);
    // Copies the file list on every return path; declared after writer, it is destroyed first,
    // while writer still exists.
    struct FilesOut {
        metering::ActualValueLogWriter& writer;
        std::vector<std::filesystem::path>& out;
        ~FilesOut() { out = writer.Files(); }
    } filesOut{writer, m_logFiles};

    if (m_params.logToFile && writer.Create() != metering::ActualValueLogWriter::Status::Ok) {
        logError = writer.LastError().Text();
        return AutoReloadEnd::LogNotCreated;
    }

    while (m_run.load()) {
        // A cancelled exchange is still draining: leave the line alone until the next pass.
        if (!m_link.IsBusy()) {
            metering::ActualValueBlock block;
            result = m_link.Refresh(block);
            m_polls.fetch_add(1);
            if (result == LinkResult::NothingToReceive)
                return AutoReloadEnd::NothingToReceive;
            if (result != LinkResult::Complete)
                return AutoReloadEnd::PollFailed;
            if (m_params.logToFile) {
                const auto status = writer.Append(block, m_localTime());
                if (status != metering::ActualValueLogWriter::Status::Ok) {
                    logError = writer.LastError().Text();
                    return status == metering::ActualValueLogWriter::Status::NotCreated ? AutoReloadEnd::LogNotCreated
                                                                                        : AutoReloadEnd::LogNotWritten;
                }
            }
            // A stop that came during the poll leaves the record logged but not delivered.
            if (!m_run.load())
                break;
            if (m_onRecord)
                m_onRecord(block);
        }
        if (!SleepInterval())
            break;
    }
    return AutoReloadEnd::Stopped;
}

} // namespace ostrel

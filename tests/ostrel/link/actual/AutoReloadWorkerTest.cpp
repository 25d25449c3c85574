// The auto-reload worker: polls, log files and every way it ends, against an in-memory link
// and against the simulated control on a pseudo-terminal.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <regex>

#include "ControlSim.h"
#include "FakeActualValueLink.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/actual/core/AutoReloadWorker.h"
#include "ostrel/link/actual/core/DeviceActualValueLink.h"
#include "support/TempFolder.h"

using namespace ostrel;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::FakeActualValueLink;

namespace {

using testsupport::TempFolder;

// Collects what the worker hands out and lets the test wait for it.
struct Collector {
    // Guards the records, the end and the error text, which the worker's thread writes while the
    // test reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<metering::ActualValueBlock> records;
    std::optional<AutoReloadEnd> end;
    std::string logError;

    // The returned function keeps a pointer to this collector, so the collector must outlive the
    // worker. The tests declare it before the worker for that reason.
    AutoReloadWorker::RecordSink RecordSink()
    {
        return [this](metering::ActualValueBlock block) {
            std::lock_guard lock(mutex);
            records.push_back(block);
            changed.notify_all();
        };
    }
    // Stores the reason and the error text under one lock, so a test woken by WaitEnd sees both.
    AutoReloadWorker::EndSink EndSink()
    {
        return [this](AutoReloadEnd e, LinkResult, const std::string& error) {
            std::lock_guard lock(mutex);
            end = e;
            logError = error;
            changed.notify_all();
        };
    }
    // Waits for at least n records, since a fast worker may have handed out more by the time the
    // test wakes. Returns false when the timeout passes first.
    bool WaitRecords(std::size_t n, std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return records.size() >= n; });
    }
    // The end is an optional, so an end that has not come yet can't be mistaken for one of the
    // reasons.
    bool WaitEnd(std::chrono::milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return end.has_value(); });
    }
    std::size_t Count()
    {
        std::lock_guard lock(mutex);
        return records.size();
    }
};

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The simulated control of firmware 4.60 behind a real device link. Members that others refer to
// are declared first and so destroyed last.
struct SimLink {
    SimLink() : sim(*sim::FindProfile("4.60"))
    {
        std::string error;
        EXPECT_TRUE(sim.Start(error)) << error;
        sim.SetPacing(0);
        EXPECT_TRUE(link.Open(sim.DevicePath(), 115200, error)) << error;
        link.SetVersionGate([](unsigned n) { return 460u >= n; });
        link.SetConnected(true);
        // Keeps polls that get no proper answer short, well inside the 5 seconds that the
        // collector waits.
        link.SetBlockTimeout(300ms);
    }
    ~SimLink()
    {
        // Closed before the simulator takes its end of the line away.
        link.Close();
        sim.Stop();
    }
    sim::ControlSim sim;
    platform::TermiosSerialPort port;
    CDeviceLink link{port};
    CDeviceActualValueLink actual{link};
};

} // namespace

TEST(AutoReloadWorker, LogsEveryPolledRecordOfTheSimulatedControl)
{
    TempFolder folder;
    SimLink rig;
    Collector got;
    // The 400 ms sleep gives the test time to stop the worker after the third record and before a
    // fourth poll.
    AutoReloadWorker worker(rig.actual, {400ms, true, folder.Path() / "WORK"}, got.RecordSink(), got.EndSink());
    worker.Start();
    ASSERT_TRUE(got.WaitRecords(3));
    worker.Stop(); // during the sleep after the third poll
    EXPECT_EQ(worker.Polls(), 3);
    // Read without the lock: Stop returns after the worker has reported its end, so nothing writes
    // here any more.
    ASSERT_TRUE(got.end.has_value());
    EXPECT_EQ(*got.end, AutoReloadEnd::Stopped);

    ASSERT_EQ(worker.LogFiles().size(), 1u);
    EXPECT_EQ(worker.LogFiles()[0], folder.Path() / "WORK" / "00001.bin");
    const auto bytes = ReadAll(worker.LogFiles()[0]);
    ASSERT_EQ(bytes.size(), 3u * 408);
    // Reply 9 as the simulator holds it, to compare with the logged bytes.
    const auto payload = rig.sim.WithModel([](sim::ControlModel& m) { return m.Payload(9); });
    ASSERT_EQ(payload.size(), 354u);
    // The label is 38 characters long: 10 for "Data:00001", 7 for " Time: ", 10 for the date, a
    // space, 8 for the time and two closing spaces.
    const std::regex label(R"(Data:0000[123] Time: \d{4}/\d\d/\d\d \d\d:\d\d:\d\d  )");
    for (std::size_t r = 0; r < 3; ++r) {
        const auto* rec = bytes.data() + r * 408;
        EXPECT_TRUE(std::regex_match(std::string(rec, rec + 38), label)) << std::string(rec, rec + 38);
        EXPECT_EQ(std::string(rec, rec + 10), "Data:0000" + std::to_string(r + 1));
        // The 354 payload bytes follow the label unchanged and fill offsets 38 to 391. The block
        // is 370 bytes long, so 16 more follow, up to the 0xFF at offset 407.
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), rec + 38));
        EXPECT_EQ(rec[407], 0xFF);
        // The record handed to the sink must equal the one read back from the file, unused tail
        // included.
        EXPECT_EQ(got.records[r], metering::ActualValueBlock::FromBytes(std::span(rec + 38, 370)));
    }
}

TEST(AutoReloadWorker, PollFailuresEndTheWorkerWithTheirReason)
{
    struct Case {
        sim::SimFaults faults;
        AutoReloadEnd end;
    };
    sim::SimFaults silent;
    silent.silent = true;
    sim::SimFaults empty;
    empty.emptyPayload = true;
    sim::SimFaults shortReply;
    // Cuts the reply to 100 of its 354 bytes. Such a reply counts as a failed poll, whereas an
    // empty one has a reason of its own.
    shortReply.shortPayload = 100;
    for (const Case& c : {Case{silent, AutoReloadEnd::PollFailed}, Case{empty, AutoReloadEnd::NothingToReceive},
                          Case{shortReply, AutoReloadEnd::PollFailed}}) {
        TempFolder folder;
        SimLink rig;
        // Set before the worker starts, so that its very first poll meets the fault.
        rig.sim.SetFaults(c.faults);
        Collector got;
        AutoReloadWorker worker(rig.actual, {20ms, true, folder.Path()}, got.RecordSink(), got.EndSink());
        worker.Start();
        ASSERT_TRUE(got.WaitEnd());
        EXPECT_EQ(*got.end, c.end);
        // The worker has ended by itself, without a call of Stop.
        EXPECT_TRUE(worker.HasEnded());
        EXPECT_EQ(got.Count(), 0u);
        // The log file stays, holding what was written before the failure.
        ASSERT_EQ(worker.LogFiles().size(), 1u);
        // The file is created before the first poll, and that poll failed, so nothing was written
        // to it.
        EXPECT_EQ(fs::file_size(worker.LogFiles()[0]), 0u);
    }
}

TEST(AutoReloadWorker, FailureTextsAndIcons)
{
    EXPECT_EQ(AutoReloadEndText(AutoReloadEnd::PollFailed), "Error to reload Actual Value and Control.");
    EXPECT_EQ(AutoReloadEndText(AutoReloadEnd::NothingToReceive), "Nothing to receive.");
    EXPECT_EQ(AutoReloadEndText(AutoReloadEnd::LogNotCreated), "Log File not created.");
    // A stop that was asked for has no message to show.
    EXPECT_EQ(AutoReloadEndText(AutoReloadEnd::Stopped), "");
    EXPECT_EQ(AutoReloadEndIcon(AutoReloadEnd::PollFailed), platform::PromptIcon::Warning);
}

TEST(AutoReloadWorker, LogFileThatCannotBeCreatedEndsBeforeTheFirstPoll)
{
    TempFolder folder;
    // A regular file takes the folder's name, so the folder can't be created.
    std::ofstream(folder.Path() / "WORK") << "a file where the folder should be";
    FakeActualValueLink link;
    Collector got;
    AutoReloadWorker worker(link, {10ms, true, folder.Path() / "WORK"}, got.RecordSink(), got.EndSink());
    worker.Start();
    ASSERT_TRUE(got.WaitEnd());
    EXPECT_EQ(*got.end, AutoReloadEnd::LogNotCreated);
    // the system's reason, naming the file, for the line under the message
    EXPECT_NE(got.logError.find("WORK"), std::string::npos) << got.logError;
    EXPECT_EQ(link.Refreshes(), 0);
}

// The sleep is a whole day: a Stop that did not wake it would never return within the test's time.
TEST(AutoReloadWorker, StopDuringTheSleepEndsAtOnceWithoutAnotherPoll)
{
    FakeActualValueLink link;
    Collector got;
    AutoReloadWorker worker(link, {24h, false, {}}, got.RecordSink(), got.EndSink());
    worker.Start();
    // With the first record handed out, the next thing the worker does is sleep.
    ASSERT_TRUE(got.WaitRecords(1));
    worker.Stop();
    EXPECT_EQ(link.Refreshes(), 1);
    EXPECT_EQ(*got.end, AutoReloadEnd::Stopped);
}

TEST(AutoReloadWorker, WithoutFileLogNoFileIsWritten)
{
    TempFolder folder;
    FakeActualValueLink link;
    Collector got;
    // A folder is given although logging is off, so the empty folder below shows that the switch
    // decides and not the path.
    AutoReloadWorker worker(link, {5ms, false, folder.Path()}, got.RecordSink(), got.EndSink());
    worker.Start();
    ASSERT_TRUE(got.WaitRecords(2));
    worker.Stop();
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    EXPECT_TRUE(worker.LogFiles().empty());
}

TEST(AutoReloadWorker, LeavesADrainingLineAlone)
{
    FakeActualValueLink link;
    // Set before the start, so the worker finds the line busy from its first attempt on.
    link.busy = true;
    Collector got;
    AutoReloadWorker worker(link, {5ms, false, {}}, got.RecordSink(), got.EndSink());
    worker.Start();
    // Room for about twelve intervals of 5 ms. The worker has to keep waiting through them without
    // polling and without ending.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(link.Refreshes(), 0);
    link.busy = false;
    EXPECT_TRUE(got.WaitRecords(1));
    worker.Stop();
}

TEST(AutoReloadWorker, ContinuesInTheNextFileAfterTheLastRecordNumber)
{
    TempFolder folder;
    FakeActualValueLink link;
    Collector got;
    AutoReloadWorker worker(link, {1ms, true, folder.Path()}, got.RecordSink(), got.EndSink());
    // Lowers the limit so that a few polls are enough to change files. It is set before Start, as
    // the worker opens its log before it polls.
    worker.SetRecordsPerLogFile(2);
    worker.Start();
    // Five records at two to a file need three files: two, two and one.
    ASSERT_TRUE(got.WaitRecords(5));
    worker.Stop();
    const auto files = worker.LogFiles();
    ASSERT_GE(files.size(), 3u);
    // Leaves out the last file, which may hold a single record when the worker stops.
    for (std::size_t f = 0; f + 1 < files.size(); ++f) {
        EXPECT_EQ(files[f].filename(), metering::LogFileName(static_cast<int>(f) + 1));
        const auto bytes = ReadAll(files[f]);
        ASSERT_EQ(bytes.size(), 2u * 408);
        // The second record starts at byte 408. Its number is 00002 in every full file, as the
        // numbering begins again with each one.
        EXPECT_EQ(std::string(bytes.begin() + 408, bytes.begin() + 418), "Data:00002");
    }
}

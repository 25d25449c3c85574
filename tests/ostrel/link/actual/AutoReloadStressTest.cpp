// Auto reload and commands taking turns on one link to the simulated control, many times over.
// Meant for the ThreadSanitizer build as well (see ostrel/link/actual/README.md).
#include <gtest/gtest.h>

#include <random>

#include "ControlSim.h"
#include "core/TermiosSerialPort.h"
#include "ostrel/link/actual/core/AutoReloadWorker.h"
#include "ostrel/link/actual/core/DeviceActualValueLink.h"
#include "support/TempFolder.h"

using namespace ostrel;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Notes when two threads are inside the link at once.
class ExclusiveLink final : public ActualValueLink {
public:
    explicit ExclusiveLink(ActualValueLink& inner) : m_inner(inner) {}
    LinkResult Refresh(metering::ActualValueBlock& out) override
    {
        Guard g(*this);
        return m_inner.Refresh(out);
    }
    LinkResult SendCommand(std::uint8_t code) override
    {
        Guard g(*this);
        return m_inner.SendCommand(code);
    }
    void Pause(platform::Millis d) override { m_inner.Pause(d); }
    bool IsBusy() const override { return m_inner.IsBusy(); }
    std::atomic<bool> overlapped{false};

private:
    struct Guard {
        explicit Guard(ExclusiveLink& l) : link(l)
        {
            if (link.m_inside.fetch_add(1) != 0)
                link.overlapped = true;
        }
        ~Guard() { link.m_inside.fetch_sub(1); }
        ExclusiveLink& link;
    };
    ActualValueLink& m_inner;
    std::atomic<int> m_inside{0};
};

} // namespace

TEST(AutoReloadStress, ReloadsAndCommandsTakeTurnsOnTheLink)
{
    sim::ControlSim sim(*sim::FindProfile("4.60"));
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    sim.SetPacing(0);
    platform::TermiosSerialPort port;
    platform::FakeClock clock; // the command's 1000 ms pause costs nothing
    CDeviceLink link(port, clock);
    ASSERT_TRUE(link.Open(sim.DevicePath(), 115200, error)) << error;
    link.SetVersionGate([](unsigned n) { return 460u >= n; });
    link.SetConnected(true);
    CDeviceActualValueLink actual(link, clock);
    ExclusiveLink exclusive(actual);

    const testsupport::TempFolder temp;
    const fs::path& folder = temp.Path();
    std::mt19937 random(7);
    std::mutex mutex;
    std::vector<metering::ActualValueBlock> handed;
    int polls = 0;
    for (int round = 0; round < 40; ++round) {
        std::atomic<bool> ended{false};
        AutoReloadWorker worker(
            exclusive, {1ms, round % 3 == 0, folder},
            [&](metering::ActualValueBlock block) {
                std::lock_guard lock(mutex);
                handed.push_back(block);
            },
            [&](AutoReloadEnd end, LinkResult, const std::string&) {
                EXPECT_EQ(end, AutoReloadEnd::Stopped);
                ended = true;
            });
        worker.Start();
        // every round stops a worker that has polled, at a random point of its next poll or pause;
        // a poll takes the reply's wire time, so the round waits for one however slow the machine
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (worker.Polls() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 8));
        worker.Stop();
        EXPECT_TRUE(ended.load());
        polls += worker.Polls();

        const std::uint8_t code = round % 2 ? 0x52 : 0x53;
        ASSERT_EQ(exclusive.SendCommand(code), LinkResult::Pending);
        metering::ActualValueBlock block;
        ASSERT_EQ(exclusive.Refresh(block), LinkResult::Complete);
        EXPECT_EQ(block.Bit(122, 0x2000), code == 0x52) << "round " << round;
    }
    EXPECT_FALSE(exclusive.overlapped.load());
    EXPECT_GE(polls, 40);
    {
        std::lock_guard lock(mutex);
        for (const auto& block : handed)
            EXPECT_TRUE(block.IsReceived());
    }
    const auto commands = sim.WithModel([](sim::ControlModel& m) { return m.Commands(); });
    EXPECT_EQ(commands.size(), 40u);
    link.Close();
    sim.Stop();
}

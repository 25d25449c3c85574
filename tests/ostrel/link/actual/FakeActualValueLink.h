/*
 * Stands in for a control held in memory, so that code behind ActualValueLink runs without a line.
 * SendCommand changes status bits in the shared record, and the next successful Refresh copies
 * that record out, which is how a test sees the effect of a command. Both calls enter a guard
 * before they take the mutex, so a second thread is noticed even while it waits for the lock.
 * Waits and logged times come from the clock handed in, which lets a test drive them.
 */
#pragma once
#include <atomic>
#include <mutex>
#include <vector>

#include "ostrel/link/actual/core/ActualValueLink.h"
#include "shared/metering/core/ControlPanel.h"

namespace testing_support {

// An in-memory control behind ActualValueLink: answers type 9 with its record, applies command
// codes to the record's status bits, and notes when two threads were inside it at once.
class FakeActualValueLink final : public ostrel::ActualValueLink {
public:
    explicit FakeActualValueLink(platform::Clock& clock = platform::SystemClock::Instance()) : m_clock(clock)
    {
        record.SetWord(65, 498);
        record.SetWord(122, 0x2060);
    }

    ostrel::LinkResult Refresh(metering::ActualValueBlock& out) override
    {
        Enter guard(*this);
        std::lock_guard lock(mutex);
        refreshTimes.push_back(m_clock.Now());
        ++refreshes;
        // The count already includes this call: failAt = 3 lets two refreshes through and fails
        // the third. A failing call is counted and logged but leaves out untouched.
        if (failAt > 0 && refreshes >= failAt)
            return failResult;
        // Word 0 carries the number of the refresh, so a block can be matched to the call that
        // delivered it; it wraps after 65535.
        record.SetWord(0, static_cast<std::uint16_t>(refreshes));
        out = record;
        out.MarkReceived();
        return ostrel::LinkResult::Complete;
    }
    ostrel::LinkResult SendCommand(std::uint8_t code) override
    {
        Enter guard(*this);
        // The wait is inside the guard but outside the mutex: a call from another thread during
        // this second goes ahead and sets overlapped.
        m_clock.SleepFor(platform::Millis(1000));
        std::lock_guard lock(mutex);
        commands.push_back(code);
        commandTimes.push_back(m_clock.Now());
        Apply(code);
        return sendResult;
    }
    void Pause(platform::Millis duration) override { m_clock.SleepFor(duration); }
    bool IsBusy() const override { return busy.load(); }

    int Refreshes()
    {
        std::lock_guard lock(mutex);
        return refreshes;
    }
    std::vector<std::uint8_t> Commands()
    {
        std::lock_guard lock(mutex);
        return commands;
    }

    // Guards the record, the count and the logs. It is not recursive, so a test holding it must
    // not call Refreshes or Commands.
    std::mutex mutex;
    metering::ActualValueBlock record;
    int refreshes = 0;
    int failAt = 0; // the n-th refresh and every later one fail
    ostrel::LinkResult failResult = ostrel::LinkResult::Timeout;
    ostrel::LinkResult sendResult = ostrel::LinkResult::Pending;
    std::vector<std::uint8_t> commands;
    std::vector<platform::SteadyTime> refreshTimes;
    std::vector<platform::SteadyTime> commandTimes;
    std::atomic<bool> busy{false};
    std::atomic<bool> overlapped{false};

private:
    struct Enter {
        explicit Enter(FakeActualValueLink& l) : link(l)
        {
            // fetch_add returns the count before this entry, so anything but 0 means another call
            // is still inside. The flag is never cleared here.
            if (link.m_inside.fetch_add(1) != 0)
                link.overlapped.store(true);
        }
        ~Enter() { link.m_inside.fetch_sub(1); }
        FakeActualValueLink& link;
    };

    void Apply(std::uint8_t code)
    {
        using namespace metering;
        // From the starting 0x2060, code 0x51 gives 0x2040 and 0x50 brings 0x2060 back; the other
        // bits of the word stay.
        if (code == 0x50 || code == 0x51) {
            const std::uint16_t w = record.UnsignedWord(122);
            record.SetWord(122, static_cast<std::uint16_t>(code == 0x50 ? (w | 0x0020) : (w & ~0x0020)));
            return;
        }
        // The loop does not stop at a match, so a code shared by several switches changes each of
        // them, and an unknown code changes nothing.
        for (const SwitchDef& sw : Switches()) {
            if (sw.onCode == ToControlCommandCode(code) || sw.offCode == ToControlCommandCode(code)) {
                const std::uint16_t w = record.UnsignedWord(sw.word);
                record.SetWord(sw.word, static_cast<std::uint16_t>(
                                            sw.onCode == ToControlCommandCode(code) ? (w | sw.mask) : (w & ~sw.mask)));
            }
        }
    }

    platform::Clock& m_clock;
    std::atomic<int> m_inside{0};
};

} // namespace testing_support

#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/Clock.h"
#include "vimbrel/shell/core/ParallelPort.h"

namespace boardsim {

// A simulated printer port whose every register access costs time, as the real
// port's bus cycles do, and is counted.
class ChargedPort : public vimbrel::ParallelPort {
public:
    // Every access costs this much: advanced on a fake clock, or spun on the real one.
    void ChargeOnFakeClock(platform::FakeClock* clock, std::chrono::nanoseconds perAccess);
    void ChargeInRealTime(std::chrono::nanoseconds perAccess);
    // Read by the test thread while the board thread counts.
    std::uint64_t AccessCount() const { return m_accesses.load(); }
    // From HoldAccesses to ReleaseAccesses every access waits: a test stops the board thread in the middle
    // of a read. HeldAccessWaiting says an access is waiting now.
    void HoldAccesses();
    void ReleaseAccesses();
    bool HeldAccessWaiting() const { return m_waiting.load(); }

protected:
    // Each register access calls this first.
    void Charge();

private:
    platform::FakeClock* m_chargeClock = nullptr;
    std::chrono::nanoseconds m_charge{0};
    bool m_realCharge = false;
    std::atomic<std::uint64_t> m_accesses{0};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_waiting{false};
    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
};

// Hands a simulated board out as every port.
class SimPortProvider final : public vimbrel::PortProvider {
public:
    explicit SimPortProvider(vimbrel::ParallelPort& board) : m_board(board) {}
    vimbrel::ParallelPort* Port(int, std::string&) override { return &m_board; }
    bool IsSimulated() const override { return true; }
    std::string DeviceName(int) const override { return "simulated board"; }

private:
    vimbrel::ParallelPort& m_board;
};

} // namespace boardsim

#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "vimbrel/shell/core/ParallelPort.h"

namespace vimbrel {

// A port in memory: records every register access; status reads come from a
// queue, then from a function of the last control byte, then from a fixed value.
class FakeParallelPort final : public ParallelPort {
public:
    enum class Register { Data, Status, Control };
    struct Access {
        Register reg;
        std::uint8_t value;
        bool operator==(const Access&) const = default;
    };

    void WriteData(std::uint8_t value) override;
    std::uint8_t ReadStatus() override;
    void WriteControl(std::uint8_t value) override;

    void QueueStatus(std::uint8_t value) { m_statusQueue.push_back(value); }
    // Status as a function of the last control byte written (raw register values).
    void SetStatusFunction(std::function<std::uint8_t(std::uint8_t control)> status) { m_statusFn = std::move(status); }
    void SetStatus(std::uint8_t value) { m_status = value; }

    const std::vector<Access>& Accesses() const { return m_accesses; }
    std::vector<std::uint8_t> Written(Register reg) const;
    void ClearAccesses() { m_accesses.clear(); }
    std::uint8_t LastControl() const { return m_control; }

private:
    std::vector<Access> m_accesses;
    std::deque<std::uint8_t> m_statusQueue;
    std::function<std::uint8_t(std::uint8_t)> m_statusFn;
    std::uint8_t m_status = 0xFF;
    std::uint8_t m_control = 0;
};

// Hands out one fake port for every index.
class FakePortProvider final : public PortProvider {
public:
    explicit FakePortProvider(ParallelPort& port, bool simulated = false) : m_port(port), m_simulated(simulated) {}
    ParallelPort* Port(int, std::string&) override { return &m_port; }
    bool IsSimulated() const override { return m_simulated; }
    std::string DeviceName(int) const override { return m_simulated ? "simulated board" : "/dev/parport0"; }

private:
    ParallelPort& m_port;
    bool m_simulated;
};

} // namespace vimbrel

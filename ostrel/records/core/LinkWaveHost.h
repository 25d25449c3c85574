#pragma once
// VIEW and ALL on the real link: the main frame's wave fields and the device link's fault-cycle
// event operations.
#include <functional>

#include "ostrel/link/online/DeviceLinkOperations.h"
#include "ostrel/link/online/OnlineHost.h"
#include "ostrel/records/core/FaultCycleTable.h"

namespace ostrel::records {

class LinkWaveHost final : public FaultCycleWaveHost {
public:
    LinkWaveHost(OnlineHost& host, CDeviceLinkOperations& operations, std::function<void(int)> setEventRow,
                 std::function<void()> redraw)
        : m_host(host), m_operations(operations), m_setEventRow(std::move(setEventRow)), m_redraw(std::move(redraw))
    {
    }

    void SetEventRow(int row) override
    {
        if (m_setEventRow)
            m_setEventRow(row);
    }
    void SetWaveRecord(int row) override { m_host.SetWaveRecord(row); }
    void SetWaveRecordNo(int buffer) override { m_host.SetWaveRecordNo(buffer); }
    void ViewFaultCycleEvent() override { m_operations.ViewFaultCycleEvent(); }
    bool ReceiveFaultCycleEvent() override
    {
        return m_operations.ReceiveFaultCycleEvent() != LinkResult::Cancelled;
    }
    void RedrawList() override
    {
        if (m_redraw)
            m_redraw();
    }

private:
    OnlineHost& m_host;
    CDeviceLinkOperations& m_operations;
    std::function<void(int)> m_setEventRow;
    std::function<void()> m_redraw;
};

} // namespace ostrel::records

#pragma once
// VIEW and ALL on the real link: the data store's fault-cycle event index and the device link's
// fault-cycle event operations.
#include <functional>

#include "ostrel/link/online/DeviceLinkOperations.h"
#include "ostrel/records/core/FaultCycleTable.h"
#include "ostrel/store/DataStore.h"

namespace ostrel::records {

class LinkWaveHost final : public FaultCycleWaveHost {
public:
    LinkWaveHost(DataStore& store, CDeviceLinkOperations& operations, std::function<void(int)> setEventRow,
                 std::function<void()> redraw)
        : m_store(store), m_operations(operations), m_setEventRow(std::move(setEventRow)), m_redraw(std::move(redraw))
    {
    }

    void SetEventRow(int row) override
    {
        if (m_setEventRow)
            m_setEventRow(row);
    }
    void SetWaveRecord(int row) override { m_store.m_events.m_nWaveRecord = row; }
    void SetWaveRecordNo(int buffer) override { m_store.m_events.m_nWaveRecordNo = buffer; }
    void ViewFaultCycleEvent() override { m_operations.ViewFaultCycleEvent(); }
    bool ReceiveFaultCycleEvent() override
    {
        // a cancel ends the rows, and so does a line that was lost (the link is offline now)
        const LinkResult result = m_operations.ReceiveFaultCycleEvent();
        return result != LinkResult::Cancelled && result != LinkResult::LineLost;
    }
    void RedrawList() override
    {
        if (m_redraw)
            m_redraw();
    }

private:
    DataStore& m_store;
    CDeviceLinkOperations& m_operations;
    std::function<void(int)> m_setEventRow;
    std::function<void()> m_redraw;
};

} // namespace ostrel::records

#pragma once
// The fault-cycle summary as the viewer lists it: per row the record, whether it is valid and
// the index the waveform display reads, kept in one structure so they never disagree.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/records/core/RecordRows.h"

namespace ostrel::records {

inline constexpr int kWaveSamples = 240; // samples in the waveform ring
inline constexpr int kEventBuffers = 24; // the control's fault-cycle event buffers

struct FaultCycleEntry {
    bool valid = false;
    FaultCycleSummaryRecord record;
    // The index the waveform display reads; an invalid row keeps what an earlier fill left.
    int waveStart = 0;        // word 18 reduced into the 240-sample ring
    int waveBlock = 0;        // (239 - word 19) / 16, truncated toward zero
    std::string eventTime;    // "2008/12/31  23:59:06:123"
    std::string faultLocator; // "12.3 km", "- km"
    int shotCount = 0;
    // The event buffer of the row's waveform, below 24 on a valid row.
    int BufferNumber() const { return record.EventRecordIndex(); }
};

class FaultCycleTable {
public:
    static constexpr std::size_t kRows = FaultCycleSummaryRecord::kCount;

    // Lists the 16 records of a summary block; index entries of invalid rows stay as they were.
    void Fill(ByteSpan summary);

    const FaultCycleEntry& Row(std::size_t row) const { return m_rows[row]; }
    const std::vector<ListRow>& ListRows() const { return m_list; }
    bool IsValid(int row) const
    {
        return row >= 0 && row < static_cast<int>(kRows) && m_rows[static_cast<std::size_t>(row)].valid;
    }
    std::vector<FaultCycleSummaryRecord> Records() const;

private:
    std::array<FaultCycleEntry, kRows> m_rows{};
    std::vector<ListRow> m_list;
};

// What VIEW and ALL need of the main frame and the link.
class FaultCycleWaveHost {
public:
    virtual ~FaultCycleWaveHost() = default;
    virtual void SetEventRow(int row) = 0;
    virtual void SetWaveRecord(int row) = 0;
    virtual void SetWaveRecordNo(int buffer) = 0;
    // Receives the event when it is not there yet (after asking), then shows it.
    virtual void ViewFaultCycleEvent() = 0;
    // Receives the event again; false only when the user cancelled the transfer.
    virtual bool ReceiveFaultCycleEvent() = 0;
    // Repaints the list at once, so a received row takes its colour.
    virtual void RedrawList() = 0;
};

// VIEW: each selected valid row in list order; the event row ends at -1.
void ViewSelectedRows(const FaultCycleTable& table, const std::vector<int>& selectedRows, FaultCycleWaveHost& host);
// ALL: after "It will take a long time to receive. Will you excute?" (OK/Cancel), receives
// every valid row's event in row order and stops at the first cancelled transfer.
void ReceiveAllRows(const FaultCycleTable& table, FaultCycleWaveHost& host);

inline constexpr std::string_view kAskReceiveAll = "It will take a long time to receive. Will you excute?";

} // namespace ostrel::records

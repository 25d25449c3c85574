/*
 * Turns a fault cycle summary block into list rows and a matching index, then walks that index to
 * view or receive waveforms through a host. Fill has to run first, since no row is valid before it
 * and both walks skip invalid rows.
 */
#include "ostrel/records/core/FaultCycleTable.h"

#include "core/PromptService.h"

namespace ostrel::records {

void FaultCycleTable::Fill(ByteSpan summary)
{
    m_list.clear();
    for (std::size_t k = 0; k < kRows; ++k) {
        FaultCycleEntry& entry = m_rows[k];
        // A record the block does not yield becomes a default one, so the list has kRows rows
        // after each fill.
        entry.record = FaultCycleSummaryRecord::At(summary, k).value_or(FaultCycleSummaryRecord{});
        entry.valid = entry.record.IsFilled();
        ListRow row = FaultCycleRow(k, entry.record);
        if (entry.valid) {
            // a raw word from the line or a file may point past the ring: it counts round it
            entry.waveStart = entry.record.Word(18) % kWaveSamples;
            // Word 19 of 239 gives block 0 and 0 gives 14; 255 gives -1.
            entry.waveBlock = (239 - static_cast<int>(entry.record.Word(19))) / 16;
            // Cells 10 to 16 are the time cells in the order FaultCycleRow appends them, so a
            // column added there shifts these indexes. The row must be read before it is moved
            // into the list.
            entry.eventTime = row[10] + "/" + row[11] + "/" + row[12] + "  " + row[13] + ":" + row[14] + ":" + row[15] +
                              ":" + row[16];
            entry.faultLocator = row[2] + " km";
            entry.shotCount = entry.record.ShotCounter();
        }
        m_list.push_back(std::move(row));
    }
}

std::vector<FaultCycleSummaryRecord> FaultCycleTable::Records() const
{
    std::vector<FaultCycleSummaryRecord> records;
    for (const FaultCycleEntry& entry : m_rows)
        records.push_back(entry.record);
    return records;
}

void ViewSelectedRows(const FaultCycleTable& table, const std::vector<int>& selectedRows, FaultCycleWaveHost& host)
{
    for (const int row : selectedRows) {
        // The host is told of the row even when it turns out invalid and is skipped.
        host.SetEventRow(row);
        // Row() does no bounds check, so this test also guards against an index outside the table.
        if (!table.IsValid(row))
            continue;
        // The view call takes no arguments, so record and buffer have to be set before it.
        host.SetWaveRecord(row);
        host.SetWaveRecordNo(table.Row(static_cast<std::size_t>(row)).BufferNumber());
        host.ViewFaultCycleEvent();
        host.RedrawList();
    }
    host.SetEventRow(-1);
}

void ReceiveAllRows(const FaultCycleTable& table, FaultCycleWaveHost& host)
{
    using platform::PromptAnswer;
    if (platform::Prompts().Show(std::string(kAskReceiveAll), platform::PromptIcon::None,
                                 platform::PromptButtons::OkCancel) != PromptAnswer::Ok)
        return;
    for (int row = 0; row < static_cast<int>(FaultCycleTable::kRows); ++row) {
        if (!table.IsValid(row))
            continue;
        host.SetEventRow(row);
        host.SetWaveRecord(row);
        host.SetWaveRecordNo(table.Row(static_cast<std::size_t>(row)).BufferNumber());
        // Stopping here leaves the event row on the current row and skips its redraw.
        if (!host.ReceiveFaultCycleEvent())
            return;
        host.RedrawList();
    }
}

} // namespace ostrel::records

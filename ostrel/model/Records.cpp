/*
 * Turns raw byte blocks into typed records and formats the BCD and target-bit fields they hold. At
 * checks that the indexed record fits, cuts out its slice and passes it to FromBytes, which copies
 * the bytes, so a record outlives the block it came from. Too few bytes or an index out of range
 * gives nullopt. A slot that exists but holds no event still gives a record, which IsFilled then
 * reports as empty.
 */
#include "ostrel/model/Records.h"

#include "ostrel/model/FirmwareGates.h"

namespace ostrel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Record `index` lies wholly inside the block, never read past its end.
bool RecordFits(ByteSpan block, std::size_t index, std::size_t count, std::size_t size)
{
    // Dividing avoids the overflow that index * size could cause, and drops a partial record at
    // the end: 40 bytes of 16-byte records give 2, so index 1 fits and index 2 does not.
    return index < count && block.size() / size > index;
}

template <class Record>
std::optional<Record> RecordAt(ByteSpan block, std::size_t index)
{
    if (!RecordFits(block, index, Record::kCount, Record::kSize))
        return std::nullopt;
    return Record::FromBytes(block.subspan(index * Record::kSize, Record::kSize));
}

} // namespace

std::string TargetText(std::uint16_t targetBits)
{
    std::string text;
    for (const TargetName& target : kTargetTextOrder) {
        // Walking the table instead of the bits fixes the order and ignores bits without an entry:
        // 0x8240 gives " A G".
        if ((targetBits & target.mask) != 0) {
            text += ' ';
            text += target.name;
        }
    }
    return text;
}

bool IsBcdMonth(std::uint16_t month) { return (month >= 0x01 && month <= 0x09) || (month >= 0x10 && month <= 0x12); }

std::string BcdText(std::uint8_t bcd) { return {kHexDigits[bcd >> 4], kHexDigits[bcd & 0x0F]}; }

std::string YearText(std::uint8_t bcdYear) { return "20" + BcdText(bcdYear); }

std::optional<int> BcdValue(std::uint8_t bcd)
{
    const int high = bcd >> 4;
    const int low = bcd & 0x0F;
    if (high > 9 || low > 9)
        return std::nullopt;
    return high * 10 + low;
}

bool HasPresentMarker(ByteSpan block, std::size_t blockSize)
{
    // The zero test must come first, or blockSize - 1 would wrap round. A longer span is fine, as
    // the marker is read at the block's own end.
    return blockSize > 0 && block.size() >= blockSize && block[blockSize - 1] == 0xFF;
}

std::optional<LoadProfileRecord> LoadProfileRecord::At(ByteSpan block, std::size_t index)
{
    return RecordAt<LoadProfileRecord>(block, index);
}

std::optional<LoadProfileRecord> LoadProfileRecord::FromBytes(ByteSpan bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    return LoadProfileRecord(bytes);
}

std::optional<FaultCycleSummaryRecord> FaultCycleSummaryRecord::At(ByteSpan block, std::size_t index)
{
    return RecordAt<FaultCycleSummaryRecord>(block, index);
}

std::optional<FaultCycleSummaryRecord> FaultCycleSummaryRecord::FromBytes(ByteSpan bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    return FaultCycleSummaryRecord(bytes);
}

bool FaultCycleSummaryRecord::IsFilled() const
{
    // Whole words are compared, so a stray high byte makes the record empty even though TimeStamp
    // reads just the low bytes.
    return IsBcdMonth(m_bytes.Word(1)) && m_bytes.Word(3) <= 0x24 && EventRecordIndex() < kEventRecordCount;
}

std::optional<DiagnosticEventRecord> DiagnosticEventRecord::At(ByteSpan block, std::size_t index)
{
    return RecordAt<DiagnosticEventRecord>(block, index);
}

std::optional<DiagnosticEventRecord> DiagnosticEventRecord::FromBytes(ByteSpan bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    return DiagnosticEventRecord(bytes);
}

std::size_t DiagnosticEventRecord::ListedCount(ByteSpan block)
{
    std::size_t count = 0;
    // Counting before the test includes the empty row: three filled records and an empty one give
    // 4. At returns nullopt past the last record, which ends a full block at 100.
    while (const auto record = At(block, count)) {
        ++count;
        if (!record->IsFilled())
            break;
    }
    return count;
}

StatusRecordForm StatusRecordFormFor(std::uint32_t firmwareVersion)
{
    return HasSixBanks(firmwareVersion) ? StatusRecordForm::Words9 : StatusRecordForm::Words8;
}

std::optional<StatusEventRecord> StatusEventRecord::At(ByteSpan block, std::size_t index, StatusRecordForm form)
{
    // The stride depends on the form: index 2 starts at byte 36 in Words9 but at byte 32 in
    // Words8.
    const std::size_t size = RecordSize(form);
    if (!RecordFits(block, index, kCount, size))
        return std::nullopt;
    return FromBytes(block.subspan(index * size, size), form);
}

std::optional<StatusEventRecord> StatusEventRecord::FromBytes(ByteSpan bytes, StatusRecordForm form)
{
    const std::size_t size = RecordSize(form);
    if (bytes.size() < size)
        return std::nullopt;
    // The storage has room for 18 bytes in both forms, so without this cut a 16-byte record could
    // take in two bytes of its neighbour.
    return StatusEventRecord(bytes.first(size), form);
}

std::uint16_t StatusEventRecord::EventCode() const
{
    // In the shorter form the code shares word 7 with the two flag bits, which the mask removes:
    // 0xC005 gives 5.
    return m_form == StatusRecordForm::Words9 ? m_bytes.Word(8) : m_bytes.Word(7) & 0x3FFF;
}

std::uint16_t StatusEventRecord::Word(std::size_t index) const
{
    return index < RecordSize(m_form) / 2 ? m_bytes.Word(index) : 0;
}

std::optional<FaultTripRecord> FaultTripRecord::At(ByteSpan block, std::size_t index)
{
    return RecordAt<FaultTripRecord>(block, index);
}

std::optional<FaultTripRecord> FaultTripRecord::FromBytes(ByteSpan bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    return FaultTripRecord(bytes);
}

} // namespace ostrel

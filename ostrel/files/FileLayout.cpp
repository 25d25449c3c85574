/*
 * Computes where the blocks of an RDB file lie and how long RDB and SYS files are for a control's
 * version, and converts words to and from bytes. Version thresholds decide which optional blocks
 * exist, and each one present moves those behind it, so the order in which the offset advances is
 * the block order of the file.
 */
#include "ostrel/files/FileLayout.h"
#include "ostrel/model/FirmwareGates.h"

#include <algorithm>

namespace ostrel {

RdbLayout RdbLayoutFor(FirmwareVersion version, bool faultTrip)
{
    RdbLayout layout;
    layout.sixBanks = version >= firmware::kSixBanks;
    layout.statusBytes = layout.sixBanks ? kStatusBytes : kOldStatusBytes;
    // the status block of the six-bank controls is 1000 bytes longer and shifts everything after it
    std::size_t offset = kFileHeaderBytes + kBankPairBytes;
    layout.statusOffset = offset;
    offset += layout.statusBytes;
    layout.loadProfileOffset = offset;
    offset += kLoadProfileBytes;
    layout.faultCycleSummaryOffset = offset;
    offset += kFaultCycleSummaryBytes;
    layout.diagnosticOffset = offset;
    offset += kDiagnosticBytes;
    layout.faultCycleRecordsOffset = offset;
    offset += kFaultCycleRecordCount * kFaultCycleRecordBytes;
    // Pair 0 lies directly after the header; pairs 1 and 2 follow the fault cycle records. Without
    // six banks their offsets stay 0, so sixBanks must be checked before using them.
    layout.bankPairOffsets[0] = kFileHeaderBytes;
    if (layout.sixBanks) {
        layout.bankPairOffsets[1] = offset;
        offset += kBankPairBytes;
        layout.bankPairOffsets[2] = offset;
        offset += kBankPairBytes;
    }
    if (version >= firmware::kFaultTripLog && faultTrip) {
        layout.faultTripOffset = offset;
        layout.faultTripBytes = kFaultTripBytes;
        offset += kFaultTripBytes;
    }
    if (version >= firmware::kBankExtension) {
        layout.extensionOffset = offset;
        layout.extensionBytes = kExtensionBytes;
        offset += kExtensionBytes;
    }
    layout.fileSize = offset;
    return layout;
}

std::size_t SysFileSizeFor(FirmwareVersion version)
{
    std::size_t size = kFileHeaderBytes + kBankPairBytes;
    // The two further pairs add 3072 bytes (1736 to 4808), and the extension adds 102 (4808 to
    // 4910).
    if (version >= firmware::kSixBanks)
        size += 2 * kBankPairBytes;
    if (version >= firmware::kBankExtension)
        size += kExtensionBytes;
    return size;
}

bool HasFaultTripBlock(FirmwareVersion version, std::string_view controlType)
{
    // The size test guards the index: an eight-character text has no character 8 and gives false.
    return version >= firmware::kFaultTripLog && controlType.size() > 8 && controlType[8] == '1';
}

void PutWordsLe(std::span<std::uint8_t> out, std::span<const std::uint16_t> words)
{
    // The shorter side sets the count: surplus words are dropped, and an odd last byte is left
    // untouched.
    const std::size_t count = std::min(words.size(), out.size() / 2);
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
}

void GetWordsLe(std::span<const std::uint8_t> in, std::span<std::uint16_t> words)
{
    const std::size_t count = std::min(words.size(), in.size() / 2);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = static_cast<std::uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
}

} // namespace ostrel

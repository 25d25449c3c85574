/*
 * Builds the byte image of an RDB file from views of the received blocks and puts it on disk. The
 * layout chosen for the firmware gives the file size and the offsets; a zeroed buffer of that size
 * is filled block by block, and the first block of a wrong size ends the build with its reason.
 * Writing runs the whole build first, so a refused block leaves the file on disk untouched.
 * Changing the area takes a separate path through the file access class.
 */
#include "ostrel/files/RdbFile.h"

#include "ostrel/files/FileIo.h"

#include <algorithm>

namespace ostrel {
namespace {

// Longest RDB file accepted when its area is rewritten; the longest layout is 810058 bytes.

// A block of the view: its size must match, an empty span writes zeros.
bool PutBytes(std::vector<std::uint8_t>& out, std::size_t offset, std::span<const std::uint8_t> block,
              std::size_t expected, std::size_t used, const char* name, FileStatus& status)
{
    // expected is the size as received, used the part the layout stores; used must not exceed
    // expected, as copy_n checks nothing. Below firmware 4.00 the status block arrives with 9016
    // bytes and only 8016 are copied.
    if (!block.empty() && block.size() != expected) {
        status =
            FileStatus::Failure(std::string("The received ") + name + " block has " + std::to_string(block.size()) +
                                " bytes instead of " + std::to_string(expected) + ".");
        return false;
    }
    if (!block.empty())
        std::copy_n(block.begin(), used, out.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

bool PutWords(std::vector<std::uint8_t>& out, std::size_t offset, std::span<const std::uint16_t> words,
              std::size_t expected, const char* name, FileStatus& status)
{
    if (!words.empty() && words.size() != expected) {
        status =
            FileStatus::Failure(std::string("The received ") + name + " block has " + std::to_string(words.size()) +
                                " words instead of " + std::to_string(expected) + ".");
        return false;
    }
    // The length comes from the words themselves, so an empty span writes nothing and the zeros
    // stay; a bank pair of 768 words fills 1536 bytes.
    PutWordsLe(std::span<std::uint8_t>(out).subspan(offset, 2 * words.size()), words);
    return true;
}

} // namespace

FileStatus BuildRdbFile(const OnlineDataView& online, const SaveTime& time, std::vector<std::uint8_t>& bytes)
{
    // The control-type text takes part in choosing the layout, so the view's identity must be
    // filled in before this call.
    const RdbLayout layout = RdbLayoutFor(online.nVersion, HasFaultTripBlock(online.nVersion, online.strControlType));
    // Zeroed up front, so gaps between blocks and blocks that were not received need no further
    // writing.
    std::vector<std::uint8_t> out(layout.fileSize, 0);
    const HeaderBytes header = BuildRdbHeader(online, time);
    std::copy(header.begin(), header.end(), out.begin());

    FileStatus status = FileStatus::Success();
    // The chain stops at the first refused block, so status keeps the reason of that block.
    const bool ok =
        PutWords(out, layout.bankPairOffsets[0], online.bankPairs[0], kBankPairWords, "bank pair", status) &&
        PutBytes(out, layout.statusOffset, online.status, kStatusBytes, layout.statusBytes, "system status", status) &&
        PutBytes(out, layout.loadProfileOffset, online.loadProfile, kLoadProfileBytes, kLoadProfileBytes,
                 "load profile", status) &&
        PutBytes(out, layout.faultCycleSummaryOffset, online.faultCycleSummary, kFaultCycleSummaryBytes,
                 kFaultCycleSummaryBytes, "fault-cycle summary", status) &&
        PutBytes(out, layout.diagnosticOffset, online.diagnostic, kDiagnosticBytes, kDiagnosticBytes, "diagnostic",
                 status);
    if (!ok)
        return status;
    // Each record has a fixed slot; an empty one leaves its slot as zeros and the later records do
    // not move.
    for (std::size_t i = 0; i < kFaultCycleRecordCount; ++i) {
        if (!PutWords(out, layout.faultCycleRecordsOffset + i * kFaultCycleRecordBytes, online.faultCycleRecords[i],
                      kFaultCycleRecordWords, "fault-cycle record", status))
            return status;
    }
    // Pair 0 is written above for every layout. Without six banks the other pairs are neither
    // stored nor checked.
    if (layout.sixBanks) {
        for (std::size_t pair = 1; pair < kBankPairCount; ++pair) {
            if (!PutWords(out, layout.bankPairOffsets[pair], online.bankPairs[pair], kBankPairWords, "bank pair",
                          status))
                return status;
        }
    }
    // A length of 0 means that this layout has no such block; one that was received is then
    // ignored, not refused.
    if (layout.faultTripBytes != 0 && !PutBytes(out, layout.faultTripOffset, online.faultTrip, kFaultTripBytes,
                                                kFaultTripBytes, "fault trip", status))
        return status;
    if (layout.extensionBytes != 0 && !PutBytes(out, layout.extensionOffset, online.extension, kExtensionBytes,
                                                kExtensionBytes, "bank-1 extension", status))
        return status;
    // Handed over only here, so after a failure bytes still holds what the caller had in it.
    bytes = std::move(out);
    return status;
}

FileStatus WriteRdbFile(const std::string& path, const OnlineDataView& online, const SaveTime& time)
{
    std::vector<std::uint8_t> bytes;
    FileStatus status = BuildRdbFile(online, time, bytes);
    if (!status)
        return status;
    return WriteFileAtomically(path, bytes);
}

FileStatus WriteRdbArea(const std::string& path, std::string_view area)
{
    DiskRdbFiles files;
    if (!files.WriteArea(path, MakeAreaField(std::string(FirstBytesOfText(area, kHeaderAreaBytes)))))
        return FileStatus::Failure(files.LastError());
    return FileStatus::Success();
}

} // namespace ostrel

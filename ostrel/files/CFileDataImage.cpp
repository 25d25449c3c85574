/*
 * Reads RDB and setting (SYS) files into memory and builds setting files from received data or
 * from the open one. Each load first checks the header, decodes it and derives from the firmware
 * version where the blocks lie and how long the file must be. The blocks then go into a separate
 * object, and the members and the caller's targets change only once the file is accepted. RDB and
 * SYS data are held side by side and do not affect each other. Failures are returned as a status
 * with a readable reason, and a success may carry a notice.
 */
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/model/FirmwareGates.h"

#include "ostrel/files/FileIo.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ostrel {
namespace {

// Longer RDB files are accepted (older programs saved over longer files without truncating them),
// but nothing near this size is an RDB file.
constexpr int kFileBankCount = 6;

// The version is held in hundredths: 405 gives 4.05 and 412 gives 4.12.
std::string VersionText(FirmwareVersion version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", version / 100, version % 100);
    return text;
}

// Does no bounds check: the caller must have checked the file's length, and count must not exceed
// N. Bytes of the block beyond count keep their value.
template <std::size_t N>
void CopyBytes(std::span<const std::uint8_t> file, std::size_t offset, std::array<std::uint8_t, N>& block,
               std::size_t count = N)
{
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), count, block.begin());
}

void CopyWords(std::span<const std::uint8_t> file, std::size_t offset, std::span<std::uint16_t> words)
{
    GetWordsLe(file.subspan(offset, 2 * words.size()), words);
}

bool LastByteIsMarker(std::span<const std::uint8_t> block)
{
    return !block.empty() && block.back() == kBlockMarkerByte;
}

// Lays the pairs end to end: pair p starts at word p * kBankPairWords. Pairs from count on are not
// copied, and their part of the image is left alone.
void CopyPairsToImage(const std::array<BankPairBlock, kBankPairCount>& pairs, SettingImage& image, std::size_t count)
{
    for (std::size_t pair = 0; pair < count; ++pair)
        std::copy(pairs[pair].begin(), pairs[pair].end(),
                  image.begin() + static_cast<std::ptrdiff_t>(pair * kBankPairWords));
}

// Header bank numbers index the images later: a number outside 1 to 6 is replaced, with a notice.
std::string CheckedBanks(const DecodedHeader& decoded, const std::string& what, int& primary, int& alternate)
{
    // Both outputs are set in every case; an empty return value means that nothing had to be
    // replaced.
    primary = decoded.nPrimaryBank;
    alternate = decoded.nAlternateBank;
    if (IsLoadedBank(primary, kFileBankCount) && IsLoadedBank(alternate, kFileBankCount))
        return {};
    // This part is composed before the replacement so that the notice quotes the numbers found in
    // the file. Primary 0 with alternate 3 is reported as such and becomes 1 and 3.
    const std::string text = "The bank numbers in " + what + " are out of range (primary " + std::to_string(primary) +
                             ", alternate " + std::to_string(alternate) + "); ";
    if (!IsLoadedBank(primary, kFileBankCount))
        primary = 1;
    if (!IsLoadedBank(alternate, kFileBankCount))
        alternate = 2;
    return text + "bank " + std::to_string(primary) + " is taken as primary and bank " + std::to_string(alternate) +
           " as alternate.";
}

std::uint8_t DescriptorPatchFlags(const SourceIdentity& identity)
{
    std::uint8_t flags = 0;
    if (identity.m_byFeature & kFeatureIec104)
        flags |= kPatchFlagIec104;
    // A kind other than X, in either case, sets the flag, and that includes a kind that was never
    // filled in.
    if (identity.m_chKind != 'X' && identity.m_chKind != 'x')
        flags |= kPatchFlagKindS;
    return flags;
}

// The caller must have checked that at least kFileHeaderBytes are there.
HeaderBytes HeaderOf(std::span<const std::uint8_t> bytes)
{
    HeaderBytes header{};
    std::copy_n(bytes.begin(), kFileHeaderBytes, header.begin());
    return header;
}

// Writes the banks of a SYS file body with the markers every reader tests.
void PutSysBanks(std::vector<std::uint8_t>& out, std::span<const std::uint16_t> words)
{
    // The output must already have its full size, since the words are written in place behind the
    // header.
    PutWordsLe(std::span<std::uint8_t>(out).subspan(kFileHeaderBytes, 2 * words.size()), words);
    // Here end is the word count up to the end of a pair, so end - 1 is the pair's last word.
    // Whatever the source held there is overwritten by the marker, low byte first; a trailing
    // incomplete pair would get none.
    for (std::size_t end = kBankPairWords; end <= words.size(); end += kBankPairWords) {
        const std::size_t at = kFileHeaderBytes + 2 * (end - 1);
        out[at] = kBlockMarkerWord & 0xFF;
        out[at + 1] = kBlockMarkerWord >> 8;
    }
}

} // namespace

// Gives the record list its full length at once, so that loading can index every record.
CFileDataImage::CFileDataImage() : m_apFaultCycleRecord(kFaultCycleRecordCount) {}

void CFileDataImage::DecodeSpecWords(std::uint32_t a, std::uint32_t b, int fileFlag, CapabilityModel& capability)
{
    // The qualified name calls the model's function of the same name, not this one. A flag of 0
    // selects the RDB source, any other value the SYS source.
    CapabilityModel::DecodeSpecWords(a, b, capability.Source(fileFlag == 0 ? kSourceRdb : kSourceSys));
}

// Resets the data of one side only; the stored path is left as it is, and another source value
// changes nothing. A block added to either side has to be reset here too.
void CFileDataImage::Clear(IdentitySource source)
{
    if (source == kSourceRdb) {
        m_rdbHeader.fill(0);
        m_awRdbImage.fill(0);
        for (BankPairBlock& pair : m_apRdbBankPair)
            pair.fill(0);
        m_abyRdbExtension.fill(0);
        m_abyLoadProfile.fill(0);
        m_abyStatus.fill(0);
        m_abyFaultTrip.fill(0);
        m_abyFaultCycleSummary.fill(0);
        m_abyDiagnostic.fill(0);
        m_apFaultCycleRecord.assign(kFaultCycleRecordCount, FaultWaveBlock{});
        m_bDiagnosticPresent = 0;
        m_bFaultTripPresent = 0;
        m_bFaultCycleSummaryPresent = 0;
        m_bLoadProfilePresent = 0;
        m_bStatusPresent = 0;
        m_bBanksPresent = 0;
    } else if (source == kSourceSys) {
        // The zeroed header is also what makes BuildSysFile report that no setting file is open.
        m_sysHeader.fill(0);
        m_awSysImage.fill(0);
        for (BankPairBlock& pair : m_apSysBankPair)
            pair.fill(0);
        m_abySysExtension.fill(0);
    }
}

// Exchanges every RDB block together with its presence flag. A new RDB member must be added here,
// or an accepted file would leave the old value in place. The path is not exchanged; LoadRdbBytes
// sets it.
void CFileDataImage::SwapRdbSide(CFileDataImage& other)
{
    std::swap(m_rdbHeader, other.m_rdbHeader);
    std::swap(m_awRdbImage, other.m_awRdbImage);
    std::swap(m_apRdbBankPair, other.m_apRdbBankPair);
    std::swap(m_abyRdbExtension, other.m_abyRdbExtension);
    std::swap(m_abyLoadProfile, other.m_abyLoadProfile);
    std::swap(m_abyStatus, other.m_abyStatus);
    std::swap(m_abyFaultTrip, other.m_abyFaultTrip);
    std::swap(m_abyFaultCycleSummary, other.m_abyFaultCycleSummary);
    std::swap(m_abyDiagnostic, other.m_abyDiagnostic);
    std::swap(m_apFaultCycleRecord, other.m_apFaultCycleRecord);
    std::swap(m_bDiagnosticPresent, other.m_bDiagnosticPresent);
    std::swap(m_bFaultTripPresent, other.m_bFaultTripPresent);
    std::swap(m_bFaultCycleSummaryPresent, other.m_bFaultCycleSummaryPresent);
    std::swap(m_bLoadProfilePresent, other.m_bLoadProfilePresent);
    std::swap(m_bStatusPresent, other.m_bStatusPresent);
    std::swap(m_bBanksPresent, other.m_bBanksPresent);
}

// Only fetches the bytes, up to the size limit; all checks of the content are in LoadRdbBytes.
RdbReadResult CFileDataImage::ReadRdbFile(const std::string& path, FileReadTargets targets)
{
    std::vector<std::uint8_t> bytes;
    RdbReadResult result;
    result.status = ReadWholeFile(path, kMaxRdbFileBytes, bytes);
    if (!result.status)
        return result;
    return LoadRdbBytes(bytes, path, targets);
}

RdbReadResult CFileDataImage::LoadRdbBytes(std::span<const std::uint8_t> bytes, const std::string& path,
                                           FileReadTargets targets)
{
    RdbReadResult result;
    // Has to come before HeaderOf, which copies a full header without checking.
    if (bytes.size() < kFileHeaderBytes) {
        result.status = FileStatus::Failure(path + " is not an RDB file: it is shorter than its header.");
        return result;
    }
    const HeaderBytes header = HeaderOf(bytes);
    if (!IsFileHeader(header)) {
        result.status = FileStatus::Failure(path + " is not an RDB file: its header is not one of this program.");
        return result;
    }
    // The decoded identity stays in this local value and enters the capability model only when the
    // file is accepted.
    const DecodedHeader decoded =
        DecodeFileHeader(header, kRdbHeaderFields, targets.capability.Source(kSourceRdb).m_identity);
    const FirmwareVersion version = decoded.identity.m_identity.nVersion;
    const bool faultTrip = HasFaultTripBlock(version, decoded.rawControlType);
    const RdbLayout layout = RdbLayoutFor(version, faultTrip);
    // The copies below take their offsets from the layout and check nothing themselves, so they
    // rely on this test. Extra bytes at the end are ignored.
    if (bytes.size() < layout.fileSize) {
        result.status = FileStatus::Failure(path + " is too short for an RDB file of firmware " + VersionText(version) +
                                            ": it has " + std::to_string(bytes.size()) + " bytes, " +
                                            std::to_string(layout.fileSize) + " are needed.");
        return result;
    }

    // read into a fresh image so that a refused file changes nothing
    auto fresh = std::make_unique<CFileDataImage>();
    CFileDataImage& f = *fresh;
    f.m_rdbHeader = header;
    CopyWords(bytes, layout.bankPairOffsets[0], f.m_apRdbBankPair[0]);
    // The last word of the first pair tells whether the banks were really stored; without the
    // marker the words are still kept, but the flag stays 0.
    f.m_bBanksPresent = f.m_apRdbBankPair[0][kBankPairWords - 1] == kBlockMarkerWord;
    CopyBytes(bytes, layout.statusOffset, f.m_abyStatus, layout.statusBytes);
    // The block's length depends on the layout and can be less than the array, so the marker is
    // looked for at the end of the part that was read.
    f.m_bStatusPresent = LastByteIsMarker(std::span(f.m_abyStatus).first(layout.statusBytes));
    CopyBytes(bytes, layout.loadProfileOffset, f.m_abyLoadProfile);
    f.m_bLoadProfilePresent = LastByteIsMarker(f.m_abyLoadProfile);
    CopyBytes(bytes, layout.faultCycleSummaryOffset, f.m_abyFaultCycleSummary);
    f.m_bFaultCycleSummaryPresent = LastByteIsMarker(f.m_abyFaultCycleSummary);
    CopyBytes(bytes, layout.diagnosticOffset, f.m_abyDiagnostic);
    f.m_bDiagnosticPresent = LastByteIsMarker(f.m_abyDiagnostic);
    for (std::size_t i = 0; i < kFaultCycleRecordCount; ++i)
        CopyWords(bytes, layout.faultCycleRecordsOffset + i * kFaultCycleRecordBytes, f.m_apFaultCycleRecord[i]);
    if (layout.sixBanks) {
        for (std::size_t pair = 1; pair < kBankPairCount; ++pair)
            CopyWords(bytes, layout.bankPairOffsets[pair], f.m_apRdbBankPair[pair]);
    }
    if (layout.faultTripBytes != 0) {
        CopyBytes(bytes, layout.faultTripOffset, f.m_abyFaultTrip);
        // the fault-trip block has no marker of its own
        f.m_bFaultTripPresent = 1;
    }
    if (layout.extensionBytes != 0)
        CopyBytes(bytes, layout.extensionOffset, f.m_abyRdbExtension);
    // With older firmware the combined image stays zero on this side, and the words are found in
    // the first pair only.
    if (layout.sixBanks)
        CopyPairsToImage(f.m_apRdbBankPair, f.m_awRdbImage, kBankPairCount);

    int primary = 0;
    int alternate = 0;
    // Older layouts skip the check; their two zeros are not stored anywhere.
    if (layout.sixBanks)
        result.status.notice = CheckedBanks(decoded, path, primary, alternate);

    // accepted: swap it in and let the identity, bank numbers and descriptors follow
    SwapRdbSide(f);
    // From here on the local image holds the previous RDB data, which is released on return.
    m_strPath = path;
    CapabilityModel& capability = targets.capability;
    capability.Source(kSourceRdb) = decoded.identity;
    // Gets only the source, so the new identity has to be stored before this call.
    capability.ApplyControlType(kSourceRdb);
    if (layout.sixBanks) {
        targets.banks.m_nRdbPrimaryBank = primary;
        targets.banks.m_nRdbAlternateBank = alternate;
    }
    // The descriptors are optional; a caller without them passes null.
    if (targets.descriptors != nullptr)
        targets.descriptors->PatchSettingDescriptors(kSourceRdb, DescriptorPatchFlags(decoded.identity),
                                                     decoded.identity.m_strSpec);
    result.strSavedTime = HeaderSavedTimeText(header);
    // Sets only the success mark and leaves a notice about replaced bank numbers in the status.
    result.status.ok = true;
    return result;
}

FileStatus CFileDataImage::ReadSysFile(const std::string& path, FileReadTargets targets)
{
    std::vector<std::uint8_t> bytes;
    FileStatus status = ReadWholeFile(path, kMaxSysFileBytes, bytes);
    if (!status)
        return status;
    status = LoadSysBytes(bytes, targets);
    // LoadSysBytes does not know the path, so it is put in front of its reason here.
    if (!status)
        status.reason = path + ": " + status.reason;
    return status;
}

FileStatus CFileDataImage::LoadSysBytes(std::span<const std::uint8_t> bytes, FileReadTargets targets)
{
    if (bytes.size() < kFileHeaderBytes)
        return FileStatus::Failure("Not a setting file: it is shorter than its header.");
    const HeaderBytes header = HeaderOf(bytes);
    if (!IsFileHeader(header))
        return FileStatus::Failure("Not a setting file: its header is not one of this program.");
    const DecodedHeader decoded =
        DecodeFileHeader(header, kSysHeaderFields, targets.capability.Source(kSourceSys).m_identity);
    const FirmwareVersion version = decoded.identity.m_identity.nVersion;
    const std::size_t expected = SysFileSizeFor(version);
    // Unlike an RDB file, a setting file must have exactly the length its firmware calls for; a
    // longer one is refused too.
    if (bytes.size() != expected)
        return FileStatus::Failure("The setting file does not fit its firmware " + VersionText(version) + ": it has " +
                                   std::to_string(bytes.size()) + " bytes, " + std::to_string(expected) +
                                   " are expected.");

    // the whole SYS side is replaced, so no bank of an earlier file survives
    CFileDataImage::SysSide side;
    side.header = header;
    const bool sixBanks = version >= firmware::kSixBanks;
    // Older firmware stores a single pair, and only that one is read.
    const std::size_t pairs = sixBanks ? kBankPairCount : 1;
    for (std::size_t pair = 0; pair < pairs; ++pair)
        CopyWords(bytes, kFileHeaderBytes + pair * kBankPairBytes, side.pairs[pair]);
    // The extension follows the last of all the bank pairs, not just the first.
    if (version >= firmware::kBankExtension)
        CopyBytes(bytes, kFileHeaderBytes + kBankPairCount * kBankPairBytes, side.extension);
    // below 4.00 the image mirrors the two banks so that it never shows an earlier file's words
    CopyPairsToImage(side.pairs, side.image, pairs);

    FileStatus status = FileStatus::Success();
    int primary = 0;
    int alternate = 0;
    if (sixBanks)
        status.notice = CheckedBanks(decoded, "the setting file", primary, alternate);

    // All refusals lie above this point, so a rejected file leaves the open one and the caller's
    // targets as they were.
    m_sysHeader = side.header;
    m_apSysBankPair = side.pairs;
    m_abySysExtension = side.extension;
    m_awSysImage = side.image;
    CapabilityModel& capability = targets.capability;
    capability.Source(kSourceSys) = decoded.identity;
    capability.ApplyControlType(kSourceSys);
    // Below six banks the caller's bank numbers keep their earlier values.
    if (sixBanks) {
        targets.banks.m_nSysPrimaryBank = primary;
        targets.banks.m_nSysAlternateBank = alternate;
    }
    return status;
}

// Collects header, version, banks and extension from the chosen source, then assembles them in one
// common way. The caller's buffer is replaced only on success.
FileStatus CFileDataImage::BuildSysFile(SettingSource source, const OnlineDataView& online,
                                        std::vector<std::uint8_t>& bytes) const
{
    HeaderBytes header{};
    FirmwareVersion version = 0;
    std::span<const std::uint16_t> banks;
    std::span<const std::uint8_t> extension;
    if (source == kSettingsFromOnline) {
        header = BuildSysHeader(online);
        version = online.nVersion;
        banks = version >= firmware::kSixBanks ? online.settings : online.bankPairs[0];
        const std::size_t expected = version >= firmware::kSixBanks ? kSettingImageWords : kBankPairWords;
        // PutSysBanks writes as many words as it is given, so a wrong count would leave gaps or
        // run past the end of the file buffer.
        if (banks.size() != expected)
            return FileStatus::Failure(banks.empty() ? std::string("No setting value has been received.")
                                                     : "The received settings have " + std::to_string(banks.size()) +
                                                           " words instead of " + std::to_string(expected) + ".");
        // An empty extension is accepted and leaves zeros in the file; any other length must be
        // exact.
        extension = online.extension;
        if (!extension.empty() && extension.size() != kExtensionBytes)
            return FileStatus::Failure("The received bank-1 extension has " + std::to_string(extension.size()) +
                                       " bytes instead of " + std::to_string(kExtensionBytes) + ".");
    } else if (source == kSettingsFromSysFile) {
        // every accepted setting file has such a header; a zero header means none was opened
        if (!IsFileHeader(m_sysHeader))
            return FileStatus::Failure("No setting file is open.");
        header = m_sysHeader;
        // The version comes from the stored header, so the new file gets the same layout as the
        // one that was opened.
        version = HeaderVersion(header);
        if (version >= firmware::kSixBanks)
            banks = m_awSysImage;
        else
            banks = m_apSysBankPair[0];
        extension = m_abySysExtension;
    } else {
        return FileStatus::Failure("Unknown setting source " + std::to_string(source) + ".");
    }

    // Starts as zeros, so parts the source does not supply have a defined content.
    std::vector<std::uint8_t> out(SysFileSizeFor(version), 0);
    std::copy(header.begin(), header.end(), out.begin());
    PutSysBanks(out, banks);
    // The extension takes the last kExtensionBytes of the file, and only where the firmware has
    // one.
    if (version >= firmware::kBankExtension && !extension.empty())
        std::copy(extension.begin(), extension.end(), out.end() - kExtensionBytes);
    bytes = std::move(out);
    return FileStatus::Success();
}

FileStatus CFileDataImage::WriteSysFile(const std::string& path, SettingSource source,
                                        const OnlineDataView& online) const
{
    std::vector<std::uint8_t> bytes;
    FileStatus status = BuildSysFile(source, online, bytes);
    if (!status)
        return status;
    // Reached only with a complete file in memory, so a failed build never touches the file at
    // path.
    return WriteFileAtomically(path, bytes);
}

} // namespace ostrel

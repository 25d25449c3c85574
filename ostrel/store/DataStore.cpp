/*
 * Picks, for the connected control or the opened files, the settings and record blocks that
 * commands and viewers work on, and gathers the data for the file writers. Most choices rest on
 * two questions: which source is meant, and whether its firmware has six banks. The capability
 * model answers the second, so it must describe the source before these methods are called. The
 * results are largely spans into the store's own buffers, so they stay tied to the store and show
 * later changes to those buffers.
 */
#include "ostrel/store/DataStore.h"
#include "ostrel/model/FirmwareGates.h"

#include "ostrel/files/FileLayout.h"

namespace ostrel {

// The tables are built once here; PatchSettingDescriptors adjusts them later for a given source.
DataStore::DataStore() { m_descriptors.BuildSettingDescriptors(); }

// The index is signed, so both ends are checked before the cast; a negative one would otherwise
// become a huge array index. Callers must expect an empty span.
std::span<std::uint16_t> DataStore::EditedBankPair(int pair)
{
    if (pair < 0 || pair >= static_cast<int>(kBankPairCount))
        return {};
    return m_apEditedBankPair[static_cast<std::size_t>(pair)];
}

std::span<const std::uint16_t> DataStore::EditedBankPair(int pair) const
{
    if (pair < 0 || pair >= static_cast<int>(kBankPairCount))
        return {};
    return m_apEditedBankPair[static_cast<std::size_t>(pair)];
}

// ONLINE there is one control and `use` plays no part. OFFLINE, View asks about the RDB file and
// Edit about the SYS file, so the two answers can differ while both files are open.
bool DataStore::HasSixBanks(DataSource source, SettingsUse use) const
{
    if (source == DataSource::Online)
        return m_capability.IsOnlineVersionAtLeast(firmware::kSixBanks);
    return m_capability.IsFileVersionAtLeast(FileSourceFor(use), firmware::kSixBanks);
}

// The length of the result depends on the firmware: the whole six-bank image, or only the words of
// banks 1 and 2. Check the size before indexing a higher bank.
std::span<const std::uint16_t> DataStore::SettingsFor(DataSource source, SettingsUse use) const
{
    const bool sixBanks = HasSixBanks(source, use);
    if (source == DataSource::Online) {
        if (use == SettingsUse::View)
            return sixBanks ? m_received.SettingImage() : m_received.BankPair(0);
        return sixBanks ? std::span<const std::uint16_t>(m_awEditedSettings) : EditedBankPair(0);
    }
    if (use == SettingsUse::View)
        return sixBanks ? std::span<const std::uint16_t>(m_fileImage.m_awRdbImage)
                        : std::span<const std::uint16_t>(m_fileImage.m_apRdbBankPair[0]);
    return sixBanks ? std::span<const std::uint16_t>(m_fileImage.m_awSysImage)
                    : std::span<const std::uint16_t>(m_fileImage.m_apSysBankPair[0]);
}

// Must choose the same storage as SettingsFor with SettingsUse::Edit, or edits would not be seen
// by the code that reads them back. There is no View variant, so received data and the RDB banks
// are not handed out for writing here.
std::span<std::uint16_t> DataStore::EditableSettingsFor(DataSource source)
{
    const bool sixBanks = HasSixBanks(source, SettingsUse::Edit);
    if (source == DataSource::Online)
        return sixBanks ? std::span<std::uint16_t>(m_awEditedSettings) : EditedBankPair(0);
    return sixBanks ? std::span<std::uint16_t>(m_fileImage.m_awSysImage)
                    : std::span<std::uint16_t>(m_fileImage.m_apSysBankPair[0]);
}

// The marker is the last byte of a block, hence each size less one. The position comes from the
// layout, not from the span, and Marked() checks it against the span's length before reading.
RecordBlockRef DataStore::RecordBlock(RecordView view, DataSource source) const
{
    const bool online = source == DataSource::Online;
    const CFileDataImage& image = m_fileImage;
    switch (view) {
    case RecordView::LoadProfile:
        return {online ? m_received.LoadProfile() : image.m_abyLoadProfile, kLoadProfileBytes - 1};
    case RecordView::SystemStatus: {
        // the status block grew with the six-bank firmware; its marker moved with it
        const bool newStatus = HasSixBanks(source, SettingsUse::View);
        return {online ? m_received.SystemStatus() : image.m_abyStatus,
                (newStatus ? kStatusBytes : kOldStatusBytes) - 1};
    }
    case RecordView::FaultTrip: return {online ? m_received.FaultTrip() : image.m_abyFaultTrip, kFaultTripBytes - 1};
    case RecordView::FaultCycle:
        return {online ? m_received.FaultCycleSummary() : image.m_abyFaultCycleSummary, kFaultCycleSummaryBytes - 1};
    case RecordView::Diagnostic:
        return {online ? m_received.Diagnostic() : image.m_abyDiagnostic, kDiagnosticBytes - 1};
    }
    // A view not handled above gets an empty span, for which Marked() is false.
    return {};
}

void DataStore::PatchSettingDescriptors(IdentitySource source)
{
    // Collected afresh on each call: a control with both properties passes both bits, one with
    // neither passes 0.
    std::uint8_t flags = 0;
    if (source == kSourceOnline) {
        if (m_capability.OnlineFeature(kFeatureIec104))
            flags |= kPatchFlagIec104;
        if (m_capability.IsOnlineKindS())
            flags |= kPatchFlagKindS;
    } else {
        if (m_capability.FileFeature(kFeatureIec104, source))
            flags |= kPatchFlagIec104;
        if (m_capability.IsFileKindS(source))
            flags |= kPatchFlagKindS;
    }
    m_descriptors.PatchSettingDescriptors(source, flags, m_capability.Source(source).m_strSpec);
}

namespace {

// The identity and bank numbers of the connected control, for both writers.
OnlineDataView ConnectedControlView(const std::array<std::uint8_t, 4>& specReplyBytes, const BankNumbers& banks,
                                    const ReceiveBuffers& received, std::vector<std::uint8_t>& extension)
{
    const auto copy = received.Bank1ExtensionCopy();
    // Sized before the words are written, two bytes to a word, so 3 words need 6 bytes. The vector
    // belongs to the caller because the view refers to it; keep it alive and unchanged as long as
    // the view is used.
    extension.assign(copy.size() * 2, 0);
    PutWordsLe(extension, copy);
    OnlineDataView view;
    view.specReplyBytes = specReplyBytes;
    view.nPrimaryBank = banks.m_nOnlinePrimaryBank;
    view.nAlternateBank = banks.m_nOnlineAlternateBank;
    view.extension = extension;
    return view;
}

} // namespace

OnlineDataView DataStore::ReceivedDataView(const std::array<std::uint8_t, 4>& specReplyBytes, std::string_view area,
                                           std::vector<std::uint8_t>& extension)
{
    OnlineDataView view = ConnectedControlView(specReplyBytes, m_banks, m_received, extension);
    view.strArea = area;
    view.settings = m_received.SettingImage();
    // The pairs are supplied beside the six-bank image whatever the firmware is; no choice between
    // the two layouts is made here.
    for (std::size_t p = 0; p < kBankPairCount; ++p)
        view.bankPairs[p] = m_received.BankPair(p);
    view.loadProfile = m_received.LoadProfile();
    view.status = m_received.SystemStatus();
    view.faultTrip = m_received.FaultTrip();
    view.faultCycleSummary = m_received.FaultCycleSummary();
    view.diagnostic = m_received.Diagnostic();
    for (std::size_t n = 0; n < kFaultCycleRecordCount; ++n)
        view.faultCycleRecords[n] = m_received.FaultCycleEvent(n);
    FillOnlineIdentity(m_capability, view);
    return view;
}

// Area and record blocks keep their defaults, since only settings are saved from this view. The
// bank-1 extension still comes from the received data, not from the edited copy.
OnlineDataView DataStore::EditedSettingsView(const std::array<std::uint8_t, 4>& specReplyBytes,
                                             std::vector<std::uint8_t>& extension)
{
    OnlineDataView view = ConnectedControlView(specReplyBytes, m_banks, m_received, extension);
    view.settings = m_awEditedSettings;
    for (std::size_t p = 0; p < kBankPairCount; ++p)
        view.bankPairs[p] = m_apEditedBankPair[p];
    FillOnlineIdentity(m_capability, view);
    return view;
}

} // namespace ostrel

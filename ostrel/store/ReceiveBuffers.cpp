/*
 * Allocates the receive buffers at full size and zeroed when the object is built, then hands out
 * spans into them. Nothing here resizes a buffer, so a span stays usable while the object lives. A
 * fault-cycle record shows its own arrival by a marker in its last word, which HasFaultCycleEvent
 * tests.
 */
#include "ostrel/store/ReceiveBuffers.h"

#include <algorithm>
#include <string_view>

namespace ostrel {
namespace {

// Writes no terminator and leaves the rest of the field as it was, so the field must be zeroed
// beforehand; a text longer than the field is cut.
void PutText(std::span<std::uint8_t> field, std::string_view text)
{
    std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

} // namespace

std::vector<std::uint16_t> LittleEndianWords(std::span<const std::uint8_t> bytes)
{
    // An odd count rounds up, so 5 bytes give 3 words.
    std::vector<std::uint16_t> words((bytes.size() + 1) / 2);
    // The words start at 0, so each byte can be ORed into its half: 0x34 then 0x12 gives 0x1234.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        words[i / 2] |= static_cast<std::uint16_t>(bytes[i] << (i % 2 ? 8 : 0));
    return words;
}

ReceiveBuffers::ReceiveBuffers()
    : m_settingImage(kSettingImageWords, 0), m_bankPairs(kBankPairCount * kBankPairWords, 0),
      m_loadProfile(kLoadProfileBytes, 0), m_systemStatus(kStatusBytes, 0), m_faultTrip(kFaultTripBytes, 0),
      m_faultCycleSummary(kFaultCycleSummaryBytes, 0),
      m_faultCycleEvents(kFaultCycleRecordCount * kFaultCycleRecordWords, 0), m_diagnostic(kDiagnosticBytes, 0),
      m_actualValues(kActualValueBytes, 0), m_classFlags(kClassFlagWords, 0)
{
    InitRdbHeader();
}

void ReceiveBuffers::InitRdbHeader()
{
    m_rdbHeader.fill(0);
    const std::span<std::uint8_t> header(m_rdbHeader);
    PutText(header.subspan(0, 40), "DAZERI APPLICATION");
    PutText(header.subspan(40, 10), "V1.00");
    PutText(header.subspan(50, 10), "MOLT4K");
}

std::vector<std::uint16_t> ReceiveBuffers::ControlTypeWords() const { return LittleEndianWords(m_controlTypeInfo); }

std::vector<std::uint16_t> ReceiveBuffers::SoftwareSpecWords() const { return LittleEndianWords(m_softwareSpecInfo); }

std::span<std::uint16_t> ReceiveBuffers::BankPair(std::size_t pair)
{
    // An index past the end is clamped, not refused: pair 7 gives the span of pair 2, which starts
    // at word 2 x 768 = 1536.
    return std::span(m_bankPairs).subspan(std::min(pair, kBankPairCount - 1) * kBankPairWords, kBankPairWords);
}

std::span<const std::uint16_t> ReceiveBuffers::BankPair(std::size_t pair) const
{
    return std::span(m_bankPairs).subspan(std::min(pair, kBankPairCount - 1) * kBankPairWords, kBankPairWords);
}

std::span<std::uint16_t> ReceiveBuffers::FaultCycleEvent(std::size_t n)
{
    return std::span(m_faultCycleEvents)
        .subspan(std::min(n, kFaultCycleRecordCount - 1) * kFaultCycleRecordWords, kFaultCycleRecordWords);
}

std::span<const std::uint16_t> ReceiveBuffers::FaultCycleEvent(std::size_t n) const
{
    return std::span(m_faultCycleEvents)
        .subspan(std::min(n, kFaultCycleRecordCount - 1) * kFaultCycleRecordWords, kFaultCycleRecordWords);
}

bool ReceiveBuffers::HasFaultCycleEvent(std::size_t n) const
{
    // The range test comes first because FaultCycleEvent clamps: n = 24 would otherwise answer for
    // record 23.
    return n < kFaultCycleRecordCount && FaultCycleEvent(n).back() == kBlockMarkerWord;
}

// Zeroes the records in place, so spans handed out earlier stay valid.
void ReceiveBuffers::ClearFaultCycleEvents() { std::fill(m_faultCycleEvents.begin(), m_faultCycleEvents.end(), 0); }

ReceivedBlocks ReceiveBuffers::Blocks() const
{
    ReceivedBlocks blocks;
    blocks.bankPair0 = BankPair(0);
    blocks.loadProfile = m_loadProfile;
    blocks.status = m_systemStatus;
    blocks.faultSummary = m_faultCycleSummary;
    blocks.faultRecords = m_faultCycleEvents;
    blocks.diagnostic = m_diagnostic;
    blocks.faultTrip = m_faultTrip;
    return blocks;
}

} // namespace ostrel

/*
 * Reads the end markers of the received blocks into flags, then combines them with the two saved
 * flags to choose at most one question before quitting. The marker tests check the position
 * against the block's size, so an empty or short block counts as not received.
 */
#include "ostrel/model/ExitQuestion.h"

namespace ostrel {
namespace {

bool LastByteMarked(std::span<const std::uint8_t> block) { return !block.empty() && block.back() == 0xFF; }

bool ByteMarked(std::span<const std::uint8_t> block, std::size_t at) { return at < block.size() && block[at] == 0xFF; }

bool WordMarked(std::span<const std::uint16_t> block, std::size_t at)
{
    return at < block.size() && block[at] == 0x00FF;
}

} // namespace

ReceivedMarkers ReadReceivedMarkers(const ReceivedBlocks& blocks, bool firmwareAtLeast400)
{
    ReceivedMarkers m;
    m.settings = WordMarked(blocks.bankPair0, 767);
    m.loadProfile = LastByteMarked(blocks.loadProfile);
    m.status = ByteMarked(blocks.status, firmwareAtLeast400 ? kStatusMarkerSixBanks : kStatusMarkerTwoBanks);
    m.faultSummary = LastByteMarked(blocks.faultSummary);
    // Stops at the first marked record. Record 1 has its marker at 15868 + 15867 = word 31735.
    for (std::size_t r = 0; r < kFaultCycleRecordCount && !m.faultRecord; ++r)
        m.faultRecord = WordMarked(blocks.faultRecords, r * kFaultCycleRecordWords + kFaultCycleRecordWords - 1);
    m.diagnostic = LastByteMarked(blocks.diagnostic);
    m.faultTrip = LastByteMarked(blocks.faultTrip);
    return m;
}

ExitQuestion DecideExitQuestion(const ReceivedMarkers& markers, bool eventsSaved, bool settingsSaved)
{
    // With nothing received, the saved flags do not matter.
    if (!markers.Any())
        return ExitQuestion::None;
    // When both are unsaved, only the events question is returned; settings come up once
    // eventsSaved is true.
    if (!eventsSaved)
        return ExitQuestion::Events;
    if (!settingsSaved)
        return ExitQuestion::Settings;
    return ExitQuestion::None;
}

std::string ExitQuestionText(ExitQuestion question)
{
    switch (question) {
    case ExitQuestion::Events: return "The received event doesn't saved. Really quit?";
    case ExitQuestion::Settings: return "The received setting data doesn't saved. Really quit?";
    case ExitQuestion::None: break;
    }
    return {};
}

} // namespace ostrel

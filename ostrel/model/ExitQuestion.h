#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "ostrel/model/DataLayout.h"

namespace ostrel {

// Which received data sets carry their "present" marker.
struct ReceivedMarkers {
    bool settings = false; // word 767 of the first bank-pair block is 0x00FF
    bool loadProfile = false;
    bool status = false;
    bool faultSummary = false;
    bool faultRecord = false; // any of the 24 fault-cycle records
    bool diagnostic = false;
    bool faultTrip = false;

    bool Any() const
    {
        return settings || loadProfile || status || faultSummary || faultRecord || diagnostic || faultTrip;
    }
};

// The received blocks as the link keeps them. Each block's marker is its last byte
// (0xFF), except the status block, whose marker sits at byte 9015 from firmware
// 4.00 and at byte 8015 below it, and the word blocks (0x00FF in their last word).
struct ReceivedBlocks {
    std::span<const std::uint16_t> bankPair0; // 768 words
    std::span<const std::uint8_t> loadProfile;
    std::span<const std::uint8_t> status;
    std::span<const std::uint8_t> faultSummary;
    std::span<const std::uint16_t> faultRecords; // 24 records of 15,868 words, back to back
    std::span<const std::uint8_t> diagnostic;
    std::span<const std::uint8_t> faultTrip;
};

constexpr std::size_t kStatusMarkerSixBanks = 9015;
constexpr std::size_t kStatusMarkerTwoBanks = 8015;

ReceivedMarkers ReadReceivedMarkers(const ReceivedBlocks& blocks, bool firmwareAtLeast400);

enum class ExitQuestion { None, Events, Settings };

// Unsaved received events are asked about first, then unsaved settings.
ExitQuestion DecideExitQuestion(const ReceivedMarkers& markers, bool eventsSaved, bool settingsSaved);

// "The received event doesn't saved. Really quit?" and its settings twin.
std::string ExitQuestionText(ExitQuestion question);

} // namespace ostrel

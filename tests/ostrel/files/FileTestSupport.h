/*
 * Builds recognisable input for the file tests and moves raw bytes to and from disk. An
 * OnlineBuffers object fills its blocks from a seed and sets their end markers; a test then sets
 * the spec and controlType texts it needs and calls View, which gathers blocks, texts and bank
 * numbers into one OnlineDataView for the writer. SpecText and SpecReplyBytes supply the
 * specification in its two forms, text and words. The Put functions let a test assemble an
 * expected file by hand and compare it with what was written.
 */
#pragma once
#include "ostrel/files/CFileDataImage.h"
#include "ostrel/files/OnlineDataView.h"
#include "support/TempFolder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace ostrel::test {

// Identification reply bytes 10-13 for the two words a and b (little-endian on the line).
inline std::array<std::uint8_t, 4> SpecReplyBytes(std::uint16_t a, std::uint16_t b)
{
    // The words 441 and 0x0312 become B9 01 12 03. The RDB header holds the same words high byte
    // first, so confusing the two orders shows up in the byte comparison.
    return {static_cast<std::uint8_t>(a & 0xFF), static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(b & 0xFF),
            static_cast<std::uint8_t>(b >> 8)};
}

// A 55-character specification text with the kind, line and feature characters where the files keep them.
inline std::string SpecText(char kind, char line, char feature32, char feature33)
{
    // This prefix is 23 characters long, which puts kind at index 23 and line at index 24. The
    // seven characters after them put the feature characters at 32 and 33, so changing the length
    // of a literal moves these positions.
    std::string spec = "MOLT4K-SPEC-0123456789-";
    spec += kind;
    spec += line;
    spec += "-ABCDEF";
    spec += feature32;
    spec += feature33;
    spec += "-TAIL-0123456789-XYZW";
    return spec.substr(0, 55);
}

// Everything the connected control could have sent, each block with its own byte pattern and marker.
struct OnlineBuffers {
    std::vector<std::uint16_t> settings = std::vector<std::uint16_t>(kSettingImageWords);
    std::array<std::vector<std::uint16_t>, kBankPairCount> bankPairs;
    std::vector<std::uint8_t> extension = std::vector<std::uint8_t>(kExtensionBytes);
    std::vector<std::uint8_t> loadProfile = std::vector<std::uint8_t>(kLoadProfileBytes);
    std::vector<std::uint8_t> status = std::vector<std::uint8_t>(kStatusBytes);
    std::vector<std::uint8_t> faultTrip = std::vector<std::uint8_t>(kFaultTripBytes);
    std::vector<std::uint8_t> faultCycleSummary = std::vector<std::uint8_t>(kFaultCycleSummaryBytes);
    std::vector<std::uint8_t> diagnostic = std::vector<std::uint8_t>(kDiagnosticBytes);
    std::array<std::vector<std::uint16_t>, kFaultCycleRecordCount> records;
    std::string spec;
    std::string controlType;
    std::string area = "north feeder 7";

    explicit OnlineBuffers(int seed = 1)
    {
        // The remainder by 251 keeps pattern bytes at 250 or below, so 0xFF stands only where a
        // marker is set. The salt gives each block its own start: with seed 1 the extension begins
        // at 33 and the load profile at 34.
        auto fillBytes = [&](std::vector<std::uint8_t>& block, int salt) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed * 31 + salt)) % 251);
        };
        auto fillWords = [&](std::vector<std::uint16_t>& block, int salt) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<std::uint16_t>(i * 13 + static_cast<std::size_t>(seed * 1009 + salt * 17));
        };
        fillWords(settings, 1);
        // These are the last words of the three 768-word bank pairs. They must be set before the
        // pairs are cut out of settings below, or the pairs would have no markers.
        for (std::size_t word : {767u, 1535u, 2303u})
            settings[word] = 0x00FF;
        for (std::size_t p = 0; p < kBankPairCount; ++p) {
            bankPairs[p].assign(settings.begin() + static_cast<std::ptrdiff_t>(p * kBankPairWords),
                                settings.begin() + static_cast<std::ptrdiff_t>((p + 1) * kBankPairWords));
        }
        fillBytes(extension, 2);
        extension[100] = extension[101] = 0xFF;
        fillBytes(loadProfile, 3);
        loadProfile.back() = 0xFF;
        fillBytes(status, 4);
        status.back() = 0xFF;
        // The oldest layout stores just the first kOldStatusBytes of this block, so the shortened
        // block needs a marker at its own end as well.
        status[kOldStatusBytes - 1] = 0xFF;
        fillBytes(faultTrip, 5);
        faultTrip.back() = 0xFF;
        fillBytes(faultCycleSummary, 6);
        faultCycleSummary.back() = 0xFF;
        fillBytes(diagnostic, 7);
        diagnostic.back() = 0xFF;
        for (std::size_t r = 0; r < kFaultCycleRecordCount; ++r) {
            records[r].resize(kFaultCycleRecordWords);
            // Values stay below 256, so the high byte of each word is zero. The shift of three per
            // record makes swapped records noticeable.
            for (std::size_t i = 0; i < records[r].size(); ++i)
                records[r][i] = static_cast<std::uint16_t>((i + r * 3 + static_cast<std::size_t>(seed)) % 256);
            records[r].back() = 0x00FF;
        }
    }

    OnlineDataView View(FirmwareVersion version, std::array<std::uint8_t, 4> specBytes, int primary = 3,
                        int alternate = 5) const
    {
        OnlineDataView view;
        view.nVersion = version;
        view.specReplyBytes = specBytes;
        view.strSpec = spec;
        view.strControlType = controlType;
        view.nPrimaryBank = primary;
        view.nAlternateBank = alternate;
        view.strArea = area;
        view.settings = settings;
        for (std::size_t p = 0; p < kBankPairCount; ++p)
            view.bankPairs[p] = bankPairs[p];
        view.extension = extension;
        view.loadProfile = loadProfile;
        view.status = status;
        view.faultTrip = faultTrip;
        view.faultCycleSummary = faultCycleSummary;
        view.diagnostic = diagnostic;
        for (std::size_t r = 0; r < kFaultCycleRecordCount; ++r)
            view.faultCycleRecords[r] = records[r];
        return view;
    }
};

using testsupport::TempFolder;

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes in place: out must already reach offset + 2 * words.size(), as nothing here grows it or
// checks the range.
inline void PutWordsLeTo(std::vector<std::uint8_t>& out, std::size_t offset, const std::vector<std::uint16_t>& words)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        out[offset + 2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        out[offset + 2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
}

inline void PutText(std::vector<std::uint8_t>& out, std::size_t offset, const std::string& text)
{
    std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace ostrel::test

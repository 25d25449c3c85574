#pragma once
#include "core/Clock.h"
#include "ostrel/files/FileLayout.h"
#include "ostrel/files/OnlineDataView.h"
#include "ostrel/model/Capability.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// Where the identity fields of a file header lie; the SYS header has them 7 bytes further on.
struct HeaderFields {
    std::size_t controlType;   // 20 bytes
    std::size_t specBegin;     // right-aligned specification text, 55 bytes
    std::size_t specEnd;       // one past its last byte
    std::size_t alternateBank; // 1 byte, 1-based
    std::size_t primaryBank;   // 1 byte, 1-based
};
inline constexpr HeaderFields kRdbHeaderFields{110, 131, 186, 186, 187};
inline constexpr HeaderFields kSysHeaderFields{117, 138, 193, 193, 194};

inline constexpr std::size_t kHeaderAreaOffset = 60;
inline constexpr std::size_t kHeaderAreaBytes = 20;
inline constexpr std::size_t kHeaderControlTypeBytes = 20;
inline constexpr std::size_t kHeaderSpecBytes = 55;
inline constexpr std::size_t kHeaderSaveTimeOffset = 188; // RDB only
inline constexpr std::size_t kHeaderSpecWordsOffset = 195;
inline constexpr std::size_t kHeaderEndMarkerOffset = 199;

// Local time of a save; year as written (four digits).
struct SaveTime {
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;
    int year = 0;
};
SaveTime LocalSaveTimeNow(const platform::Clock& clock = platform::SystemClock::Instance());

// The header every writer starts from: the three texts of bytes 0-59, zero elsewhere.
HeaderBytes MakeHeaderTemplate();

// Every file of this format starts with the identity text and ends its header with 0xFF.
bool IsFileHeader(const HeaderBytes& header);

// Headers as the writers build them for the connected control.
HeaderBytes BuildRdbHeader(const OnlineDataView& online, const SaveTime& time);
HeaderBytes BuildSysHeader(const OnlineDataView& online);

// The two big-endian specification words at 195-198.
std::uint32_t HeaderSpecWord1(const HeaderBytes& header);
std::uint32_t HeaderSpecWord2(const HeaderBytes& header);
FirmwareVersion HeaderVersion(const HeaderBytes& header);

// "%04d/%02d/%02d %02d:%02d:%02d" of the RDB save time (zero time included).
std::string HeaderSavedTimeText(const HeaderBytes& header);

// What a file header says about its control.
struct DecodedHeader {
    SourceIdentity identity;    // numbers, letters, feature byte, texts and the fixed copy
    std::string rawControlType; // the stored bytes up to the first NUL, for the fault-trip test
    int nPrimaryBank = 0;       // raw header bytes
    int nAlternateBank = 0;
};

// previous: the source's numbers before the read; the rule leaves some of them unchanged.
DecodedHeader DecodeFileHeader(const HeaderBytes& header, const HeaderFields& fields, const ControlIdentity& previous);

// Text helpers of the header fields; they never cut a UTF-8 sequence in two.
std::string_view FirstBytesOfText(std::string_view text, std::size_t maxBytes);
std::string_view LastBytesOfText(std::string_view text, std::size_t maxBytes);

} // namespace ostrel

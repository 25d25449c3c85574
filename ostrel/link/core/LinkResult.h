#pragma once
#include <cstdint>
#include <string_view>

namespace ostrel {

// Outcome of one engine step or one whole exchange; the numbers are what callers compare.
enum class LinkResult : std::uint16_t {
    ReadFailure = 0,
    Complete = 1,
    Pending = 2,
    NothingToReceive = 3, // the reply header announced an empty payload
    StatusF1 = 10,        // the control answered 0xF1, or the engine was in no valid state
    StatusF2 = 13,
    WriteFailure = 15,
    Timeout = 16, // 7000 ms without a complete block
    CrcError = 17,
    Cancelled = 18,
    LineBusy = 19, // a cancelled exchange is still being drained
    LineLost = 20, // the port hung up or failed: the line is gone (CDeviceLink::LineLostReason)
};

constexpr int ToInt(LinkResult result) { return static_cast<int>(result); }

// A short name for logs and test output ("Complete", "Timeout", ...; "Invalid" for an unknown value).
std::string_view LinkResultName(LinkResult result);

// Texts the link shows.
inline constexpr std::string_view kLineBusyText = "Please wait a second. Communication line is busy.";
inline constexpr std::string_view kReceiveCaption = "Data receiving";
inline constexpr std::string_view kSendCaption = "Data sending";
inline constexpr std::string_view kReceiveCompleteText = "Complete Data receive.";
inline constexpr std::string_view kReceiveCancelledText = "Calcel Data receive.";
inline constexpr std::string_view kReceiveErrorText = "Data receive error.";
inline constexpr std::string_view kPortWriteErrorText = "COM Port Writing Error";
inline constexpr std::string_view kSendCompleteText = "Complete to send Data.";

} // namespace ostrel

#pragma once
#include <string>
#include <string_view>

namespace ostrel::online_text {

// The texts of the connect and download sequences as the program shows them, misspellings included.

// Connect.
inline constexpr std::string_view kOnline = "ONLINE";
inline constexpr std::string_view kOffline = "OFFLINE";
inline constexpr std::string_view kComPortError = "COMPort error";
inline constexpr std::string_view kComPortSetError = "COMPort Set error";
inline constexpr std::string_view kConnectionError =
    "Connection Error. Please check cable connection, RTU Address, and COMM setting value.";
// The line under "Connection Error" after the device: why no identification came.
inline constexpr std::string_view kNoReply = "no reply from the control";
inline constexpr std::string_view kDamagedReply = "the reply was damaged (CRC error)";
inline constexpr std::string_view kIncompleteReply = "the reply was incomplete";
inline constexpr std::string_view kRefusedReply = "the control refused the request";
inline constexpr std::string_view kLineNotWritten = "the request could not be written";
inline constexpr std::string_view kLineNotRead = "the line could not be read";
inline constexpr std::string_view kIdentificationCancelled = "cancelled";
inline constexpr std::string_view kWrongRtuAddress = "Wrong RTU Address.";
inline constexpr std::string_view kControlTypeError = "Error to receive Control Type Infomation.";
inline constexpr std::string_view kSoftwareSpecError = "Error to receive Software Spec Infomation.";

// Common to the downloads: the single sequences spell the cancel "canceld", DownloadAll and
// ReceiveFaultCycleEvent "canceled".
inline constexpr std::string_view kNothingToReceive = "Nothing to receive.";
inline constexpr std::string_view kDownloadCanceld = "Download canceld.";
inline constexpr std::string_view kDownloadCanceled = "Download canceled.";

inline constexpr std::string_view kAskSettings = "Receive Setting Value?";
inline constexpr std::string_view kSettingsError = "Error to receive Setting Value.";
inline constexpr std::string_view kSettingsComplete = "Complete to receive Setting Value.";

inline constexpr std::string_view kAskSystemStatus = "Receive System Status?";
inline constexpr std::string_view kSystemStatusError = "Error to receive System Status.";
inline constexpr std::string_view kSystemStatusComplete = "Complete to receive System Status.";

inline constexpr std::string_view kAskLoadProfile = "Receive Load Profile?";
inline constexpr std::string_view kLoadProfileError = "Error to receive Load Profile.";
inline constexpr std::string_view kLoadProfileComplete = "Complete to receive Load Profile.";

inline constexpr std::string_view kAskFaultTrip = "Receive Fault Trip Event?";
inline constexpr std::string_view kFaultTripError = "Error to receive Fault Trip Event.";
inline constexpr std::string_view kFaultTripComplete = "Complete to receive Fault Trip Event.";

inline constexpr std::string_view kAskFaultCycleSummary = "Receive Fault Cycle Event?";
inline constexpr std::string_view kFaultCycleSummaryError = "Error to receive Fault Cycle Event.";
inline constexpr std::string_view kFaultCycleSummaryComplete = "Complete to receive Fault Cycle Event Summary.";

inline constexpr std::string_view kAskDiagnostic = "Receive Diagnostic Event?";
inline constexpr std::string_view kDiagnosticError = "Error to receive Diagnostic Event.";
inline constexpr std::string_view kDiagnosticComplete = "Complete to receive Diagnostic Event.";

inline constexpr std::string_view kAskDownloadAll = "Download all data? It takes long time.";
inline constexpr std::string_view kDownloadAllComplete = "Complete to download all data.";
inline constexpr std::string_view kNothingToReceiveFaultCycle = "Nothing to receive Fault Cycle Event.";
inline constexpr std::string_view kFaultCycleEventError = "Error to receive Fault Cycle event.";

inline constexpr std::string_view kAskActualValues = "Receive Actual value and Control?";
inline constexpr std::string_view kActualValuesError = "Error to receive Actual value and Control.";
inline constexpr std::string_view kActualValuesComplete = "Complete to receive Actual value and Control.";
inline constexpr std::string_view kRefreshActualValuesError = "Error to receive Actual Value and Control.";

// Our own texts, for two cases the program guards against (see README.md).
// DownloadAll when a setting bank failed and the settings were therefore not stored.
inline constexpr std::string_view kDownloadAllWithoutSettings =
    "Setting Value was not received: a setting bank failed. The other data are received.";
// A reply header whose bank numbers the control cannot have; "%d" primary, then alternate.
inline constexpr std::string_view kWrongBankNumbers =
    "Wrong setting bank numbers from the control (primary %d, alternate %d). They are not used.";

// A request that found the line gone: the sequence's error text, then why (the port's reason)
// and that the link is offline now.
inline constexpr std::string_view kLineLost = "The line to the control is lost: ";
inline constexpr std::string_view kNowOffline = "The link is OFFLINE now. Connect again once the line is back.";

// "Receive %d st Cycle event?", "... nd ...", "... rd ...", "... th ..." for the row number m (1-based).
std::string CycleEventQuestion(int m);
// `errorText`, then kLineLost with `reason`, then kNowOffline, a line each.
std::string LineLostText(std::string_view errorText, std::string_view reason);
// kWrongBankNumbers with the two numbers.
std::string WrongBankNumbersText(int primary, int alternate);

} // namespace ostrel::online_text

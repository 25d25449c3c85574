#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

// Byte 4 of a request header. Any byte may go on the line; these are the ones the control knows.
enum class LinkRequestType : std::uint8_t {
    Identification = 1,
    PrimaryBank = 2,   // firmware before 4.00
    AlternateBank = 3, // firmware before 4.00
    SystemStatus = 4,
    DiagnosticEvents = 5,
    LoadProfile = 6,
    FaultCycleSummary = 7,
    ClassInfo = 8,
    ActualValues = 9,
    ControlType = 10,
    FaultTrips = 11,
    FaultCycleEventFirst = 16, // buffer index = type - 16
    FaultCycleEventLast = 39,
    Bank1 = 40,
    Bank6 = 45,
    SoftwareSpec = 254,
};

constexpr std::uint8_t ToByte(LinkRequestType type) { return static_cast<std::uint8_t>(type); }
constexpr LinkRequestType FaultCycleEventType(int index) { return static_cast<LinkRequestType>(16 + index); }

// Is the connected control's firmware at least n (version x 100)?
using VersionGate = std::function<bool(unsigned version)>;

// What the link expects of one request type.
struct RequestTypeInfo {
    int expectedBytes = 0; // 0 for a type the link does not know
    std::string message;   // empty: no progress dialog, no cancel
    bool HasProgress() const { return !message.empty(); }
};

// `waveRecordRow` is the selected fault-cycle summary row (0-based) that types 16-39 name in their message.
RequestTypeInfo DescribeRequest(std::uint8_t type, const VersionGate& gate, int waveRecordRow = 0);

// "(1 st) ", "(2 nd) ", "(3 rd) ", "(n th) " for the number n.
std::string OrdinalPrefix(int number);

// percent = (position - low) x 100 / (high - low), truncated and not clamped.
int ProgressPercent(int low, int high, int position);

} // namespace ostrel

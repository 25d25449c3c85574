/*
 * Maps a request type byte to the reply size and progress text the link works with, and does the
 * small arithmetic for the progress display. DescribeRequest is a plain lookup: the type picks the
 * entry, and the firmware gate changes the size for types 4 and 40 alone.
 */
#include "ostrel/link/core/LinkRequestType.h"

#include "ostrel/model/FirmwareGates.h"

namespace ostrel {
namespace {

// An empty gate counts as older firmware, so the smaller size applies; calling an empty
// std::function would throw.
bool AtLeast(const VersionGate& gate, unsigned version) { return gate && gate(version); }

} // namespace

std::string OrdinalPrefix(int number)
{
    const char* suffix = number == 1 ? "st" : number == 2 ? "nd" : number == 3 ? "rd" : "th";
    return "(" + std::to_string(number) + " " + suffix + ") ";
}

RequestTypeInfo DescribeRequest(std::uint8_t type, const VersionGate& gate, int waveRecordRow)
{
    // The row is 0-based and the text 1-based: row 0 reads "(1 st) Fault Cycle Event
    // receiving...".
    if (type >= 16 && type <= 39)
        return {15868, OrdinalPrefix(waveRecordRow + 1) + "Fault Cycle Event receiving..."};
    // Type 41 reads Bank2 and type 45 reads Bank6; type 40 has its own case because its size
    // depends on the firmware.
    if (type >= 41 && type <= 45)
        return {752, "Bank" + std::to_string(type - 39) + " setting receiving..."};
    switch (type) {
    case 1: return {2, {}}; // the exchange ends on the reply header
    case 2: return {752, "Primary setting receiving..."};
    case 3: return {752, "Alternate setting receiving..."};
    case 4: return {AtLeast(gate, firmware::kSixBanks) ? 9000 : 8000, "System Status receiving..."};
    case 5: return {1600, "Diagnostic Event receiving..."};
    case 6: return {30740, "Load Profile receiving..."};
    case 7: return {672, "Fault Cycle Event Summary receiving..."};
    case 8: return {384, "Class-Defined Information receiving..."};
    case 9: return {354, "Actual value and Control Data receiving..."};
    case 10: return {94, "Control Type Information receiving..."};
    case 11: return {1400, "Fault Trip Event receiving..."};
    case 40: return {AtLeast(gate, firmware::kBankExtension) ? 854 : 752, "Bank1 setting receiving..."};
    case 254: return {42, "Software Specification Information receiving..."};
    default: return {};
    }
}

int ProgressPercent(int low, int high, int position)
{
    const int span = high - low;
    if (span == 0)
        return 0;
    // Widened before the multiplication, because a 32-bit int would overflow once the distance
    // passes 21474836.
    return static_cast<int>(static_cast<long long>(position - low) * 100 / span);
}

} // namespace ostrel

/*
 * Holds the digital point tables of the two record families and builds the starting digital
 * selection from them. A row's position matters as much as its text: SelectSeries in the chart
 * looks a name up here and uses the row number to index the decoded samples. DigitalPointTable
 * chooses the table by family, and DefaultDigitalChannels goes through it to put descriptions
 * beside eight fixed names. The tables are constants and the functions keep no state, so calls may
 * come in any order.
 */
#include "ostrel/charts/core/DigitalPoints.h"

#include <string_view>

namespace ostrel::charts {
namespace {

// Fills the spare rows of the 128-point table so that the rows after them keep their numbers. The
// five at 27-31 put 67P1 at row 32; dropping one would make SelectSeries read point 31 for it. The
// name has to stay the same text as kSparePointName.
constexpr DigitalPoint kNone{"NONE", ""};

// clang-format off
constexpr std::array<DigitalPoint, 128> kPoints128Table{{
    {"27A1", "A Phase: Under Voltage 1 - Pickup"},
    {"27B1", "B Phase: Under Voltage 1 - Pickup"},
    {"27C1", "C Phase: Under Voltage 1 - Pickup"},
    {"3P27-1", "Three Phase: Under Voltage 1 - Pickup"},
    {"27TO1", "Under Voltage 1 - Timeout"},
    {"27A2", "A Phase: Under Voltage 2 - Pickup"},
    {"27B2", "B Phase: Under Voltage 2 - Pickup"},
    {"27C2", "C Phase: Under Voltage 2 - Pickup"},
    {"3P27-2", "Three Phase: Under Voltage 2 - Pickup"},
    {"27TO2", "Under Voltage 2 - Timeout"},
    {"59A1", "A Phase: Over Voltage 1 - Pickup"},
    {"59B1", "B Phase: Over Voltage 1 - Pickup"},
    {"59C1", "C Phase: Over Voltage 1 - Pickup"},
    {"3P59-1", "Three Phase: Over Voltage 1 - Pickup"},
    {"59TO1", "Over Voltage 1 - Timeout"},
    {"59A2", "A Phase: Over Voltage 2 - Pickup"},
    {"59B2", "B Phase: Over Voltage 2 - Pickup"},
    {"59C2", "C Phase: Over Voltage 2 - Pickup"},
    {"3P59-2", "Three Phase: Over Voltage 2 - Pickup"},
    {"59TO2", "Over Voltage 2 - Timeout"},
    {"50P1", "Phase: High Current Lockout - Pickup"},
    {"50P2", "Phase: High Current Trip - Pickup"},
    {"46(50)-1", "Negative Seq': High Current Lockout - Pickup"},
    {"46(50)-2", "Negative Seq': High Current  Trip - Pickup"},
    {"50G1", "Ground: High Current Lockout - Pickup"},
    {"50G2", "Ground: High Current  Trip - Pickup"},
    {"51SEF", "Sensitive Earth Fault  - Pickup"},
    kNone, kNone, kNone, kNone, kNone, // 27-31
    {"67P1", "Phase: Directional High Current Lockout - Pickup"},
    {"67P2", "Phase: Directional High Current Trip  - Pickup"},
    {"67I2-1", "Negative Seq': Directional  High Current Lockout - Pickup"},
    {"67I2-2", "Negative Seq': Directional  High Current Trip  - Pickup"},
    {"67G1", "Ground: Directional  High Current Lockout - Pickup"},
    {"67G2", "Ground : Directional High Current  Trip - Pickup"},
    {"51/67SEF", "Directional Sensitive Earth Fault  - Pickup"},
    {"51P1", "Phase:  Fast Time-Overcurrent  - Pickup"},
    {"51P2", "Phase: Delay Time-Overcurrent  - Pickup"},
    {"51G1", "Ground: Fast Time-Overcurrent  - Pickup"},
    {"51G2", "Ground: Delay Time-Overcurrent  - Pickup"},
    {"46(51)-1", "Negative Seq': Fast Time-Overcurrent  - Pickup"},
    {"46(51)-2", "Negative Seq': Delay Time-Overcurrent  - Pickup"},
    {"51P1TO", "Phase:  Fast Time-Overcurrent  - Timeout"},
    {"51P2TO", "Phase: Delay Time-Overcurrent  - Timeout"},
    {"51G1TO", "Ground: Fast Time-Overcurrent  - Timeout"},
    {"51G2TO", "Ground: Delay Time-Overcurrent  - Timeout"},
    {"46(51)-1TO", "Negative Seq': Fast Time-Overcurrent  - Timeout"},
    {"46(51)-2TO", "Negative Seq': Delay Time-Overcurrent  - Timeout"},
    {"67P1T", "Phase: Directional Fast Time-Overcurrent  - Timeout"},
    {"67G1T", "Ground: Directional Fast Time-Overcurrent  - Timeout"},
    kNone, // 53
    {"67Q1T", "Negative Seq': Directional Fast Time-Overcurrent  - Timeout"},
    {"67P2T", "Phase: Directional Delay Time-Overcurrent  - Timeout"},
    {"67G2T", "Ground: Directional Delay Time-Overcurrent  - Timeout"},
    kNone, // 57
    {"67Q2T", "Negative Seq': Directional Delay Time-Overcurrent  - Timeout"},
    {"51/67SEF-TO", "Directional Sensitive Earth Fault  - Timeout"},
    {"PDEMT", "Phase Demand - Timeout"},
    {"GDEMT", "Ground Demand - Timeout"},
    {"QDEMT", "Negative Seq' Demand - Timeout"},
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, // 63-71
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,        // 72-79
    {"79Reset", "79 Reset"},
    {"79Cycle", "79 Cycle"},
    {"79Lockout", "79 Lockout"},
    {"Shot0", "79 Shot Counter"},
    {"Shot1", "79 Shot Counter"},
    {"Shot2", "79 Shot Counter"},
    {"Shot3", "79 Shot Counter"},
    {"Shot4", "79 Shot Counter"},
    kNone, // 88
    {"CLOSE", "Close Signal"},
    {"25P", "Synchronism Pickup"},
    {"VTFAIL", "Voltage Transformer Fail"},
    {"81P", "Under Frequency - Pickup"},
    {"81TO", "Under Frequency - Timeout"},
    {"25TO1", "Synchronism Timeout"},
    kNone, // 95
    {"CLP-OC", "Cold Load Pickup: Outage Condition - Pickup"},
    {"CLP-RMT", "Cold Load Pickup: Restore Minimum Trip - Pickup"},
    {"CLP-OCTO", "Cold Load Pickup: Outage Condition -Timeout"},
    {"CLP-RMTTO", "Cold Load Pickup: Restore Minimum Trip - Timeout"},
    {"P-CLP", "Phase Cold Load Pickup"},
    {"G-CLP", "Ground Cold Load Pickup"},
    {"Q-CLP", "Negative Seq' Cold Load Pickup"},
    {"52A", "52A Contact"},
    {"TRIP", "Trip Signal"},
    {"TRIP-F", "Trip Fail"},
    kNone, kNone, kNone, kNone, kNone, kNone, // 106-111
    {"OUT01", "Auxiliary Output1"},
    {"OUT02", "Auxiliary Output2"},
    {"OUT03", "Auxiliary Output3"},
    {"OUT04", "Auxiliary Output4"},
    {"OUT05", "Auxiliary Output5"},
    {"OUT06", "Auxiliary Output6"},
    {"OUT07", "Auxiliary Output7"},
    {"ALARM", "ALARM"},
    {"IN01", "Auxiliary Input1"},
    {"IN02", "Auxiliary Input2"},
    {"IN03", "Auxiliary Input3"},
    {"IN04", "Auxiliary Input4"},
    {"IN05", "Auxiliary Input5"},
    {"IN06", "Auxiliary Input6"},
    {"IN07", "Auxiliary Input7"},
    {"IN08", "Auxiliary Input8"},
}};
// clang-format on

constexpr std::array<DigitalPoint, 68> kLegacyTable{{
    {"OUT101", "Auxiliary Output1"},
    {"OUT102", "Auxiliary Output2"},
    {"OUT103", "Auxiliary Output3"},
    {"OUT104", "Auxiliary Output4"},
    {"OUT105", "Auxiliary Output5"},
    {"OUT106", "Auxiliary Output6"},
    {"OUT107", "Auxiliary Output7"},
    {"ALARM", "ALARM"},
    {"TRIP", "Trip Signal"},
    {"CLOSE", "Close Signal"},
    {"IN101", "Auxiliary Input1"},
    {"IN102", "Auxiliary Input2"},
    {"IN103", "Auxiliary Input3"},
    {"IN104", "Auxiliary Input4"},
    {"IN105", "Auxiliary Input5"},
    {"IN106", "Auxiliary Input6"},
    {"IN107", "Auxiliary Input7"},
    {"IN108", "Auxiliary Input8"},
    {"51P1", "Phase: FastTime-Overcurrent - Pickup"},
    {"51P2", "Phase: DelayTime-Overcurrent - Pickup"},
    {"51G1", "Ground: FastTime-Overcurrent - Pickup"},
    {"51G2", "Ground: DelayTime-Overcurrent - Pickup"},
    {"51N1", "Neutral: FastTime-Overcurrent - Pickup"},
    {"51N2", "Neutral: DelayTime-Overcurrent - Pickup"},
    {"51/67SEF", "Sensitive Earth Fault - Pickup"},
    {"51Q1", "Negative Seq': Fast Time-Overcurrent - Pickup"},
    {"51Q2", "Negative Seq': Delay Time-Overcurrent - Pickup"},
    {"67P1T", "Phase: Directional Fast Time-Overcurrent - Timeout"},
    {"67G1T", "Ground: Directional Fast Time-Overcurrent - Timeout"},
    {"67N1T", "Neutral: Directional Fast Time-Overcurrent - Timeout"},
    {"67Q1T", "Negative Seq': Direcctional Fast Time-Overcurrent - Timeout"},
    {"67P2T", "Phase: Directional Delay Time-Overcurrent - Timeout"},
    {"67G2T", "Ground: Directional Delay Time-Overcurrent - Timeout"},
    {"67N2T", "Neutral: Directional Delay Time-Overcurrent - Timeout"},
    {"67Q2T", "Negative Seq': Direcctional Delay Time-Overcurrent - Timeout"},
    {"51/67SEF-TO", "Sensitive Earth Fault - Timeout"},
    {"PDEMT", "Phase Demand - Timeout"},
    {"GDEMT", "Ground Demand - Timeout"},
    {"NONE", "None"},
    {"QDEMT", "Negative Seq' Demand - Timeout"},
    {"81D1T", "Under Frequency - Timeout"},
    {"52A", "52A Contact"},
    {"79RS", "79 Reset"},
    {"79CY", "79 Cycle"},
    {"79LO", "79 Lockout"},
    {"SH0", "Shot Counter 0"},
    {"SH1", "Shot Counter 1"},
    {"SH2", "Shot Counter 2"},
    {"SH3", "Shot Counter 3"},
    {"SH4", "Shot Counter 4"},
    {"LED13", "AC LED"},
    {"LED14", "CHARGE LED"},
    {"LED15", "DISCHARGE LED"},
    {"LED19", "INST LED"},
    {"LED20", "DELAY"},
    {"LED21", "HIGH LOCK"},
    {"LED22", "FAULT PHASE A LED"},
    {"LED23", "FAULT PHASE B LED"},
    {"LED24", "FAULT PHASE C LED"},
    {"LED25", "FAULT PHASE G LED"},
    {"LED26", "FAULT SEF LED"},
    {"LED27", "VOLT 27 LED"},
    {"LED28", "VOLT 59 LED"},
    {"LED29", "VOLT 25 LED"},
    {"LED30", "VOLT 81 LED"},
    {"LED31", "SELF LED"},
    {"EER", "EVENT RECORDER"},
    {"EFTRIP", "FAULT TRIP TRIGGER"},
}};

// Each name must be spelled exactly as in kPoints128Table, where 51G1TO, for example, is row 47. A
// name with no row would still become a channel, but with an empty description and a trace that
// stays at zero. The order here is the channel order: 51G1 is channel 0 and gets the highest trace
// on the chart, TRIP is channel 7 and gets the lowest.
constexpr std::array<const char*, 8> kDefaults128{"51G1", "51G1TO", "51G2TO", "51P1", "51P1TO", "52A", "CLOSE", "TRIP"};
// These names are matched against kLegacyTable, so the two lists cannot be exchanged: 51G1TO,
// 51G2TO and 51P1TO have no row there, while EFTRIP, LED19 and LED20 exist only there, at rows 67,
// 53 and 54.
constexpr std::array<const char*, 8> kDefaultsLegacy{"51G1",   "51P1",  "52A",   "CLOSE",
                                                     "EFTRIP", "LED19", "LED20", "TRIP"};

} // namespace

// The span refers to static storage, so callers may keep it. A row number is good only for the
// family it was looked up in: CLOSE is row 89 of 128 in one table and row 9 of 68 in the other.
// The declared table sizes must match the rows written, as missing rows would still compile and
// leave null names at the end.
std::span<const DigitalPoint> DigitalPointTable(DigitalFamily family)
{
    if (family == DigitalFamily::Points128)
        return kPoints128Table;
    // Every family other than Points128 ends up here, so a new DigitalFamily value would get the
    // legacy rows until it has a branch of its own.
    return kLegacyTable;
}

// Returns the channels by value, so a caller can edit its copy without touching the defaults. For
// Points128, channel 5 comes out as 52A with the text "52A Contact".
std::array<DigitalChannel, 8> DefaultDigitalChannels(DigitalFamily family)
{
    // Both lists have the type array of eight pointers, so the conditional yields a reference and
    // copies nothing. Giving one list another length would stop this from compiling.
    const auto& names = family == DigitalFamily::Points128 ? kDefaults128 : kDefaultsLegacy;
    std::array<DigitalChannel, 8> channels;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Set before the search, so the name stands even if no row matches.
        channels[k].name = names[k];
        // There is no early exit, so with two rows of the same name the later description would
        // win; the default names occur once each in their table. The string_view makes this a
        // comparison of characters, where two plain pointers would compare by address.
        for (const DigitalPoint& point : DigitalPointTable(family))
            if (std::string_view(point.name) == names[k])
                channels[k].description = point.description;
    }
    return channels;
}

} // namespace ostrel::charts

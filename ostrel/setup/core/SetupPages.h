#pragma once
// The Monitoring, System and communication pages as data: which control binds which setting row,
// in registration order, and the capability gates that show or enable controls and pages.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ostrel/model/Capability.h"

namespace ostrel {

enum class SetupControl {
    Combo,     // binding type 1
    EditSpin,  // type 2: ids[0] the edit, ids[1] its spin
    Digits,    // types 6 to 9: four digit boxes, thousands first
    Static,    // type 4, read-only text
    IpAddress, // type 3: four words from the row
};

// What decides whether a control (or a whole page) is shown and enabled.
enum class Gate {
    Always,
    KindS,       // enabled only for a control with opto inputs and output relays (kind not 'X')
    LineL,       // enabled only for a control with loop control (line 'L')
    Feature8000, // shown from 4.40 with the install-direction feature bit
    Feature2000, // shown from 4.40 with the automatic setting-group change bit
    GasLow,      // shown from 4.40 with the gas-low lock bit (4.00 and later)
    UsePort,     // DNP3 "Use Port": shown from 4.40 when word 251 of the bank is 1
    Dialling,    // DNP3 "Dialling": shown from 4.60
};

struct GateState {
    bool visible = true;
    bool enabled = true;
    friend bool operator==(const GateState&, const GateState&) = default;
};

// `bank`: the page's current bank (only UsePort reads it, word 251).
GateState EvaluateGate(Gate gate, const CapabilityModel& capability, IdentitySource source,
                       std::span<const std::uint16_t> bank = {});

struct SetupCell {
    SetupControl kind;
    std::array<int, 4> ids;
    int row;
    std::string_view label;
    Gate gate = Gate::Always;
};

struct SetupPageData {
    std::string_view caption;
    int templateId;
    int primaryId;
    int alternateId;
    int othersId;
    bool allBanks;           // the binder writes all six banks from 4.41
    bool disableBanksAt441;  // the bank selectors are disabled from 4.41
    Gate pageGate;           // every bound control and the bank selectors follow it
    std::string_view binderTitle; // never shown; "%d" is the current bank
    std::string_view note;
    std::span<const SetupCell> cells;
};

constexpr int kSetupBankComboId = 1842;
constexpr std::string_view kSetupRelayNote = "** Relays(0 ~8) Setting : 0000 = OFF .";

// Monitoring Setup: the five pages in tab order (Demand, Synchro Check, Trip Counter / Battery
// Test, Recloser Wear, Fault Locator).
std::span<const SetupPageData> MonitoringPages();
constexpr std::string_view kGasLowTabText = "Fault Locator/Gas Low";

// Monitoring Setup View: the 35 texts of one dialog (box, label, text id, row).
struct ViewText {
    std::string_view box;
    std::string_view label;
    int id;
    int row;
    Gate gate = Gate::Always;
};
std::span<const ViewText> MonitoringViewTexts();

// System Setup pages 1 to 3 and the view pages 1 to 3.
std::span<const SetupPageData> SystemPages();
std::span<const SetupPageData> SystemViewPages();

// The communication pages: DNP3, MODBUS, IEC 60870-5-104, editable and read-only.
enum class Protocol : int { Dnp3 = 0, Modbus = 1, Iec104 = 2 };
const SetupPageData& CommunicationPage(Protocol protocol);
const SetupPageData& CommunicationViewPage(Protocol protocol);
std::string_view CommunicationTitle(Protocol protocol);
constexpr int kDiallingButtonId = 1295;

// The pages the protocol flags name, in tab order (DNP3 0x01, MODBUS 0x02, IEC 104 0x10).
struct ProtocolPages {
    std::array<Protocol, 3> protocols{};
    int count = 0;
};
ProtocolPages PagesOfFlags(std::uint8_t flags);
// The protocol flag of a protocol index (word 148): 0x01, 0x02, 0x10; 0 for any other index.
std::uint8_t ProtocolFlag(int protocolIndex);


} // namespace ostrel

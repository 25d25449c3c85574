#pragma once
// The Monitoring, System and communication pages as setting-page tables, and the texts of the
// Monitoring Setup View dialog.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ostrel/settings/core/SettingPages.h"

namespace ostrel {

// Monitoring Setup: the five pages in tab order (Demand, Synchro Check, Trip Counter / Battery
// Test, Recloser Wear, Fault Locator).
std::span<const SettingPageData> MonitoringPages();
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
std::span<const SettingPageData> SystemPages();
std::span<const SettingPageData> SystemViewPages();

// The communication pages: DNP3, MODBUS, IEC 60870-5-104, editable and read-only.
enum class Protocol : int { Dnp3 = 0, Modbus = 1, Iec104 = 2 };
const SettingPageData& CommunicationPage(Protocol protocol);
const SettingPageData& CommunicationViewPage(Protocol protocol);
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

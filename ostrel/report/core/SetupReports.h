#pragma once
// The four setup reports drawn on the report layer: Protection (6 pages), Monitoring (2 pages),
// Relay (1 to 3 pages by the protocol flags) and System (1 or 2 pages).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ostrel/report/core/Report.h"
#include "ostrel/report/core/SettingReport.h"
#include "ostrel/report/core/SetupReportRules.h"

namespace ostrel::report {

// The date line of a page header ("Printed ..." or "Saved ..."). The protection and monitoring
// reports ask for each page; the relay and system reports ask once.
using DateLineSource = std::function<std::string()>;

// What a report asks of the data source (the connected control, else the opened RDB file).
struct ReportCapability {
    bool kindS = true;              // opto inputs and output relays: "ALARM" and page 2 of System
    bool lineL = false;             // loop control section of System (from 4.00)
    bool atLeast440 = false;        // the DNP3 "Use Port" line
    std::uint8_t protocolFlags = 0; // 0x01 DNP3, 0x02 MODBUS, 0x10 IEC 60870-5-104
    SourceRows rows{};              // what the pages show each list value by
};

inline constexpr int kProtectionLinesPerPage = 52;
inline constexpr int kMonitoringLinesPerPage = 36;
inline constexpr int kRelayLinesPerPage = 38;
inline constexpr int kSystemLinesPerPage = 48;

void DrawProtectionReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                          const DateLineSource& dateLine, const ReportCapability& capability = {});
void DrawMonitoringReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                          const DateLineSource& dateLine, const ReportCapability& capability);
void DrawRelayReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                     const DateLineSource& dateLine, const ReportCapability& capability);
void DrawSystemReport(ReportCanvas& canvas, const PageMetrics& m, const ReportBanks& banks,
                      const DateLineSource& dateLine, const ReportCapability& capability);

// Every setting line of each report in the order printed, those a capability or two-bank data
// leave out included.
std::vector<ReportLine> ProtectionReportLines();
std::vector<ReportLine> MonitoringReportLines();
std::vector<ReportLine> RelayReportLines();
std::vector<ReportLine> SystemReportLines();

// The pages each report prints for the given capability.
int RelayReportPageCount(std::uint8_t protocolFlags);
int SystemReportPageCount(const ReportCapability& capability);

} // namespace ostrel::report

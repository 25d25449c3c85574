#pragma once
// The rows the five event and profile viewers list, cell by cell, from their data sets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/model/Records.h"

namespace ostrel::records {

using ListRow = std::vector<std::string>;
inline constexpr std::string_view kDash = "-";

enum class ViewerKind { LoadProfile, FaultCycle, Diagnostic, FaultTrip, SystemStatus };

struct ListColumn {
    std::string_view heading;
    int width; // pixels
};

// What a viewer shows and prints, apart from its rows.
struct ViewerSpec {
    ViewerKind kind;
    std::string_view title; // also the report's document name
    std::string_view reportTitle;
    std::string_view legend; // empty: no legend line
    std::string_view onlineMissing;
    std::string_view offlineMissing;
    std::vector<ListColumn> columns;
    int yearColumn = -1; // -1: no date fields
    int monthColumn = -1;
    int dayColumn = -1;
    int checkColumn = 0; // a date cell: "-" here marks a row that holds no record
};
const ViewerSpec& Spec(ViewerKind kind);

// The 32 diagnostic event types; "-" above 31.
std::string DiagnosticTypeText(std::uint16_t type);
// The status event codes: 0 to 69 from firmware 4.00, 0 to 60 before; "-" for codes 5 and 61 to
// 63 and every code beyond the table.
std::string StatusEventText(std::uint16_t code, StatusRecordForm form);
// "HI/ASSERT" or "LO/DEASSERT"; code 57 ("SYS ALARM") reads its bit the other way round.
std::string StatusAssertText(bool asserted, bool inverted = false);

// All 1024 records, "-" rows for records without a BCD month.
std::vector<ListRow> LoadProfileRows(ByteSpan block);
// The 16 summary records, "-" rows for invalid records.
std::vector<ListRow> FaultCycleRows(ByteSpan block);
ListRow FaultCycleRow(std::size_t index, const FaultCycleSummaryRecord& record);
// The leading records with a month, then one "-" row for the first without one.
std::vector<ListRow> DiagnosticRows(ByteSpan block);
// All 50 records, numbered from 0.
std::vector<ListRow> FaultTripRows(ByteSpan block);
// All 500 records in the layout the records were taken with.
std::vector<ListRow> SystemStatusRows(ByteSpan block, StatusRecordForm form);

} // namespace ostrel::records

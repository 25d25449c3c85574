#pragma once
// The date fields of the date-range viewers and the search they run.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/records/core/RecordRows.h"

namespace ostrel::records {

// A date as the fields hold it; not always a calendar date (the From field may read 2009/2/29).
struct ListDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend auto operator<=>(const ListDate&, const ListDate&) = default;
};

struct DateFields {
    std::vector<int> years; // today's year - 5 to + 5, both year lists
    ListDate from;
    ListDate to;
};

// From one month before today (day clamped to 29 in February and 30 in the short months) to today.
DateFields InitialDateFields(const ListDate& today);

// The row's date from its year, month and day cells; nullopt when a cell is not a number ("-").
std::optional<ListDate> RowDate(const ListRow& row, const ViewerSpec& spec);

// The rows whose whole date lies from `from` to `to`; when `from` is after `to` the range wraps
// (dates up to `to` and from `from` on). Rows without a date never match.
std::vector<ListRow> SearchByDate(const std::vector<ListRow>& rows, const ViewerSpec& spec, const ListDate& from,
                                  const ListDate& to);

// "No data exist from %d/%02d/%02d to %d/%02d/%02d."
std::string NoDataText(const ListDate& from, const ListDate& to);

} // namespace ostrel::records

#pragma once
// The printed list reports of the five viewers: headings, cells, 35 rows a page.
#include <functional>
#include <string>
#include <vector>

#include "ostrel/records/core/RecordRows.h"
#include "ostrel/report/core/Report.h"

namespace ostrel::records {

inline constexpr int kRowsPerPage = 35;
inline constexpr int kFirstRowLine = 7;
// The last line a list page uses.
inline constexpr int kLastListLine = kFirstRowLine + kRowsPerPage - 1;

// x positions in twentieths of the page after 2w; page 1 may place a heading differently.
struct ReportHeading {
    std::string_view text;
    double firstPage;
    double laterPages;
};
// One printed cell: list columns joined by `joiner` ("/" for a date, ":" for a time).
struct ReportCell {
    std::vector<int> columns;
    std::string_view joiner;
    double multiple;
};
struct ListReportLayout {
    std::vector<ReportHeading> headings;
    std::vector<ReportCell> cells;
};
const ListReportLayout& ReportLayout(ViewerKind kind);
// The text a cell prints for a row.
std::string CellText(const ListRow& row, const ReportCell& cell);

// The rows a report prints: the list as it shows them, from its first row to its last row that
// holds a record, "-" rows among them included.
std::vector<const ListRow*> PrintedRows(const std::vector<ListRow>& rows, const ViewerSpec& spec);
// Pages for k printed rows: k / 35 rounded up, and one page for an empty report.
int ListPageCount(std::size_t printedRows);

// Draws every page; `dateLine` is taken anew for each page header.
void DrawListReport(report::ReportCanvas& canvas, const report::PageMetrics& metrics, const ViewerSpec& spec,
                    const std::vector<ListRow>& rows, const std::function<std::string()>& dateLine);

} // namespace ostrel::records

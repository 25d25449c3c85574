/*
 * Prints a viewer's list as pages of text on a report canvas. The rows are first cut after the
 * last one holding a record, their number gives the page count, and each page then gets its
 * header, headings and up to 35 rows. Positions and cell contents come from a fixed layout per
 * viewer, whose column numbers refer to the cells built in the list rows, so both must change
 * together.
 */
#include "ostrel/records/core/ListReport.h"

#include <algorithm>
#include <array>

namespace ostrel::records {

namespace {

// For a heading that stands at the same place on page 1 and on later pages.
ReportHeading Same(std::string_view text, double multiple) { return {text, multiple, multiple}; }
ReportCell Cell(int column, double multiple) { return {{column}, "", multiple}; }

} // namespace

// Columns 13, 14 and 15 joined by "/" print as 2009/12/31; a row of dashes prints -/-/-.
std::string CellText(const ListRow& row, const ReportCell& cell)
{
    std::string text;
    for (std::size_t i = 0; i < cell.columns.size(); ++i) {
        // The joiner is added even if the column after it is absent from a short row.
        if (i > 0)
            text += cell.joiner;
        // A negative column becomes a huge index here and is left out by the size test like any
        // other column past the end.
        const auto column = static_cast<std::size_t>(cell.columns[i]);
        if (column < row.size())
            text += row[column];
    }
    return text;
}

// The kind's numeric value is the index, so the layouts must stay in the order of ViewerKind. The
// Load Profile time joins only hour and minute; its seconds cell is not printed.
const ListReportLayout& ReportLayout(ViewerKind kind)
{
    // clang-format off
    static const std::array<ListReportLayout, 5> layouts{{
        // Load Profile: two headings stand further left on page 1 than on later pages
        {{Same("No.", 0), Same("Ia", 1), Same("Ib", 2), Same("Ic", 3), Same("Ig", 4), Same("RlP.A", 5),
          {"RlP.B", 6.2, 6.4}, {"RlP.C", 7.6, 7.8}, Same("RlP.3P", 9), Same("RcP.A", 10.4), Same("RcP.B", 11.8),
          Same("RcP.C", 13.2), Same("RcP.3P", 14.6), Same("Time", 16.8)},
         {Cell(0, 0), Cell(1, 1), Cell(2, 2), Cell(3, 3), Cell(4, 4), Cell(5, 5), Cell(6, 6.4), Cell(7, 7.8),
          Cell(8, 9.1), Cell(9, 10.6), Cell(10, 11.9), Cell(11, 13.2), Cell(12, 14.5), {{13, 14, 15}, "/", 15.6},
          {{16, 17}, ":", 18}}},
        // Fault Cycle Event Summary
        {{Same("No.", 0), Same("Target", 1), Same("F/L", 3.5), Same("T/C", 5.5), Same("Ia", 6.8), Same("Ib", 8.1),
          Same("Ic", 9.4), Same("Ig", 10.7), Same("Is", 12), Same("Iq", 13.3), Same("Time", 16.4)},
         {Cell(0, 0), Cell(1, 1), Cell(2, 3.5), Cell(3, 5.5), Cell(4, 6.8), Cell(5, 8.1), Cell(6, 9.4),
          Cell(7, 10.7), Cell(8, 12), Cell(9, 13.3), {{10, 11, 12}, "/", 14.6}, {{13, 14, 15, 16}, ":", 16.8}}},
        // Diagnostic Event
        {{Same("No.", 0), Same("Type", 1), Same("Status", 6), Same("Time", 12)},
         {Cell(0, 0), Cell(1, 1), Cell(2, 6), {{3, 4, 5}, "/", 10}, {{6, 7, 8, 9}, ":", 12.5}}},
        // Fault Trip Event
        {{Same("No.", 0), Same("Target", 2), Same("Shot Count", 4.5), Same("Ia", 6.8), Same("Ib", 8.1),
          Same("Ic", 9.4), Same("Ig", 10.7), Same("Is", 12), Same("Iq", 13.3), Same("Time", 15.4)},
         {Cell(0, 0), Cell(1, 2), Cell(2, 4.5), Cell(3, 6.8), Cell(4, 8.1), Cell(5, 9.4), Cell(6, 10.7), Cell(7, 12),
          Cell(8, 13.3), {{9, 10, 11}, "/", 14.6}, {{12, 13, 14, 15}, ":", 15.8}}},
        // System Status: "Time" moves right after page 1
        {{Same("No.", 0), Same("Type", 1), Same("Status", 4.5), {"Time", 10, 11}},
         {Cell(0, 0), Cell(1, 1), Cell(2, 4.5), {{3, 4, 5}, "/", 8.5}, {{6, 7, 8, 9}, ":", 11}}},
    }};
    // clang-format on
    return layouts[static_cast<std::size_t>(kind)];
}

std::vector<const ListRow*> PrintedRows(const std::vector<ListRow>& rows, const ViewerSpec& spec)
{
    // The check column is the year cell in each viewer's spec, which holds a dash when the row has
    // no record.
    const auto check = static_cast<std::size_t>(spec.checkColumn);
    // Searching from the back finds the last record, and base() then points just past it. If there
    // is none, base() is the beginning and the result is empty. Records in rows 1 and 3 of ten
    // give three printed rows, the dashes of row 2 included.
    const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                   [check](const ListRow& row) { return check < row.size() && row[check] != kDash; });
    std::vector<const ListRow*> printed;
    for (auto row = rows.begin(); row != last.base(); ++row)
        printed.push_back(&*row);
    return printed;
}

int ListPageCount(std::size_t printedRows)
{
    // Adding 34 before dividing rounds up: 35 rows give 1 page, 36 give 2, and 0 gives 0, which
    // the next line raises to 1.
    const int pages = static_cast<int>((printedRows + kRowsPerPage - 1) / kRowsPerPage);
    return pages > 0 ? pages : 1;
}

void DrawListReport(report::ReportCanvas& canvas, const report::PageMetrics& m, const ViewerSpec& spec,
                    const std::vector<ListRow>& rows, const std::function<std::string()>& dateLine)
{
    const ListReportLayout& layout = ReportLayout(spec.kind);
    const std::vector<const ListRow*> printed = PrintedRows(rows, spec);
    const int pages = ListPageCount(printed.size());
    for (int page = 1; page <= pages; ++page) {
        // Page 1 goes onto the canvas as it was handed over; a new page is started only between
        // pages.
        if (page > 1)
            canvas.NewPage();
        report::DrawPageHeader(canvas, m, spec.reportTitle, dateLine(), page, pages);
        if (!spec.legend.empty())
            canvas.TextOut(report::RightX(m, spec.legend), m.LineY(5), spec.legend);
        for (const ReportHeading& heading : layout.headings)
            canvas.TextOut(m.Column(page == 1 ? heading.firstPage : heading.laterPages), m.LineY(6), heading.text);
        const std::size_t first = static_cast<std::size_t>(page - 1) * kRowsPerPage;
        for (std::size_t i = first; i < printed.size() && i < first + kRowsPerPage; ++i) {
            const int y = m.LineY(kFirstRowLine + static_cast<int>(i - first));
            for (const ReportCell& cell : layout.cells)
                canvas.TextOut(m.Column(cell.multiple), y, CellText(*printed[i], cell));
        }
    }
}

} // namespace ostrel::records

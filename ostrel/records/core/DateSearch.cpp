/*
 * Supplies the starting dates of a date search, the filter itself and the message for an empty
 * result. The filter takes each row's date from its text cells and compares it field by field,
 * year first, so a date need not exist in the calendar to serve as a limit.
 */
#include "ostrel/records/core/DateSearch.h"

#include <cstdio>

namespace ostrel::records {

namespace {

std::optional<int> Decimal(const std::string& text)
{
    // Nine digits at most keep the value within a 32-bit int, so the loop cannot overflow.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

DateFields InitialDateFields(const ListDate& today)
{
    DateFields fields;
    for (int y = today.year - 5; y <= today.year + 5; ++y)
        fields.years.push_back(y);
    fields.to = today;
    // 2010/1/15 gives a From date of 2009/12/15.
    fields.from.year = today.month == 1 ? today.year - 1 : today.year;
    fields.from.month = today.month == 1 ? 12 : today.month - 1;
    fields.from.day = today.day;
    // Leap years are not looked at: both 2008/3/31 and 2009/3/31 lead to 2/29.
    if (fields.from.month == 2 && today.day >= 30)
        fields.from.day = 29;
    const int m = fields.from.month;
    if ((m == 4 || m == 6 || m == 9 || m == 11) && today.day > 30)
        fields.from.day = 30;
    return fields;
}

std::optional<ListDate> RowDate(const ListRow& row, const ViewerSpec& spec)
{
    const auto cell = [&](int column) -> std::optional<int> {
        // The sign is tested before the cast; a column of -1, as the fault cycle viewer has, means
        // no date.
        if (column < 0 || static_cast<std::size_t>(column) >= row.size())
            return std::nullopt;
        return Decimal(row[static_cast<std::size_t>(column)]);
    };
    const auto y = cell(spec.yearColumn);
    const auto m = cell(spec.monthColumn);
    const auto d = cell(spec.dayColumn);
    if (!y || !m || !d)
        return std::nullopt;
    return ListDate{*y, *m, *d};
}

std::vector<ListRow> SearchByDate(const std::vector<ListRow>& rows, const ViewerSpec& spec, const ListDate& from,
                                  const ListDate& to)
{
    std::vector<ListRow> kept;
    for (const ListRow& row : rows) {
        const auto date = RowDate(row, spec);
        if (!date)
            continue;
        // Both ends are included. From 2009/12/01 to 2009/02/01 keeps 2009/01/15 and 2009/12/20
        // but drops 2009/06/01.
        const bool inside = from <= to ? (from <= *date && *date <= to) : (*date <= to || from <= *date);
        if (inside)
            kept.push_back(row);
    }
    return kept;
}

std::string NoDataText(const ListDate& from, const ListDate& to)
{
    // Six 32-bit numbers at their longest still fit, with 95 bytes including the terminator.
    char text[96];
    std::snprintf(text, sizeof text, "No data exist from %d/%02d/%02d to %d/%02d/%02d.", from.year, from.month,
                  from.day, to.year, to.month, to.day);
    return text;
}

} // namespace ostrel::records

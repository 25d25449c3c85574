/*
 * Compares two cells of a list column as integers, reals, text or date-times. The size of the
 * signed parameter picks the kind and its sign the direction, so one function serves both sort
 * orders. Dates go through ParseDateTime, whose fields run from year down to second so that a
 * tuple comparison orders them.
 */
#include "ostrel/charts/core/ColumnSorter.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "core/NumberText.h"

namespace ostrel::charts {
namespace {

// Date and time texts as the lists show them: "YYYY/MM/DD HH:MM:SS" (also with '-' or '.' between
// the date parts), the time optional.
std::optional<std::tuple<int, int, int, int, int, int>> ParseDateTime(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep1 = 0, sep2 = 0;
    int used = 0;
    // The %n is not counted as a conversion, so five means a whole date; for "2024/03/05 10:20"
    // used becomes 10, and the time is read from there with the seconds left at 0.
    if (std::sscanf(text.c_str(), " %d%c%d%c%d%n", &y, &sep1, &mo, &sep2, &d, &used) < 5)
        return std::nullopt;
    if (sep1 != sep2 || (sep1 != '/' && sep1 != '-' && sep1 != '.'))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31)
        return std::nullopt;
    const std::string rest = text.substr(static_cast<std::size_t>(used));
    const int fields = std::sscanf(rest.c_str(), " %d:%d:%d", &h, &mi, &s);
    if (fields > 0 && (h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0))
        return std::nullopt;
    return std::tuple{y, mo, d, h, mi, s};
}

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

int CompareColumnKeys(const std::string& a, const std::string& b, int parameter)
{
    // For -2 this gives sign -1 and kind 2, a descending Real comparison.
    const int sign = parameter >= 0 ? 1 : -1;
    const int kind = parameter * sign;
    switch (static_cast<SortKind>(kind)) {
    case SortKind::Integer: return sign * Sign(static_cast<long long>(std::atol(a.c_str())) - std::atol(b.c_str()));
    case SortKind::Real: {
        const double x = platform::ReadLeadingNumber(a);
        const double y = platform::ReadLeadingNumber(b);
        return sign * (x < y ? -1 : (x > y ? 1 : 0));
    }
    case SortKind::Text: return sign * Sign(a.compare(b));
    case SortKind::TextNoCase: return sign * Sign(platform::AsciiLower(a).compare(platform::AsciiLower(b)));
    case SortKind::DateTime: {
        const auto x = ParseDateTime(a);
        const auto y = ParseDateTime(b);
        // An unreadable date compares equal to everything.
        if (!x || !y || *x == *y)
            return 0;
        return sign * (*x < *y ? -1 : 1);
    }
    }
    return 0;
}

} // namespace ostrel::charts
